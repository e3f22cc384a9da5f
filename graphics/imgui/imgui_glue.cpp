#include "graphics/imgui/imgui.h"

#include "graphics/config.h"
#include "graphics/frame/render_worker.h"
#include "graphics/gpu/gpu.h"
#include "graphics/imgui/imgui_settings_filter.h"
#include "graphics/imgui/imgui_textures.h"
#include "graphics/log.h"
#include "graphics/sdl3_adapter/regular_file.h"
#include "graphics/sdl3_adapter/sdl3_ui.h"
#include "graphics/imgui/imgui_wgpu_renderer.h"
#include "graphics/window/window.h"

#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <vector>

namespace prism::imgui {

struct DrawData {
    ImDrawData data{};
    // The renderer's objects the lists were recorded against (their font texture id).
    std::shared_ptr<wgpu_renderer::DeviceObjects> objects;

    DrawData() = default;
    DrawData(const DrawData&) = delete;
    DrawData& operator=(const DrawData&) = delete;
    ~DrawData() {
        for (int i = 0; i < data.CmdListsCount; ++i)
            IM_DELETE(data.CmdLists[i]);
        if (data.CmdLists)
            IM_FREE(data.CmdLists);
        if (objects && !gfx::render_worker::is_worker_thread())
            drop_on_worker(std::move(objects));
    }
};

namespace {

struct Glue {
    // ImGui keeps pointers to both for the whole run.
    std::string settings_path, log_path;
    bool sdl_renderer = false;
    bool platform = false;
    bool webgpu = false;
    bool frame_open = false;
    float stored_scale = 0.0f;
    std::vector<SDL_Texture*> sdl_textures;
    std::vector<UploadedTexture> textures;
    std::atomic<uint32_t> debug_groups{0};
    // The OS cursor the platform back end set last, and the program's cursor sets then.
    bool cursor_set = false;
    int cursor = 0;
    uint32_t cursor_sets = 0;
    uint32_t upload_bytes_per_row = 0;
    uint64_t upload_buffer_size = 0;
};

Glue& glue() {
    static Glue* g = new Glue;
    return *g;
}

bool has_context() {
    return ImGui::GetCurrentContext() != nullptr;
}

// The platform back end sets the OS cursor in every frame, and under X11 each set is a
// request and a flush to the server. It is let set one only when ImGui wants another
// than it set last, or the UI set its own since; ImGui's flags are as they were after.
bool cursor_unchanged(Glue& g, const ImGuiIO& io) {
    const int want = io.MouseDrawCursor ? -2 : ImGui::GetMouseCursor();
    const uint32_t sets = jbx_sdl3_cursor_sets();
    if (g.cursor_set && want == g.cursor && sets == g.cursor_sets)
        return true;
    g.cursor_set = true;
    g.cursor = want;
    g.cursor_sets = sets;
    return false;
}

void platform_new_frame(Glue& g) {
    ImGuiIO& io = ImGui::GetIO();
    const ImGuiConfigFlags flags = io.ConfigFlags;
    if (!(flags & ImGuiConfigFlags_NoMouseCursorChange) && cursor_unchanged(g, io))
        io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    ImGui_ImplSDL2_NewFrame();
    io.ConfigFlags = flags;
}

bool keyboard_event(uint32_t type) {
    return type == SDL3_EVENT_KEY_DOWN || type == SDL3_EVENT_KEY_UP ||
           type == SDL3_EVENT_TEXT_INPUT;
}

bool mouse_event(uint32_t type) {
    switch (type) {
    case SDL3_EVENT_MOUSE_MOTION:
    case SDL3_EVENT_MOUSE_BUTTON_DOWN:
    case SDL3_EVENT_MOUSE_BUTTON_UP:
    case SDL3_EVENT_MOUSE_WHEEL:
    case SDL3_EVENT_FINGER_DOWN:
    case SDL3_EVENT_FINGER_UP:
    case SDL3_EVENT_FINGER_MOTION:
    case SDL3_EVENT_FINGER_CANCELED:
        return true;
    default:
        return false;
    }
}

// NewFrame requires a built atlas, whichever renderer uploads it.
void build_font_atlas() {
    ImGuiIO& io = ImGui::GetIO();
    if (io.Fonts->IsBuilt())
        return;
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
}

constexpr LogModule Log("prism::imgui");

// Refused settings are moved aside, so that the run's own settings can be written.
// False when it stays: ImGui must then not write there (a pipe would block the exit).
bool move_settings_aside(const std::string& path, const char* reason) {
    std::string bad = path + ".bad";
    if (std::rename(path.c_str(), bad.c_str()) == 0) {
        Log.warn("Settings file '{}' {}; moved aside to '{}', starting with default settings",
                 path, reason, bad);
        return true;
    }
    Log.warn("Settings file '{}' {} and could not be moved aside ({}); starting with default "
             "settings, which are not saved",
             path, reason, std::strerror(errno));
    return false;
}

// This Dear ImGui reads an empty settings file past its end (it measures the text with
// strlen over an unterminated buffer); another run writing the file meanwhile leaves it
// empty for a moment. The file is read here as terminated text instead, which also
// marks the settings loaded so that the first frame does not read it again. Only a
// regular file of bounded size is read, and only entries ImGui can take reach it. False
// when the settings must not be saved.
bool load_settings(const std::string& path) {
    std::string text;
    bool may_save = true;
    struct stat st;
    if (lstat(path.c_str(), &st) == 0) {
        int fd = open_regular_file(path.c_str(), O_RDONLY, 0);
        if (fd < 0) {
            may_save = move_settings_aside(path, "is not a regular file");
        } else if (fstat(fd, &st) != 0 || static_cast<uint64_t>(st.st_size) > SETTINGS_FILE_LIMIT) {
            may_save = move_settings_aside(path, "is larger than 1 MiB");
        } else {
            text.resize(static_cast<size_t>(st.st_size));
            size_t done = 0;
            while (done < text.size()) {
                ssize_t n = read(fd, text.data() + done, text.size() - done);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    break;
                done += static_cast<size_t>(n);
            }
            text.resize(done);
        }
        if (fd >= 0)
            close(fd);
    }
    SettingsFilterResult kept = filter_settings(text.data(), text.size());
    if (kept.dropped > 0)
        Log.warn("Settings file '{}': left out {} entries with values out of range or past {} "
                 "entries",
                 path, kept.dropped, SETTINGS_ENTRY_LIMIT);
    ImGui::LoadIniSettingsFromMemory(kept.text.c_str(), kept.text.size());
    return may_save;
}

} // namespace

void initialize() {
    Glue& g = glue();
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    const prism_init_config& c = config();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    if (c.config_dir) {
        g.settings_path = std::string(c.config_dir) + "/imgui.ini";
        io.IniFilename = g.settings_path.c_str();
        if (!load_settings(g.settings_path))
            io.IniFilename = nullptr;
    }
    if (c.cache_dir) {
        g.log_path = std::string(c.cache_dir) + "/imgui.log";
        io.LogFilename = g.log_path.c_str();
    }
    g.stored_scale = 0.0f;
    g.frame_open = false;
}

void init_backends() {
    Glue& g = glue();
    if (!has_context())
        return;
    SDL_Window* window = window::get_sdl_window();
    SDL_Renderer* renderer = window::get_sdl_renderer();
    if (renderer) {
        g.platform = window && ImGui_ImplSDL2_InitForSDLRenderer(window);
        g.sdl_renderer = ImGui_ImplSDLRenderer_Init(renderer);
        return;
    }
    g.platform = window && ImGui_ImplSDL2_InitForVulkan(window);
    wgpu_renderer::InitInfo info{};
    info.device = gpu::device();
    info.frames_in_flight = 3;
    info.render_target_format = gpu::graphics_config().surface.format;
    info.depth_stencil_format = WGPUTextureFormat_Undefined;
    info.multisample = WGPU_MULTISAMPLE_STATE_INIT;
    info.multisample.count = 1;
    info.multisample.mask = 0xFFFFFFFF;
    info.multisample.alphaToCoverageEnabled = false;
    g.webgpu = wgpu_renderer::init(info);
}

void shutdown_backends() {
    Glue& g = glue();
    if (has_context()) {
        if (g.frame_open)
            ImGui::EndFrame();
        if (g.sdl_renderer)
            ImGui_ImplSDLRenderer_Shutdown();
        if (g.webgpu)
            wgpu_renderer::shutdown();
        if (g.platform)
            ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
    }
    for (SDL_Texture* t : g.sdl_textures)
        SDL_DestroyTexture(t);
    g.sdl_textures.clear();
    drop_on_worker(std::move(g.textures));
    g.textures.clear();
    g.sdl_renderer = g.platform = g.webgpu = g.frame_open = g.cursor_set = false;
    g.stored_scale = 0.0f;
}

bool process_event(const SDL3_Event&) {
    Glue& g = glue();
    if (!has_context() || !g.platform)
        return false;
    const SDL_Event* last = jbx_SDL3_LastSDL2Event();
    if (!last)
        return false;
    SDL_Event copy = *last;
    if (g.sdl_renderer)
        jbx_SDL3_ConvertSDL2EventToRenderCoordinates(window::get_sdl_renderer(), &copy);
    return ImGui_ImplSDL2_ProcessEvent(&copy);
}

bool wants_event(const SDL3_Event& event) {
    if (!has_context())
        return false;
    const ImGuiIO& io = ImGui::GetIO();
    if (keyboard_event(event.type))
        return io.WantCaptureKeyboard || io.WantTextInput;
    if (mouse_event(event.type))
        return io.WantCaptureMouse;
    return false;
}

void new_frame(const prism_window_size& size) {
    Glue& g = glue();
    if (!has_context())
        return;
    if (g.frame_open)
        ImGui::EndFrame();
    const float w = float(size.width), h = float(size.height);
    ImVec2 display(w, h);
    ImVec2 scale(size.width ? float(size.native_fb_width) / w : 1.0f,
                 size.height ? float(size.native_fb_height) / h : 1.0f);
    const float s = size.scale;
    if (g.sdl_renderer) {
        SDL_Renderer* renderer = window::get_sdl_renderer();
        float rx = 1.0f, ry = 1.0f;
        if (!SDL_GetRenderScale(renderer, &rx, &ry))
            rx = ry = 1.0f;
        if (rx > 0 && ry > 0 &&
            (std::fabs(rx - 1.0f) > 0.0001f || std::fabs(ry - 1.0f) > 0.0001f)) {
            int ow = size.native_fb_width, oh = size.native_fb_height;
            if (!SDL_GetRenderOutputSize(renderer, &ow, &oh)) {
                ow = size.native_fb_width;
                oh = size.native_fb_height;
            }
            scale = ImVec2(rx, ry);
            display = ImVec2(float(ow) / rx, float(oh) / ry);
        }
        ImGui_ImplSDLRenderer_NewFrame();
        g.stored_scale = s;
    } else if (g.webgpu) {
        if (s != g.stored_scale || std::isnan(s) || std::isnan(g.stored_scale)) {
            if (g.stored_scale > 0)
                wgpu_renderer::create_device_objects();
            g.stored_scale = s;
        }
        const ImGuiIO& io = ImGui::GetIO();
        if (!io.Fonts->IsBuilt() || !io.Fonts->TexID || !wgpu_renderer::current_objects())
            wgpu_renderer::create_device_objects();
    }
    build_font_atlas();
    ImGuiIO& io = ImGui::GetIO();
    if (g.platform)
        platform_new_frame(g);
    if (!(io.DeltaTime > 0.0f))
        io.DeltaTime = 1.0f / 60.0f;
    io.DisplayFramebufferScale = scale;
    io.DisplaySize = display;
    ImGui::NewFrame();
    g.frame_open = true;
}

std::shared_ptr<DrawData> render() {
    Glue& g = glue();
    if (!has_context() || !g.frame_open)
        return nullptr;
    g.frame_open = false;
    ImGui::Render();
    ImDrawData* source = ImGui::GetDrawData();
    auto out = std::make_shared<DrawData>();
    if (!source)
        return out;
    source->FramebufferScale = ImGui::GetIO().DisplayFramebufferScale;
    out->data = *source;
    out->data.CmdLists = nullptr;
    out->data.CmdListsCount = 0;
    if (source->CmdListsCount > 0) {
        out->data.CmdLists = static_cast<ImDrawList**>(
            IM_ALLOC(sizeof(ImDrawList*) * size_t(source->CmdListsCount)));
        for (int i = 0; i < source->CmdListsCount; ++i) {
            out->data.CmdLists[i] = source->CmdLists[i]->CloneOutput();
            out->data.CmdListsCount = i + 1;
        }
    }
    if (g.webgpu)
        out->objects = wgpu_renderer::current_objects();
    return out;
}

bool has_draws(const std::shared_ptr<DrawData>& data) {
    return data && data->data.CmdListsCount > 0;
}

void draw(WGPURenderPassEncoder pass, const std::shared_ptr<DrawData>& data) {
    Glue& g = glue();
    if (!data || data->data.CmdListsCount == 0)
        return;
    if (g.sdl_renderer) {
        SDL_Renderer* renderer = window::get_sdl_renderer();
        SDL_RenderClear(renderer);
        ImGui_ImplSDLRenderer_RenderDrawData(&data->data);
        SDL_RenderPresent(renderer);
        return;
    }
    if (!pass)
        return;
    static constexpr char kGroup[] = "Prism: Dear Imgui";
    wgpuRenderPassEncoderPushDebugGroup(pass, {kGroup, sizeof kGroup - 1});
    g.debug_groups.fetch_add(1);
    const WGPUSurfaceConfiguration& sc = gpu::graphics_config().surface;
    wgpu_renderer::render_draw_data(data->data, pass, data->objects, sc.width, sc.height);
    wgpuRenderPassEncoderPopDebugGroup(pass);
}

void* add_texture(uint32_t width, uint32_t height, const uint8_t* pixels) {
    Glue& g = glue();
    if (SDL_Renderer* renderer = window::get_sdl_renderer(); renderer && g.sdl_renderer) {
        SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888,
                                                 SDL_TEXTUREACCESS_STATIC, int(width), int(height));
        if (!texture)
            return nullptr;
        SDL_UpdateTexture(texture, nullptr, pixels, int(width * 4));
        SDL_SetTextureScaleMode(texture, SDL_SCALEMODE_LINEAR);
        g.sdl_textures.push_back(texture);
        return texture;
    }
    UploadedTexture t =
        upload_texture(gpu::device(), width, height, pixels, "imgui texture", "imgui texture view");
    if (!t.view)
        return nullptr;
    g.upload_bytes_per_row = t.bytes_per_row;
    g.upload_buffer_size = t.staging_size;
    void* id = t.view.Get();
    g.textures.push_back(std::move(t));
    return id;
}

namespace detail {
Counters counters() {
    const Glue& g = glue();
    return {wgpu_renderer::device_object_creations(), g.debug_groups.load(), g.upload_bytes_per_row,
            g.upload_buffer_size};
}
} // namespace detail

} // namespace prism::imgui
