// The event pump: SDL events become the layer's event list for the host.
#include "graphics/window/window.h"

#include "devices/input.h"
#include "graphics/config.h"
#include "graphics/gpu/gpu.h"
#include "graphics/imgui/imgui.h"
#include "graphics/log.h"
#include "graphics/rmlui/rmlui.h"

#include <cstring>
#include <vector>

namespace prism::window {
namespace {
constexpr LogModule Log("prism::window");

std::vector<prism_event> g_events;
bool g_reported_paused;

void append(uint32_t kind) {
    prism_event e{};
    e.kind = kind;
    g_events.push_back(e);
}

void append_size(uint32_t kind) {
    prism_event e{};
    e.kind = kind;
    e.payload.size = get_window_size();
    g_events.push_back(e);
}

bool should_wait() {
    SDL_Window* window = get_sdl_window();
    if (!window)
        return true;
    SDL3_WindowFlags flags = SDL_GetWindowFlags(window);
    if (flags & SDL3_WINDOW_HIDDEN)
        return true;
    bool focus = flags & SDL3_WINDOW_INPUT_FOCUS;
    if (!focus_latched()) {
        latch_focus(focus);
        return false;
    }
    return ((flags & SDL3_WINDOW_MINIMIZED) || !focus) && config().pause_unfocused;
}
} // namespace

void handle_event(const SDL3_Event& ev) {
    imgui::process_event(ev);
    rmlui::handle_event(ev);
    uint32_t base = user_event_base();
    switch (ev.type) {
    case SDL3_EVENT_QUIT:
        append(PRISM_EVENT_QUIT);
        break;
    case SDL3_EVENT_WINDOW_MOVED: {
        prism_event e{};
        e.kind = PRISM_EVENT_WINDOW_MOVED;
        e.payload.xy[0] = ev.window.data1;
        e.payload.xy[1] = ev.window.data2;
        g_events.push_back(e);
        break;
    }
    case SDL3_EVENT_WINDOW_PIXEL_SIZE_CHANGED:
        check_size_change();
        append_size(PRISM_EVENT_WINDOW_RESIZED);
        break;
    case SDL3_EVENT_WINDOW_DISPLAY_SCALE_CHANGED:
        check_size_change();
        append_size(PRISM_EVENT_DISPLAY_SCALE);
        break;
    case SDL3_EVENT_MOUSE_WHEEL:
        input::set_mouse_wheel(ev.wheel.x, ev.wheel.y);
        break;
    case SDL3_EVENT_GAMEPAD_ADDED: {
        prism_event e{};
        e.kind = PRISM_EVENT_GAMEPAD_ADDED;
        e.payload.id = input::add_controller(static_cast<int32_t>(ev.gdevice.which));
        g_events.push_back(e);
        break;
    }
    case SDL3_EVENT_GAMEPAD_REMOVED: {
        input::remove_controller(static_cast<int32_t>(ev.gdevice.which));
        prism_event e{};
        e.kind = PRISM_EVENT_GAMEPAD_REMOVED;
        e.payload.id = static_cast<int32_t>(ev.gdevice.which);
        g_events.push_back(e);
        break;
    }
    default:
        if (base && ev.type == base) {
            check_size_change();
            append_size(PRISM_EVENT_WINDOW_RESIZED);
        } else if (base && ev.type == base + 1) {
            gpu::configure_surface(false);
        }
        break;
    }
    bool paused = is_paused();
    if (paused != g_reported_paused) {
        g_reported_paused = paused;
        append(paused ? PRISM_EVENT_PAUSED : PRISM_EVENT_RESUMED);
    }
    prism_event raw{};
    raw.kind = PRISM_EVENT_SDL;
    raw.payload.sdl = ev;
    g_events.push_back(raw);
}

void reset_pump() {
    g_events.clear();
    g_reported_paused = false;
}

const prism_event* poll_events() {
    g_events.clear();
    input::set_mouse_wheel(0.0f, 0.0f);
    SDL3_Event ev;
    if (should_wait()) {
        if (SDL_WaitEvent(&ev))
            handle_event(ev);
        else
            Log.warn("SDL_WaitEvent failed: {}", SDL_GetError());
    }
    while (SDL_PollEvent(&ev))
        handle_event(ev);
    append(PRISM_EVENT_END);
    return g_events.data();
}

} // namespace prism::window
