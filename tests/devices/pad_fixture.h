// A fresh input module per test: SDL's input subsystems up, no gamepads, default
// bindings, and a configuration folder of the test's own (or none).
#pragma once

#include "devices/input/controller.h"
#include "devices/pad.h"
#include "tests/devices/virtual_pad.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

class PadTest : public testing::Test {
  protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Makes the configuration folder (a fresh temporary one) the graphics layer's.
    void use_config_dir();
    std::string path(const char* name) const { return dir_ + "/" + name; }
    std::vector<uint8_t> file(const char* name) const;
    void write(const char* name, const std::vector<uint8_t>& bytes) const;
    // Attaches the pad and adds it to the table as the event pump would.
    int32_t add(VirtualPad& pad, const char* name = "Pad", uint16_t vendor = 0x045E,
                uint16_t product = 0x028E, bool rumble = true, bool led = false);
    PadStatus read(int port, uint32_t* mask = nullptr);
    void press(int scancode, bool down = true);

    std::string dir_;
    bool keys_[512] = {};
};
