#include "ui/rml/element_form_control_input.h"

#include "ui/rml/context.h"
#include "ui/rml/core_state.h"
#include "ui/rml/input.h"
#include "ui/rml/string_utilities.h"
#include "ui/rml/system_interface.h"

#include <algorithm>

namespace Rml {

void ElementFormControl::SetDisabled(bool disable) {
    if (disable)
        SetAttribute("disabled", String());
    else
        RemoveAttribute("disabled");
}

void ElementFormControl::OnAttributeChange(const String& name) {
    if (name != "disabled")
        return;
    SetPseudoClass("disabled", IsDisabled());
    if (IsDisabled())
        Blur();
}

class ElementFormControlInput::InputContext : public TextInputContext {
public:
    explicit InputContext(ElementFormControlInput& field) : field_(field) {}
    bool GetBoundingBox(Rectanglef& out) const override {
        LayoutBox& b = field_.GetLayoutBox();
        out = Rectanglef::FromPositionSize(b.position, b.size);
        return true;
    }
    void GetSelectionRange(int& start, int& end) const override {
        start = std::min(field_.anchor_, field_.caret_);
        end = std::max(field_.anchor_, field_.caret_);
    }
    void SetSelectionRange(int start, int end) override { field_.SetSelectionRange(start, end); }
    void SetCursorPosition(int position) override { field_.MoveCaret(position, false); }
    void SetText(StringView text, int start, int end) override { field_.Replace(start, end, String(text), false); }
    void SetCompositionRange(int start, int end) override { field_.SetCompositionRange(start, end); }
    void CommitComposition(StringView composition) override {
        if (field_.composition_start_ == 0 && field_.composition_end_ == 0)
            return;
        field_.Replace(field_.composition_start_, field_.composition_end_, String(composition), true);
    }

private:
    ElementFormControlInput& field_;
};

ElementFormControlInput::ElementFormControlInput(const String& tag)
    : ElementFormControl(tag), input_context_(std::make_unique<InputContext>(*this)) {}

ElementFormControlInput::~ElementFormControlInput() {
    if (handler_)
        handler_->OnDestroy(input_context_.get());
}

int ElementFormControlInput::Length() const { return int(StringUtilities::LengthUTF8(value_)); }

int ElementFormControlInput::MaxLength() const {
    int m = GetAttribute("maxlength", -1);
    return m < 0 ? -1 : m;
}

void ElementFormControlInput::SyncValueAttribute() {
    syncing_ = true;
    SetAttribute("value", value_);
    syncing_ = false;
}

void ElementFormControlInput::SetValue(const String& value) { SetAttribute("value", value); }

void ElementFormControlInput::OnAttributeChange(const String& name) {
    ElementFormControl::OnAttributeChange(name);
    if (syncing_)
        return;
    if (name == "value") {
        String value = SanitizeUTF8(GetAttribute<String>("value", ""));
        std::erase(value, '\n');
        std::erase(value, '\r');
        int max = MaxLength();
        if (max >= 0)
            value.resize(OffsetOfCodePoint(value, max));
        value_ = value;
        caret_ = anchor_ = std::min(caret_, Length());
        composition_start_ = composition_end_ = 0;
        if (value_ != GetAttribute<String>("value", ""))
            SyncValueAttribute();
    } else if (name == "maxlength") {
        int max = MaxLength();
        if (max >= 0 && Length() > max) {
            value_.resize(OffsetOfCodePoint(value_, max));
            caret_ = std::min(caret_, max);
            anchor_ = std::min(anchor_, max);
            SyncValueAttribute();
        }
    }
}

void ElementFormControlInput::Select() {
    if (!focused_)
        return;
    anchor_ = 0;
    caret_ = Length();
    CaretMoved();
}

void ElementFormControlInput::SetSelectionRange(int start, int end) {
    if (!focused_)
        return;
    int n = Length();
    start = std::clamp(start, 0, n);
    end = std::clamp(end, start, n);
    anchor_ = start;
    caret_ = end;
    CaretMoved();
}

void ElementFormControlInput::GetSelection(int* start, int* end, String* selected) const {
    int a = std::min(anchor_, caret_), b = std::max(anchor_, caret_);
    if (start)
        *start = a;
    if (end)
        *end = b;
    if (selected) {
        size_t from = OffsetOfCodePoint(value_, a);
        *selected = value_.substr(from, OffsetOfCodePoint(value_, b) - from);
    }
}

void ElementFormControlInput::SetCompositionRange(int start, int end) {
    int n = Length();
    composition_start_ = std::clamp(start, 0, n);
    composition_end_ = std::clamp(end, composition_start_, n);
}

void ElementFormControlInput::Replace(int start, int end, const String& raw, bool limit) {
    int n = Length();
    start = std::clamp(start, 0, n);
    end = std::clamp(end, start, n);
    String text = SanitizeUTF8(raw);
    std::erase(text, '\n');
    std::erase(text, '\r');
    int room = int(StringUtilities::LengthUTF8(text));
    int max = MaxLength();
    if (limit && max >= 0)
        room = std::clamp(max - (n - (end - start)), 0, room);
    text.resize(OffsetOfCodePoint(text, room));
    if (text.empty() && start == end)
        return;
    size_t from = OffsetOfCodePoint(value_, start), to = OffsetOfCodePoint(value_, end);
    value_.replace(from, to - from, text);
    caret_ = anchor_ = start + room;
    composition_start_ = composition_end_ = 0;
    SyncValueAttribute();
    CaretMoved();
    Changed();
}

void ElementFormControlInput::DeleteSelection() {
    Replace(std::min(anchor_, caret_), std::max(anchor_, caret_), String(), false);
}

void ElementFormControlInput::MoveCaret(int to, bool extend) {
    caret_ = std::clamp(to, 0, Length());
    if (!extend)
        anchor_ = caret_;
    CaretMoved();
}

void ElementFormControlInput::CaretMoved() {
    if (focused_)
        GetCore().system->ActivateKeyboard(GetLayoutBox().position, GetComputedValues().font_size() * 1.2f);
}

void ElementFormControlInput::Changed() {
    Dictionary parameters;
    parameters["value"] = value_;
    DispatchEvent(EventId::Change, parameters);
}

void ElementFormControlInput::OnFocusChange(bool focused) {
    if (focused == focused_)
        return;
    focused_ = focused;
    if (focused) {
        if (Context* context = GetContext())
            handler_ = context->GetTextInputHandler();
        CaretMoved();
        if (handler_)
            handler_->OnActivate(input_context_.get());
    } else {
        GetCore().system->DeactivateKeyboard();
        if (handler_)
            handler_->OnDeactivate(input_context_.get());
    }
}

void ElementFormControlInput::OnDetachFromContext() { OnFocusChange(false); }

void ElementFormControlInput::ProcessDefaultAction(Event& event) {
    ElementFormControl::ProcessDefaultAction(event);
    if (IsDisabled() || !focused_)
        return;
    if (event == EventId::Textinput) {
        String text = event.GetParameter<String>("text", "");
        if (anchor_ != caret_ && !text.empty() && text != "\n")
            DeleteSelection();
        Replace(caret_, caret_, text, true);
        return;
    }
    if (event != EventId::Keydown)
        return;
    using namespace Input;
    int key = event.GetParameter("key_identifier", 0);
    bool ctrl = event.GetParameter("ctrl_key", false);
    bool shift = event.GetParameter("shift_key", false);
    bool selection = anchor_ != caret_;
    switch (key) {
    case KI_LEFT:
        MoveCaret(!shift && selection ? std::min(anchor_, caret_) : caret_ - 1, shift);
        break;
    case KI_RIGHT:
        MoveCaret(!shift && selection ? std::max(anchor_, caret_) : caret_ + 1, shift);
        break;
    case KI_HOME:
        MoveCaret(0, shift);
        break;
    case KI_END:
        MoveCaret(Length(), shift);
        break;
    case KI_BACK:
        if (selection)
            DeleteSelection();
        else if (caret_ > 0)
            Replace(caret_ - 1, caret_, String(), false);
        break;
    case KI_DELETE:
        if (selection)
            DeleteSelection();
        else if (caret_ < Length())
            Replace(caret_, caret_ + 1, String(), false);
        break;
    case KI_A:
        if (ctrl) {
            anchor_ = 0;
            caret_ = Length();
            CaretMoved();
        }
        break;
    case KI_C:
    case KI_X:
        if (ctrl && selection) {
            String selected;
            GetSelection(nullptr, nullptr, &selected);
            GetCore().system->SetClipboardText(selected);
            if (key == KI_X)
                DeleteSelection();
        }
        break;
    case KI_V:
        if (ctrl) {
            String pasted;
            GetCore().system->GetClipboardText(pasted);
            if (selection)
                DeleteSelection();
            Replace(caret_, caret_, pasted, true);
        }
        break;
    default:
        break;
    }
}

} // namespace Rml
