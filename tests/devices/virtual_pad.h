// Real SDL2 virtual gamepads for the input tests: a chosen name, vendor and product,
// and rumble and LED callbacks that record what reaches the device.
#pragma once

#include "devices/input/controller.h"

#include <cstdint>
#include <string>
#include <vector>

struct VirtualPad {
    struct Rumble {
        uint16_t low, high;
    };
    struct Led {
        uint8_t r, g, b;
    };
    std::vector<Rumble> rumbles;
    std::vector<Led> leds;
    int32_t instance_id = -1;

    // Attaches the pad (game-controller type, 6 axes, 21 buttons); with_rumble and
    // with_led give it the callbacks SDL reports as capabilities.
    bool attach(const char* name, uint16_t vendor, uint16_t product, bool with_rumble = true,
                bool with_led = false);
    void detach();
    // Sets a state and lets SDL see it.
    void axis(int axis, int16_t value);
    void button(int button, bool down);
    // A trigger at the value SDL's gamepad reports (it maps the raw axis onto 0..32767).
    bool trigger(int axis, int16_t reported);
    ~VirtualPad() { detach(); }
};

// Log lines of the input module, captured through the sink's callback.
struct LogLine {
    uint32_t level;
    std::string module, message;
};
// Outside a capture the tests' log lines are dropped.
void capture_log_start();
std::vector<LogLine> capture_log_stop();
void discard_log(uint32_t level, const char* module, const char* message, size_t length);
