#include "graphics/sdl3_adapter/sdl3_time.h"

#include <ctime>

extern "C" bool SDL_TimeToDateTime(SDL_Time ticks, SDL_DateTime* dt, bool local_time) {
    if (!dt) {
        SDL_SetError("Parameter '%s' is invalid", "dt");
        return false;
    }
    constexpr SDL_Time kNs = 1000000000;
    // Whole seconds round down, so a time before 1970 keeps a positive fraction.
    SDL_Time seconds = ticks / kNs;
    SDL_Time fraction = ticks % kNs;
    if (fraction < 0) {
        fraction += kNs;
        --seconds;
    }
    const time_t t = static_cast<time_t>(seconds);
    struct tm parts {};
    if (!(local_time ? localtime_r(&t, &parts) : gmtime_r(&t, &parts))) {
        SDL_SetError("SDL_DateTime conversion failed");
        return false;
    }
    dt->year = parts.tm_year + 1900;
    dt->month = parts.tm_mon + 1;
    dt->day = parts.tm_mday;
    dt->hour = parts.tm_hour;
    dt->minute = parts.tm_min;
    dt->second = parts.tm_sec;
    dt->nanosecond = static_cast<int>(fraction);
    dt->day_of_week = parts.tm_wday;
    dt->utc_offset = static_cast<int>(parts.tm_gmtoff);
    return true;
}
