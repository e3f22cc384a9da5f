#include "ui/rml/element_paint.h"

#include "ui/rml/draw_list.h"
#include "ui/rml/element_document.h"
#include "ui/rml/element_form_control_input.h"
#include "ui/rml/element_image.h"
#include "ui/rml/element_text.h"
#include "ui/rml/font_engine.h"
#include "ui/rml/layout_engine.h"
#include "ui/rml/layout_replaced.h"
#include "ui/rml/paint_effects.h"
#include "ui/rml/render_interface.h"

#include <algorithm>
#include <cmath>

namespace Rml::Paint {

namespace {

size_t recorded_lists = 0;

DrawOp Op(DrawOp::Kind kind) {
    DrawOp op;
    op.kind = kind;
    return op;
}

DrawOp CompositeOp(BlendMode blend, bool from_top) {
    DrawOp op = Op(DrawOp::Composite);
    op.blend = blend;
    op.from_top = from_top;
    return op;
}

bool SameClip(const Clip& a, const Clip& b) {
    return a.enabled == b.enabled && (!a.enabled || (a.rect.p0 == b.rect.p0 && a.rect.p1 == b.rect.p1));
}

// Sends a document's draws and records them in its draw list. The renderer's scissor is tracked so
// that each change is sent once, also from a replayed list: what it sends depends on the scissor the
// documents below left.
struct Painter {
    RenderInterface* render = nullptr;
    Clip applied;
    bool fresh = true;
    Vector<LayerHandle> layers{0}; // the base layer first
    Vector<ElementList> orders;
    size_t depth = 0;
    DrawList* list = nullptr; // being recorded
    Clip recorded_scissor;
    bool scissor_recorded = false;

    void Sync(const Clip& want) {
        if (fresh || want.enabled != applied.enabled)
            render->EnableScissorRegion(want.enabled);
        if (want.enabled && (fresh || !applied.enabled || !SameClip(want, applied)))
            render->SetScissorRegion(want.rect);
        applied = want;
        fresh = false;
    }

    void Run(const DrawOp& op, const CompiledFilterHandle* filters) {
        switch (op.kind) {
        case DrawOp::Scissor: Sync(op.clip); break;
        case DrawOp::Geometry: render->RenderGeometry(op.geometry, op.translation, op.handle); break;
        case DrawOp::Shader: render->RenderShader(op.handle, op.geometry, op.translation, 0); break;
        case DrawOp::PushLayer: layers.push_back(render->PushLayer()); break;
        case DrawOp::Composite: {
            LayerHandle top = layers.back(), below = layers[layers.size() - 2];
            render->CompositeLayers(op.from_top ? top : below, op.from_top ? below : top, op.blend,
                                    Span<const CompiledFilterHandle>(filters + op.first_filter, op.filter_count));
            break;
        }
        case DrawOp::PopLayer:
            render->PopLayer();
            layers.pop_back();
            break;
        }
    }

    void Record(DrawOp op, Span<const CompiledFilterHandle> filters = {}) {
        op.first_filter = uint32_t(list->filters.size());
        op.filter_count = uint32_t(filters.size());
        list->filters.insert(list->filters.end(), filters.begin(), filters.end());
        Run(op, list->filters.data());
        list->ops.push_back(op);
    }

    // A scissor equal to the one recorded before it in the list would send nothing: it is left out.
    void Scissor(const Clip& clip) {
        if (scissor_recorded && SameClip(clip, recorded_scissor))
            return;
        recorded_scissor = clip;
        scissor_recorded = true;
        DrawOp op = Op(DrawOp::Scissor);
        op.clip = clip;
        Record(op);
    }

    void StartRecording(DrawList& into, uint64_t serial) {
        into.ops.clear();
        into.filters.clear();
        into.render = render;
        into.serial = serial;
        into.stamp = ++recorded_lists;
        list = &into;
        scissor_recorded = false;
    }

