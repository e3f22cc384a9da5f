// Composition text from SDL's text-editing events into the focused text field. Not
// installed: the layer's context takes no text-input handler.
#pragma once

#include "graphics/sdl3_adapter/sdl3_events.h"
#include "ui/rml/text_input_handler.h"

class TextInputMethodEditor_SDL : public Rml::TextInputHandler {
public:
    void OnActivate(Rml::TextInputContext* input_context) override;
    void OnDeactivate(Rml::TextInputContext* input_context) override;
    void OnDestroy(Rml::TextInputContext* input_context) override;

    void process_text_editing(const SDL3_TextEditingEvent& event);

private:
    Rml::TextInputContext* active_context = nullptr;
    int composition_start = 0;
    int composition_end = 0;
};
