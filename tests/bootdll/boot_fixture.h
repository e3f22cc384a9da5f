// Shared by the boot module's tests: the game's main loop over the fake console runs the
// boot overlay on the build's content pack; a per-frame hook presses pads and watches.
// Each start of the game takes one of the 16 OS heaps for good: a binary starts it at
// most 16 times.
#pragma once

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <string>

enum : uint16_t { PAD_A = 0x0100, PAD_B = 0x0200, PAD_START = 0x1000 };

class BootTest : public testing::Test {
  public:
    void SetUp() override;
    void TearDown() override;
    // Runs the game from its start until the hook answers false or `limit` frames pass;
    // returns what it printed. The hook sees the frame count after each frame boundary.
    std::string run(int32_t limit, std::function<bool(int32_t frame)> hook);
    // Presses buttons on pad 0 for the next frame.
    static void press(uint16_t buttons);
    // How often the event key was posted since the run began.
    static uint32_t events(const char* key);
    // The current overlay; -1 before the first.
    static int32_t overlay();
    // How often `needle` occurs in `text`, and where its n-th (0-based) occurrence starts.
    static int count(const std::string& text, const std::string& needle);
    static size_t nth(const std::string& text, const std::string& needle, int n);
    // The numbers of the "%dms" lines, in order.
    static std::vector<int> hold_lines(const std::string& text);
    // True while the title waits for START (the word model shows).
    static bool title_waits();
    // True while the opening runs.
    static bool opening_runs();
};
