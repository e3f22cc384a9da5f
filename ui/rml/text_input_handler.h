// The link between an editable text field and a platform text-input method.
#pragma once

#include "ui/rml/string_utilities.h"

namespace Rml {

class TextInputContext {
public:
    virtual ~TextInputContext() {}
    virtual bool GetBoundingBox(Rectanglef& out_rectangle) const = 0;
    virtual void GetSelectionRange(int& start, int& end) const = 0;
    virtual void SetSelectionRange(int start, int end) = 0;
    virtual void SetCursorPosition(int position) = 0;
    virtual void SetText(StringView text, int start, int end) = 0;
    virtual void SetCompositionRange(int start, int end) = 0;
    virtual void CommitComposition(StringView composition) = 0;
};

class TextInputHandler {
public:
    TextInputHandler() = default;
    TextInputHandler(const TextInputHandler&) = delete;
    TextInputHandler& operator=(const TextInputHandler&) = delete;
    virtual ~TextInputHandler() {}
    virtual void OnActivate(TextInputContext* /*input_context*/) {}
    virtual void OnDeactivate(TextInputContext* /*input_context*/) {}
    virtual void OnDestroy(TextInputContext* /*input_context*/) {}
};

} // namespace Rml
