#include "graphics/rmlui/text_input_method_editor_sdl.h"

void TextInputMethodEditor_SDL::OnActivate(Rml::TextInputContext* input_context) {
    active_context = input_context;
}

void TextInputMethodEditor_SDL::OnDeactivate(Rml::TextInputContext* input_context) {
    if (active_context == input_context)
        active_context = nullptr;
}

void TextInputMethodEditor_SDL::OnDestroy(Rml::TextInputContext* input_context) {
    if (active_context == input_context)
        active_context = nullptr;
}

void TextInputMethodEditor_SDL::process_text_editing(const SDL3_TextEditingEvent& event) {
    if (!active_context)
        return;
    const Rml::StringView text(event.text ? event.text : "");
    int n = 0;
    for (char c : text)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    const bool was_open = composition_start != composition_end;
    bool placed = false;
    if (!was_open) {
        active_context->GetSelectionRange(composition_start, composition_end);
        if (n >= 1) {
            active_context->SetText(text, composition_start, composition_end);
            placed = true;
        }
    } else {
        active_context->SetText(text, composition_start, composition_end);
        placed = true;
    }
    composition_end = composition_start + n;
    active_context->SetCompositionRange(composition_start, composition_end);
    if (placed && event.start >= 0 && event.length >= 0) {
        active_context->SetSelectionRange(composition_start + event.start,
                                          composition_start + event.start + event.length);
    } else if (was_open) {
        active_context->SetCursorPosition(composition_end);
        if (text.empty())
            active_context->CommitComposition("");
    }
}
