// A made-up desktop answering the display seam, and the calls the live settings make
// into the sound, developer-tools and graphics layers, recorded for the tests.
#pragma once

#include "runtime/config/display_seam.h"

#include <cstdlib>
#include <string>
#include <vector>

struct fake_display {
    uint32_t id;
    std::string name;
    display_rect bounds, usable;
    display_mode_info mode;
};

struct fake_window {
    bool exists = false;
    int32_t x = 0, y = 0, w = 1280, h = 960;
    int32_t top = 0, left = 0;
    bool fullscreen = false;
    bool move_fails = false;
    float aspect_min = -1, aspect_max = -1;
};

struct fake_desktop {
    std::vector<fake_display> displays;
    uint32_t primary = 0;
    fake_window window;
    std::vector<int> vsync_calls; // 1 FIFO, 0 IMMEDIATE
    std::vector<std::string> aa_calls;
    int voice_limit_calls = 0, fi_resets = 0, shadow_applies = 0;
};

// Installs a fresh desktop as the seam; removed again by the destructor.
struct fake_desktop_scope {
    fake_desktop_scope();
    ~fake_desktop_scope();
    fake_desktop& d;
};

fake_desktop& desktop();
fake_display make_display(uint32_t id, const char* name, display_rect bounds, display_rect usable,
                          int32_t refresh_hz);

// Sets or unsets an environment variable for one scope.
struct env_scope {
    env_scope(const char* name, const char* value) : name_(name) {
        const char* old = getenv(name);
        had_ = old != nullptr;
        if (had_)
            old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~env_scope() {
        if (had_)
            setenv(name_.c_str(), old_.c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    std::string name_, old_;
    bool had_ = false;
};