    void Replay(const DrawList& from) {
        for (const DrawOp& op : from.ops)
            Run(op, from.filters.data());
    }
};

float InheritedOpacity(const Element* e) {
    float opacity = 1;
    for (const Element* p = e; p; p = p->GetParentNode())
        if (!p->IsTextNode())
            opacity *= p->GetComputedValues().opacity();
    return opacity;
}

ColourbPremultiplied Premultiply(Colourb c, float opacity) {
    c.alpha = byte(std::lround(c.alpha * std::clamp(opacity, 0.f, 1.f)));
    return c.ToPremultiplied();
}

void GenerateText(Element* e, RenderInterface* render, FontInstance* font, const String& text, Vector2f pen,
                  ColourbPremultiplied colour) {
    Vector<FontEngine::GlyphBatch> batches;
    FontEngine::GenerateText(font, render, text, pen, colour, batches);
    for (FontEngine::GlyphBatch& b : batches)
        AddPart(e, render, Mesh{std::move(b.vertices), std::move(b.indices)}, {0, b.texture, 0, 0, Element::CompiledPart::Front});
}

// A field's value on its line and, while it has focus, a 1 px caret in the text colour.
void GenerateField(ElementFormControlInput* field, RenderInterface* render, ColourbPremultiplied colour) {
    const ComputedValues& v = field->GetComputedValues();
    FontInstance* font = FontEngine::Find(v);
    FontMetrics m = FontEngine::Metrics(font, v.font_size());
    float line = Layout::LineHeight(field);
    Vector2f origin = Layout::FieldTextOrigin(field);
    float baseline = origin.y + std::round((line - (m.ascent + m.descent)) / 2 + m.ascent);
    GenerateText(field, render, font, field->GetValue(), Vector2f(origin.x, baseline), colour);
    if (field->HasFocus()) {
        Mesh caret;
        float x = std::round(origin.x + Layout::FieldTextX(field, field->GetCaret()));
        caret.Quad(x, origin.y, x + 1, origin.y + line, colour);
        AddPart(field, render, caret, {0, 0, 0, 0, Element::CompiledPart::Front});
    }
}

void Generate(Element* e, RenderInterface* render) {
    e->ReleaseGeometry();
    e->TakeGeometryDirty();
    e->SetCompiledWith(render);
    const ComputedValues& v = e->GetComputedValues();
    const LayoutBox& box = e->GetLayoutBox();
    if (!e->IsTextNode()) {
        if (v.has_filter())
            CompileFilters(e, render, v.Get(PropertyId::Filter).Get<String>(), Element::CompiledPart::Filter);
        if (v.has_backdrop_filter())
            CompileFilters(e, render, v.Get(PropertyId::BackdropFilter).Get<String>(), Element::CompiledPart::Backdrop);
    }
    float opacity = InheritedOpacity(e);
    if (opacity <= 0)
        return;
    if (e->IsTextNode()) {
        FontInstance* font = FontEngine::Find(v);
        ColourbPremultiplied colour = Premultiply(v.color(), opacity);
        for (const TextFragment& f : box.fragments)
            GenerateText(e, render, font, f.text, f.position, colour);
        return;
    }
    Mesh mesh;
    Vector2f size = box.size;
    Colourb background = v.background_color();
    if (background.alpha > 0)
        mesh.Quad(0, 0, size.x, size.y, Premultiply(background, opacity));
    auto width = [&](PropertyId id) { return std::max(0.f, Layout::ResolveLength(e, id, -1, 0)); };
    auto colour = [&](PropertyId id) { return Premultiply(v.Get(id).Get<Colourb>(), opacity); };
    float bt = width(PropertyId::BorderTopWidth), br = width(PropertyId::BorderRightWidth);
    float bb = width(PropertyId::BorderBottomWidth), bl = width(PropertyId::BorderLeftWidth);
    mesh.Quad(0, 0, size.x, bt, colour(PropertyId::BorderTopColor));
    mesh.Quad(0, size.y - bb, size.x, size.y, colour(PropertyId::BorderBottomColor));
    mesh.Quad(0, bt, bl, size.y - bb, colour(PropertyId::BorderLeftColor));
    mesh.Quad(size.x - br, bt, size.x, size.y - bb, colour(PropertyId::BorderRightColor));
    AddPart(e, render, mesh, {});
    ColourbPremultiplied tint = Premultiply(Colourb(255, 255), opacity);
    CompileDecorators(e, render, size, tint);
    if (auto* image = dynamic_cast<ElementImage*>(e)) {
        if (TextureHandle texture = image->GetTexture()) {
            Mesh quad;
            Vector2f p0 = Layout::FieldTextOrigin(e);
            Vector2f p1 = box.client_offset + box.client_size -
                          Vector2f(Layout::ResolveLength(e, PropertyId::PaddingRight, -1, 0),
                                   Layout::ResolveLength(e, PropertyId::PaddingBottom, -1, 0));
            quad.Quad(p0.x, p0.y, p1.x, p1.y, tint, {0, 0}, {1, 1});
            AddPart(e, render, quad, {0, texture, 0, 0, Element::CompiledPart::Back});
        }
    }
    if (auto* field = dynamic_cast<ElementFormControlInput*>(e))
        GenerateField(field, render, Premultiply(v.color(), opacity));
}

void DrawParts(Element* e, Painter& p, const Clip& clip, Element::CompiledPart::Kind kind) {
    Vector2f at(std::round(e->GetLayoutBox().position.x), std::round(e->GetLayoutBox().position.y));
    for (const Element::CompiledPart& part : e->GetCompiledGeometry()) {
        if (part.kind != kind || !part.geometry)
            continue;
        p.Scissor(clip);
        DrawOp op = Op(part.shader ? DrawOp::Shader : DrawOp::Geometry);
        op.geometry = part.geometry;
        op.handle = part.shader ? part.shader : part.texture;
        op.translation = at;
        p.Record(op);
    }
}

Vector<CompiledFilterHandle> Filters(Element* e, Element::CompiledPart::Kind kind) {
    Vector<CompiledFilterHandle> out;
    for (const Element::CompiledPart& part : e->GetCompiledGeometry())
        if (part.kind == kind && part.filter)
            out.push_back(part.filter);
    return out;
}

Clip Intersect(const Clip& clip, Vector2f p0, Vector2f p1) {
    Rectanglei r = Rectanglei::FromCorners(Vector2i(int(std::floor(p0.x)), int(std::floor(p0.y))),
                                           Vector2i(int(std::ceil(p1.x)), int(std::ceil(p1.y))));
    if (clip.enabled)
        r = Rectanglei::FromCorners(Vector2i(std::max(r.p0.x, clip.rect.p0.x), std::max(r.p0.y, clip.rect.p0.y)),
                                    Vector2i(std::min(r.p1.x, clip.rect.p1.x), std::min(r.p1.y, clip.rect.p1.y)));
    r.p1 = Vector2i(std::max(r.p0.x, r.p1.x), std::max(r.p0.y, r.p1.y));
    return Clip{true, r};
}

void Draw(Element* e, Painter& p, const Clip& clip) {
    const LayoutBox& box = e->GetLayoutBox();
    if (!box.laid_out)
        return;
    const ComputedValues& v = e->GetStyledValues();
    if (!e->IsTextNode() && v.display() == Style::Display::None)
        return;
    bool visible = v.visibility() == Style::Visibility::Visible;
    if (visible && e->TakeGeometryDirty())
        Generate(e, p.render);
    Vector<CompiledFilterHandle> filters, backdrop;
    if (visible && !e->IsTextNode()) {
        if (v.has_filter())
            filters = Filters(e, Element::CompiledPart::Filter);
        if (v.has_backdrop_filter())
            backdrop = Filters(e, Element::CompiledPart::Backdrop);
    }
    if (!backdrop.empty()) {
        // What lies below, filtered, then put back inside the element's box.
        p.Record(Op(DrawOp::PushLayer));
        p.Record(CompositeOp(BlendMode::Replace, false), backdrop);
        p.Scissor(Intersect(clip, box.position, box.position + box.size));
        p.Record(CompositeOp(BlendMode::Blend, true));
        p.Record(Op(DrawOp::PopLayer));
    }
    if (!filters.empty()) {
        p.Scissor(clip);
        p.Record(Op(DrawOp::PushLayer));
    }
    if (visible)
        DrawParts(e, p, clip, Element::CompiledPart::Back);
    if (Element* internal = Layout::InternalChild(e))
        Draw(internal, p, clip);
    if (visible)
        DrawParts(e, p, clip, Element::CompiledPart::Front);
    if (!e->IsTextNode() && e->HasChildNodes()) {
        Clip inner = Layout::ClipsContent(e) ? Intersect(clip, box.position + box.client_offset,
                                                         box.position + box.client_offset + box.client_size)
                                             : clip;
        // One list a depth, reused from frame to frame.
        if (p.depth >= p.orders.size())
            p.orders.resize(p.depth + 1);
        size_t d = p.depth++;
        Layout::PaintOrder(e, p.orders[d]);
        for (size_t i = 0; i < p.orders[d].size(); ++i) // deeper levels may move the lists
            Draw(p.orders[d][i], p, inner);
        --p.depth;
    }
    if (!filters.empty()) {
        p.Scissor(clip);
        p.Record(CompositeOp(BlendMode::Blend, true), filters);
        p.Record(Op(DrawOp::PopLayer));
    }
}

bool Replayable(ElementDocument* d, RenderInterface* render) {
    const DrawList& list = d->GetDrawList();
    return list.render == render && list.serial == d->GetPaintSerial();
}

bool Shown(ElementDocument* d) {
    return d->GetComputedValues().visibility() == Style::Visibility::Visible;
}

} // namespace

Vector<ElementDocument*> StackOrder(const Vector<ElementDocument*>& order) {
    Vector<ElementDocument*> stack(order);
    std::stable_sort(stack.begin(), stack.end(), [](ElementDocument* a, ElementDocument* b) {
        auto z = [](ElementDocument* d) {
            const Property& p = d->GetComputedValues().Get(PropertyId::ZIndex);
            return p.unit == Unit::NUMBER ? p.Get<float>() : 0.f;
        };
        return z(a) < z(b);
    });
    return stack;
}

bool ReplayStamps(const Vector<ElementDocument*>& stack, RenderInterface* render, Vector<uint64_t>& stamps) {
    stamps.clear();
    for (ElementDocument* d : stack) {
        if (!Shown(d))
            continue;
        if (!render || !Replayable(d, render))
            return false;
        stamps.push_back(d->GetDrawList().stamp);
    }
    return true;
}

void RenderDocuments(const Vector<ElementDocument*>& stack, RenderInterface* render) {
    if (!render)
        return;
    static Painter p;
    p.render = render;
    p.fresh = true;
    p.layers.assign(1, 0);
    for (ElementDocument* d : stack) {
        if (!Shown(d))
            continue;
        DrawList& list = d->GetDrawList();
        if (Replayable(d, render)) {
            p.Replay(list);
            continue;
        }
        // Changes made while drawing (a style read stale) leave the serial ahead: the next frame records again.
        p.StartRecording(list, d->GetPaintSerial());
        Draw(d, p, Clip());
        p.list = nullptr;
    }
    if (!p.fresh && p.applied.enabled)
        render->EnableScissorRegion(false);
}

size_t GetRecordedDrawListCount() { return recorded_lists; }

} // namespace Rml::Paint
