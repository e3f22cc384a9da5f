// An element of a document tree: attributes, classes, style, children and listeners.
#pragma once

#include "ui/rml/computed_values.h"
#include "ui/rml/event.h"
#include "ui/rml/scroll_types.h"
#include "ui/rml/style_sheet.h"

namespace Rml {

class RenderInterface;

// One run of a text node on one line: pen start and baseline relative to the node's box.
struct TextFragment {
    Vector2f position;
    String text;
    float width = 0;
};

// Where layout puts the element (filled by layout; zero until then), in context pixels.
struct LayoutBox {
    Vector2f position;     // border box, absolute
    Vector2f size;         // border box
    Vector2f client_offset;
    Vector2f client_size;  // padding box minus scrollbars
    Vector2f scroll_size;  // scrollable content with padding
    Vector2f scroll_offset;
    // Border box relative to the anchor's border box (unscrolled); no anchor: the context.
    Vector2f offset;
    Element* anchor = nullptr;
    float line_height = 0;
    Vector<TextFragment> fragments; // text nodes only
    bool laid_out = false;          // false: display none or not reached by layout
};

class Element {
public:
    explicit Element(const String& tag);
    virtual ~Element();
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    // Classes and pseudo-classes.
    void SetClass(const String& class_name, bool activate);
    bool IsClassSet(const String& class_name) const;
    void SetClassNames(const String& class_names);
    String GetClassNames() const;
    void SetPseudoClass(const String& pseudo_class, bool activate);
    bool IsPseudoClassSet(const String& pseudo_class) const;

    // Attributes.
    template <typename T> void SetAttribute(const String& name, const T& value) {
        SetAttributeValue(name, Variant(value));
    }
    Variant* GetAttribute(const String& name);
    const Variant* GetAttribute(const String& name) const;
    template <typename T> T GetAttribute(const String& name, const T& default_value) const {
        const Variant* v = GetAttribute(name);
        return v ? v->Get<T>(default_value) : default_value;
    }
    bool HasAttribute(const String& name) const;
    void RemoveAttribute(const String& name);
    const ElementAttributes& GetAttributes() const { return attributes_; }
    const String& GetTagName() const { return tag_; }
    const String& GetId() const { return id_; }
    void SetId(const String& id) { SetAttribute("id", id); }

    // Properties and style.
    bool SetProperty(const String& name, const String& value);
    bool SetProperty(PropertyId id, const Property& property);
    void RemoveProperty(const String& name);
    void RemoveProperty(PropertyId id);
    const Property* GetProperty(const String& name);
    const Property* GetProperty(PropertyId id);
    template <typename T> T GetProperty(const String& name) {
        const Property* p = GetProperty(name);
        return p ? p->Get<T>() : T();
    }
    const Property* GetLocalProperty(PropertyId id) const;
    const ComputedValues& GetComputedValues() const;
    // The values as of the last restyle, for paint right after an update.
    const ComputedValues& GetStyledValues() const { return computed_; }
    bool IsVisible(bool include_ancestors = false) const;

    // Focus and context.
    bool Focus(bool focus_visible = false);
    void Blur();
    Element* GetFocusLeafNode();
    Context* GetContext() const;
    ElementDocument* GetOwnerDocument() const { return owner_document_; }

    // The tree.
    Element* GetParentNode() const { return parent_; }
    Element* Closest(const String& selectors) const;
    Element* GetFirstChild() const { return children_.empty() ? nullptr : children_.front(); }
    Element* GetLastChild() const { return children_.empty() ? nullptr : children_.back(); }
    Element* GetNextSibling() const;
    Element* GetPreviousSibling() const;
    Element* GetChild(int index) const;
    int GetNumChildren(bool include_non_dom_elements = false) const;
    virtual void SetInnerRML(const String& rml);
    String GetInnerRML() const;
    void GetInnerRML(String& content) const;
    Element* AppendChild(ElementPtr element, bool dom_element = true);
    Element* InsertBefore(ElementPtr element, Element* adjacent_element);
    ElementPtr RemoveChild(Element* element);
    bool HasChildNodes() const { return !children_.empty(); }
    Element* GetElementById(const String& id);
    void GetElementsByTagName(ElementList& elements, const String& tag);
    void GetElementsByClassName(ElementList& elements, const String& class_name);
    Element* QuerySelector(const String& selector);
    void QuerySelectorAll(ElementList& elements, const String& selector);
    bool Matches(const String& selector);
    bool Contains(Element* element) const;

    // Events.
    void AddEventListener(const String& event, EventListener* listener, bool in_capture_phase = false);
    void AddEventListener(EventId id, EventListener* listener, bool in_capture_phase = false);
    void RemoveEventListener(const String& event, EventListener* listener, bool in_capture_phase = false);
    void RemoveEventListener(EventId id, EventListener* listener, bool in_capture_phase = false);
    bool DispatchEvent(const String& type, const Dictionary& parameters);
    bool DispatchEvent(const String& type, const Dictionary& parameters, bool interruptible, bool bubbles = true);
    bool DispatchEvent(EventId id, const Dictionary& parameters);

