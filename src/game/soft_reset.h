// The soft reset watcher: B, X and START held together reset the console.
#pragma once

#include "graphics/gx_front/gx.h"

#include <cstdint>

extern "C" {
enum : uint16_t { KY_SOFT_RESET_BUTTONS = 0x1600 };

struct KYSOFTRESET {
    int32_t requested;
    uint8_t port; // 255 = none
    uint8_t held_at_boot[4];
    int32_t dvd_error_screen;
    void* frame_buffer[2];
    uint16_t width, height;
};
extern KYSOFTRESET KySoftReset;

// Prepares the watcher; called once by the boot.
void KySoftResetThreadCreate(const render_mode_record* mode, void* frame_buffer0,
                             void* frame_buffer1);
// Nonzero only while a reset request is raised.
int32_t KySoftResetCheck(void);
}
