// A context: the root of a stack of documents, with its input, focus and hover state.
#pragma once

#include "ui/rml/element.h"
#include "ui/rml/input.h"

namespace Rml {

class RenderInterface;
class TextInputHandler;

class Context {
public:
    Context(const String& name, Vector2i dimensions, RenderInterface* render_interface,
            TextInputHandler* text_input_handler);
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    const String& GetName() const { return name_; }
    Vector2i GetDimensions() const { return dimensions_; }
    void SetDimensions(Vector2i dimensions);
    float GetDensityIndependentPixelRatio() const { return dp_ratio_; }
    void SetDensityIndependentPixelRatio(float dp_ratio);
    bool Update();
    bool Render();
    // The draw lists the next Render replays as they are (see Paint::ReplayStamps).
    bool GetReplayStamps(Vector<uint64_t>& stamps) const;

    ElementDocument* LoadDocument(const String& document_path);
    ElementDocument* LoadDocumentFromMemory(const String& document_rml,
                                            const String& source_url = "[document from memory]");
    void UnloadDocument(ElementDocument* document);
    void UnloadAllDocuments();
    int GetNumDocuments() const { return int(order_.size()); }
    ElementDocument* GetDocument(int index) const;
    ElementDocument* GetDocument(const String& id) const;
    void PullDocumentToFront(ElementDocument* document);
    void PushDocumentToBack(ElementDocument* document);
    void UnfocusDocument(ElementDocument* document);

    Element* GetFocusElement() const { return focus_; }
    Element* GetHoverElement() const { return hover_; }
    Element* GetRootElement() const { return root_; }
    Element* GetElementAtPoint(Vector2f point, const Element* ignore_element = nullptr,
                               Element* element = nullptr) const;
    bool IsMouseInteracting() const { return hover_ != nullptr; }
    void SetDefaultScrollBehavior(ScrollBehavior behavior, float speed_factor);

    void AddEventListener(const String& event, EventListener* listener, bool in_capture_phase = false);
    void RemoveEventListener(const String& event, EventListener* listener, bool in_capture_phase = false);

    bool ProcessKeyDown(Input::KeyIdentifier key_identifier, int key_modifier_state);
    bool ProcessKeyUp(Input::KeyIdentifier key_identifier, int key_modifier_state);
    bool ProcessTextInput(Character character);
    bool ProcessTextInput(char character);
    bool ProcessTextInput(const String& string);
    bool ProcessMouseMove(int x, int y, int key_modifier_state);
    bool ProcessMouseButtonDown(int button_index, int key_modifier_state);
    bool ProcessMouseButtonUp(int button_index, int key_modifier_state);
    bool ProcessMouseWheel(Vector2f wheel_delta, int key_modifier_state);
    // The older single-axis form: a vertical delta.
    bool ProcessMouseWheel(float wheel_delta, int key_modifier_state);
    bool ProcessMouseLeave();
    bool ProcessTouchStart(const TouchList& touches, int key_modifier_state);
    bool ProcessTouchMove(const TouchList& touches, int key_modifier_state);
    bool ProcessTouchEnd(const TouchList& touches, int key_modifier_state);
    bool ProcessTouchCancel(const TouchList& touches);

    RenderInterface* GetRenderInterface() const { return render_interface_; }
    TextInputHandler* GetTextInputHandler() const { return text_input_handler_; }

    // Engine internals.
    static Context* ForRoot(const Element* root);
    bool SetFocus(Element* element, bool focus_visible);
    void OnElementDetach(Element* element);
    void CloseDocument(ElementDocument* document);
    void RaiseDocument(ElementDocument* document);
    // One smooth scroll runs at a time: a new one replaces it.
    void StartSmoothScroll(Element* element, Vector2f to);
    ScrollBehavior GetDefaultScrollBehavior() const { return default_scroll_; }
    static constexpr double kSmoothScrollSeconds = 0.15;

private:
    bool DispatchKey(EventId id, Input::KeyIdentifier key, int modifiers);
    void SetModifierParameters(Dictionary& parameters, int modifiers);
    void SetMouseParameters(Dictionary& parameters, int button, int modifiers);
    void UpdateHover(int modifiers);
    void SetChainPseudoClass(Element* from, const String& name, bool active, Element* keep = nullptr);
    void RemoveClosedDocuments();
    void AdvanceSmoothScroll(double now);
    static void RemoveClosedDocumentsWhenIdle(void* context);

    String name_;
    Vector2i dimensions_;
    float dp_ratio_ = 1;
    RenderInterface* render_interface_;
    TextInputHandler* text_input_handler_;
    Element* root_;
    Element* focus_;
    Element* hover_ = nullptr;
    Element* active_ = nullptr;
    Vector<ElementDocument*> order_; // bottom to top
    Vector<ElementDocument*> closing_;
    Vector<std::pair<Element*, PropertyId>> finished_;
    Dictionary key_parameters_;
    Dictionary mouse_parameters_;
    Dictionary text_parameters_;
    Vector2i mouse_position_;
    bool mouse_active_ = false;
    bool updating_ = false;
    struct SmoothScroll {
        Element* element = nullptr;
        Vector2f from, to;
        double start = 0;
    } smooth_;
    ScrollBehavior default_scroll_ = ScrollBehavior::Smooth;
    size_t restyles_seen_ = size_t(-1);
    bool transitions_running_ = true;
};

} // namespace Rml
