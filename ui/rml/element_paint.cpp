#include "ui/rml/element_paint.h"

#include "ui/rml/element_document.h"
#include "ui/rml/element_image.h"
#include "ui/rml/element_text.h"
#include "ui/rml/font_engine.h"
#include "ui/rml/layout_engine.h"
#include "ui/rml/render_interface.h"

#include <algorithm>
#include <cmath>

namespace Rml::Paint {

namespace {

struct Clip {
    bool enabled = false;
    Rectanglei rect;
};

// Tracks the renderer's scissor so that each change is sent once.
struct Painter {
    RenderInterface* render;
    Clip applied;
    bool fresh = true;

    void Sync(const Clip& want) {
        if (fresh || want.enabled != applied.enabled)
            render->EnableScissorRegion(want.enabled);
        if (want.enabled && (fresh || !applied.enabled || want.rect.p0 != applied.rect.p0 || want.rect.p1 != applied.rect.p1))
            render->SetScissorRegion(want.rect);
        applied = want;
        fresh = false;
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

struct Mesh {
    Vector<Vertex> vertices;
    Vector<int> indices;
    void Quad(float x0, float y0, float x1, float y1, ColourbPremultiplied c, Vector2f t0 = {}, Vector2f t1 = {}) {
        if (x1 <= x0 || y1 <= y0)
            return;
        int base = int(vertices.size());
        vertices.push_back({{x0, y0}, c, {t0.x, t0.y}});
        vertices.push_back({{x1, y0}, c, {t1.x, t0.y}});
        vertices.push_back({{x1, y1}, c, {t1.x, t1.y}});
        vertices.push_back({{x0, y1}, c, {t0.x, t1.y}});
        for (int i : {0, 1, 2, 0, 2, 3})
            indices.push_back(base + i);
    }
};

void Compile(Element* e, RenderInterface* render, const Mesh& mesh, TextureHandle texture) {
    if (mesh.indices.empty())
        return;
    CompiledGeometryHandle handle = render->CompileGeometry(mesh.vertices, mesh.indices);
    if (handle)
        e->GetCompiledGeometry().push_back({handle, texture});
}

void Generate(Element* e, RenderInterface* render) {
    e->ReleaseGeometry();
    e->TakeGeometryDirty();
    e->SetCompiledWith(render);
    const ComputedValues& v = e->GetComputedValues();
    const LayoutBox& box = e->GetLayoutBox();
    float opacity = InheritedOpacity(e);
    if (opacity <= 0)
        return;
    if (e->IsTextNode()) {
        FontInstance* font = FontEngine::Find(v);
        ColourbPremultiplied colour = Premultiply(v.color(), opacity);
        Vector<FontEngine::GlyphBatch> batches;
        for (const TextFragment& f : box.fragments)
            FontEngine::GenerateText(font, render, f.text, f.position, colour, batches);
        for (FontEngine::GlyphBatch& b : batches) {
            Mesh m{std::move(b.vertices), std::move(b.indices)};
            Compile(e, render, m, b.texture);
        }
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
    Compile(e, render, mesh, 0);
    if (auto* image = dynamic_cast<ElementImage*>(e)) {
        if (TextureHandle texture = image->GetTexture()) {
            Mesh quad;
            float pl = Layout::ResolveLength(e, PropertyId::PaddingLeft, -1, 0);
            float pt = Layout::ResolveLength(e, PropertyId::PaddingTop, -1, 0);
            float pr = Layout::ResolveLength(e, PropertyId::PaddingRight, -1, 0);
            float pb = Layout::ResolveLength(e, PropertyId::PaddingBottom, -1, 0);
            quad.Quad(bl + pl, bt + pt, size.x - br - pr, size.y - bb - pb, Premultiply(Colourb(255, 255), opacity),
                      {0, 0}, {1, 1});
            Compile(e, render, quad, texture);
        }
    }
}

void Draw(Element* e, Painter& p, const Clip& clip) {
    const LayoutBox& box = e->GetLayoutBox();
    if (!box.laid_out)
        return;
    const ComputedValues& v = e->GetComputedValues();
    if (!e->IsTextNode() && v.display() == Style::Display::None)
        return;
    if (v.visibility() == Style::Visibility::Visible) {
        if (e->TakeGeometryDirty())
            Generate(e, p.render);
        Vector2f at(std::round(box.position.x), std::round(box.position.y));
        for (const Element::CompiledPart& part : e->GetCompiledGeometry()) {
            p.Sync(clip);
            p.render->RenderGeometry(part.geometry, at, part.texture);
        }
    }
    if (e->IsTextNode() || !e->HasChildNodes())
        return;
    Clip inner = clip;
    if (Layout::ClipsContent(e)) {
        Vector2f p0 = box.position + box.client_offset;
        Vector2f p1 = p0 + box.client_size;
        Rectanglei r = Rectanglei::FromCorners(Vector2i(int(std::floor(p0.x)), int(std::floor(p0.y))),
                                               Vector2i(int(std::ceil(p1.x)), int(std::ceil(p1.y))));
        if (inner.enabled)
            r = Rectanglei::FromCorners(Vector2i(std::max(r.p0.x, inner.rect.p0.x), std::max(r.p0.y, inner.rect.p0.y)),
                                        Vector2i(std::min(r.p1.x, inner.rect.p1.x), std::min(r.p1.y, inner.rect.p1.y)));
        r.p1 = Vector2i(std::max(r.p0.x, r.p1.x), std::max(r.p0.y, r.p1.y));
        inner.enabled = true;
        inner.rect = r;
    }
    ElementList children;
    Layout::PaintOrder(e, children);
    for (Element* c : children)
        Draw(c, p, inner);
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

void RenderDocuments(const Vector<ElementDocument*>& stack, RenderInterface* render) {
    if (!render)
        return;
    Painter p{render, Clip(), true};
    for (ElementDocument* d : stack)
        if (d->GetComputedValues().visibility() == Style::Visibility::Visible)
            Draw(d, p, Clip());
    if (!p.fresh && p.applied.enabled)
        render->EnableScissorRegion(false);
}

} // namespace Rml::Paint
