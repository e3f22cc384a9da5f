// Test controls of the developer-tools stand-in.
#pragma once

#include <cstdint>

extern "C" {
struct features_standin_counts {
    // The board scene capture's calls and the last model index each was given.
    int ao_set_board, ao_add_model, ao_note_model, ao_reset;
    int32_t ao_set_board_model, ao_add_model_model, ao_note_model_model;
};
// Forgets the counts.
void features_standin_reset_calls(void);
const features_standin_counts* features_standin_calls(void);
}
