// The console SDK services the host answers by hand: clock, report output, the ARAM
// stand-in, the halt and the per-tick step.
#pragma once

#include "src/null/sdk_types.h"

#include <cstdint>

extern "C" {
extern uint32_t os_bus_clock;
extern uint32_t os_core_clock;

enum { OS_TIMER_CLOCK = 40500000 }; // ticks per second: the bus clock / 4
enum { ARAM_FAKE_SIZE = 16777216 };

struct sdk_calendar_time {
    int32_t sec, min, hour, mday, mon, year, wday, yday, msec, usec;
};

void os_clock_init(void);
int64_t OSGetTime(void);
int64_t OSGetTick(void);
int64_t os_time_base(void);
int64_t os_time_now(void);
int os_time_rebase(int64_t target, int64_t* epoch_out);
void os_time_base_set(int64_t epoch);
// "YYYY-MM-DDThh:mm:ss" (local time) in ticks since 2000-01-01 00:00:00; 0 if not a date.
int os_clock_start_parse(const char* text, int64_t* ticks);
// The clock reads `start` now and then runs with the game's ticks (JBX_CLOCK_START).
void os_time_tick_clock_start(int64_t start);
void OSTicksToCalendarTime(int64_t ticks, sdk_calendar_time* out);

int sdk_report_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Report lines written so far (a draw that reports is never replayed without its set-up).
uint32_t sdk_report_count(void);
void hwcast_saturation_report(float value, const char* site);
[[noreturn]] void PPCHalt(void);

bool vi_tick_watchdog(void);
void savestate_scratch_clear(void* record);
void savestate_restore_hook(void* record);

int32_t THPInit(void);
int32_t ARCheckInit(void);
uint32_t ARInit(uint32_t* stack, uint32_t count);
uint32_t ARGetSize(void);
void ARQInit(void);
void ARQPostRequest(ARQRequest* request, uint32_t owner, uint32_t type, uint32_t priority,
                    uint32_t source, uint32_t dest, uint32_t length, ARQCallback callback);
void* aram_fake_buffer(uint32_t* size_out);
void aram_fake_buffer_set(void* buffer);

double __frsqrte(double x);
// Declared as the C library declares its own internal name.
double __fabs(double x) noexcept;
int32_t gsapi_EngineGetParam(void);
int32_t MICProbeEx(int32_t chan);
int32_t MICMount(int32_t chan, void* work, void* callback);
}
