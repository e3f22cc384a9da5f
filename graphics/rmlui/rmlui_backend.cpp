// The back end's lifecycle: the engine with its three interfaces and the context "main"
// at the size of the picture area, and the context's size and density.
#include "graphics/rmlui/file_interface_sdl.h"
#include "graphics/rmlui/render_interface.h"
#include "graphics/rmlui/rmlui_module.h"
#include "graphics/rmlui/system_interface_prism.h"

#include "graphics/frame/frame_device.h"
#include "graphics/frame/present.h"
#include "graphics/log.h"
#include "graphics/window/window.h"
#include "ui/rml/context.h"
#include "ui/rml/core.h"

#include <algorithm>
#include <cmath>

namespace prism::rmlui {
namespace {
LogModule Log("prism::rmlui");

int32_t at_least_1(int32_t v) {
    return v < 2 ? 1 : v;
}
} // namespace

Module& module() {
    static Module m;
    return m;
}

Rml::Vector2i ui_size(const prism_window_size& size) {
    const present::Viewport fit =
        present::fit(uint32_t(std::max(0, size.native_fb_width)),
                     uint32_t(std::max(0, size.native_fb_height)),
                     uint32_t(std::max(0, size.fb_width)), uint32_t(std::max(0, size.fb_height)));
    return {at_least_1(fit.width), at_least_1(fit.height)};
}

void create_backend() {
    Module& m = module();
    m.render_interface = new WebGPURenderInterface();
    m.system_interface = new SystemInterface_Prism();
}

void destroy_backend() {
    Module& m = module();
    delete m.system_interface;
    m.system_interface = nullptr;
    delete m.render_interface;
    m.render_interface = nullptr;
}

WebGPURenderInterface* get_render_interface() {
    return module().render_interface;
}

SystemInterface_Prism* get_system_interface() {
    return module().system_interface;
}

void initialize(const prism_window_size& size) {
    Module& m = module();
    const Rml::Vector2i dimensions = ui_size(size);
    create_backend();
    m.file_interface = new FileInterface_SDL();
    Rml::SetSystemInterface(m.system_interface);
    Rml::SetRenderInterface(m.render_interface);
    Rml::SetFileInterface(m.file_interface);
    m.render_interface->set_context_size(dimensions.x, dimensions.y);
    m.render_interface->set_color_format(gpu::graphics_config().surface.format);
    Rml::Initialise();
    Rml::Context* context = Rml::CreateContext("main", dimensions, nullptr, nullptr);
    if (!context) {
        Log.error("Failed to initialize RmlUI Context!");
        Rml::Shutdown();
        destroy_backend();
        return;
    }
    m.context = context;
    resize(uint64_t(uint32_t(dimensions.x)) | uint64_t(uint32_t(dimensions.y)) << 32);
}

void shutdown() {
    Module& m = module();
    if (!m.context)
        return;
    // The engine's and the target's textures go on this thread.
    gfx::DeviceContextScope device;
    Rml::Shutdown();
    destroy_backend();
    Rml::SetSystemInterface(nullptr);
    Rml::SetRenderInterface(nullptr);
    Rml::SetFileInterface(nullptr);
    delete m.file_interface;
    m.file_interface = nullptr;
    m.context = nullptr;
    m.ui_target = gpu::RenderTexture{};
    m.ui_bind_group = 0;
    m.prepared = Module::Prepared::No;
    m.drawn.reset();
    m.held_buttons = 0;
    std::fill(std::begin(m.touches), std::end(m.touches), TouchSlot{});
}

bool is_initialized() {
    return module().context != nullptr;
}

Rml::Context* get_context() {
    return module().context;
}

void attach_context(Rml::Context* context) {
    module().context = context;
}

void set_text_input_type(int32_t type) {
    if (SystemInterface_Prism* system = module().system_interface)
        system->set_text_input_type(type);
}

void resize(uint64_t packed) {
    Rml::Context* context = module().context;
    const int32_t w = int32_t(uint32_t(packed));
    const int32_t h = int32_t(uint32_t(packed >> 32));
    if (!context || w < 1 || h < 1)
        return;
    if (context->GetDimensions() != Rml::Vector2i(w, h))
        context->SetDimensions(Rml::Vector2i(w, h));
    const float scale = module().ui_scale;
    const float density = scale > 0 ? scale : window::get_window_size().scale;
    // NaN never equals itself: set again.
    if (!(density == context->GetDensityIndependentPixelRatio()))
        context->SetDensityIndependentPixelRatio(density);
}

void set_ui_scale(float scale) {
    module().ui_scale = scale > 0 ? std::clamp(scale, 0.25f, 4.0f) : 0;
}

float get_ui_scale() {
    return module().ui_scale;
}

} // namespace prism::rmlui
