// The engine's system interface over SDL: the clock, cursors, clipboard and text input
// of one window.
#pragma once

#include "graphics/sdl3_adapter/sdl3_ui.h"
#include "ui/rml/system_interface.h"

class SystemInterface_SDL : public Rml::SystemInterface {
public:
    // The window is not owned; it may be null (no cursor or text input then).
    explicit SystemInterface_SDL(SDL_Window* window);
    ~SystemInterface_SDL() override;

    double GetElapsedTime() override;
    void SetMouseCursor(const Rml::String& cursor_name) override;
    void SetClipboardText(const Rml::String& text) override;
    void GetClipboardText(Rml::String& text) override;
    void ActivateKeyboard(Rml::Vector2f caret_position, float line_height) override;
    void DeactivateKeyboard() override;

protected:
    SDL_Window* window;
    SDL_Cursor* cursor_default;
    SDL_Cursor* cursor_move;
    SDL_Cursor* cursor_pointer;
    SDL_Cursor* cursor_resize;
    SDL_Cursor* cursor_cross;
    SDL_Cursor* cursor_text;
    SDL_Cursor* cursor_unavailable;
};
