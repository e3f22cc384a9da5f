#include "ui/rml/element.h"

#include "ui/rml/context.h"
#include "ui/rml/element_document.h"
#include "ui/rml/event_dispatcher.h"
#include "ui/rml/layout_engine.h"
#include "ui/rml/log.h"
#include "ui/rml/property_definition.h"
#include "ui/rml/render_interface.h"
#include "ui/rml/string_utilities.h"

#include <algorithm>
#include <functional>

namespace Rml {

namespace {
uint32_t next_listener_serial = 0;

void Collect(Element* e, const std::function<bool(Element*)>& match, ElementList* all, Element** first) {
    for (int i = 0, n = e->GetNumChildren(); i < n; ++i) {
        Element* c = e->GetChild(i);
        if (match(c)) {
            if (first) {
                *first = c;
                return;
            }
            all->push_back(c);
        }
        Collect(c, match, all, first);
        if (first && *first)
            return;
    }
}
} // namespace

Element::Element(const String& tag) : tag_(tag) {}

Element::~Element() {
    ReleaseGeometry();
    for (Element* c : children_) {
        c->parent_ = nullptr;
        delete c;
    }
    children_.clear();
    auto listeners = std::move(listeners_);
    listeners_.clear();
    for (ListenerEntry& l : listeners)
        l.listener->OnDetach(this);
}

void Element::Release(Element* element) {
    if (element)
        EventDispatcher::ReleaseElement(element);
}

// Classes and pseudo-classes.

void Element::SetClass(const String& name, bool activate) {
    auto it = std::find(classes_.begin(), classes_.end(), name);
    if ((it != classes_.end()) == activate)
        return;
    if (activate)
        classes_.push_back(name);
    else
        classes_.erase(it);
    SetClassAttribute();
    StyleChanged("class", name);
}

bool Element::IsClassSet(const String& name) const {
    return std::find(classes_.begin(), classes_.end(), name) != classes_.end();
}

void Element::SetClassNames(const String& names) { SetAttribute("class", names); }

String Element::GetClassNames() const {
    String out;
    for (const String& c : classes_) {
        if (!out.empty())
            out += ' ';
        out += c;
    }
    return out;
}

void Element::SetClassAttribute() {
    if (classes_.empty())
        attributes_.erase("class");
    else
        attributes_["class"] = GetClassNames();
}

void Element::SetPseudoClass(const String& name, bool activate) {
    auto it = std::find(pseudo_classes_.begin(), pseudo_classes_.end(), name);
    if ((it != pseudo_classes_.end()) == activate)
        return;
    if (activate)
        pseudo_classes_.push_back(name);
    else
        pseudo_classes_.erase(it);
    StyleChanged("pseudo", name);
}

bool Element::IsPseudoClassSet(const String& name) const {
    return std::find(pseudo_classes_.begin(), pseudo_classes_.end(), name) != pseudo_classes_.end();
}

// Attributes.

void Element::SetAttributeValue(const String& name, Variant value) {
    attributes_[name] = std::move(value);
    if (name == "id") {
        id_ = attributes_[name].Get<String>();
    } else if (name == "class") {
        StringList words = SplitWords(attributes_[name].Get<String>());
        classes_.clear();
        for (String& w : words)
            if (std::find(classes_.begin(), classes_.end(), w) == classes_.end())
                classes_.push_back(std::move(w));
        SetClassAttribute();
        MarkStyleDirty();
    } else if (name == "style") {
        ReparseInlineStyle();
    }
    StyleChanged("attr", name);
    OnAttributeChange(name);
}

Variant* Element::GetAttribute(const String& name) {
    auto it = attributes_.find(name);
    return it == attributes_.end() ? nullptr : &it->second;
}

const Variant* Element::GetAttribute(const String& name) const {
    auto it = attributes_.find(name);
    return it == attributes_.end() ? nullptr : &it->second;
}

bool Element::HasAttribute(const String& name) const { return attributes_.find(name) != attributes_.end(); }

void Element::RemoveAttribute(const String& name) {
    if (!attributes_.erase(name))
        return;
    if (name == "id") {
        id_.clear();
    } else if (name == "class") {
        classes_.clear();
        MarkStyleDirty();
    } else if (name == "style") {
        inline_.clear();
        MarkStyleDirty();
    }
    StyleChanged("attr", name);
    OnAttributeChange(name);
}

void Element::OnAttributeChange(const String&) {}

void Element::DirtyLayout() {
    if (ElementDocument* doc = owner_document_ ? owner_document_ : dynamic_cast<ElementDocument*>(this))
        doc->layout_dirty_ = true;
    DirtyDrawList();
}

void Element::DirtyGeometry() {
    geometry_dirty_ = true;
    DirtyDrawList();
}

void Element::DirtyDrawList() {
    // Internal elements (a progress fill, a field's selection) reach the document through their parent.
    for (Element* e = this; e; e = e->parent_)
        if (e->owner_document_) {
            ++e->owner_document_->paint_serial_;
            return;
        }
}

// Leaves the draw list alone: the painter releases before it compiles again, and an element leaves
// its document (which dirties it) before it is destroyed.
void Element::ReleaseGeometry() {
    if (compiled_with_)
        for (const CompiledPart& part : compiled_) {
            if (part.geometry)
                compiled_with_->ReleaseGeometry(part.geometry);
            if (part.shader)
                compiled_with_->ReleaseShader(part.shader);
            if (part.filter)
                compiled_with_->ReleaseFilter(part.filter);
        }
    compiled_.clear();
    geometry_dirty_ = true;
}

void Element::ReparseInlineStyle() {
    inline_.clear();
    const Variant* v = GetAttribute("style");
    if (v)
        ParseDeclarations(v->Get<String>(), inline_, "style attribute");
    MarkStyleDirty();
}

// Properties.

bool Element::SetProperty(const String& name, const String& value) {
    PropertyList parsed;
    if (!ParsePropertyDeclaration(name, value, parsed)) {
        Log::Message(Log::LT_WARNING, "invalid property '%s: %s' not set", name.c_str(), value.c_str());
        return false;
    }
    for (auto& [id, p] : parsed)
        SetProperty(id, p);
    return true;
}

bool Element::SetProperty(PropertyId id, const Property& property) {
    if (!GetPropertyDefinition(id))
        return false;
    Property p = property;
    if (!p.definition)
        p.definition = GetPropertyDefinition(id);
    auto it = std::find_if(inline_.begin(), inline_.end(), [id](auto& e) { return e.first == id; });
    if (it != inline_.end())
        it->second = std::move(p);
    else
        inline_.emplace_back(id, std::move(p));
    MarkStyleDirty();
    return true;
}

void Element::RemoveProperty(const String& name) { RemoveProperty(GetPropertyId(name)); }

void Element::RemoveProperty(PropertyId id) {
    auto it = std::find_if(inline_.begin(), inline_.end(), [id](auto& e) { return e.first == id; });
    if (it == inline_.end())
        return;
    inline_.erase(it);
    MarkStyleDirty();
}

const Property* Element::GetProperty(const String& name) { return GetProperty(GetPropertyId(name)); }

const Property* Element::GetProperty(PropertyId id) {
    if (!GetPropertyDefinition(id))
        return nullptr;
    return &GetComputedValues().Get(id);
}

const Property* Element::GetLocalProperty(PropertyId id) const {
    for (auto& [pid, p] : inline_)
        if (pid == id)
            return &p;
    return nullptr;
}

bool Element::IsVisible(bool include_ancestors) const {
    for (const Element* e = this; e; e = include_ancestors ? e->parent_ : nullptr) {
        const ComputedValues& v = e->GetComputedValues();
        if (v.visibility() != Style::Visibility::Visible || v.display() == Style::Display::None)
            return false;
    }
    return true;
}

// Focus.

bool Element::IsFocusable() const {
    if (dynamic_cast<const ElementDocument*>(this) || (!parent_ && GetContext()))
        return true;
    return GetComputedValues().focus() == Style::Focus::Auto;
}

bool Element::Focus(bool focus_visible) {
    Context* context = GetContext();
    if (!context || IsTextNode() || !IsFocusable())
        return false;
    return context->SetFocus(this, focus_visible);
}

void Element::Blur() {
    Context* context = GetContext();
    if (!context || context->GetFocusElement() != this)
        return;
    Element* next = owner_document_ && owner_document_ != this ? owner_document_ : context->GetRootElement();
    context->SetFocus(next, false);
}

Element* Element::GetFocusLeafNode() {
    Context* context = GetContext();
    Element* focus = context ? context->GetFocusElement() : nullptr;
    return focus && (focus == this || Contains(focus)) ? focus : this;
}

Context* Element::GetContext() const {
    const Element* top = owner_document_ ? owner_document_ : this;
    while (top->parent_)
        top = top->parent_;
    return Context::ForRoot(top);
}

// The tree.

Element* Element::Closest(const String& selectors) const {
    Vector<Selector> list;
    if (!ParseSelectorList(selectors, list))
        return nullptr;
    for (Element* p = parent_; p; p = p->parent_)
        for (const Selector& s : list)
            if (s.Matches(p))
                return p;
    return nullptr;
}

Element* Element::GetNextSibling() const {
    return parent_ && index_in_parent_ + 1 < parent_->children_.size() ? parent_->children_[index_in_parent_ + 1]
                                                                       : nullptr;
}

Element* Element::GetPreviousSibling() const {
    return parent_ && index_in_parent_ > 0 ? parent_->children_[index_in_parent_ - 1] : nullptr;
}

Element* Element::GetChild(int index) const {
    return index >= 0 && size_t(index) < children_.size() ? children_[index] : nullptr;
}

int Element::GetNumChildren(bool) const { return int(children_.size()); }

void Element::RenumberChildren(size_t from) {
    for (size_t i = from; i < children_.size(); ++i)
        children_[i]->index_in_parent_ = i;
}

void Element::SetParentLinks(Element* parent, ElementDocument* document) {
    parent_ = parent;
    if (owner_document_ != this)
        owner_document_ = document;
    ElementDocument* below = owner_document_ == this ? static_cast<ElementDocument*>(this) : document;
    for (Element* c : children_)
        c->SetParentLinks(this, below);
}

void Element::InsertChild(Element* child, size_t index) {
    children_.insert(children_.begin() + index, child);
    RenumberChildren(index);
    ElementDocument* doc = owner_document_ == this ? static_cast<ElementDocument*>(this) : owner_document_;
    child->SetParentLinks(this, doc);
    child->MarkStyleDirty();
    DirtyLayout();
    if (doc && doc->UsesSiblingSelectors())
        MarkStyleDirty();
}

Element* Element::AppendChild(ElementPtr element, bool) {
    if (!element)
        return nullptr;
    Element* raw = element.release();
    InsertChild(raw, children_.size());
    return raw;
}

Element* Element::InsertBefore(ElementPtr element, Element* adjacent) {
    if (!element)
        return nullptr;
    if (!adjacent || adjacent->parent_ != this)
        return AppendChild(std::move(element));
    Element* raw = element.release();
    InsertChild(raw, adjacent->index_in_parent_);
    return raw;
}

ElementPtr Element::RemoveChild(Element* element) {
    if (!element || element->parent_ != this)
        return nullptr;
    if (Context* context = GetContext())
        context->OnElementDetach(element);
    size_t index = element->index_in_parent_;
    children_.erase(children_.begin() + index);
    RenumberChildren(index);
    ElementDocument* doc = owner_document_;
    DirtyLayout();
    element->SetParentLinks(nullptr, nullptr);
    if (doc && doc->UsesSiblingSelectors())
        MarkStyleDirty();
    return ElementPtr(element);
}

bool Element::Contains(Element* element) const {
    for (Element* p = element ? element->parent_ : nullptr; p; p = p->parent_)
        if (p == this)
            return true;
    return false;
}

Element* Element::GetElementById(const String& id) {
    Element* found = nullptr;
    Collect(this, [&id](Element* e) { return e->id_ == id; }, nullptr, &found);
    return found;
}

void Element::GetElementsByTagName(ElementList& elements, const String& tag) {
    Collect(this, [&tag](Element* e) { return e->tag_ == tag; }, &elements, nullptr);
}

void Element::GetElementsByClassName(ElementList& elements, const String& name) {
    Collect(this, [&name](Element* e) { return e->IsClassSet(name); }, &elements, nullptr);
}

Element* Element::QuerySelector(const String& selector) {
    Vector<Selector> list;
    if (!ParseSelectorList(selector, list))
        return nullptr;
    Element* found = nullptr;
    Collect(this, [&list](Element* e) {
        return std::any_of(list.begin(), list.end(), [e](const Selector& s) { return s.Matches(e); });
    }, nullptr, &found);
    return found;
}

void Element::QuerySelectorAll(ElementList& elements, const String& selector) {
    Vector<Selector> list;
    if (!ParseSelectorList(selector, list))
        return;
    Collect(this, [&list](Element* e) {
        return std::any_of(list.begin(), list.end(), [e](const Selector& s) { return s.Matches(e); });
    }, &elements, nullptr);
}

bool Element::Matches(const String& selector) {
    Vector<Selector> list;
    if (!ParseSelectorList(selector, list))
        return false;
    return std::any_of(list.begin(), list.end(), [this](const Selector& s) { return s.Matches(this); });
}

// Events.

void Element::AddEventListener(const String& event, EventListener* listener, bool in_capture_phase) {
    AddEventListener(GetEventSpecification(event).id, listener, in_capture_phase);
}

void Element::AddEventListener(EventId id, EventListener* listener, bool in_capture_phase) {
    if (!listener)
        return;
    listeners_.push_back({id, listener, in_capture_phase, ++next_listener_serial});
    listener->OnAttach(this);
}

void Element::RemoveEventListener(const String& event, EventListener* listener, bool in_capture_phase) {
    RemoveEventListener(GetEventSpecification(event).id, listener, in_capture_phase);
}

void Element::RemoveEventListener(EventId id, EventListener* listener, bool in_capture_phase) {
    auto it = std::find_if(listeners_.begin(), listeners_.end(), [&](const ListenerEntry& e) {
        return e.id == id && e.listener == listener && e.capture == in_capture_phase;
    });
    if (it == listeners_.end())
        return;
    listeners_.erase(it);
    listener->OnDetach(this);
}

bool Element::DispatchEvent(const String& type, const Dictionary& parameters) {
    const EventSpecification& spec = GetEventSpecification(type);
    return EventDispatcher::Dispatch(this, spec, parameters, spec.interruptible, spec.bubbles);
}

bool Element::DispatchEvent(const String& type, const Dictionary& parameters, bool interruptible, bool bubbles) {
    return EventDispatcher::Dispatch(this, GetEventSpecification(type), parameters, interruptible, bubbles);
}

bool Element::DispatchEvent(EventId id, const Dictionary& parameters) {
    const EventSpecification& spec = GetEventSpecification(id);
    return EventDispatcher::Dispatch(this, spec, parameters, spec.interruptible, spec.bubbles);
}

void Element::ProcessDefaultAction(Event& event) {
    if (event == EventId::Mousedown && event.GetParameter("button", 0) == 0) {
        for (Element* e = this; e; e = e->parent_)
            if (!e->IsTextNode() && e->IsFocusable()) {
                e->Focus();
                break;
            }
    }
}

// Scrolling.

float Element::GetOffsetLeft() const { return box_.position.x - (parent_ ? parent_->box_.position.x : 0); }
float Element::GetOffsetTop() const { return box_.position.y - (parent_ ? parent_->box_.position.y : 0); }

bool Element::IsScrollable() const {
    const ComputedValues& v = GetComputedValues();
    auto scrolls = [](Style::Overflow o) { return o == Style::Overflow::Auto || o == Style::Overflow::Scroll; };
    return scrolls(v.overflow_x()) || scrolls(v.overflow_y());
}

void Element::ScrollTo(Vector2f offset, ScrollBehavior behavior) {
    Context* context = GetContext();
    if (behavior == ScrollBehavior::Auto && context)
        behavior = context->GetDefaultScrollBehavior();
    if (behavior == ScrollBehavior::Smooth && context) {
        context->StartSmoothScroll(this, offset);
        return;
    }
    Vector2f range(std::max(0.f, GetScrollWidth() - GetClientWidth()), std::max(0.f, GetScrollHeight() - GetClientHeight()));
    Vector2f clamped(std::clamp(offset.x, 0.f, range.x), std::clamp(offset.y, 0.f, range.y));
    if (clamped == box_.scroll_offset)
        return;
    box_.scroll_offset = clamped;
    Layout::PlaceDescendants(this);
    DirtyDrawList();
    DispatchEvent(EventId::Scroll, Dictionary());
}

void Element::SetScrollLeft(float v) { ScrollTo({v, box_.scroll_offset.y}); }
void Element::SetScrollTop(float v) { ScrollTo({box_.scroll_offset.x, v}); }

void Element::ScrollIntoView(ScrollIntoViewOptions options) {
    auto place = [](ScrollAlignment a, float start, float size, float view_start, float view_size, float current) {
        float rel = start - view_start + current;
        switch (a) {
        case ScrollAlignment::Start: return rel;
        case ScrollAlignment::Center: return rel - (view_size - size) / 2;
        case ScrollAlignment::End: return rel - (view_size - size);
        case ScrollAlignment::Nearest:
            if (start < view_start)
                return rel;
            if (start + size > view_start + view_size)
                return rel - (view_size - size);
            return current;
        }
        return current;
    };
    for (Element* p = parent_; p; p = p->parent_) {
        if (!p->IsScrollable())
            continue;
        Vector2f view = p->box_.position + p->box_.client_offset;
        p->ScrollTo({place(options.horizontal, box_.position.x, box_.size.x, view.x, p->GetClientWidth(), p->GetScrollLeft()),
                     place(options.vertical, box_.position.y, box_.size.y, view.y, p->GetClientHeight(), p->GetScrollTop())},
                    options.behavior);
        if (options.parentage == ScrollParentage::Closest)
            break;
    }
}

void Element::ScrollIntoView(bool align_with_top) {
    ScrollIntoView(ScrollIntoViewOptions(align_with_top ? ScrollAlignment::Start : ScrollAlignment::End));
}

template <> void Releaser<Element>::operator()(Element* element) const { Element::Release(element); }

} // namespace Rml
