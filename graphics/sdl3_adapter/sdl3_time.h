// SDL3's calendar time, over the C library's.
#pragma once

#include "graphics/sdl3_adapter/sdl3_io.h"

extern "C" {
typedef struct SDL_DateTime {
    int year, month, day; // month 1..12, day 1..31
    int hour, minute, second;
    int nanosecond;
    int day_of_week; // 0 Sunday
    int utc_offset;  // seconds east of UTC
} SDL_DateTime;

// Nanoseconds since 1970 as local or UTC date and time; false when it has none.
bool SDL_TimeToDateTime(SDL_Time ticks, SDL_DateTime* dt, bool local_time);
}
