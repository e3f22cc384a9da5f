// The element behind <input>: a single-line text field, whatever its type.
#pragma once

#include "ui/rml/element_form_control.h"
#include "ui/rml/text_input_handler.h"

namespace Rml {

class ElementFormControlInput : public ElementFormControl {
public:
    explicit ElementFormControlInput(const String& tag);
    ~ElementFormControlInput() override;

    String GetValue() const override { return value_; }
    void SetValue(const String& value) override;
    void Select();
    void SetSelectionRange(int selection_start, int selection_end);
    void GetSelection(int* selection_start, int* selection_end, String* selected_text) const;
    void SetCompositionRange(int range_start, int range_end);

    // Engine internals: the caret and the text-input proxy.
    int GetCaret() const { return caret_; }

protected:
    void OnAttributeChange(const String& name) override;
    void ProcessDefaultAction(Event& event) override;
    void OnFocusChange(bool focused) override;
    void OnDetachFromContext() override;

private:
    class InputContext;
    friend class InputContext;
    int Length() const;
    int MaxLength() const;
    // Replaces [start, end) with text (limited by maxlength when `limit`); the caret ends after it.
    void Replace(int start, int end, const String& text, bool limit);
    void DeleteSelection();
    void MoveCaret(int to, bool extend);
    void CaretMoved();
    void SyncValueAttribute();
    void Changed();

    String value_; // the value, UTF-8
    int caret_ = 0;
    int anchor_ = 0; // selection is [min(anchor, caret), max(anchor, caret))
    int composition_start_ = 0, composition_end_ = 0;
    bool focused_ = false;
    bool syncing_ = false;
    UniquePtr<InputContext> input_context_;
    TextInputHandler* handler_ = nullptr; // the context's, once the field was focused
};

} // namespace Rml
