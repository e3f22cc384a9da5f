// The cascade for one element, its subtree's restyle, and its transitions.
#include "ui/rml/context.h"
#include "ui/rml/core_state.h"
#include "ui/rml/element.h"
#include "ui/rml/element_document.h"
#include "ui/rml/property_definition.h"

#include <algorithm>
#include <cmath>

namespace Rml {

namespace {
size_t restyled_count = 0;

bool Interpolatable(const Property& a, const Property& b) {
    return a.unit == b.unit && (a.unit == Unit::COLOUR || Any(a.unit & Unit::NUMERIC));
}

Property Interpolate(PropertyId id, const Property& from, const Property& to, float t) {
    if (Interpolatable(from, to)) {
        Property p = to;
        if (to.unit == Unit::COLOUR) {
            Colourb a = from.Get<Colourb>(), b = to.Get<Colourb>();
            auto mix = [t](byte x, byte y) { return byte(std::lround(x + (float(y) - float(x)) * t)); };
            p.value = Colourb(mix(a.red, b.red), mix(a.green, b.green), mix(a.blue, b.blue), mix(a.alpha, b.alpha));
        } else {
            float a = from.Get<float>(), b = to.Get<float>();
            p.value = a + (b - a) * t;
        }
        return p;
    }
    // Visible (or displayed) holds for the whole run; other discrete values switch at the end.
    if (from.unit == Unit::KEYWORD && to.unit == Unit::KEYWORD) {
        if (id == PropertyId::Visibility)
            return from.Get<int>() == int(Style::Visibility::Visible) ? from : to;
        if (id == PropertyId::Display)
            return from.Get<int>() != int(Style::Display::None) ? from : to;
    }
    return t >= 1 ? to : from;
}

const Transition* Declared(const TransitionList& list, PropertyId id) {
    if (list.none)
        return nullptr;
    for (const Transition& t : list.transitions)
        if (list.all || t.id == int(id))
            return &t;
    return nullptr;
}
} // namespace

size_t GetRestyledElementCount() { return restyled_count; }

const StyleSheet* Element::SheetFor(int index) const {
    if (index == 0)
        return &BuiltInStyleSheet();
    if (!owner_document_ || size_t(index) > owner_document_->GetStyleSheets().size())
        return nullptr;
    return owner_document_->GetStyleSheets()[index - 1].get();
}

void Element::StyleChanged(const String& kind, const String& name) {
    bool relevant = kind == "attr" && (name == "id" || name == "class" || name == "style");
    bool siblings = false;
    for (int i = 0; const StyleSheet* sheet = SheetFor(i); ++i) {
        if ((kind == "class" && sheet->MentionsClass(name)) || (kind == "attr" && sheet->MentionsAttribute(name)) ||
            (kind == "pseudo" && sheet->MentionsPseudoClass(name)))
            relevant = true;
        siblings |= sheet->UsesSiblings();
    }
    if (!relevant)
        return;
    MarkStyleDirty();
    if (siblings)
        for (Element* n = GetNextSibling(); n; n = n->GetNextSibling())
            n->MarkStyleDirty();
}

void Element::MarkStyleDirty() {
    style_dirty_ = true;
    for (Element* p = parent_; p && !p->descendant_dirty_; p = p->parent_)
        p->descendant_dirty_ = true;
}

const ComputedValues& Element::GetComputedValues() const {
    const Element* top = this;
    bool stale = style_dirty_;
    for (const Element* p = parent_; p; p = p->parent_) {
        stale |= p->style_dirty_;
        top = p;
    }
    if (stale || !styled_)
        const_cast<Element*>(top)->UpdateStyle(CoreTime());
    return computed_;
}

void Element::UpdateStyle(double now) {
    if (style_dirty_ || !styled_) {
        ComputeOwnStyle(now);
        for (Element* c : children_)
            c->style_dirty_ = true;
    }
    if (descendant_dirty_ || style_dirty_)
        for (Element* c : children_)
            if (c->style_dirty_ || c->descendant_dirty_ || !c->styled_)
                c->UpdateStyle(now);
    style_dirty_ = descendant_dirty_ = false;
}

void Element::ComputeOwnStyle(double now) {
    ++restyled_count;
    struct Applied {
        int specificity;
        int sheet;
        int order;
        const Property* property;
        PropertyId id;
    };
    static thread_local Vector<Applied> applied;
    applied.clear();
    if (!IsTextNode()) {
        for (int i = 0; const StyleSheet* sheet = SheetFor(i); ++i)
            for (const StyleRule& rule : sheet->Rules())
                if (rule.selector.Matches(this))
                    for (auto& [id, p] : rule.properties)
                        applied.push_back({rule.selector.specificity, i, rule.order, &p, id});
    }
    std::stable_sort(applied.begin(), applied.end(), [](const Applied& a, const Applied& b) {
        return a.specificity != b.specificity ? a.specificity < b.specificity
               : a.sheet != b.sheet           ? a.sheet < b.sheet
                                              : a.order < b.order;
    });
    std::array<const Property*, kPropertyCount> chosen{};
    for (const Applied& a : applied)
        chosen[size_t(a.id)] = a.property;
    for (auto& [id, p] : inline_)
        chosen[size_t(id)] = &p;

    const ComputedValues* parent = parent_ ? &parent_->computed_ : nullptr;
    Context* context = GetContext();
    float dp = context ? context->GetDensityIndependentPixelRatio() : 1.f;
    Vector2i dims = context ? context->GetDimensions() : Vector2i();

    // Font size first: em lengths elsewhere resolve against it during layout.
    float parent_font = parent ? parent->font_size() : 12.f;
    const Property& fs = chosen[size_t(PropertyId::FontSize)] ? *chosen[size_t(PropertyId::FontSize)]
                         : parent ? parent->Get(PropertyId::FontSize)
                                  : GetPropertyDefinition(PropertyId::FontSize)->Initial();
    float root_font = owner_document_ && owner_document_ != this ? owner_document_->computed_.font_size() : parent_font;
    float size = chosen[size_t(PropertyId::FontSize)] ? fs.Get<float>() : parent_font;
    if (chosen[size_t(PropertyId::FontSize)] || !parent) {
        switch (fs.unit) {
        case Unit::EM: size = fs.Get<float>() * parent_font; break;
        case Unit::REM: size = fs.Get<float>() * root_font; break;
        case Unit::PERCENT: size = fs.Get<float>() * parent_font / 100; break;
        case Unit::DP: size = fs.Get<float>() * dp; break;
        case Unit::VW: size = fs.Get<float>() * dims.x / 100; break;
        case Unit::VH: size = fs.Get<float>() * dims.y / 100; break;
        default: size = fs.Get<float>(); break;
        }
    }
    // A font size is held to the layout's range: its lines set every box below and beside
    // them, and a 1e30px font gave positions no float arithmetic survives.
    size = std::isfinite(size) ? std::clamp(size, 0.f, 1000000.f) : parent_font;
    bool changed = !styled_ || computed_.font_size() != size;
    computed_.set_font_size(size);

    const Property& transition_prop = chosen[size_t(PropertyId::Transition)]
                                          ? *chosen[size_t(PropertyId::Transition)]
                                          : GetPropertyDefinition(PropertyId::Transition)->Initial();
    const TransitionList& declared = transition_prop.value.GetReference<TransitionList>();
    for (int i = 1; i < kPropertyCount; ++i) {
        PropertyId id = PropertyId(i);
        const PropertyDefinition* def = GetPropertyDefinition(id);
        const Property& next = chosen[i] ? *chosen[i]
                               : def->inherited && parent ? parent->Get(id)
                                                          : def->Initial();
        Property& shown = computed_.Mutable(id);
        auto running = std::find_if(transitions_.begin(), transitions_.end(),
                                    [id](const RunningTransition& t) { return t.id == id; });
        const Property& target = running != transitions_.end() ? running->to : shown;
        if (styled_ && target == next)
            continue;
        changed = true;
        if (id == PropertyId::Opacity)
            DirtySubtreeGeometry();
        const Transition* t = styled_ && id != PropertyId::Transition ? Declared(declared, id) : nullptr;
        if (running != transitions_.end())
            transitions_.erase(running); // interrupted: no event
        if (t && (t->duration > 0 || t->delay > 0) && shown.unit != Unit::UNKNOWN) {
            transitions_.push_back({id, shown, next, now, *t});
        } else {
            shown = next;
            shown.specificity = -1;
        }
    }
    styled_ = true;
    if (changed) {
        DirtyLayout();
        DirtyGeometry();
    }
}

void Element::DirtySubtreeGeometry() {
    DirtyGeometry();
    for (Element* c : children_)
        c->DirtySubtreeGeometry();
}

void Element::AdvanceTransitions(double now, Vector<std::pair<Element*, PropertyId>>& finished) {
    for (size_t i = 0; i < transitions_.size();) {
        RunningTransition& r = transitions_[i];
        double elapsed = now - r.start - r.spec.delay;
        float t = r.spec.duration > 0 ? float(elapsed / r.spec.duration) : (elapsed >= 0 ? 1.f : 0.f);
        t = std::clamp(t, 0.f, 1.f);
        Property& shown = computed_.Mutable(r.id);
        bool done = t >= 1;
        shown = done ? r.to : Interpolate(r.id, r.from, r.to, r.spec.tween(t));
        DirtyLayout();
        if (r.id == PropertyId::Opacity)
            DirtySubtreeGeometry();
        else
            DirtyGeometry();
        if (GetPropertyDefinition(r.id)->inherited)
            for (Element* c : children_)
                c->MarkStyleDirty();
        if (done) {
            finished.emplace_back(this, r.id);
            transitions_.erase(transitions_.begin() + i);
        } else {
            ++i;
        }
    }
}

} // namespace Rml
