// SDL3's event calls over SDL2's queue: SDL2 records are translated into SDL3's
// numbering and layout as they are read.
#include <SDL2/SDL.h>

// SDL2's own calls, taken before the adapter renames them.
namespace sdl2 {
int poll(SDL_Event* e) {
    return SDL_PollEvent(e);
}
int wait(SDL_Event* e) {
    return SDL_WaitEvent(e);
}
int push(SDL_Event* e) {
    return SDL_PushEvent(e);
}
Uint32 register_events(int n) {
    return SDL_RegisterEvents(n);
}
void add_watch(SDL_EventFilter f, void* u) {
    SDL_AddEventWatch(f, u);
}
void remove_watch(SDL_EventFilter f, void* u) {
    SDL_DelEventWatch(f, u);
}
} // namespace sdl2

#include "graphics/sdl3_adapter/sdl3.h"
#include "graphics/sdl3_adapter/sdl3_window_scale.h"

#include <array>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {
struct Translated {
    SDL3_Event event;
    bool from_sdl2; // the record was translated from the SDL2 event read with it
};

// Events read from SDL2 but not yet handed out, in order.
std::deque<Translated> g_pending;
SDL_Event g_last_sdl2;
bool g_last_valid;
// Text of text-input events stays valid until the next event is read.
std::string g_text;

struct Watch {
    SDL3_EventFilter filter;
    void* userdata;
};
std::mutex g_watch_mutex;
std::vector<Watch> g_watches;

uint64_t ns(Uint32 ms) {
    return static_cast<uint64_t>(ms) * 1000000u;
}

SDL3_Event window_event(const SDL_WindowEvent& w, uint32_t type, int32_t d1, int32_t d2) {
    SDL3_Event e{};
    e.window.type = type;
    e.window.timestamp = ns(w.timestamp);
    e.window.windowID = w.windowID;
    e.window.data1 = d1;
    e.window.data2 = d2;
    return e;
}

