// SDL3's event record layout, for the events the port reads.
//
// The graphics layer hands the host SDL3 event records; these are the fields that
// the host reads, at SDL3's offsets, whatever SDL answers underneath.
#pragma once

#include <cstdint>

extern "C" {
enum : uint32_t {
    SDL3_EVENT_QUIT = 0x100,
    SDL3_EVENT_WINDOW_MOVED = 0x205,
    SDL3_EVENT_WINDOW_PIXEL_SIZE_CHANGED = 0x207,
    SDL3_EVENT_WINDOW_DISPLAY_CHANGED = 0x213,
    SDL3_EVENT_WINDOW_DISPLAY_SCALE_CHANGED = 0x214,
    SDL3_EVENT_KEY_DOWN = 0x300,
    SDL3_EVENT_KEY_UP = 0x301,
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

union SDL3_Event {
    uint32_t type;
    SDL3_KeyboardEvent key;
    SDL3_WindowEvent window;
    uint8_t padding[128];
};
static_assert(sizeof(SDL3_Event) == 128, "SDL3 event records are 128 bytes");
static_assert(alignof(SDL3_Event) == 8, "SDL3 event records are 8-byte aligned");
}