    // Box metrics, valid as of the last layout.
    float GetAbsoluteLeft() const { return box_.position.x; }
    float GetAbsoluteTop() const { return box_.position.y; }
    float GetOffsetLeft() const;
    float GetOffsetTop() const;
    float GetOffsetWidth() const { return box_.size.x; }
    float GetOffsetHeight() const { return box_.size.y; }
    Element* GetOffsetParent() const { return parent_; }
    float GetClientLeft() const { return box_.client_offset.x; }
    float GetClientTop() const { return box_.client_offset.y; }
    float GetClientWidth() const { return box_.client_size.x; }
    float GetClientHeight() const { return box_.client_size.y; }
    float GetScrollWidth() const { return std::max(box_.scroll_size.x, box_.client_size.x); }
    float GetScrollHeight() const { return std::max(box_.scroll_size.y, box_.client_size.y); }
    float GetScrollLeft() const { return box_.scroll_offset.x; }
    float GetScrollTop() const { return box_.scroll_offset.y; }
    void SetScrollLeft(float scroll_left);
    void SetScrollTop(float scroll_top);
    void ScrollTo(Vector2f offset, ScrollBehavior behavior = ScrollBehavior::Instant);
    void ScrollIntoView(ScrollIntoViewOptions options);
    void ScrollIntoView(bool align_with_top = true);
    LayoutBox& GetLayoutBox() { return box_; }

    // Engine internals.
    bool IsTextNode() const { return tag_ == "#text"; }
    bool IsScrollable() const;
    virtual bool IsFocusable() const;
    // Restyles this element and its subtree when the style is stale (also run by `Context::Update`).
    void UpdateStyle(double now);
    void MarkStyleDirty();
    // Runs the element's transitions up to `now`; finished ones are reported through `finished`.
    void AdvanceTransitions(double now, Vector<std::pair<Element*, PropertyId>>& finished);
    bool HasTransitions() const { return !transitions_.empty(); }
    void SetParentLinks(Element* parent, ElementDocument* document);
    static void Release(Element* element);
    // Asks for the owner document's layout at the next update.
    void DirtyLayout();
    // Asks for this element's geometry to be compiled again before it draws.
    void DirtyGeometry();
    // Tells the document that what it draws may have changed: its draw list is recorded again.
    void DirtyDrawList();
    void DirtySubtreeGeometry();
    bool TakeGeometryDirty() { return std::exchange(geometry_dirty_, false); }
    // What paint compiled for the element: geometry drawn behind or in front of its internal
    // element (with a texture or a gradient shader), and the filters of its layers.
    struct CompiledPart {
        enum Kind { Back, Front, Filter, Backdrop };
        CompiledGeometryHandle geometry = 0;
        TextureHandle texture = 0;
        CompiledShaderHandle shader = 0;
        CompiledFilterHandle filter = 0;
        Kind kind = Back;
    };
    Vector<CompiledPart>& GetCompiledGeometry() { return compiled_; }
    void ReleaseGeometry();
    void SetCompiledWith(RenderInterface* r) { compiled_with_ = r; }

protected:
    friend class Context;
    friend class ElementDocument;
    // A built-in element reacts to its attributes as they are set.
    virtual void OnAttributeChange(const String& name);
    // Runs at the target after its listeners, unless they stopped it immediately.
    virtual void ProcessDefaultAction(Event& event);
    virtual void OnFocusChange(bool /*focused*/) {}
    virtual void OnDetachFromContext() {}
    void SetAttributeValue(const String& name, Variant value);
    void SetTag(const String& tag) { tag_ = tag; }

private:
    struct ListenerEntry {
        EventId id;
        EventListener* listener;
        bool capture;
        uint32_t serial;
    };
    struct RunningTransition {
        PropertyId id;
        Property from, to;
        double start;
        Transition spec;
    };
    friend class EventDispatcher;
    friend class ListenerRunner;
    const StyleSheet* SheetFor(int index) const;
    void ComputeOwnStyle(double now);
    void StyleChanged(const String& kind, const String& name);
    void ReparseInlineStyle();
    void SetClassAttribute();
    void InsertChild(Element* child, size_t index);
    void RenumberChildren(size_t from);

    String tag_;
    String id_;
    ElementAttributes attributes_;
    StringList classes_;
    StringList pseudo_classes_;
    PropertyList inline_;
    Element* parent_ = nullptr;
    ElementDocument* owner_document_ = nullptr;
    Vector<Element*> children_;
    size_t index_in_parent_ = 0;
    Vector<ListenerEntry> listeners_;
    ComputedValues computed_;
    Vector<RunningTransition> transitions_;
    LayoutBox box_;
    bool style_dirty_ = true;
    bool descendant_dirty_ = true;
    bool styled_ = false;
    bool geometry_dirty_ = true;
    Vector<CompiledPart> compiled_;
    RenderInterface* compiled_with_ = nullptr;

protected:
    String text_; // text nodes only
};

// Restyle count, for measuring how far one change reaches.
size_t GetRestyledElementCount();

} // namespace Rml
