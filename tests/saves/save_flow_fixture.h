// What the save-flow tests share: the card double reset, saving enabled, a fresh image
// in slot 0, the messages set in windows recorded and the choices answered from a list
// (both through the linker's --wrap).
#pragma once

#include "tests/windows/window_fixture.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

extern std::vector<uint32_t> g_shown; // message ids set in windows
extern std::deque<int16_t> g_answers; // choice answers, 0 once they run out
extern std::string g_bank_insert;     // the star-bank message's insert

class SaveFlow : public WinTest {
  protected:
    void SetUp() override;
    // Runs KySaveWrite in a game process; its result.
    int32_t save();
    static bool shown(uint32_t mes);
    // The messages shown, less the progress messages.
    static std::vector<uint32_t> save_messages();
};
