// SDL3's event record layout, for the events the port reads.
//
// The graphics layer hands the host SDL3 event records; these are the fields that
// the host reads, at SDL3's offsets, whatever SDL answers underneath.
#pragma once

#include <cstdint>

extern "C" {
enum : uint32_t {
    SDL3_EVENT_QUIT = 0x100,
    SDL3_EVENT_WINDOW_SHOWN = 0x202,
    SDL3_EVENT_WINDOW_HIDDEN = 0x203,
    SDL3_EVENT_WINDOW_EXPOSED = 0x204,
    SDL3_EVENT_WINDOW_MOVED = 0x205,
    SDL3_EVENT_WINDOW_RESIZED = 0x206,
    SDL3_EVENT_WINDOW_PIXEL_SIZE_CHANGED = 0x207,
    SDL3_EVENT_WINDOW_MINIMIZED = 0x209,
    SDL3_EVENT_WINDOW_MAXIMIZED = 0x20A,
    SDL3_EVENT_WINDOW_RESTORED = 0x20B,
    SDL3_EVENT_WINDOW_MOUSE_ENTER = 0x20C,
    SDL3_EVENT_WINDOW_MOUSE_LEAVE = 0x20D,
    SDL3_EVENT_WINDOW_FOCUS_GAINED = 0x20E,
    SDL3_EVENT_WINDOW_FOCUS_LOST = 0x20F,
    SDL3_EVENT_WINDOW_CLOSE_REQUESTED = 0x210,
    SDL3_EVENT_WINDOW_HIT_TEST = 0x211,
    SDL3_EVENT_WINDOW_ICCPROF_CHANGED = 0x212,
    SDL3_EVENT_WINDOW_DISPLAY_CHANGED = 0x213,
    SDL3_EVENT_WINDOW_DISPLAY_SCALE_CHANGED = 0x214,
    SDL3_EVENT_KEY_DOWN = 0x300,
    SDL3_EVENT_KEY_UP = 0x301,
    SDL3_EVENT_TEXT_EDITING = 0x302,
    SDL3_EVENT_TEXT_INPUT = 0x303,
    SDL3_EVENT_MOUSE_MOTION = 0x400,
    SDL3_EVENT_MOUSE_BUTTON_DOWN = 0x401,
    SDL3_EVENT_MOUSE_BUTTON_UP = 0x402,
    SDL3_EVENT_MOUSE_WHEEL = 0x403,
    SDL3_EVENT_GAMEPAD_AXIS_MOTION = 0x650,
    SDL3_EVENT_GAMEPAD_BUTTON_DOWN = 0x651,
    SDL3_EVENT_GAMEPAD_BUTTON_UP = 0x652,
    SDL3_EVENT_GAMEPAD_ADDED = 0x653,
    SDL3_EVENT_GAMEPAD_REMOVED = 0x654,
    SDL3_EVENT_GAMEPAD_REMAPPED = 0x655,
    SDL3_EVENT_FINGER_DOWN = 0x700,
    SDL3_EVENT_FINGER_UP = 0x701,
    SDL3_EVENT_FINGER_MOTION = 0x702,
    SDL3_EVENT_FINGER_CANCELED = 0x703,
    SDL3_EVENT_USER = 0x8000,
};

enum : uint16_t { SDL3_KMOD_SHIFT = 0x0003 };

struct SDL3_KeyboardEvent {
    uint32_t type;
    uint32_t reserved;
    uint64_t timestamp;
    uint32_t windowID;
    uint32_t which;
    uint32_t scancode; // SDL_Scancode: the USB usage numbers SDL2 uses too
    uint32_t key;
    uint16_t mod;
    uint16_t raw;
    bool down;
    bool repeat;
};

struct SDL3_WindowEvent {
    uint32_t type;
    uint32_t reserved;
    uint64_t timestamp;
    uint32_t windowID;
    int32_t data1;
    int32_t data2;
};

struct SDL3_TextInputEvent {
    uint32_t type;
    uint32_t reserved;
    uint64_t timestamp;
    uint32_t windowID;
    const char* text; // valid until the next event is read
};

struct SDL3_TextEditingEvent {
    uint32_t type;
    uint32_t reserved;
    uint64_t timestamp;
    uint32_t windowID;
    const char* text; // the composition
    int32_t start;    // the cursor in it, -1 when unknown
    int32_t length;   // the selection in it, -1 when unknown
};

struct SDL3_MouseMotionEvent {
    uint32_t type;
    uint32_t reserved;
    uint64_t timestamp;
    uint32_t windowID;
    uint32_t which;
    uint32_t state;
    float x, y, xrel, yrel;
};

struct SDL3_MouseButtonEvent {
    uint32_t type;
    uint32_t reserved;
    uint64_t timestamp;
    uint32_t windowID;
    uint32_t which;
    uint8_t button;
    bool down;
    uint8_t clicks;
    uint8_t padding;
    float x, y;
};

struct SDL3_MouseWheelEvent {
    uint32_t type;
    uint32_t reserved;
    uint64_t timestamp;
    uint32_t windowID;
    uint32_t which;
    float x, y;
    uint32_t direction;
    float mouse_x, mouse_y;
};

// For added gamepads `which` is the SDL2 device index the adapter opens by.
struct SDL3_GamepadDeviceEvent {
    uint32_t type;
    uint32_t reserved;
    uint64_t timestamp;
    uint32_t which;
};

struct SDL3_GamepadButtonEvent {
    uint32_t type;
    uint32_t reserved;
    uint64_t timestamp;
    uint32_t which;
    uint8_t button;
    bool down;
    uint8_t padding1, padding2;
};

struct SDL3_GamepadAxisEvent {
    uint32_t type;
    uint32_t reserved;
    uint64_t timestamp;
    uint32_t which;
    uint8_t axis;
    uint8_t padding1, padding2, padding3;
    int16_t value;
    uint16_t padding4;
};

struct SDL3_TouchFingerEvent {
    uint32_t type;
    uint32_t reserved;
    uint64_t timestamp;
    uint64_t touchID;
    uint64_t fingerID;
    float x, y, dx, dy, pressure;
    uint32_t windowID;
};

struct SDL3_UserEvent {
    uint32_t type;
    uint32_t reserved;
    uint64_t timestamp;
    uint32_t windowID;
    int32_t code;
    void* data1;
    void* data2;
};

union SDL3_Event {
    uint32_t type;
    SDL3_KeyboardEvent key;
    SDL3_WindowEvent window;
    SDL3_TextInputEvent text;
    SDL3_TextEditingEvent edit;
    SDL3_MouseMotionEvent motion;
    SDL3_MouseButtonEvent button;
    SDL3_MouseWheelEvent wheel;
    SDL3_GamepadDeviceEvent gdevice;
    SDL3_GamepadButtonEvent gbutton;
    SDL3_GamepadAxisEvent gaxis;
    SDL3_TouchFingerEvent tfinger;
    SDL3_UserEvent user;
    uint8_t padding[128];
};
static_assert(sizeof(SDL3_Event) == 128, "SDL3 event records are 128 bytes");
static_assert(alignof(SDL3_Event) == 8, "SDL3 event records are 8-byte aligned");
}
