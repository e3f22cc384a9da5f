// The motion leak test: one real motion load, create, kill and free a tick against the
// model heap, with a verdict on what the cycles after the first leave behind.
#pragma once

#include <cstdint>

extern "C" {
// The parsed value of JBX_MOTION_LEAKTEST ("dataNumHex[,startTick[,cycles]]").
struct jbx_leaktest_settings {
    uint32_t data_num;
    int32_t start_tick; // 600 unless a positive one is given
    int32_t cycles;     // 32 unless one of 1..100000 is given
};
// 1 when the text is a valid value, with the settings filled.
int32_t jbx_leaktest_parse(const char* text, jbx_leaktest_settings* out);
// Forgets the test's state, so that the next call reads the variable again (tests).
void jbx_motion_leak_test_reset_for_test(void);
}
