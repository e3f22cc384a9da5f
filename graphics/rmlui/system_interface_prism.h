// The graphics layer's system interface: the engine's messages go to the layer's log,
// and text input is placed in window coordinates through the UI's picture-area fit.
#pragma once

#include "graphics/rmlui/system_interface_sdl.h"

#include <cstdint>

namespace prism::rmlui {

class SystemInterface_Prism : public SystemInterface_SDL {
public:
    // On the layer's window.
    SystemInterface_Prism();

    // 1 numbers, anything else plain text; used at the next ActivateKeyboard.
    void set_text_input_type(int32_t type) { text_input_type = type; }
    int32_t get_text_input_type() const { return text_input_type; }

    bool LogMessage(Rml::Log::Type type, const Rml::String& message) override;
    void ActivateKeyboard(Rml::Vector2f caret_position, float line_height) override;
    void DeactivateKeyboard() override;

private:
    int32_t text_input_type = 0;
    int32_t started_text_input_type = 0;
    bool text_input_started = false;
};

} // namespace prism::rmlui
