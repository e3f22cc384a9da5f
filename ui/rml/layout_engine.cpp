#include "ui/rml/layout_engine.h"

#include "ui/rml/context.h"
#include "ui/rml/element_document.h"
#include "ui/rml/element_text.h"
#include "ui/rml/font_engine.h"
#include "ui/rml/layout_replaced.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace Rml::Layout {

namespace {

using Style::Display;
using Style::Position;

constexpr float kMaxLength = 1000000.f;
enum { T, R, B, L };

float Clamp(float v) { return std::isfinite(v) ? std::clamp(v, -kMaxLength, kMaxLength) : 0.f; }

struct Env {
    float dp = 1;
    Vector2f viewport;
    float root_font = 12;
};
thread_local Env env;

// The box edges and sizes of one element against its containing block (content-box sizes).
struct Box {
    float margin[4] = {}, border[4] = {}, padding[4] = {};
    bool auto_margin[4] = {};
    float width = -1, height = -1;
    float min_w = 0, max_w = kMaxLength, min_h = 0, max_h = kMaxLength;
    float EdgeX() const { return border[L] + border[R] + padding[L] + padding[R]; }
    float EdgeY() const { return border[T] + border[B] + padding[T] + padding[B]; }
    float MarginX() const { return margin[L] + margin[R]; }
    float MarginY() const { return margin[T] + margin[B]; }
    float ClampW(float w) const { return std::max(0.f, std::min(std::max(w, min_w), std::max(max_w, min_w))); }
    float ClampH(float h) const { return std::max(0.f, std::min(std::max(h, min_h), std::max(max_h, min_h))); }
};

bool IsAuto(const Property& p) { return p.unit == Unit::KEYWORD; }

float Resolve(const Element* e, const Property& p, float base, float fallback) {
    float v = p.value.Get<float>();
    switch (p.unit) {
    case Unit::PX: case Unit::NUMBER: return Clamp(v);
    case Unit::DP: return Clamp(v * env.dp);
    case Unit::EM: return Clamp(v * e->GetComputedValues().font_size());
    case Unit::REM: return Clamp(v * env.root_font);
    case Unit::VW: return Clamp(v * env.viewport.x / 100);
    case Unit::VH: return Clamp(v * env.viewport.y / 100);
    case Unit::PERCENT: return base < 0 ? fallback : Clamp(v * base / 100);
    default: return fallback;
    }
}

float Get(const Element* e, PropertyId id, float base, float fallback = 0) {
    return Resolve(e, e->GetComputedValues().Get(id), base, fallback);
}

Box ComputeBox(const Element* e, float cb_w, float cb_h) {
    Box b;
    const ComputedValues& v = e->GetComputedValues();
    static const PropertyId margins[] = {PropertyId::MarginTop, PropertyId::MarginRight, PropertyId::MarginBottom,
                                         PropertyId::MarginLeft};
    static const PropertyId paddings[] = {PropertyId::PaddingTop, PropertyId::PaddingRight,
                                          PropertyId::PaddingBottom, PropertyId::PaddingLeft};
    static const PropertyId borders[] = {PropertyId::BorderTopWidth, PropertyId::BorderRightWidth,
                                         PropertyId::BorderBottomWidth, PropertyId::BorderLeftWidth};
    for (int i = 0; i < 4; ++i) {
        b.auto_margin[i] = IsAuto(v.Get(margins[i]));
        b.margin[i] = Get(e, margins[i], cb_w);
        b.padding[i] = std::max(0.f, Get(e, paddings[i], cb_w));
        b.border[i] = std::max(0.f, Get(e, borders[i], cb_w));
    }
    bool border_box = v.Get(PropertyId::BoxSizing).Get<int>() == int(Style::BoxSizing::BorderBox);
    auto content = [&](PropertyId id, float base, float edge, float fallback) {
        float r = Get(e, id, base, -1);
        if (r < 0 && fallback != -1 && IsAuto(v.Get(id)))
            return fallback;
        if (r < 0)
            return fallback;
        return border_box ? std::max(0.f, r - edge) : r;
    };
    b.width = content(PropertyId::Width, cb_w, b.EdgeX(), -1);
    b.height = content(PropertyId::Height, cb_h, b.EdgeY(), -1);
    b.min_w = std::max(0.f, content(PropertyId::MinWidth, cb_w, b.EdgeX(), 0));
    b.min_h = std::max(0.f, content(PropertyId::MinHeight, cb_h, b.EdgeY(), 0));
    b.max_w = content(PropertyId::MaxWidth, cb_w, b.EdgeX(), kMaxLength);
    b.max_h = content(PropertyId::MaxHeight, cb_h, b.EdgeY(), kMaxLength);
    return b;
}

Display DisplayOf(const Element* e) {
    if (e->IsTextNode())
        return Display::Inline;
    return e->GetComputedValues().display();
}

Position PositionOf(const Element* e) { return e->IsTextNode() ? Position::Static : e->GetComputedValues().position(); }

bool OutOfFlow(const Element* e) {
    Position p = PositionOf(e);
    return p == Position::Absolute || p == Position::Fixed;
}

bool IsBlockLevel(const Element* e) {
    Display d = DisplayOf(e);
    return d != Display::Inline && d != Display::InlineBlock && d != Display::InlineFlex &&
           d != Display::InlineTable && d != Display::None;
}

bool IsFlex(const Element* e) {
    Display d = DisplayOf(e);
    return d == Display::Flex || d == Display::InlineFlex;
}

bool IsBreak(const Element* e) { return e->GetTagName() == "br"; }

// Absolutely placed boxes wait for their containing block's size.
struct PendingBox {
    Element* element;
    Element* container; // null: the viewport
    Element* flow_parent;
    Vector2f static_position; // relative to the flow parent's border box
};
thread_local Vector<PendingBox> pending;

Element* ContainerOf(Element* e) {
    if (PositionOf(e) == Position::Fixed)
        return nullptr;
    for (Element* p = e->GetParentNode(); p; p = p->GetParentNode())
        if (PositionOf(p) != Position::Static || dynamic_cast<ElementDocument*>(p))
            return p;
    return nullptr;
}

void Defer(Element* e, Element* flow_parent, Vector2f static_position) {
    for (PendingBox& p : pending)
        if (p.element == e) {
            p.flow_parent = flow_parent;
            p.static_position = static_position;
            return;
        }
    pending.push_back({e, ContainerOf(e), flow_parent, static_position});
}

void SizeElement(Element* e, const Box& b, float content_w, float forced_content_h, float cb_h);

void Hide(Element* e) {
    LayoutBox& box = e->GetLayoutBox();
    box.laid_out = false;
    box.size = box.client_size = box.scroll_size = Vector2f();
    box.fragments.clear();
    for (int i = 0; i < e->GetNumChildren(); ++i)
        Hide(e->GetChild(i));
}

void SetOffset(Element* e, Vector2f offset, Element* anchor) {
    LayoutBox& box = e->GetLayoutBox();
    box.offset = offset;
    box.anchor = anchor;
}

void ApplyRelative(Element* e, float cb_w, float cb_h) {
    if (PositionOf(e) != Position::Relative)
        return;
    const ComputedValues& v = e->GetComputedValues();
    Vector2f shift;
    if (!IsAuto(v.Get(PropertyId::Left)))
        shift.x = Get(e, PropertyId::Left, cb_w);
    else if (!IsAuto(v.Get(PropertyId::Right)))
        shift.x = -Get(e, PropertyId::Right, cb_w);
    if (!IsAuto(v.Get(PropertyId::Top)))
        shift.y = Get(e, PropertyId::Top, cb_h);
    else if (!IsAuto(v.Get(PropertyId::Bottom)))
        shift.y = -Get(e, PropertyId::Bottom, cb_h);
    e->GetLayoutBox().offset = e->GetLayoutBox().offset + shift;
}

// Text.

struct TextStyle {
    FontInstance* font;
    float size;
    float line_height;
    FontMetrics metrics;
};

TextStyle StyleOf(const Element* e) {
    const ComputedValues& v = e->GetComputedValues();
    TextStyle s;
    s.font = FontEngine::Find(v);
    s.size = v.font_size();
    s.metrics = FontEngine::Metrics(s.font, s.size);
    s.line_height = LineHeight(e);
    return s;
}

Style::WhiteSpace WhiteSpaceOf(const Element* e) {
    return Style::WhiteSpace(e->GetComputedValues().Get(PropertyId::WhiteSpace).Get<int>());
}

bool Collapses(Style::WhiteSpace w) { return w == Style::WhiteSpace::Normal || w == Style::WhiteSpace::Nowrap; }
bool Wraps(Style::WhiteSpace w) { return w == Style::WhiteSpace::Normal || w == Style::WhiteSpace::Prewrap; }
bool IsCollapsibleSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Inline formatting: a run of items broken into line boxes.
struct Item {
    enum Kind { Word, Space, Break, Atomic, Open, Close } kind;
    Element* element;
    String text;
    float width = 0;
    bool wraps = true;
};

void FlattenInline(Element* e, Vector<Item>& items, bool& last_space, float content_w) {
    if (e->IsTextNode()) {
        const String& text = static_cast<ElementText*>(e)->GetText();
        Style::WhiteSpace ws = WhiteSpaceOf(e);
        TextStyle style = StyleOf(e);
        bool collapse = Collapses(ws), wraps = Wraps(ws);
        String word;
        auto flush_word = [&] {
            if (word.empty())
                return;
            items.push_back({Item::Word, e, word, FontEngine::TextWidth(style.font, word), wraps});
            word.clear();
            last_space = false;
        };
        for (size_t i = 0; i < text.size(); ++i) {
            char c = text[i];
            if (c == '\n' && !collapse) {
                flush_word();
                items.push_back({Item::Break, e, "", 0, wraps});
                last_space = true;
            } else if (IsCollapsibleSpace(c) && (collapse || wraps)) {
                flush_word();
                if (collapse && last_space)
                    continue;
                String space = collapse ? String(" ") : String(1, c == '\t' ? ' ' : c);
                items.push_back({Item::Space, e, space, FontEngine::TextWidth(style.font, space), wraps});
                last_space = collapse;
            } else {
                word += c;
            }
        }
        flush_word();
        return;
    }
    Display d = DisplayOf(e);
    if (d == Display::None) {
        Hide(e);
        return;
    }
    if (IsBreak(e)) {
        items.push_back({Item::Break, e, "", 0, true});
        e->GetLayoutBox().laid_out = true;
        last_space = true;
        return;
    }
    if (OutOfFlow(e)) {
        items.push_back({Item::Atomic, e, "", 0, true});
        return;
    }
    if (d != Display::Inline || IsReplaced(e)) {
        Box b = ComputeBox(e, content_w, -1);
        float w = b.width >= 0 ? b.width : std::min(IntrinsicWidth(e), std::max(0.f, content_w - b.MarginX() - b.EdgeX()));
        w = b.ClampW(w);
        SizeElement(e, b, w, -1, -1);
        items.push_back({Item::Atomic, e, "", e->GetLayoutBox().size.x + b.MarginX(), true});
        last_space = false;
        return;
    }
    Box b = ComputeBox(e, content_w, -1);
    items.push_back({Item::Open, e, "", b.margin[L] + b.border[L] + b.padding[L], true});
    for (int i = 0; i < e->GetNumChildren(); ++i)
        FlattenInline(e->GetChild(i), items, last_space, content_w);
    items.push_back({Item::Close, e, "", b.margin[R] + b.border[R] + b.padding[R], true});
}

struct Extent {
    float x0 = kMaxLength, y0 = kMaxLength, x1 = -kMaxLength, y1 = -kMaxLength;
    void Add(float ax, float ay, float bx, float by) {
        x0 = std::min(x0, ax), y0 = std::min(y0, ay), x1 = std::max(x1, bx), y1 = std::max(y1, by);
    }
};

// Lays the inline children [first, last) of `parent` out as line boxes from `top` (border-box
// coordinates); returns the height used.
float LayoutInlineRun(Element* parent, const ElementList& children, Vector2f origin, float content_w) {
    Vector<Item> items;
    bool last_space = true;
    for (Element* c : children)
        FlattenInline(c, items, last_space, content_w);
    Style::TextAlign align = Style::TextAlign(parent->GetComputedValues().Get(PropertyId::TextAlign).Get<int>());

    std::map<Element*, Extent> inline_extents;
    std::map<Element*, Vector<TextFragment>> fragments;
    float y = 0;
    size_t i = 0;
    bool any_content = false;
    while (i < items.size()) {
        // Choose the items of one line.
        size_t start = i, end = i;
        float w = 0;
        bool forced_break = false;
        while (end < items.size()) {
            const Item& it = items[end];
            if (it.kind == Item::Break) {
                forced_break = true;
                break;
            }
            if (it.kind == Item::Space && w == 0 && it.wraps && Collapses(WhiteSpaceOf(it.element))) {
                ++end; // no collapsible space opens a line
                if (start == end - 1)
                    start = end;
                continue;
            }
            bool breakable = it.wraps && (it.kind == Item::Word || it.kind == Item::Atomic);
            if (breakable && w > 0 && w + it.width > content_w + 0.01f) {
                // Only between words: a word glued to the previous item stays with it.
                size_t back = end;
                while (back > start && (items[back - 1].kind == Item::Open || items[back - 1].kind == Item::Close))
                    --back;
                if (back > start && (items[back - 1].kind == Item::Space || items[back - 1].kind == Item::Atomic ||
                                     it.kind == Item::Atomic))
                    break;
            }
            w += it.width;
            ++end;
        }
        // Trailing collapsible spaces hang.
        size_t last = end;
        while (last > start && items[last - 1].kind == Item::Space && Collapses(WhiteSpaceOf(items[last - 1].element)))
            --last;
        float line_w = 0;
        for (size_t k = start; k < last; ++k)
            line_w += items[k].width;
        // Vertical metrics of the line.
        float ascent = 0, descent = 0;
        bool has_text = false;
        for (size_t k = start; k < last; ++k) {
            const Item& it = items[k];
            if (it.kind == Item::Atomic && !OutOfFlow(it.element)) {
                const Box b = ComputeBox(it.element, content_w, -1);
                ascent = std::max(ascent, it.element->GetLayoutBox().size.y + b.MarginY());
            } else if (it.kind == Item::Word || it.kind == Item::Space) {
                has_text = true;
            }
        }
        if (has_text || (forced_break && last == start) || start == last) {
            // Text (or an empty forced line) uses the parent's strut and each text's metrics.
            auto add_text = [&](const Element* e) {
                TextStyle s = StyleOf(e);
                float half = (s.line_height - (s.metrics.ascent + s.metrics.descent)) / 2;
                ascent = std::max(ascent, s.metrics.ascent + half);
                descent = std::max(descent, s.metrics.descent + half);
            };
            if (has_text || forced_break) {
                add_text(parent);
                for (size_t k = start; k < last; ++k)
                    if (items[k].kind == Item::Word || items[k].kind == Item::Space)
                        add_text(items[k].element);
            }
        }
        float line_h = ascent + descent;
        float baseline = std::round(origin.y + y + ascent);
        float x = origin.x;
        float free = content_w - line_w;
        if (align == Style::TextAlign::Right)
            x += free;
        else if (align == Style::TextAlign::Center)
            x += free / 2;
        for (size_t k = start; k < last; ++k) {
            Item& it = items[k];
            switch (it.kind) {
            case Item::Word:
            case Item::Space: {
                auto& list = fragments[it.element];
                if (!list.empty() && list.back().position.y == baseline &&
                    std::abs(list.back().position.x + list.back().width - x) < 0.001f) {
                    list.back().text += it.text;
                    list.back().width += it.width;
                } else {
                    list.push_back({Vector2f(x, baseline), it.text, it.width});
                }
                any_content = true;
                break;
            }
            case Item::Atomic: {
                const Box b = ComputeBox(it.element, content_w, -1);
                LayoutBox& box = it.element->GetLayoutBox();
                if (OutOfFlow(it.element)) {
                    Defer(it.element, parent, Vector2f(x, origin.y + y));
                    break;
                }
                SetOffset(it.element, Vector2f(x + b.margin[L], baseline - box.size.y - b.margin[B]), parent);
                ApplyRelative(it.element, content_w, -1);
                any_content = true;
                break;
            }
            case Item::Open:
                inline_extents[it.element].Add(x, baseline, x, baseline);
                break;
            case Item::Close:
                inline_extents[it.element].Add(x + it.width, baseline, x + it.width, baseline);
                break;
            case Item::Break: break;
            }
            if (it.kind != Item::Atomic || !OutOfFlow(it.element))
                x += it.width;
            // Inline elements stretch over what they hold on this line.
            if (it.kind == Item::Word || it.kind == Item::Space || it.kind == Item::Atomic)
                for (Element* p = it.element->GetParentNode(); p && p != parent; p = p->GetParentNode())
                    inline_extents[p].Add(x - it.width, baseline - ascent, x, baseline + descent);
        }
        for (size_t k = last; k < end; ++k)
            if (items[k].kind == Item::Space)
                fragments[items[k].element]; // hanging space: the node still gets a box
        if (line_h > 0 && (last > start || forced_break))
            y += line_h;
        i = end + (forced_break ? 1 : 0);
        if (forced_break && i == items.size() && any_content) {
            // A break at the very end opens no further line.
        }
    }
    // Text nodes: a box around their fragments, fragments made relative to it.
    for (auto& [node, list] : fragments) {
        LayoutBox& box = node->GetLayoutBox();
        TextStyle s = StyleOf(node);
        float half = (s.line_height - (s.metrics.ascent + s.metrics.descent)) / 2;
        Extent ex;
        for (const TextFragment& f : list)
            ex.Add(f.position.x, f.position.y - s.metrics.ascent - half, f.position.x + f.width,
                   f.position.y + s.metrics.descent + half);
        if (list.empty())
            ex = Extent{origin.x, origin.y, origin.x, origin.y};
        for (TextFragment& f : list)
            f.position = f.position - Vector2f(ex.x0, ex.y0);
        box.fragments = std::move(list);
        box.laid_out = true;
        box.size = box.client_size = box.scroll_size = Vector2f(Clamp(ex.x1 - ex.x0), Clamp(ex.y1 - ex.y0));
        box.line_height = s.line_height;
        SetOffset(node, Vector2f(ex.x0, ex.y0), parent);
    }
    for (auto& [element, ex] : inline_extents) {
        LayoutBox& box = element->GetLayoutBox();
        box.laid_out = true;
        box.size = box.client_size = box.scroll_size =
            Vector2f(Clamp(std::max(0.f, ex.x1 - ex.x0)), Clamp(std::max(0.f, ex.y1 - ex.y0)));
        SetOffset(element, Vector2f(ex.x0, ex.y0), parent);
    }
    // Children of inline elements were placed against the run's parent: re-anchor them.
    std::map<Element*, Vector2f> in_parent;
    for (auto& [element, ex] : inline_extents)
        in_parent[element] = element->GetLayoutBox().offset;
    for (auto& [element, at] : in_parent)
        for (int k = 0; k < element->GetNumChildren(); ++k) {
            LayoutBox& cb = element->GetChild(k)->GetLayoutBox();
            if (cb.anchor == parent) {
                cb.offset = cb.offset - at;
                cb.anchor = element;
            }
        }
    return y;
}

bool OnlyCollapsibleSpace(const ElementList& run) {
    for (Element* e : run) {
        if (!e->IsTextNode())
            return false;
        if (!Collapses(WhiteSpaceOf(e)))
            return false;
        for (char c : static_cast<ElementText*>(e)->GetText())
            if (!IsCollapsibleSpace(c))
                return false;
    }
    return true;
}

// Block flow: returns the content height.
float LayoutFlow(Element* e, const Box& box, float content_w, float content_h) {
    Vector2f origin(box.border[L] + box.padding[L], box.border[T] + box.padding[T]);
    float y = 0;
    ElementList run;
    auto flush = [&] {
        if (run.empty())
            return;
        if (OnlyCollapsibleSpace(run)) {
            for (Element* t : run)
                Hide(t), t->GetLayoutBox().laid_out = true, SetOffset(t, origin + Vector2f(0, y), e);
        } else {
            y += LayoutInlineRun(e, run, origin + Vector2f(0, y), content_w);
        }
        run.clear();
    };
    for (int i = 0; i < e->GetNumChildren(); ++i) {
        Element* c = e->GetChild(i);
        Display d = DisplayOf(c);
        if (d == Display::None) {
            Hide(c);
            continue;
        }
        if (OutOfFlow(c) && run.empty()) {
            Defer(c, e, origin + Vector2f(0, y));
            continue;
        }
        if (!IsBlockLevel(c) || OutOfFlow(c)) {
            run.push_back(c);
            continue;
        }
        flush();
        Box b = ComputeBox(c, content_w, content_h);
        float w = b.width >= 0 ? b.width : content_w - b.MarginX() - b.EdgeX();
        if (IsReplaced(c) && b.width < 0)
            w = IntrinsicWidth(c);
        w = b.ClampW(w);
        float margin_left = b.margin[L];
        float free = content_w - w - b.EdgeX() - b.MarginX();
        if (b.auto_margin[L] && b.auto_margin[R])
            margin_left = std::max(0.f, free / 2);
        else if (b.auto_margin[L])
            margin_left = std::max(0.f, free);
        SizeElement(c, b, w, -1, content_h);
        SetOffset(c, origin + Vector2f(margin_left, y + b.margin[T]), e);
        ApplyRelative(c, content_w, content_h);
        y += c->GetLayoutBox().size.y + b.MarginY();
    }
    flush();
    return y;
}

// Flex layout on one line: returns the content height.
float LayoutFlex(Element* e, const Box& box, float content_w, float content_h) {
    const ComputedValues& v = e->GetComputedValues();
    auto dir = Style::FlexDirection(v.Get(PropertyId::FlexDirection).Get<int>());
    bool row = dir == Style::FlexDirection::Row || dir == Style::FlexDirection::RowReverse;
    bool reverse = dir == Style::FlexDirection::RowReverse || dir == Style::FlexDirection::ColumnReverse;
    Vector2f origin(box.border[L] + box.padding[L], box.border[T] + box.padding[T]);
    float gap = row ? Get(e, PropertyId::ColumnGap, content_w) : Get(e, PropertyId::RowGap, content_h);
    auto justify = Style::JustifyContent(v.Get(PropertyId::JustifyContent).Get<int>());
    auto align_items = Style::AlignItems(v.Get(PropertyId::AlignItems).Get<int>());

    struct FlexItem {
        Element* e;
        Box b;
        float base, main, grow, shrink;
        Style::AlignItems align;
    };
    Vector<FlexItem> items;
    for (int i = 0; i < e->GetNumChildren(); ++i) {
        Element* c = e->GetChild(i);
        if (DisplayOf(c) == Display::None) {
            Hide(c);
            continue;
        }
        if (OutOfFlow(c)) {
            Defer(c, e, origin);
            continue;
        }
        if (c->IsTextNode()) {
            if (OnlyCollapsibleSpace({c})) {
                Hide(c);
                c->GetLayoutBox().laid_out = true;
                SetOffset(c, origin, e);
                continue;
            }
        }
        FlexItem it{c, c->IsTextNode() ? Box() : ComputeBox(c, content_w, content_h), 0, 0, 0, 1, align_items};
        if (!c->IsTextNode()) {
            const ComputedValues& cv = c->GetComputedValues();
            it.grow = std::max(0.f, cv.Get(PropertyId::FlexGrow).Get<float>());
            it.shrink = std::max(0.f, cv.Get(PropertyId::FlexShrink).Get<float>());
            int self = cv.Get(PropertyId::AlignSelf).Get<int>();
            if (self != int(Style::AlignSelf::Auto))
                it.align = Style::AlignItems(self - 1);
            const Property& basis = cv.Get(PropertyId::FlexBasis);
            float specified = IsAuto(basis) ? -1 : Resolve(c, basis, row ? content_w : content_h, -1);
            if (specified >= 0 && cv.Get(PropertyId::BoxSizing).Get<int>() == int(Style::BoxSizing::BorderBox))
                specified = std::max(0.f, specified - (row ? it.b.EdgeX() : it.b.EdgeY()));
            if (specified < 0)
                specified = row ? it.b.width : it.b.height;
            if (specified < 0) {
                if (row) {
                    specified = IntrinsicWidth(c);
                } else {
                    float w = it.b.width >= 0 ? it.b.width : std::max(0.f, content_w - it.b.MarginX() - it.b.EdgeX());
                    SizeElement(c, it.b, it.b.ClampW(w), -1, content_h);
                    specified = c->GetLayoutBox().size.y - it.b.EdgeY();
                }
            }
            it.base = specified;
            it.main = row ? it.b.ClampW(specified) : it.b.ClampH(specified);
        } else {
            it.shrink = 0;
            it.base = it.main = row ? IntrinsicWidth(c) : LineHeight(c);
        }
        items.push_back(it);
    }
    auto outer = [row](const FlexItem& it) {
        return it.main + (row ? it.b.EdgeX() + it.b.MarginX() : it.b.EdgeY() + it.b.MarginY());
    };
    float container_main = row ? content_w : content_h;
    float used = gap * std::max(0, int(items.size()) - 1);
    for (const FlexItem& it : items)
        used += outer(it);
    if (container_main < 0)
        container_main = row ? used : std::min(used, box.max_h);
    float free = container_main - used;
    if (free > 0) {
        float total = 0;
        for (const FlexItem& it : items)
            total += it.grow;
        if (total > 0) {
            for (FlexItem& it : items) {
                float grown = it.main + free * it.grow / total;
                it.main = row ? it.b.ClampW(grown) : it.b.ClampH(grown);
            }
        }
    } else if (free < 0) {
        float total = 0;
        for (const FlexItem& it : items)
            total += it.shrink * it.base;
        if (total > 0)
            for (FlexItem& it : items) {
                float shrunk = it.main + free * it.shrink * it.base / total;
                it.main = row ? it.b.ClampW(shrunk) : it.b.ClampH(shrunk);
            }
    }
    used = gap * std::max(0, int(items.size()) - 1);
    int auto_margins = 0;
    for (const FlexItem& it : items) {
        used += outer(it);
        auto_margins += row ? it.b.auto_margin[L] + it.b.auto_margin[R] : it.b.auto_margin[T] + it.b.auto_margin[B];
    }
    free = container_main - used;
    float lead = 0, between = gap;
    size_t n = items.size();
    if (free > 0 && auto_margins == 0) {
        switch (justify) {
        case Style::JustifyContent::FlexStart: break;
        case Style::JustifyContent::FlexEnd: lead = free; break;
        case Style::JustifyContent::Center: lead = free / 2; break;
        case Style::JustifyContent::SpaceBetween: between += n > 1 ? free / (n - 1) : 0; break;
        case Style::JustifyContent::SpaceAround: between += free / n, lead = free / n / 2; break;
        case Style::JustifyContent::SpaceEvenly: between += free / (n + 1), lead = free / (n + 1); break;
        }
    }
    float auto_margin = free > 0 && auto_margins ? free / auto_margins : 0;

    // Cross sizes: lay each item out at its main size.
    float cross_avail = row ? content_h : content_w;
    auto lay = [&](FlexItem& it, float forced_cross) {
        if (it.e->IsTextNode()) {
            LayoutInlineRun(e, {it.e}, Vector2f(), row ? it.main : content_w);
            return;
        }
        if (row) {
            SizeElement(it.e, it.b, it.main, forced_cross, content_h);
        } else {
            float w = it.b.width;
            if (forced_cross >= 0)
                w = forced_cross;
            else if (w < 0)
                w = std::min(IntrinsicWidth(it.e), std::max(0.f, content_w - it.b.MarginX() - it.b.EdgeX()));
            SizeElement(it.e, it.b, it.b.ClampW(w), it.main, content_h);
        }
    };
    auto cross_size = [&](const FlexItem& it) {
        const Vector2f& s = it.e->GetLayoutBox().size;
        return row ? s.y + it.b.MarginY() : s.x + it.b.MarginX();
    };
    auto stretches = [&](const FlexItem& it) {
        return it.align == Style::AlignItems::Stretch && !it.e->IsTextNode() && (row ? it.b.height : it.b.width) < 0;
    };
    float max_cross = 0;
    for (FlexItem& it : items) {
        float forced = -1;
        if (stretches(it) && cross_avail >= 0)
            forced = row ? it.b.ClampH(cross_avail - it.b.MarginY() - it.b.EdgeY())
                         : it.b.ClampW(cross_avail - it.b.MarginX() - it.b.EdgeX());
        lay(it, forced);
        max_cross = std::max(max_cross, cross_size(it));
    }
    float container_cross = cross_avail >= 0 ? cross_avail : max_cross;
    if (cross_avail < 0)
        for (FlexItem& it : items)
            if (stretches(it)) {
                lay(it, row ? it.b.ClampH(container_cross - it.b.MarginY() - it.b.EdgeY())
                            : it.b.ClampW(container_cross - it.b.MarginX() - it.b.EdgeX()));
            }

    float pos = lead;
    for (size_t k = 0; k < n; ++k) {
        FlexItem& it = items[reverse ? n - 1 - k : k];
        float m0 = row ? it.b.margin[L] : it.b.margin[T];
        float m1 = row ? it.b.margin[R] : it.b.margin[B];
        if (row ? it.b.auto_margin[L] : it.b.auto_margin[T])
            m0 = auto_margin;
        if (row ? it.b.auto_margin[R] : it.b.auto_margin[B])
            m1 = auto_margin;
        Vector2f size = it.e->GetLayoutBox().size;
        float main_size = row ? size.x : size.y;
        float item_main = reverse ? container_main - pos - m0 - main_size : pos + m0;
        float cross = row ? size.y : size.x;
        float cm0 = row ? it.b.margin[T] : it.b.margin[L];
        float cm1 = row ? it.b.margin[B] : it.b.margin[R];
        float free_cross = container_cross - cross - cm0 - cm1;
        float item_cross = cm0;
        if (it.align == Style::AlignItems::FlexEnd)
            item_cross += free_cross;
        else if (it.align == Style::AlignItems::Center)
            item_cross += free_cross / 2;
        Vector2f at = row ? Vector2f(item_main, item_cross) : Vector2f(item_cross, item_main);
        if (it.e->IsTextNode()) {
            it.e->GetLayoutBox().offset = it.e->GetLayoutBox().offset + origin + at;
        } else {
            SetOffset(it.e, origin + at, e);
            ApplyRelative(it.e, content_w, content_h);
        }
        pos += m0 + main_size + m1 + between;
    }
    return row ? container_cross : container_main;
}

void LayoutPending(Element* container, Vector2f cb_origin, Vector2f cb_size);

// Lays out e's content at a content width; its height from `forced_content_h`, its own height or
// its content. Sets its box and scroll extents.
void SizeElement(Element* e, const Box& b, float content_w, float forced_content_h, float cb_h) {
    LayoutBox& box = e->GetLayoutBox();
    box.laid_out = true;
    box.line_height = LineHeight(e);
    float specified_h = forced_content_h >= 0 ? forced_content_h : b.height;
    float content_h = 0;
    if (IsReplaced(e)) {
        Vector2f intrinsic = ReplacedSize(e);
        content_h = b.height >= 0 ? b.height
                    : intrinsic.x > 0 && b.width >= 0 ? intrinsic.y * content_w / intrinsic.x
                                                      : intrinsic.y;
    } else if (IsFlex(e)) {
        content_h = LayoutFlex(e, b, content_w, specified_h >= 0 ? b.ClampH(specified_h) : -1);
    } else {
        content_h = LayoutFlow(e, b, content_w, specified_h >= 0 ? b.ClampH(specified_h) : -1);
    }
    float h = forced_content_h >= 0 ? forced_content_h : b.ClampH(specified_h >= 0 ? specified_h : content_h);
    (void)cb_h;
    const Vector2f old_size = box.size, old_client = box.client_size;
    box.size = Vector2f(content_w + b.EdgeX(), h + b.EdgeY());
    box.client_offset = Vector2f(b.border[L], b.border[T]);
    box.client_size = Vector2f(content_w + b.padding[L] + b.padding[R], h + b.padding[T] + b.padding[B]);
    // Backgrounds and borders are built for a size: a box that grew or shrank with its
    // content (no style change of its own) builds them again.
    if (box.size.x != old_size.x || box.size.y != old_size.y || box.client_size.x != old_client.x ||
        box.client_size.y != old_client.y)
        e->DirtyGeometry();
    LayoutInternal(e);
    if (PositionOf(e) != Position::Static || dynamic_cast<ElementDocument*>(e))
        LayoutPending(e, box.client_offset, box.client_size);
    // Scrollable extent: children's boxes, relative to the padding box, with the far padding.
    Extent ex{0, 0, box.client_size.x, box.client_size.y};
    for (int i = 0; i < e->GetNumChildren(); ++i) {
        Element* c = e->GetChild(i);
        const LayoutBox& cb = c->GetLayoutBox();
        if (!cb.laid_out || cb.anchor != e)
            continue;
        Vector2f at = cb.offset - box.client_offset;
        ex.Add(at.x, at.y, at.x + cb.size.x + b.padding[R], at.y + cb.size.y + b.padding[B]);
    }
    // Held to the layout's range like every length: a child far out (a huge font's line) would
    // otherwise give a scroll range no float arithmetic survives.
    box.scroll_size = Vector2f(Clamp(ex.x1), Clamp(ex.y1));
    Vector2f range(std::max(0.f, box.scroll_size.x - box.client_size.x),
                   std::max(0.f, box.scroll_size.y - box.client_size.y));
    box.scroll_offset = Vector2f(std::clamp(box.scroll_offset.x, 0.f, range.x), std::clamp(box.scroll_offset.y, 0.f, range.y));
}

// Positioned boxes of `container` (null: the viewport), against its padding box.
void LayoutPending(Element* container, Vector2f cb_origin, Vector2f cb_size) {
    Vector<PendingBox> mine;
    for (size_t i = 0; i < pending.size();)
        if (pending[i].container == container) {
            mine.push_back(pending[i]);
            pending.erase(pending.begin() + i);
        } else {
            ++i;
        }
    for (const PendingBox& p : mine) {
        Element* e = p.element;
        const ComputedValues& v = e->GetComputedValues();
        Box b = ComputeBox(e, cb_size.x, cb_size.y);
        bool has[4] = {!IsAuto(v.Get(PropertyId::Top)), !IsAuto(v.Get(PropertyId::Right)),
                       !IsAuto(v.Get(PropertyId::Bottom)), !IsAuto(v.Get(PropertyId::Left))};
        float at[4] = {Get(e, PropertyId::Top, cb_size.y), Get(e, PropertyId::Right, cb_size.x),
                       Get(e, PropertyId::Bottom, cb_size.y), Get(e, PropertyId::Left, cb_size.x)};
        float w = b.width;
        if (w < 0 && has[L] && has[R])
            w = cb_size.x - at[L] - at[R] - b.MarginX() - b.EdgeX();
        else if (w < 0)
            w = std::min(IntrinsicWidth(e), std::max(0.f, cb_size.x - b.MarginX() - b.EdgeX()));
        w = b.ClampW(w);
        float h = -1;
        if (b.height < 0 && has[T] && has[B])
            h = b.ClampH(cb_size.y - at[T] - at[B] - b.MarginY() - b.EdgeY());
        SizeElement(e, b, w, h, cb_size.y);
        Vector2f size = e->GetLayoutBox().size;
        // The static position, carried up to the container's border box.
        Vector2f static_pos = p.static_position;
        for (Element* f = p.flow_parent; f && f != container; f = f->GetLayoutBox().anchor)
            static_pos = static_pos + f->GetLayoutBox().offset;
        Vector2f pos;
        pos.x = has[L] ? cb_origin.x + at[L] + b.margin[L]
                : has[R] ? cb_origin.x + cb_size.x - at[R] - b.margin[R] - size.x
                         : static_pos.x + b.margin[L];
        pos.y = has[T] ? cb_origin.y + at[T] + b.margin[T]
                : has[B] ? cb_origin.y + cb_size.y - at[B] - b.margin[B] - size.y
                         : static_pos.y + b.margin[T];
        SetOffset(e, pos, container);
    }
}

void Place(Element* e) {
    const LayoutBox& box = e->GetLayoutBox();
    if (Element* internal = InternalChild(e))
        internal->GetLayoutBox().position = box.position + internal->GetLayoutBox().offset;
    for (int i = 0; i < e->GetNumChildren(); ++i) {
        Element* c = e->GetChild(i);
        LayoutBox& cb = c->GetLayoutBox();
        if (cb.anchor)
            cb.position = cb.anchor->GetLayoutBox().position + cb.offset - cb.anchor->GetLayoutBox().scroll_offset;
        else
            cb.position = cb.offset;
        (void)box;
        Place(c);
    }
}

} // namespace

