// The automation event log: named events with a value, a number, the tick and a
// sequence number, printed as "[EVENT] " lines, kept per key and in a ring of lines.
#pragma once

#include <cstdint>

extern "C" {
enum { EVENT_KEY_MAX = 32, EVENT_RING_LINES = 64 };

// Posts an event; a null or empty key is ignored, a null value means none.
void event_emit(const char* key, int32_t number, const char* value);
uint32_t event_seq(void);
// The key's last sequence number, 0 when never seen.
uint32_t event_seq_of(const char* key);
// The key was seen and, when text is non-empty, its latest value (or number in decimal)
// equals text.
bool event_matches(const char* key, const char* text);
int32_t event_ring_count(void);
// Index 0 is the newest line; null outside 0..count - 1.
const char* event_ring_line(int32_t index);
int32_t event_key_count(void);
int32_t event_key_info(int32_t index, const char** key, const char** value, int32_t* number,
                       int32_t* count, uint32_t* last_seq);

// Turns a known report line into an event.
void event_classify_report(const char* line);
// The module name of an overlay number, or null.
const char* ovl_name(int32_t overlay);

// The first board's probe.
void w01_probe_reset(int32_t disabled);
void w01_probe_tick(void);
void w01_probe_draw(void);
int32_t w01_probe_disabled(void);
uint32_t w01_probe_ticks(void);
uint32_t w01_probe_draws(void);
int32_t w01_probe_zero_a(void);
int32_t w01_probe_zero_b(void);

// Tests: forgets every event.
void event_log_reset_for_test(void);
}