// The SDL3 records one SDL2 event stands for: none, one, or (for a size change) the
// window resize, the pixel-size change and, with synthesize, a display-scale change.
int translate(const SDL_Event& in, SDL3_Event out[3], bool synthesize, std::string* text) {
    SDL3_Event e{};
    switch (in.type) {
    case SDL_QUIT:
        e.type = SDL3_EVENT_QUIT;
        e.window.timestamp = ns(in.quit.timestamp);
        break;
    case SDL_WINDOWEVENT: {
        const SDL_WindowEvent& w = in.window;
        static const uint32_t kTypes[] = {
            0,
            SDL3_EVENT_WINDOW_SHOWN,
            SDL3_EVENT_WINDOW_HIDDEN,
            SDL3_EVENT_WINDOW_EXPOSED,
            SDL3_EVENT_WINDOW_MOVED,
            0, // RESIZED: SIZE_CHANGED always follows it
            SDL3_EVENT_WINDOW_RESIZED,
            SDL3_EVENT_WINDOW_MINIMIZED,
            SDL3_EVENT_WINDOW_MAXIMIZED,
            SDL3_EVENT_WINDOW_RESTORED,
            SDL3_EVENT_WINDOW_MOUSE_ENTER,
            SDL3_EVENT_WINDOW_MOUSE_LEAVE,
            SDL3_EVENT_WINDOW_FOCUS_GAINED,
            SDL3_EVENT_WINDOW_FOCUS_LOST,
            SDL3_EVENT_WINDOW_CLOSE_REQUESTED,
            0, // TAKE_FOCUS
            SDL3_EVENT_WINDOW_HIT_TEST,
            SDL3_EVENT_WINDOW_ICCPROF_CHANGED,
            SDL3_EVENT_WINDOW_DISPLAY_CHANGED,
        };
        uint32_t type = w.event < std::size(kTypes) ? kTypes[w.event] : 0;
        if (!type)
            return 0;
        if (type == SDL3_EVENT_WINDOW_DISPLAY_CHANGED) {
            // SDL3 names the display by its id, SDL2's index plus one.
            out[0] = window_event(w, type, w.data1 + 1, w.data2);
            return 1;
        }
        if (type != SDL3_EVENT_WINDOW_RESIZED) {
            out[0] = window_event(w, type, w.data1, w.data2);
            return 1;
        }
        out[0] = window_event(w, SDL3_EVENT_WINDOW_RESIZED, w.data1, w.data2);
        int pw = w.data1, ph = w.data2;
        if (SDL_Window* win = SDL_GetWindowFromID(w.windowID))
            SDL_GetWindowSizeInPixels(win, &pw, &ph);
        out[1] = window_event(w, SDL3_EVENT_WINDOW_PIXEL_SIZE_CHANGED, pw, ph);
        if (synthesize && jbx_sdl3_window_scale_update(w.windowID)) {
            out[2] = window_event(w, SDL3_EVENT_WINDOW_DISPLAY_SCALE_CHANGED, 0, 0);
            return 3;
        }
        return 2;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        e.key.type = in.type == SDL_KEYDOWN ? SDL3_EVENT_KEY_DOWN : SDL3_EVENT_KEY_UP;
        e.key.timestamp = ns(in.key.timestamp);
        e.key.windowID = in.key.windowID;
        e.key.scancode = in.key.keysym.scancode;
        e.key.key = static_cast<uint32_t>(in.key.keysym.sym);
        e.key.mod = in.key.keysym.mod;
        e.key.down = in.key.state == SDL_PRESSED;
        e.key.repeat = in.key.repeat != 0;
        break;
    case SDL_TEXTINPUT:
        e.text.type = SDL3_EVENT_TEXT_INPUT;
        e.text.timestamp = ns(in.text.timestamp);
        e.text.windowID = in.text.windowID;
        if (text)
            *text = in.text.text;
        break;
    case SDL_MOUSEMOTION:
        e.motion.type = SDL3_EVENT_MOUSE_MOTION;
        e.motion.timestamp = ns(in.motion.timestamp);
        e.motion.windowID = in.motion.windowID;
        e.motion.which = in.motion.which;
        e.motion.state = in.motion.state;
        e.motion.x = static_cast<float>(in.motion.x);
        e.motion.y = static_cast<float>(in.motion.y);
        e.motion.xrel = static_cast<float>(in.motion.xrel);
        e.motion.yrel = static_cast<float>(in.motion.yrel);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        e.button.type = in.type == SDL_MOUSEBUTTONDOWN ? SDL3_EVENT_MOUSE_BUTTON_DOWN
                                                       : SDL3_EVENT_MOUSE_BUTTON_UP;
        e.button.timestamp = ns(in.button.timestamp);
        e.button.windowID = in.button.windowID;
        e.button.which = in.button.which;
        e.button.button = in.button.button;
        e.button.down = in.button.state == SDL_PRESSED;
        e.button.clicks = in.button.clicks;
        e.button.x = static_cast<float>(in.button.x);
        e.button.y = static_cast<float>(in.button.y);
        break;
    case SDL_MOUSEWHEEL:
        e.wheel.type = SDL3_EVENT_MOUSE_WHEEL;
        e.wheel.timestamp = ns(in.wheel.timestamp);
        e.wheel.windowID = in.wheel.windowID;
        e.wheel.which = in.wheel.which;
        e.wheel.x = in.wheel.preciseX;
        e.wheel.y = in.wheel.preciseY;
        e.wheel.direction = in.wheel.direction;
        e.wheel.mouse_x = static_cast<float>(in.wheel.mouseX);
        e.wheel.mouse_y = static_cast<float>(in.wheel.mouseY);
        break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERDEVICEREMAPPED:
        e.gdevice.type = in.type == SDL_CONTROLLERDEVICEADDED     ? SDL3_EVENT_GAMEPAD_ADDED
                         : in.type == SDL_CONTROLLERDEVICEREMOVED ? SDL3_EVENT_GAMEPAD_REMOVED
                                                                  : SDL3_EVENT_GAMEPAD_REMAPPED;
        e.gdevice.timestamp = ns(in.cdevice.timestamp);
        e.gdevice.which = static_cast<uint32_t>(in.cdevice.which);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        e.gbutton.type = in.type == SDL_CONTROLLERBUTTONDOWN ? SDL3_EVENT_GAMEPAD_BUTTON_DOWN
                                                             : SDL3_EVENT_GAMEPAD_BUTTON_UP;
        e.gbutton.timestamp = ns(in.cbutton.timestamp);
        e.gbutton.which = static_cast<uint32_t>(in.cbutton.which);
        e.gbutton.button = in.cbutton.button;
        e.gbutton.down = in.cbutton.state == SDL_PRESSED;
        break;
    case SDL_CONTROLLERAXISMOTION:
        e.gaxis.type = SDL3_EVENT_GAMEPAD_AXIS_MOTION;
        e.gaxis.timestamp = ns(in.caxis.timestamp);
        e.gaxis.which = static_cast<uint32_t>(in.caxis.which);
        e.gaxis.axis = in.caxis.axis;
        e.gaxis.value = in.caxis.value;
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
        e.tfinger.type = in.type == SDL_FINGERDOWN ? SDL3_EVENT_FINGER_DOWN
                         : in.type == SDL_FINGERUP ? SDL3_EVENT_FINGER_UP
                                                   : SDL3_EVENT_FINGER_MOTION;
        e.tfinger.timestamp = ns(in.tfinger.timestamp);
        e.tfinger.touchID = static_cast<uint64_t>(in.tfinger.touchId);
        e.tfinger.fingerID = static_cast<uint64_t>(in.tfinger.fingerId);
        e.tfinger.x = in.tfinger.x;
        e.tfinger.y = in.tfinger.y;
        e.tfinger.dx = in.tfinger.dx;
        e.tfinger.dy = in.tfinger.dy;
        e.tfinger.pressure = in.tfinger.pressure;
        e.tfinger.windowID = in.tfinger.windowID;
        break;
    default:
        if (in.type >= SDL_USEREVENT && in.type < SDL_LASTEVENT) {
            e.user.type = in.type;
            e.user.timestamp = ns(in.user.timestamp);
            e.user.windowID = in.user.windowID;
            e.user.code = in.user.code;
            e.user.data1 = in.user.data1;
            e.user.data2 = in.user.data2;
            break;
        }
        return 0; // nothing SDL3 would report
    }
    out[0] = e;
    return 1;
}

// Moves one SDL2 event's translation into the pending list; false when it had none.
bool take(const SDL_Event& in) {
    SDL3_Event out[3];
    int n = translate(in, out, true, &g_text);
    for (int i = 0; i < n; ++i)
        g_pending.push_back({out[i], i == 0});
    if (n > 0)
        g_last_sdl2 = in;
    return n > 0;
}

bool hand_out(SDL3_Event* event) {
    if (g_pending.empty())
        return false;
    Translated t = g_pending.front();
    g_pending.pop_front();
    g_last_valid = t.from_sdl2;
    if (t.event.type == SDL3_EVENT_TEXT_INPUT)
        t.event.text.text = g_text.c_str();
    if (event)
        *event = t.event;
    else
        g_pending.push_front(t); // a peek leaves it queued
    return true;
}

int watch_trampoline(void*, SDL_Event* in) {
    SDL3_Event out[3];
    std::string text;
    int n = translate(*in, out, false, &text);
    std::lock_guard lock(g_watch_mutex);
    for (int i = 0; i < n; ++i) {
        if (out[i].type == SDL3_EVENT_TEXT_INPUT)
            out[i].text.text = text.c_str();
        for (const Watch& w : g_watches)
            w.filter(w.userdata, &out[i]);
    }
    return 1;
}
} // namespace

