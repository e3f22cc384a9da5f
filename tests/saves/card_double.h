// A memory card for the save-flow tests: every CARD call the flows make is redirected
// here (the linker's --wrap) to one in-memory card with scripted failures, or passed to
// the real card layer when `real` is set.
#pragma once

#include "devices/card.h"

#include <map>
#include <string>
#include <vector>

struct card_double {
    bool real = false;  // pass every call to the card layer
    bool present = true;
    bool formatted = true;
    uint32_t sector = 8192;
    int32_t free_bytes = 8 * 8192 * 10, free_files = 100;
    uint64_t serial = 0x1234;
    bool file = false;            // "GALACRS" exists
    std::vector<uint8_t> bytes;   // its contents
    uint32_t created_size = 0;    // the size CARDCreateFile was asked for
    // Call name -> result for its next n calls (n counted down; the call does nothing).
    std::map<std::string, std::pair<int32_t, int>> fail;
    std::vector<std::string> calls;
    // Call name and number (1-based, counted over all calls of that name) at which the
    // process ends itself at once, before (kill_before) or after the call.
    std::string kill_call;
    int kill_nth = 0;
    bool kill_before = false;
};
extern card_double g_card;
void card_double_reset();