float ResolveLength(const Element* element, PropertyId id, float percent_base, float fallback) {
    return Get(element, id, percent_base, fallback);
}

float LineHeight(const Element* e) {
    const ComputedValues& v = e->GetComputedValues();
    const Property& p = v.Get(PropertyId::LineHeight);
    float size = v.font_size();
    switch (p.unit) {
    case Unit::NUMBER: return Clamp(p.Get<float>() * size);
    case Unit::PERCENT: return Clamp(p.Get<float>() * size / 100);
    case Unit::KEYWORD: {
        FontMetrics m = FontEngine::Metrics(FontEngine::Find(v), size);
        return m.ascent + m.descent + m.line_gap;
    }
    default: return std::max(0.f, Resolve(e, p, size, 0));
    }
}

bool ClipsContent(const Element* e) {
    if (e->IsTextNode())
        return false;
    const ComputedValues& v = e->GetStyledValues();
    return v.overflow_x() != Style::Overflow::Visible || v.overflow_y() != Style::Overflow::Visible;
}

void PaintOrder(Element* e, ElementList& out) {
    out.clear();
    for (int i = 0; i < e->GetNumChildren(); ++i)
        out.push_back(e->GetChild(i));
    bool plain = true;
    for (const Element* c : out)
        if (!c->IsTextNode() && (c->GetStyledValues().position() != Position::Static ||
                                 c->GetStyledValues().Get(PropertyId::ZIndex).unit == Unit::NUMBER)) {
            plain = false;
            break;
        }
    if (plain)
        return;
    auto key = [](const Element* c) {
        if (c->IsTextNode())
            return std::pair<float, int>(0, 0);
        const ComputedValues& v = c->GetComputedValues();
        const Property& z = v.Get(PropertyId::ZIndex);
        bool positioned = v.position() != Position::Static;
        return std::pair<float, int>(z.unit == Unit::NUMBER ? z.Get<float>() : 0, positioned ? 1 : 0);
    };
    std::stable_sort(out.begin(), out.end(), [&](const Element* a, const Element* b) { return key(a) < key(b); });
}

