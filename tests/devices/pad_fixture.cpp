#include "tests/devices/pad_fixture.h"

#include "graphics/config.h"
#include "graphics/log.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

void PadTest::SetUpTestSuite() {
    static bool started;
    if (!started) {
        SDL_SetHint("SDL_JOYSTICK_HIDAPI", "0"); // only the tests' own pads
        prism::input::initialize();
        started = true;
    }
}

void PadTest::SetUp() {
    prism::input::reset_for_tests();
    prism::config().config_dir = nullptr;
    jbx_sdl3_override_keyboard_state(keys_, 512);
    jbx_sdl3_override_mouse_buttons(true, 0);
    prism::set_log_level(0);
    prism::set_log_callback(discard_log);
}

void PadTest::TearDown() {
    prism::input::reset_for_tests();
    prism::set_log_callback(nullptr);
    jbx_sdl3_override_keyboard_state(nullptr, 0);
    jbx_sdl3_override_mouse_buttons(false, 0);
    prism::config().config_dir = nullptr;
    if (!dir_.empty())
        std::filesystem::remove_all(dir_);
}

void PadTest::use_config_dir() {
    char tmpl[] = "/tmp/jbx_pad_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    prism::config().config_dir = dir_.c_str();
}

std::vector<uint8_t> PadTest::file(const char* name) const {
    std::ifstream in(path(name), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void PadTest::write(const char* name, const std::vector<uint8_t>& bytes) const {
    std::ofstream out(path(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

int32_t PadTest::add(VirtualPad& pad, const char* name, uint16_t vendor, uint16_t product,
                     bool rumble, bool led) {
    if (!pad.attach(name, vendor, product, rumble, led))
        return -1;
    return prism::input::add_controller(pad.instance_id);
}

PadStatus PadTest::read(int port, uint32_t* mask) {
    PadStatus pads[4];
    uint32_t m = read_pad_with_bindings(pads);
    if (mask)
        *mask = m;
    return pads[port];
}

void PadTest::press(int scancode, bool down) {
    keys_[scancode] = down;
}
