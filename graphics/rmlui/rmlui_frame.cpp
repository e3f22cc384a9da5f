// The UI's frame: the context drawn into the UI target at the present viewport's size,
// over the game picture when an element shows through to it.
#include "graphics/rmlui/render_interface.h"
#include "graphics/rmlui/rmlui_module.h"

#include "graphics/frame/frame_device.h"
#include "graphics/frame/present.h"
#include "graphics/gx_back/draw_state.h"
#include "ui/rml/computed_values.h"
#include "ui/rml/context.h"
#include "ui/rml/element.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace prism::rmlui {
namespace {
uint32_t side(int32_t v) {
    return v < 2 ? 1 : uint32_t(v);
}

// The picture the context's next render would present; empty when a document's draw list
// must be recorded again.
std::optional<PictureKey> picture_key(const Module& m, bool imgui) {
    PictureKey key;
    if (!m.context || !m.context->GetReplayStamps(key.lists))
        return std::nullopt;
    std::copy(std::begin(m.prepared_viewport), std::end(m.prepared_viewport), key.viewport);
    const WGPUSurfaceConfiguration& sc = gpu::graphics_config().surface;
    key.surface[0] = sc.width;
    key.surface[1] = sc.height;
    key.surface[2] = uint32_t(sc.format);
    key.present_modes[0] = present::sampler_mode();
    key.present_modes[1] = present::post_aa_mode();
    std::copy(std::begin(prism::gx::draw_state.clear_color),
              std::end(prism::gx::draw_state.clear_color), key.clear_color);
    key.backdrop = m.backdrop;
    key.imgui = imgui;
    return key;
}
} // namespace

Rml::Element* find_backdrop_element(Rml::Element* element) {
    if (!element)
        return nullptr;
    const int n = element->GetNumChildren(false);
    for (int i = 0; i < n; ++i) {
        Rml::Element* child = element->GetChild(i);
        if (!child || !child->IsVisible(true))
            continue;
        const Rml::ComputedValues& values = child->GetComputedValues();
        if (values.opacity() > 0 && values.has_backdrop_filter())
            return child;
        if (Rml::Element* found = find_backdrop_element(child))
            return found;
    }
    return nullptr;
}

bool prepare(int32_t x, int32_t y, int32_t width, int32_t height) {
    Module& m = module();
    m.prepared = Module::Prepared::Failed;
    m.backdrop = false;
    const int32_t viewport[4] = {x, y, width, height};
    std::copy(std::begin(viewport), std::end(viewport), m.prepared_viewport);
    if (!m.context || !m.render_interface)
        return false;
    const uint32_t w = side(width), h = side(height);
    if (!m.ui_target.view || m.ui_target.width != w || m.ui_target.height != h) {
        {
            // Made on this thread; the scope ends before the frame's draws may wait for
            // pipelines that the builder makes with the context.
            gfx::DeviceContextScope device;
            m.ui_target = gpu::create_render_texture(w, h, false);
        }
        m.ui_bind_group = m.ui_target.view ? present::texture_bind_group_id(m.ui_target) : 0;
        if (!m.ui_target.view)
            return false;
    }
    resize(uint64_t(w) | uint64_t(h) << 32);
    m.context->Update();
    m.backdrop = find_backdrop_element(m.context->GetRootElement()) != nullptr;
    m.prepared = Module::Prepared::Ready;
    return m.backdrop;
}

bool prepare_once(int32_t x, int32_t y, int32_t width, int32_t height) {
    const Module& m = module();
    const int32_t viewport[4] = {x, y, width, height};
    if (m.prepared == Module::Prepared::Ready &&
        std::equal(std::begin(viewport), std::end(viewport), m.prepared_viewport))
        return m.backdrop;
    return prepare(x, y, width, height);
}

void discard_prepared() {
    module().prepared = Module::Prepared::No;
}

bool picture_changed(int32_t x, int32_t y, int32_t width, int32_t height, bool window_changed) {
    Module& m = module();
    prepare(x, y, width, height);
    if (m.prepared == Module::Prepared::Ready &&
        !must_draw(m.drawn, picture_key(m, false), window_changed)) {
        m.prepared = Module::Prepared::No;
        return false;
    }
    return true;
}

void forget_drawn() {
    module().drawn.reset();
}

RenderResult render(int32_t x, int32_t y, int32_t width, int32_t height, bool imgui) {
    Module& m = module();
    if (m.prepared == Module::Prepared::No)
        prepare(x, y, width, height);
    const bool ready = m.prepared == Module::Prepared::Ready;
    m.prepared = Module::Prepared::No;
    m.drawn.reset();
    if (!ready || !m.context || !m.render_interface)
        return {0, false};
    const bool backdrop = m.backdrop;
    const Rml::Vector2i dims = m.context->GetDimensions();
    m.render_interface->set_context_size(dims.x, dims.y);
    m.render_interface->begin_frame(m.ui_target, gpu::present_source(), backdrop);
    m.context->Render();
    // Read after the render: a list it recorded again has its new stamp.
    m.drawn = picture_key(m, imgui);
    if (!m.render_interface->end_frame())
        return {0, false};
    // Asked again every frame: the cache keeps what frames use.
    m.ui_bind_group = present::texture_bind_group_id(m.ui_target);
    return {m.ui_bind_group, !backdrop};
}

} // namespace prism::rmlui