float IntrinsicWidth(Element* e) {
    if (e->IsTextNode()) {
        const String& text = static_cast<ElementText*>(e)->GetText();
        Style::WhiteSpace ws = WhiteSpaceOf(e);
        FontInstance* font = FontEngine::Find(e->GetComputedValues());
        if (!Collapses(ws)) {
            float best = 0;
            size_t start = 0;
            while (start <= text.size()) {
                size_t nl = text.find('\n', start);
                String line = text.substr(start, nl == String::npos ? String::npos : nl - start);
                best = std::max(best, FontEngine::TextWidth(font, line));
                if (nl == String::npos)
                    break;
                start = nl + 1;
            }
            return best;
        }
        String collapsed;
        bool space = true;
        for (char c : text) {
            if (IsCollapsibleSpace(c)) {
                if (!space)
                    collapsed += ' ';
                space = true;
            } else {
                collapsed += c;
                space = false;
            }
        }
        while (!collapsed.empty() && collapsed.back() == ' ')
            collapsed.pop_back();
        return FontEngine::TextWidth(font, collapsed);
    }
    if (IsReplaced(e))
        return ReplacedSize(e).x;
    auto outer = [](Element* c) {
        if (c->IsTextNode())
            return IntrinsicWidth(c);
        Box b = ComputeBox(c, -1, -1);
        float w = b.width >= 0 ? b.width : IntrinsicWidth(c);
        return b.ClampW(w) + b.EdgeX() + b.MarginX();
    };
    bool flex_row = false;
    if (IsFlex(e)) {
        auto dir = Style::FlexDirection(e->GetComputedValues().Get(PropertyId::FlexDirection).Get<int>());
        flex_row = dir == Style::FlexDirection::Row || dir == Style::FlexDirection::RowReverse;
    }
    float best = 0, run = 0;
    int items = 0;
    for (int i = 0; i < e->GetNumChildren(); ++i) {
        Element* c = e->GetChild(i);
        if (DisplayOf(c) == Display::None || OutOfFlow(c))
            continue;
        if (IsFlex(e)) {
            if (c->IsTextNode() && OnlyCollapsibleSpace({c}))
                continue;
            float w = outer(c);
            run = flex_row ? run + w : std::max(run, w);
            ++items;
        } else if (IsBreak(c)) {
            best = std::max(best, run), run = 0;
        } else if (IsBlockLevel(c)) {
            best = std::max({best, run, outer(c)});
            run = 0;
        } else if (!c->IsTextNode() && DisplayOf(c) == Display::Inline && !IsReplaced(c)) {
            Box b = ComputeBox(c, -1, -1);
            run += IntrinsicWidth(c) + b.EdgeX() + b.MarginX();
        } else {
            run += outer(c);
        }
    }
    if (IsFlex(e) && flex_row && items > 1)
        run += Get(e, PropertyId::ColumnGap, -1) * (items - 1);
    return std::max(best, run);
}

