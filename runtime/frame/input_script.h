// Scripted input: waits, presses, stick pushes and waits for events, run one step per
// frame boundary.
#pragma once

#include <cstdint>

extern "C" {
enum { INPUT_SCRIPT_MAX_STEPS = 256 };

// Appends the script's steps and restarts the run at its first step; the number of steps
// held now.
int input_script_parse(const char* text);
// Runs the script for one tick; returns the pad bits to press.
uint16_t input_script_step(void);
// This tick's stick push (0, 0 when none).
void input_script_stick(int8_t* x, int8_t* y);

// Tests: forgets every step.
void input_script_reset_for_test(void);
}
