#include "graphics/rmlui/system_interface_prism.h"

#include "graphics/frame/present.h"
#include "graphics/log.h"
#include "graphics/rmlui/rmlui.h"
#include "graphics/window/window.h"
#include "ui/rml/context.h"

#include <cmath>

namespace prism::rmlui {
namespace {
LogModule Log("prism::rmlui");
} // namespace

SystemInterface_Prism::SystemInterface_Prism() : SystemInterface_SDL(window::get_sdl_window()) {}

bool SystemInterface_Prism::LogMessage(Rml::Log::Type type, const Rml::String& message) {
    switch (type) {
    case Rml::Log::LT_ERROR:
        Log.report(LOG_ERROR, "{}", message);
        return false;
    case Rml::Log::LT_ASSERT:
        Log.fatal("{}", message);
    case Rml::Log::LT_WARNING:
        Log.report(LOG_WARNING, "{}", message);
        return true;
    case Rml::Log::LT_DEBUG:
        Log.report(LOG_DEBUG, "{}", message);
        return true;
    default:
        Log.report(LOG_INFO, "{}", message);
        return true;
    }
}

void SystemInterface_Prism::ActivateKeyboard(Rml::Vector2f caret, float line_height) {
    if (!window)
        return;
    const prism_window_size size = window::get_window_size();
    if (!size.width || !size.height || !size.fb_width || !size.fb_height ||
        !size.native_fb_width || !size.native_fb_height)
        return;
    Rml::Vector2i content(size.fb_width, size.fb_height);
    if (Rml::Context* context = get_context())
        content = context->GetDimensions();
    if (content.x <= 0 || content.y <= 0)
        return;
    const present::Viewport fit =
        present::fit(uint32_t(size.native_fb_width), uint32_t(size.native_fb_height),
                     uint32_t(content.x), uint32_t(content.y));
    if (fit.width <= 0 || fit.height <= 0)
        return;
    const float sx = float(fit.width) / float(content.x);
    const float sy = float(fit.height) / float(content.y);
    const float kx = float(size.width) / float(size.native_fb_width);
    const float ky = float(size.height) / float(size.native_fb_height);
    float line = line_height * sy * ky;
    if (line < 1)
        line = 1;
    const SDL_Rect area{int(std::lround((caret.x * sx + float(fit.x)) * kx)),
                        int(std::lround((caret.y * sy + float(fit.y)) * ky + line)), 1,
                        int(std::lround(line))};
    SDL_SetTextInputArea(window, &area, 0);
    if (SDL_TextInputActive(window) && text_input_started &&
        text_input_type == started_text_input_type)
        return;
    bool started = false;
    SDL_PropertiesID props = text_input_type != 0 ? SDL_CreateProperties() : 0;
    if (props) {
        SDL_SetNumberProperty(props, SDL_PROP_TEXTINPUT_TYPE_NUMBER,
                              text_input_type == 1 ? SDL_TEXTINPUT_TYPE_NUMBER
                                                   : SDL_TEXTINPUT_TYPE_TEXT);
        started = SDL_StartTextInputWithProperties(window, props);
        SDL_DestroyProperties(props);
    } else {
        started = SDL_StartTextInput(window);
    }
    if (!started)
        return;
    started_text_input_type = text_input_type;
    text_input_started = true;
}

void SystemInterface_Prism::DeactivateKeyboard() {
    if (window && SDL_TextInputActive(window))
        SDL_StopTextInput(window);
    text_input_started = false;
}

} // namespace prism::rmlui
