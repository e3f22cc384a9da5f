#include "graphics/rmlui/system_interface_sdl.h"

SystemInterface_SDL::SystemInterface_SDL(SDL_Window* window_)
    : window(window_), cursor_default(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_DEFAULT)),
      cursor_move(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_MOVE)),
      cursor_pointer(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_POINTER)),
      cursor_resize(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_NWSE_RESIZE)),
      cursor_cross(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_CROSSHAIR)),
      cursor_text(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_TEXT)),
      cursor_unavailable(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_NOT_ALLOWED)) {}

SystemInterface_SDL::~SystemInterface_SDL() {
    for (SDL_Cursor* c : {cursor_default, cursor_move, cursor_pointer, cursor_resize, cursor_cross,
                          cursor_text, cursor_unavailable})
        SDL_DestroyCursor(c);
}

double SystemInterface_SDL::GetElapsedTime() {
    static const Uint64 start = SDL_GetPerformanceCounter();
    static const double frequency = double(SDL_GetPerformanceFrequency());
    return double(SDL_GetPerformanceCounter() - start) / frequency;
}

void SystemInterface_SDL::SetMouseCursor(const Rml::String& name) {
    SDL_Cursor* cursor = nullptr;
    if (name.empty() || name == "arrow")
        cursor = cursor_default;
    else if (name == "move")
        cursor = cursor_move;
    else if (name == "pointer")
        cursor = cursor_pointer;
    else if (name == "resize")
        cursor = cursor_resize;
    else if (name == "cross")
        cursor = cursor_cross;
    else if (name == "text")
        cursor = cursor_text;
    else if (name == "unavailable")
        cursor = cursor_unavailable;
    else if (name.rfind("rmlui-scroll", 0) == 0)
        cursor = cursor_move;
    if (cursor)
        SDL_SetCursor(cursor);
}

void SystemInterface_SDL::SetClipboardText(const Rml::String& text) {
    SDL_SetClipboardText(text.c_str());
}

void SystemInterface_SDL::GetClipboardText(Rml::String& text) {
    char* raw = SDL_GetClipboardText();
    text = raw ? raw : "";
    SDL_free(raw);
}

void SystemInterface_SDL::ActivateKeyboard(Rml::Vector2f caret, float line_height) {
    const SDL_Rect area{int(caret.x), int(caret.y), 1, int(line_height)};
    SDL_SetTextInputArea(window, &area, 0);
    SDL_StartTextInput(window);
}

void SystemInterface_SDL::DeactivateKeyboard() {
    SDL_StopTextInput(window);
}
