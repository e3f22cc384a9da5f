#include "ui/rml/context.h"

#include "ui/rml/core_state.h"
#include "ui/rml/element_document.h"
#include "ui/rml/element_paint.h"
#include "ui/rml/event_dispatcher.h"
#include "ui/rml/layout_engine.h"
#include "ui/rml/file_interface.h"
#include "ui/rml/log.h"
#include "ui/rml/property_definition.h"
#include "ui/rml/rml_parser.h"
#include "ui/rml/string_utilities.h"

#include <algorithm>
#include <functional>

namespace Rml {

namespace {

// The context's root element: parent of every document.
class RootElement : public Element {
public:
    explicit RootElement(Context* context) : Element("#root"), context(context) {}
    Context* context;
};

const char* const kModifierNames[] = {"ctrl_key", "shift_key", "alt_key", "meta_key",
                                      "caps_lock_key", "num_lock_key", "scroll_lock_key"};

bool Under(const Element* element, const Element* root) {
    for (const Element* e = element; e; e = e->GetParentNode())
        if (e == root)
            return true;
    return false;
}

// The deepest element under the point, children tried topmost first; clipping elements hide what
// lies outside their padding box.
Element* Hit(Element* e, Vector2f p, const Element* ignore) {
    if (e == ignore || e->IsTextNode())
        return nullptr;
    const ComputedValues& v = e->GetComputedValues();
    const LayoutBox& b = e->GetLayoutBox();
    if (v.display() == Style::Display::None || !b.laid_out)
        return nullptr;
    auto within = [&p](Vector2f p0, Vector2f size) {
        return p.x >= p0.x && p.y >= p0.y && p.x < p0.x + size.x && p.y < p0.y + size.y;
    };
    if (!Layout::ClipsContent(e) || within(b.position + b.client_offset, b.client_size)) {
        ElementList children;
        Layout::PaintOrder(e, children);
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (Element* hit = Hit(*it, p, ignore))
                return hit;
    }
    return within(b.position, b.size) && v.visibility() == Style::Visibility::Visible &&
                   v.pointer_events() != Style::PointerEvents::None
               ? e
               : nullptr;
}

// Scrolls along one axis: the nearest ancestor that scrolls in it.
bool ScrollsIn(const Element* e, bool vertical) {
    const ComputedValues& v = e->GetComputedValues();
    Style::Overflow o = vertical ? v.overflow_y() : v.overflow_x();
    return o == Style::Overflow::Auto || o == Style::Overflow::Scroll;
}

} // namespace

Context::Context(const String& name, Vector2i dimensions, RenderInterface* render_interface,
                 TextInputHandler* text_input_handler)
    : name_(name), dimensions_(dimensions), render_interface_(render_interface),
      text_input_handler_(text_input_handler), root_(new RootElement(this)), focus_(root_) {
    root_->SetPseudoClass("focus", true);
    key_parameters_["key_identifier"] = 0;
    for (const char* m : kModifierNames)
        key_parameters_[m] = 0;
    for (const char* k : {"mouse_x", "mouse_y", "button"})
        mouse_parameters_[k] = 0;
    for (const char* m : kModifierNames)
        mouse_parameters_[m] = 0;
    text_parameters_["text"] = String();
}

Context::~Context() {
    EventDispatcher::CancelIdle(this);
    focus_ = hover_ = active_ = nullptr;
    order_.clear();
    delete root_;
}

Context* Context::ForRoot(const Element* root) {
    auto* r = dynamic_cast<const RootElement*>(root);
    return r ? r->context : nullptr;
}

void Context::SetDimensions(Vector2i dimensions) {
    if (dimensions == dimensions_)
        return;
    dimensions_ = dimensions;
    root_->MarkStyleDirty();
    for (ElementDocument* d : order_)
        d->DirtyLayout();
}

void Context::SetDensityIndependentPixelRatio(float dp_ratio) {
    if (dp_ratio == dp_ratio_)
        return;
    dp_ratio_ = dp_ratio;
    root_->MarkStyleDirty();
    for (ElementDocument* d : order_)
        d->DirtyLayout();
}

bool Context::Update() {
    updating_ = true;
    double now = CoreTime();
    root_->UpdateStyle(now);
    finished_.clear();
    // Transitions start only in a restyle: with none running and nothing restyled, skip the walk.
    bool running = false;
    std::function<void(Element*)> advance = [&](Element* e) {
        if (e->HasTransitions()) {
            e->AdvanceTransitions(now, finished_);
            running = true;
        }
        for (int i = 0, n = e->GetNumChildren(); i < n; ++i)
            advance(e->GetChild(i));
    };
    if (transitions_running_ || GetRestyledElementCount() != restyles_seen_) {
        advance(root_);
        transitions_running_ = running;
    }
    root_->UpdateStyle(now);
    if (!finished_.empty()) {
        // Held as one dispatch: an element a listener removes stays valid for the checks.
        auto finished = std::move(finished_);
        finished_.clear();
        Dictionary parameters;
        EventDispatcher::Hold();
        for (auto& [element, id] : finished) {
            if (!Under(element, root_))
                continue;
            parameters["property"] = String(GetPropertyDefinition(id)->name);
            element->DispatchEvent(EventId::Transitionend, parameters);
        }
        EventDispatcher::Unhold();
    }
    restyles_seen_ = GetRestyledElementCount();
    for (ElementDocument* d : order_)
        d->LayoutIfDirty();
    AdvanceSmoothScroll(now);
    if (mouse_active_)
        UpdateHover(0);
    updating_ = false;
    RemoveClosedDocuments();
    return true;
}

bool Context::Render() {
    Paint::RenderDocuments(Paint::StackOrder(order_), render_interface_);
    return true;
}

bool Context::GetReplayStamps(Vector<uint64_t>& stamps) const {
    return Paint::ReplayStamps(Paint::StackOrder(order_), render_interface_, stamps);
}

void Context::StartSmoothScroll(Element* element, Vector2f to) {
    smooth_ = {element, Vector2f(element->GetScrollLeft(), element->GetScrollTop()), to, CoreTime()};
}

void Context::AdvanceSmoothScroll(double now) {
    if (!smooth_.element)
        return;
    if (!Under(smooth_.element, root_)) {
        smooth_.element = nullptr;
        return;
    }
    float t = std::clamp(float((now - smooth_.start) / kSmoothScrollSeconds), 0.f, 1.f);
    Element* e = smooth_.element;
    if (t >= 1)
        smooth_.element = nullptr;
    float ease = t * (2 - t);
    e->ScrollTo(smooth_.from + (smooth_.to - smooth_.from) * ease, ScrollBehavior::Instant);
}

ElementDocument* Context::LoadDocument(const String& document_path) {
    String text;
    if (!GetCore().file->LoadFile(document_path, text)) {
        Log::Message(Log::LT_WARNING, "document '%s' could not be read", document_path.c_str());
        return nullptr;
    }
    return LoadDocumentFromMemory(text, document_path);
}

ElementDocument* Context::LoadDocumentFromMemory(const String& document_rml, const String& source_url) {
    auto* document = new ElementDocument(this);
    ElementPtr owner(document);
    document->SetSourceURL(source_url);
    if (!ParseDocumentRml(document_rml, *document))
        return nullptr;
    document->SetProperty(PropertyId::Visibility, Property(Style::Visibility::Hidden));
    root_->AppendChild(std::move(owner));
    order_.push_back(document);
    document->DispatchEvent(EventId::Load, Dictionary());
    return document;
}

void Context::UnloadDocument(ElementDocument* document) { CloseDocument(document); }

void Context::UnloadAllDocuments() {
    for (ElementDocument* d : Vector<ElementDocument*>(order_))
        CloseDocument(d);
}

ElementDocument* Context::GetDocument(int index) const {
    return index >= 0 && size_t(index) < order_.size() ? order_[index] : nullptr;
}

ElementDocument* Context::GetDocument(const String& id) const {
    for (ElementDocument* d : order_)
        if (d->GetId() == id || d->GetSourceURL() == id)
            return d;
    return nullptr;
}

void Context::RaiseDocument(ElementDocument* document) { PullDocumentToFront(document); }

void Context::PullDocumentToFront(ElementDocument* document) {
    auto it = std::find(order_.begin(), order_.end(), document);
    if (it == order_.end())
        return;
    order_.erase(it);
    order_.push_back(document);
}

void Context::PushDocumentToBack(ElementDocument* document) {
    auto it = std::find(order_.begin(), order_.end(), document);
    if (it == order_.end())
        return;
    order_.erase(it);
    order_.insert(order_.begin(), document);
}

void Context::UnfocusDocument(ElementDocument* document) {
    if (focus_ && Under(focus_, document))
        SetFocus(root_, false);
}

Element* Context::GetElementAtPoint(Vector2f point, const Element* ignore_element, Element* element) const {
    if (element)
        return Hit(element, point, ignore_element);
    // Documents by z-index, then by stacking order: the topmost is tried first.
    Vector<ElementDocument*> stack = Paint::StackOrder(order_);
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (Element* hit = Hit(*it, point, ignore_element))
            return hit;
    return nullptr;
}

void Context::SetDefaultScrollBehavior(ScrollBehavior behavior, float) {
    default_scroll_ = behavior == ScrollBehavior::Auto ? ScrollBehavior::Smooth : behavior;
}

void Context::AddEventListener(const String& event, EventListener* listener, bool in_capture_phase) {
    root_->AddEventListener(event, listener, in_capture_phase);
}

void Context::RemoveEventListener(const String& event, EventListener* listener, bool in_capture_phase) {
    root_->RemoveEventListener(event, listener, in_capture_phase);
}

// Focus.

void Context::SetChainPseudoClass(Element* from, const String& name, bool active, Element* keep) {
    for (Element* e = from; e; e = e->GetParentNode())
        if (!keep || !(e == keep || e->Contains(keep)))
            e->SetPseudoClass(name, active);
}

bool Context::SetFocus(Element* element, bool focus_visible) {
    if (!element || !Under(element, root_))
        return false;
    for (ElementDocument* d : order_)
        if (d->IsModal() && d->IsVisible() && !Under(element, d))
            return false;
    Element* old = focus_;
    if (element == old) {
        if (focus_visible)
            SetChainPseudoClass(element, "focus-visible", true);
        return true;
    }
    if (old) {
        SetChainPseudoClass(old, "focus", false, element);
        SetChainPseudoClass(old, "focus-visible", false);
    }
    SetChainPseudoClass(element, "focus", true);
    if (focus_visible)
        SetChainPseudoClass(element, "focus-visible", true);
    focus_ = element;
    if (ElementDocument* doc = element->GetOwnerDocument(); doc && doc != element)
        doc->last_focus_ = element;
    static const Dictionary no_parameters;
    if (old) {
        old->OnFocusChange(false);
        old->DispatchEvent(EventId::Blur, no_parameters);
    }
    if (focus_ == element) {
        element->OnFocusChange(true);
        Dictionary parameters;
        parameters["focus_visible"] = focus_visible;
        element->DispatchEvent(EventId::Focus, parameters);
    }
    return true;
}

void Context::OnElementDetach(Element* element) {
    auto inside = [element](Element* e) { return e && (e == element || element->Contains(e)); };
    if (inside(focus_)) {
        Element* old = focus_;
        SetChainPseudoClass(old, "focus", false);
        SetChainPseudoClass(old, "focus-visible", false);
        focus_ = root_;
        root_->SetPseudoClass("focus", true);
        old->OnFocusChange(false);
    }
    if (inside(hover_)) {
        SetChainPseudoClass(hover_, "hover", false);
        hover_ = nullptr;
    }
    if (inside(active_)) {
        SetChainPseudoClass(active_, "active", false);
        active_ = nullptr;
    }
    // A smooth scroll of an element on its way out would run on a destroyed element.
    if (inside(smooth_.element))
        smooth_.element = nullptr;
    for (ElementDocument* d : order_)
        if (inside(d->last_focus_))
            d->last_focus_ = nullptr;
    std::erase_if(order_, [&](ElementDocument* d) { return inside(d); });
    std::erase_if(closing_, [&](ElementDocument* d) { return inside(d); });
    std::function<void(Element*)> detach = [&](Element* e) {
        e->OnDetachFromContext();
        for (int i = 0, n = e->GetNumChildren(); i < n; ++i)
            detach(e->GetChild(i));
    };
    detach(element);
}

// Documents closing.

void Context::CloseDocument(ElementDocument* document) {
    if (std::find(order_.begin(), order_.end(), document) == order_.end())
        return;
    if (std::find(closing_.begin(), closing_.end(), document) == closing_.end())
        closing_.push_back(document);
    if (EventDispatcher::Dispatching())
        EventDispatcher::WhenIdle(&Context::RemoveClosedDocumentsWhenIdle, this);
    else if (!updating_)
        RemoveClosedDocuments();
}

void Context::RemoveClosedDocumentsWhenIdle(void* context) {
    static_cast<Context*>(context)->RemoveClosedDocuments();
}

void Context::RemoveClosedDocuments() {
    if (updating_)
        return;
    while (!closing_.empty()) {
        ElementDocument* d = closing_.back();
        closing_.pop_back();
        d->DispatchEvent(EventId::Unload, Dictionary());
        root_->RemoveChild(d);
    }
}

// Input.

void Context::SetModifierParameters(Dictionary& parameters, int modifiers) {
    for (int i = 0; i < 7; ++i)
        parameters[kModifierNames[i]] = (modifiers >> i) & 1;
}

bool Context::DispatchKey(EventId id, Input::KeyIdentifier key, int modifiers) {
    key_parameters_.begin()->second = int(key);
    int i = 0;
    for (auto it = key_parameters_.begin() + 1; it != key_parameters_.end(); ++it, ++i)
        it->second = (modifiers >> i) & 1;
    Element* target = focus_ ? focus_ : root_;
    return target->DispatchEvent(id, key_parameters_);
}

bool Context::ProcessKeyDown(Input::KeyIdentifier key, int modifiers) {
    return DispatchKey(EventId::Keydown, key, modifiers);
}

bool Context::ProcessKeyUp(Input::KeyIdentifier key, int modifiers) {
    return DispatchKey(EventId::Keyup, key, modifiers);
}

bool Context::ProcessTextInput(Character character) {
    String s;
    AppendUTF8(s, char32_t(character));
    return ProcessTextInput(s);
}

bool Context::ProcessTextInput(char character) { return ProcessTextInput(String(1, character)); }

bool Context::ProcessTextInput(const String& string) {
    text_parameters_.begin()->second = string;
    Element* target = focus_ ? focus_ : root_;
    return target->DispatchEvent(EventId::Textinput, text_parameters_);
}

void Context::SetMouseParameters(Dictionary& parameters, int button, int modifiers) {
    parameters["mouse_x"] = mouse_position_.x;
    parameters["mouse_y"] = mouse_position_.y;
    parameters["button"] = button;
    SetModifierParameters(parameters, modifiers);
}

void Context::UpdateHover(int modifiers) {
    Element* next = mouse_active_ ? GetElementAtPoint(Vector2f(float(mouse_position_.x), float(mouse_position_.y)))
                                  : nullptr;
    if (next == hover_)
        return;
    Element* old = hover_;
    if (old)
        SetChainPseudoClass(old, "hover", false, next);
    if (next)
        SetChainPseudoClass(next, "hover", true);
    hover_ = next;
    SetMouseParameters(mouse_parameters_, 0, modifiers);
    if (old)
        old->DispatchEvent(EventId::Mouseout, mouse_parameters_);
    if (next && hover_ == next)
        next->DispatchEvent(EventId::Mouseover, mouse_parameters_);
}

bool Context::ProcessMouseMove(int x, int y, int modifiers) {
    mouse_position_ = Vector2i(x, y);
    mouse_active_ = true;
    UpdateHover(modifiers);
    if (hover_) {
        SetMouseParameters(mouse_parameters_, 0, modifiers);
        hover_->DispatchEvent(EventId::Mousemove, mouse_parameters_);
    }
    return !IsMouseInteracting();
}

bool Context::ProcessMouseButtonDown(int button, int modifiers) {
    if (!hover_)
        return true;
    if (button == 0) {
        active_ = hover_;
        SetChainPseudoClass(active_, "active", true);
    }
    SetMouseParameters(mouse_parameters_, button, modifiers);
    hover_->DispatchEvent(EventId::Mousedown, mouse_parameters_);
    return !IsMouseInteracting();
}

bool Context::ProcessMouseButtonUp(int button, int modifiers) {
    Element* pressed = button == 0 ? active_ : nullptr;
    if (pressed) {
        SetChainPseudoClass(pressed, "active", false);
        active_ = nullptr;
    }
    if (!hover_)
        return true;
    SetMouseParameters(mouse_parameters_, button, modifiers);
    Element* target = hover_;
    target->DispatchEvent(EventId::Mouseup, mouse_parameters_);
    if (pressed && pressed == target && hover_ == target) {
        SetMouseParameters(mouse_parameters_, button, modifiers);
        target->DispatchEvent(EventId::Click, mouse_parameters_);
    }
    return !IsMouseInteracting();
}

bool Context::ProcessMouseWheel(Vector2f delta, int modifiers) {
    if (!hover_)
        return true;
    Element* target = hover_;
    Dictionary parameters;
    SetMouseParameters(parameters, 0, modifiers);
    parameters.erase("button");
    parameters["wheel_delta_x"] = delta.x;
    parameters["wheel_delta_y"] = delta.y;
    parameters["autoscroll"] = false;
    if (!target->DispatchEvent(EventId::Mousescroll, parameters))
        return false;
    // Not stopped: in each axis the nearest container scrolling in it moves three lines a unit.
    for (bool vertical : {false, true}) {
        float d = vertical ? delta.y : delta.x;
        if (d == 0)
            continue;
        for (Element* e = Under(target, root_) ? target : nullptr; e; e = e->GetParentNode())
            if (!e->IsTextNode() && ScrollsIn(e, vertical)) {
                float step = Layout::LineHeight(e) * 3 * d;
                e->ScrollTo({e->GetScrollLeft() + (vertical ? 0 : step), e->GetScrollTop() + (vertical ? step : 0)});
                break;
            }
    }
    return true;
}

bool Context::ProcessMouseWheel(float wheel_delta, int modifiers) {
    return ProcessMouseWheel(Vector2f(0, wheel_delta), modifiers);
}

bool Context::ProcessMouseLeave() {
    mouse_active_ = false;
    UpdateHover(0);
    return true;
}

// One finger stands for the mouse's primary button.
bool Context::ProcessTouchStart(const TouchList& touches, int modifiers) {
    if (touches.empty())
        return true;
    ProcessMouseMove(int(touches[0].position.x), int(touches[0].position.y), modifiers);
    return ProcessMouseButtonDown(0, modifiers);
}

bool Context::ProcessTouchMove(const TouchList& touches, int modifiers) {
    if (touches.empty())
        return true;
    return ProcessMouseMove(int(touches[0].position.x), int(touches[0].position.y), modifiers);
}

bool Context::ProcessTouchEnd(const TouchList& touches, int modifiers) {
    if (touches.empty())
        return true;
    bool result = ProcessMouseButtonUp(0, modifiers);
    ProcessMouseLeave();
    return result;
}

bool Context::ProcessTouchCancel(const TouchList& touches) {
    if (touches.empty())
        return true;
    if (active_) {
        SetChainPseudoClass(active_, "active", false);
        active_ = nullptr;
    }
    return ProcessMouseLeave();
}

} // namespace Rml