void LayoutDocument(ElementDocument* document) {
    Context* context = document->GetContext();
    if (!context)
        return;
    env.dp = context->GetDensityIndependentPixelRatio();
    env.viewport = Vector2f(float(context->GetDimensions().x), float(context->GetDimensions().y));
    env.root_font = document->GetComputedValues().font_size();
    pending.clear();
    if (document->GetComputedValues().display() == Display::None) {
        Hide(document);
        return;
    }
    Box b = ComputeBox(document, env.viewport.x, env.viewport.y);
    const ComputedValues& v = document->GetComputedValues();
    bool has_l = !IsAuto(v.Get(PropertyId::Left)), has_r = !IsAuto(v.Get(PropertyId::Right));
    bool has_t = !IsAuto(v.Get(PropertyId::Top)), has_b = !IsAuto(v.Get(PropertyId::Bottom));
    float left = Get(document, PropertyId::Left, env.viewport.x), right = Get(document, PropertyId::Right, env.viewport.x);
    float top = Get(document, PropertyId::Top, env.viewport.y), bottom = Get(document, PropertyId::Bottom, env.viewport.y);
    float w = b.width >= 0 ? b.width : env.viewport.x - (has_l ? left : 0) - (has_r ? right : 0) - b.MarginX() - b.EdgeX();
    w = b.ClampW(w);
    float h = b.height < 0 && has_t && has_b ? b.ClampH(env.viewport.y - top - bottom - b.MarginY() - b.EdgeY()) : -1;
    SizeElement(document, b, w, h, env.viewport.y);
    Vector2f size = document->GetLayoutBox().size;
    Vector2f pos(has_l ? left + b.margin[L] : has_r ? env.viewport.x - right - b.margin[R] - size.x : b.margin[L],
                 has_t ? top + b.margin[T] : has_b ? env.viewport.y - bottom - b.margin[B] - size.y : b.margin[T]);
    if (b.auto_margin[L] && b.auto_margin[R] && !has_l && !has_r)
        pos.x = (env.viewport.x - size.x) / 2;
    SetOffset(document, pos, nullptr);
    LayoutPending(nullptr, Vector2f(), env.viewport);
    // Anything left (a container that never laid out): the viewport.
    while (!pending.empty()) {
        pending.front().container = nullptr;
        LayoutPending(nullptr, Vector2f(), env.viewport);
    }
    document->GetLayoutBox().position = pos;
    Place(document);
}

void PlaceDescendants(Element* element) { Place(element); }

} // namespace Rml::Layout
