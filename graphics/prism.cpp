// The graphics layer's entry points: start-up with backend fallback, the frame calls
// and shutdown.
#include "graphics/prism.h"

#include "devices/input.h"
#include "graphics/config.h"
#include "graphics/frame/gfx.h"
#include "graphics/frame/present.h"
#include "graphics/frame/render_worker.h"
#include "graphics/gpu/gpu.h"
#include "graphics/gx_front/gx_fifo.h"
#include "graphics/imgui/imgui.h"
#include "graphics/log.h"
#include "graphics/rmlui/rmlui.h"
#include "graphics/system_info/system_info.h"
#include "graphics/window/window.h"

#include <atomic>
#include <limits>
#include <string>
#include <vector>

extern "C" {
char prism_game_id[4] = {0, 0, 0, 0};
}

namespace prism {
namespace {
constexpr LogModule Log("prism");
constexpr uint32_t kBackends[] = {2, 4, 1, 8};

std::string g_app_name, g_config_dir, g_cache_dir, g_base_dir;
bool g_input_pending;
bool g_input_started;

const char* resolve(std::string& keep, const char* given, const char* fallback) {
    keep = given ? given : (fallback ? fallback : "");
    return keep.c_str();
}

// Steps 1 to 4 of beginning a frame; false when nothing can be drawn.
bool frame_possible() {
    gpu::settle_surface();
    if (!window::is_usable()) {
        gpu::release_surface();
        return false;
    }
    if (window::is_paused())
        return false;
    if (!gpu::surface() && !window::get_sdl_renderer()) {
        gpu::configure_surface(true);
        if (!gpu::surface())
            return false;
    }
    window::check_size_change();
    return true;
}

present::Viewport ui_viewport() {
    const gpu::RenderTexture& source = gpu::present_source();
    const WGPUSurfaceConfiguration& sc = gpu::graphics_config().surface;
    return present::fit(sc.width, sc.height, source.width, source.height);
}

// Frames handed to the present step, against the presents that reached the window.
uint64_t g_frames_ended, g_presents_missed;
} // namespace
} // namespace prism

using namespace prism;

extern "C" void prism_initialize(prism_init_info* info, int, char**,
                                 const prism_init_config* host) {
    prism_init_config& c = config();
    c = host ? *host : prism_init_config{};
    set_log_callback(c.log_callback);
    set_log_level(c.log_level);
    Log.info("Prism initializing");
    system_info::log();

    c.app_name = resolve(g_app_name, c.app_name, "Prism");
    char* pref = (!c.config_dir || !c.cache_dir) ? SDL_GetPrefPath(nullptr, c.app_name) : nullptr;
    c.config_dir = resolve(g_config_dir, c.config_dir, pref);
    c.cache_dir = resolve(g_cache_dir, c.cache_dir, pref);
    if (pref)
        SDL_free(pref);
    c.base_dir = resolve(g_base_dir, c.base_dir, SDL_GetBasePath());
    if (c.msaa_samples == 0)
        c.msaa_samples = 1;
    if (c.max_anisotropy == 0)
        c.max_anisotropy = 16;

    if (!window::init_sdl())
        Log.fatal("Error initializing window");
    uint32_t base = SDL_RegisterEvents(2);
    if (base == 0)
        Log.fatal("Failed to allocate user events: {}", SDL_GetError());
    window::set_user_event_base(base);
    if (!window::add_event_watch())
        Log.fatal("Error initializing SDL event watch");

    std::vector<uint32_t> tries;
    if (c.backend != 0)
        tries.push_back(c.backend);
    tries.insert(tries.end(), std::begin(kBackends), std::end(kBackends));
    bool started = false;
    for (uint32_t backend : tries) {
        if (!window::create_window(backend))
            continue;
        if (gpu::initialize(backend, c.allow_cpu_adapter)) {
            c.backend = backend;
            started = true;
            break;
        }
        gpu::release_surface();
        window::destroy_window();
    }
    if (!started)
        Log.fatal("Error creating window: {}", SDL_GetError());

    if (gpu::backend_type() == WGPUBackendType_Null && !window::create_renderer())
        Log.fatal("Failed to initialize SDL renderer: {}", SDL_GetError());
    window::show_window();
    gfx::initialize();
    imgui::initialize();
    prism_window_size size = window::get_window_size();
    Log.info("Using framebuffer size {}x{} scale {}", size.fb_width, size.fb_height, size.scale);
    if (c.window_created_callback)
        c.window_created_callback(&size);
    imgui::init_backends();
    rmlui::initialize(size);

    g_input_pending = true;
    if (info) {
        *info = prism_init_info{};
        info->backend = c.backend;
        info->config_dir = c.config_dir;
        info->cache_dir = c.cache_dir;
        info->window = window::get_sdl_window();
        info->size = size;
    }
}

