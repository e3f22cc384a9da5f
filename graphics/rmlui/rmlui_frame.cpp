// The UI's frame: the context drawn into the UI target at the present viewport's size,
// over the game picture when an element shows through to it.
#include "graphics/rmlui/render_interface.h"
#include "graphics/rmlui/rmlui_module.h"

#include "graphics/frame/frame_device.h"
#include "graphics/frame/present.h"
#include "ui/rml/computed_values.h"
#include "ui/rml/context.h"
#include "ui/rml/element.h"

#include <cmath>

namespace prism::rmlui {
namespace {
uint32_t side(int32_t v) {
    return v < 2 ? 1 : uint32_t(v);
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

bool prepare(int32_t, int32_t, int32_t width, int32_t height) {
    Module& m = module();
    m.prepared = Module::Prepared::Failed;
    m.backdrop = false;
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

RenderResult render(int32_t x, int32_t y, int32_t width, int32_t height) {
    Module& m = module();
    if (m.prepared == Module::Prepared::No)
        prepare(x, y, width, height);
    const bool ready = m.prepared == Module::Prepared::Ready;
    m.prepared = Module::Prepared::No;
    if (!ready || !m.context || !m.render_interface)
        return {0, false};
    const bool backdrop = m.backdrop;
    const Rml::Vector2i dims = m.context->GetDimensions();
    m.render_interface->set_context_size(dims.x, dims.y);
    m.render_interface->begin_frame(m.ui_target, gpu::present_source(), backdrop);
    m.context->Render();
    if (!m.render_interface->end_frame())
        return {0, false};
    // Asked again every frame: the cache keeps what frames use.
    m.ui_bind_group = present::texture_bind_group_id(m.ui_target);
    return {m.ui_bind_group, !backdrop};
}

} // namespace prism::rmlui