extern "C" Uint32 SDL_RegisterEvents(int count) {
    Uint32 first = sdl2::register_events(count);
    return first == static_cast<Uint32>(-1) ? 0 : first;
}

extern "C" bool SDL_AddEventWatch(SDL3_EventFilter filter, void* userdata) {
    if (!filter) {
        SDL_SetError("Parameter 'filter' is invalid");
        return false;
    }
    std::lock_guard lock(g_watch_mutex);
    if (g_watches.empty())
        sdl2::add_watch(watch_trampoline, nullptr);
    g_watches.push_back({filter, userdata});
    return true;
}

extern "C" void SDL_RemoveEventWatch(SDL3_EventFilter filter, void* userdata) {
    std::lock_guard lock(g_watch_mutex);
    for (auto it = g_watches.begin(); it != g_watches.end(); ++it) {
        if (it->filter == filter && it->userdata == userdata) {
            g_watches.erase(it);
            break;
        }
    }
    if (g_watches.empty())
        sdl2::remove_watch(watch_trampoline, nullptr);
}

extern "C" bool SDL_PollEvent(SDL3_Event* event) {
    SDL_Event in;
    while (g_pending.empty() && sdl2::poll(&in))
        take(in);
    return hand_out(event);
}

extern "C" bool SDL_WaitEvent(SDL3_Event* event) {
    SDL_Event in;
    while (g_pending.empty()) {
        if (!sdl2::wait(&in))
            return false;
        take(in);
    }
    return hand_out(event);
}

