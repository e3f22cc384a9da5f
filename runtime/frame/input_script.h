// Scripted input: waits, presses, stick pushes, waits for events or a test's file and a
// stop of the program, run one step per frame boundary.
#pragma once

#include <cstddef>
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

// The steps and the runner's state as bytes, for a load that keeps this run's script over
// the one the state holds: copied out before the load, back in after it.
size_t input_script_state_bytes(void);
void input_script_state_copy_out(void* to);
void input_script_state_copy_in(const void* from);

// Tests: forgets every step.
void input_script_reset_for_test(void);
}