extern "C" void prism_shutdown(void) {
    gfx::render_worker::sync();
    rmlui::shutdown();
    imgui::shutdown_backends();
    gfx::shutdown();
    gpu::shutdown();
    input::shutdown();
    window::shutdown();
    g_input_started = false;
}

extern "C" const prism_event* prism_update(void) {
    if (g_input_pending) {
        g_input_pending = false;
        if (!g_input_started) {
            input::initialize();
            g_input_started = true;
        }
    }
    return window::poll_events();
}

extern "C" bool prism_begin_frame(void) {
    // A UI prepared for a frame that does not begin is not kept for a later one.
    if (!frame_possible()) {
        rmlui::discard_prepared();
        return false;
    }
    imgui::new_frame(window::get_window_size());
    if (!gfx::begin_frame()) {
        rmlui::discard_prepared();
        return false;
    }
    return true;
}

extern "C" bool prism_begin_frame_replay(void) {
    if (!frame_possible())
        return false;
    if (!gfx::begin_frame_replay())
        return false;
    imgui::new_frame(window::get_window_size());
    return true;
}

extern "C" int32_t prism_process_events(uint64_t timeout_ns) {
    if (!window::is_usable() || window::is_paused())
        return -1;
    uint64_t max = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    return gfx::process_events(static_cast<int64_t>(timeout_ns > max ? max : timeout_ns)) ? 1 : 0;
}

extern "C" void prism_end_frame(void) {
    gx::fifo::flush();
    const present::Viewport viewport = ui_viewport();
    // The UI is updated before the last game pass is sealed: a UI that reads the game
    // picture keeps that pass in the picture's own target.
    const bool ui_reads_picture =
        rmlui::is_initialized() &&
        rmlui::prepare_once(viewport.x, viewport.y, viewport.width, viewport.height);
    gfx::finish(present::draws_to_surface() && !ui_reads_picture);
    std::shared_ptr<imgui::DrawData> draw = imgui::render();
    rmlui::RenderResult ui{0, false};
    if (rmlui::is_initialized())
        ui = rmlui::render(viewport.x, viewport.y, viewport.width, viewport.height,
                           imgui::has_draws(draw));
    ++g_frames_ended;
    gfx::end_frame([ui, viewport, draw](wgpu::CommandEncoder& encoder) {
        present::present(encoder, ui.bind_group, ui.overlay, viewport, draw);
    });
}

extern "C" bool prism_ui_picture_changed(bool window_changed) {
    if (!rmlui::is_initialized())
        return true;
    const present::Viewport v = ui_viewport();
    return rmlui::picture_changed(v.x, v.y, v.width, v.height, window_changed);
}

extern "C" bool prism_frames_presented(void) {
    if (!gfx::frames_done())
        return false;
    const uint64_t missed = g_frames_ended - present::present_count();
    if (missed != g_presents_missed) {
        g_presents_missed = missed;
        rmlui::forget_drawn();
        return false;
    }
    return true;
}

extern "C" const prism_init_config* prism_current_config(void) {
    return &config();
}

extern "C" prism_backend prism_get_backend(void) {
    return config().backend;
}

extern "C" const uint32_t* prism_get_available_backends(uint64_t* count) {
    if (count)
        *count = std::size(kBackends);
    return kBackends;
}

extern "C" void prism_set_pause_unfocused(bool on) {
    config().pause_unfocused = on;
}

extern "C" void prism_set_background_input(bool on) {
    config().background_input = on;
    SDL_SetHint("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", on ? "1" : "0");
}

extern "C" uint32_t prism_set_fxaa(uint32_t mode) {
    uint32_t v = mode == 1 ? 1 : 0;
    present::set_post_aa_mode(v);
    return v;
}

extern "C" uint32_t prism_set_present_sampler_mode(uint32_t mode) {
    uint32_t v = mode == 1 ? 1 : 0;
    present::set_sampler_mode(v);
    return v;
}