extern "C" bool SDL_PushEvent(SDL3_Event* event) {
    if (!event) {
        SDL_SetError("Parameter 'event' is invalid");
        return false;
    }
    SDL_Event out{};
    if (event->type == SDL3_EVENT_QUIT) {
        out.type = SDL_QUIT;
    } else if (event->type >= SDL3_EVENT_USER && event->type < SDL_LASTEVENT) {
        out.user.type = event->type;
        out.user.windowID = event->user.windowID;
        out.user.code = event->user.code;
        out.user.data1 = event->user.data1;
        out.user.data2 = event->user.data2;
    } else if (event->type == SDL3_EVENT_GAMEPAD_BUTTON_DOWN ||
               event->type == SDL3_EVENT_GAMEPAD_BUTTON_UP) {
        const bool down = event->type == SDL3_EVENT_GAMEPAD_BUTTON_DOWN;
        out.cbutton.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        out.cbutton.which = static_cast<SDL_JoystickID>(event->gbutton.which);
        out.cbutton.button = event->gbutton.button;
        out.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    } else if (event->type == SDL3_EVENT_GAMEPAD_AXIS_MOTION) {
        out.caxis.type = SDL_CONTROLLERAXISMOTION;
        out.caxis.which = static_cast<SDL_JoystickID>(event->gaxis.which);
        out.caxis.axis = event->gaxis.axis;
        out.caxis.value = event->gaxis.value;
    } else if (event->type == SDL3_EVENT_MOUSE_MOTION) {
        // SDL2 keeps whole pixels.
        out.motion.type = SDL_MOUSEMOTION;
        out.motion.windowID = event->motion.windowID;
        out.motion.which = event->motion.which;
        out.motion.state = event->motion.state;
        out.motion.x = static_cast<Sint32>(event->motion.x);
        out.motion.y = static_cast<Sint32>(event->motion.y);
        out.motion.xrel = static_cast<Sint32>(event->motion.xrel);
        out.motion.yrel = static_cast<Sint32>(event->motion.yrel);
    } else {
        SDL_SetError("Event type 0x%x cannot be pushed", event->type);
        return false;
    }
    out.common.timestamp = SDL_GetTicks();
    return sdl2::push(&out) == 1;
}

extern "C" const SDL_Event* jbx_SDL3_LastSDL2Event(void) {
    return g_last_valid ? &g_last_sdl2 : nullptr;
}
