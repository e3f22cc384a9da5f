// The three controller files: what is written, what a read takes from outside data,
// and that a save never leaves a torn file.
#include "devices/input/binding_files.h"
#include "devices/input/config_files.h"
#include "graphics/log.h"
#include "tests/devices/pad_fixture.h"

#include <SDL2/SDL.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
using Bytes = std::vector<uint8_t>;

uint32_t u32_at(const Bytes& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
void put_u32_at(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
Bytes slice(const Bytes& b, size_t from, size_t n) {
    return Bytes(b.begin() + from, b.begin() + from + n);
}

std::vector<std::string> warnings(const std::vector<LogLine>& lines) {
    std::vector<std::string> out;
    for (const LogLine& l : lines)
        if (l.level == prism::LOG_WARNING && l.module == "prism::input")
            out.push_back(l.message);
    return out;
}

// A keyboard file with port 1 enabled and A on key 4.
Bytes keyboard_file() {
    KeyboardBindings ports[4] = {};
    for (auto& p : ports) {
        prism::input::default_keyboard_buttons(p.buttons);
        prism::input::default_keyboard_axes(p.axes);
    }
    ports[1].enabled = 1;
    ports[1].buttons[0].key = 4;
    ports[1].axes[9].key = 7;
    return prism::input::write_keyboard_bindings(ports);
}
} // namespace

TEST_F(PadTest, KeyboardFileLayout) {
    use_config_dir();
    PADInit();
    ASSERT_EQ(pad_set_key_button(3, {4, 0x0100}), 1);
    pad_enable_keyboard(3, true);
    save_keyboard_bindings();
    Bytes b = file("keyboard_bindings.dat");
    ASSERT_EQ(b.size(), 740u);
    EXPECT_EQ(slice(b, 0, 8), (Bytes{'K', 'B', 'N', 'D', 3, 0, 0, 0}));
    EXPECT_EQ(slice(b, 8, 24), Bytes(24, 0));
    EXPECT_EQ(b[563], 1);
    EXPECT_EQ(slice(b, 564, 8), (Bytes{4, 0, 0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(b[32], 0) << "port 0 disabled";
    EXPECT_EQ(u32_at(b, 33), 0xFFFFFFFFu) << "unbound key";
}

TEST_F(PadTest, KeyboardFileIsReadAtTheFirstReadAndNeverRewritten) {
    use_config_dir();
    Bytes original = keyboard_file();
    write("keyboard_bindings.dat", original);
    PADInit();
    press(4);
    PadStatus s = read(1);
    EXPECT_EQ(s.err, 0);
    EXPECT_EQ(s.buttons, PAD_BUTTON_A);
    EXPECT_EQ(file("keyboard_bindings.dat"), original);
}

TEST_F(PadTest, RefusedKeyboardFiles) {
    struct Case {
        const char* what;
        Bytes bytes;
        const char* warning; // null: none
        uint8_t enabled1;
        int32_t key_a1, key_tr1;
    };
    Bytes good = keyboard_file();
    Bytes bad_magic = good;
    bad_magic[0] = 'X';
    Bytes v2 = good;
    put_u32_at(v2, 4, 2);
    Bytes minus_one = good;
    put_u32_at(minus_one, 4, 0xFFFFFFFF);
    Bytes swapped = good; // port 1's A and B identifiers swapped
    put_u32_at(swapped, 32 + 177 + 1 + 4, 0x0200);
    put_u32_at(swapped, 32 + 177 + 1 + 12, 0x0100);
    Bytes bad_axis = good;
    put_u32_at(bad_axis, 32 + 177 + 1 + 96 + 4, 5);
    Bytes no_keys = good; // port 1 enabled with nothing bound
    put_u32_at(no_keys, 32 + 177 + 1, 0xFFFFFFFF);
    put_u32_at(no_keys, 32 + 177 + 1 + 96 + 72, 0xFFFFFFFF);
    Bytes short_file = slice(good, 0, 32 + 177 + 1 + 8);
    const Case cases[] = {
        {"bad magic", bad_magic, "keyboard_bindings.dat: invalid magic", 0, -1, -1},
        {"version 2", v2, "keyboard_bindings.dat: version mismatch (expected 3, got 2)", 0, -1, -1},
        {"version -1", minus_one, "keyboard_bindings.dat: version mismatch (expected 3, got -1)",
         0, -1, -1},
        {"three bytes", Bytes{'K', 'B', 'N'},
         "keyboard_bindings.dat: truncated (3 bytes, the header alone needs 8)", 0, -1, -1},
        {"cut to 4 bytes", slice(good, 0, 4),
         "keyboard_bindings.dat: truncated (4 bytes, the header alone needs 8)", 0, -1, -1},
        {"cut to 6 bytes", slice(good, 0, 6),
         "keyboard_bindings.dat: truncated (6 bytes, the header alone needs 8)", 0, -1, -1},
        {"swapped buttons", swapped,
         "keyboard_bindings.dat port=1: corrupt button identifiers, resetting to defaults", 1, -1,
         7},
        {"bad axis", bad_axis,
         "keyboard_bindings.dat port=1: corrupt axis identifiers, resetting to defaults", 1, 4, -1},
        {"enabled, nothing bound", no_keys, nullptr, 0, -1, -1},
        {"short", short_file, nullptr, 1, 4, -1},
    };
    for (const Case& c : cases) {
        KeyboardBindings ports[4] = {};
        for (auto& p : ports) {
            prism::input::default_keyboard_buttons(p.buttons);
            prism::input::default_keyboard_axes(p.axes);
        }
        capture_log_start();
        prism::input::read_keyboard_bindings(c.bytes.data(), c.bytes.size(), ports);
        std::vector<std::string> w = warnings(capture_log_stop());
        if (c.warning) {
            ASSERT_EQ(w.size(), 1u) << c.what;
            EXPECT_EQ(w[0], c.warning) << c.what;
        } else {
            EXPECT_TRUE(w.empty()) << c.what;
        }
        EXPECT_EQ(ports[1].enabled, c.enabled1) << c.what;
        EXPECT_EQ(ports[1].buttons[0].key, c.key_a1) << c.what;
        EXPECT_EQ(ports[1].axes[9].key, c.key_tr1) << c.what;
        EXPECT_EQ(ports[1].buttons[1].pad_button, 0x0200u) << c.what;
    }
}

TEST_F(PadTest, MappingFileLayout) {
    use_config_dir();
    VirtualPad pad;
    int port = prism::input::port_of_instance(add(pad));
    ASSERT_EQ(pad_set_rumble_strength(port, 1000, 2000), 1);
    save_keyboard_bindings();
    Bytes b = file("Pad_045E_028E.controller");
    ASSERT_EQ(b.size(), 303u);
    EXPECT_EQ(slice(b, 0, 8), (Bytes{'C', 'T', 'R', 'L', 4, 0, 0, 0}));
    EXPECT_EQ(b[8], 0);
    EXPECT_EQ(slice(b, 32, 10), (Bytes{1, 1, 0x40, 0x1F, 0x40, 0x1F, 0xAE, 0x79, 0xAE, 0x79}));
    EXPECT_EQ(slice(b, 42, 8), (Bytes{0, 0, 0, 0, 0, 1, 0, 0})) << "button 0 gives A";
    EXPECT_EQ(slice(b, 298, 4), (Bytes{0xE8, 0x03, 0xD0, 0x07}));
    EXPECT_EQ(b[302], 0);
    EXPECT_EQ(file("keyboard_bindings.dat").size(), 740u);
}

TEST_F(PadTest, MappingFileIsReadOncePerConnection) {
    use_config_dir();
    VirtualPad pad;
    int32_t key = add(pad);
    int port = prism::input::port_of_instance(key);
    ButtonMapping swap{1, PAD_BUTTON_A, 0};
    pad_set_button_mapping(port, swap);
    pad_set_button_mapping(port, {0, PAD_BUTTON_B, 0});
    pad_dead_zones(port)->stick_dead_zone = 100;
    save_keyboard_bindings();
    prism::input::remove_controller(key);
    pad.detach();

    VirtualPad again;
    port = prism::input::port_of_instance(add(again));
    again.button(SDL_CONTROLLER_BUTTON_B, true);
    EXPECT_EQ(read(port).buttons, PAD_BUTTON_A) << "the file's mapping";
    EXPECT_EQ(pad_dead_zones(port)->stick_dead_zone, 100);
}

TEST_F(PadTest, MappingValuesAreCheckedBeforeUse) {
    use_config_dir();
    VirtualPad pad;
    prism::input::Controller c;
    c.vendor_id = 0x045E;
    c.product_id = 0x028E;
    prism::input::type_default_buttons(2, 0x028E, c.buttons);
    prism::input::default_axes(c.axes);
    c.axes[0] = {0, 1000000, -1, 0, 0};   // a sign far from one
    c.axes[2] = {9, 1, -1, 2, 0};         // no such axis
    c.buttons[0] = {99, PAD_BUTTON_A, 0}; // no such button
    write("Pad_045E_028E.controller", prism::input::write_controller_mapping(c, 0, {}));
    int port = prism::input::port_of_instance(add(pad));
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 32767);
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    PadStatus s = read(port);
    EXPECT_EQ(s.stick_x, 127) << "the sign counts only as a direction";
    EXPECT_EQ(s.stick_y, -64) << "axis 3 alone; the unknown axis 9 reads 0";
    EXPECT_EQ(s.buttons, 0);
}

TEST_F(PadTest, RefusedMappingFiles) {
    prism::input::Controller fresh;
    prism::input::type_default_buttons(2, 0, fresh.buttons);
    prism::input::default_axes(fresh.axes);
    fresh.rumble_low = 5;
    fresh.platform_rumble = 9;
    prism::input::Controller edited = fresh;
    edited.dead_zones.stick_dead_zone = 1234;
    edited.rumble_low = 77;
    edited.platform_rumble = 1;
    edited.axes[4].native_axis = 3;
    Bytes good = prism::input::write_controller_mapping(edited, 0, {});
    Bytes bad_magic = good;
    bad_magic[1] = 'X';
    Bytes v5 = good;
    put_u32_at(v5, 4, 5);
    Bytes v3 = good;
    put_u32_at(v3, 4, 3);
    Bytes zero_button = good;
    put_u32_at(zero_button, 32 + 10 + 8 * 3 + 4, 0); // row 4's PAD bit
    Bytes bad_axis_row = good;
    bad_axis_row[32 + 10 + 96 + 16 * 2 + 12] = 7;
    struct Case {
        const char* what;
        Bytes bytes;
        const char* warning;
        uint16_t dead_zone, rumble_low;
        uint8_t platform;
        int32_t axis4, button3;
    };
    const Case cases[] = {
        {"good", good, nullptr, 1234, 77, 1, 3, 3},
        {"bad magic", bad_magic, "Invalid controller mapping magic!", 8000, 5, 9, 2, 3},
        {"version 5", v5, "Invalid controller mapping version! (Expected 3..4, found 5)", 8000, 5,
         9, 2, 3},
        {"version 3 keeps platform rumble", v3, nullptr, 1234, 77, 9, 3, 3},
        {"button row without PAD bit", zero_button,
         "__PADLoadMapping port=0: corrupt button data in file, resetting buttons to "
         "defaults",
         1234, 77, 1, 3, 3},
        {"axis row out of place", bad_axis_row,
         "__PADLoadMapping port=0: corrupt axis data in file, resetting axes to defaults", 1234, 77,
         1, 2, 3},
        {"short", slice(good, 0, 33), nullptr, 8000, 5, 9, 2, 3},
    };
    for (const Case& c : cases) {
        prism::input::Controller got = fresh;
        capture_log_start();
        prism::input::read_controller_mapping(c.bytes.data(), c.bytes.size(), 0, got);
        std::vector<std::string> w = warnings(capture_log_stop());
        if (c.warning) {
            ASSERT_EQ(w.size(), 1u) << c.what;
            EXPECT_EQ(w[0], c.warning) << c.what;
        } else {
            EXPECT_TRUE(w.empty()) << c.what;
        }
        EXPECT_EQ(got.dead_zones.stick_dead_zone, c.dead_zone) << c.what;
        EXPECT_EQ(got.rumble_low, c.rumble_low) << c.what;
        EXPECT_EQ(got.platform_rumble, c.platform) << c.what;
        EXPECT_EQ(got.axes[4].native_axis, c.axis4) << c.what;
        EXPECT_EQ(got.buttons[3].native_button, c.button3) << c.what;
        EXPECT_EQ(got.buttons[3].pad_button, PAD_BUTTON_Y) << c.what;
    }
}

TEST_F(PadTest, AdapterFileKeepsTheOtherPortsSections) {
    use_config_dir();
    prism::input::Controller other;
    other.is_adapter_port = 1;
    prism::input::type_default_buttons(11, 0x0337, other.buttons);
    prism::input::default_axes(other.axes);
    Bytes old = prism::input::write_controller_mapping(other, 3, {});
    old[32 + 266 * 3 + 2] = 0x55; // port 3's stick dead zone, low byte
    write("Adapter_057E_0337.controller", old);

    VirtualPad pad;
    int port = prism::input::port_of_instance(add(pad, "Adapter", 0x057E, 0x0337));
    ASSERT_EQ(port, 0);
    EXPECT_EQ(pad_dead_zones(port)->stick_dead_zone, 0) << "port 0's section of the file is zero";
    pad_dead_zones(port)->stick_dead_zone = 0x1111;
    save_keyboard_bindings();
    Bytes b = file("Adapter_057E_0337.controller");
    ASSERT_EQ(b.size(), 32u + 266 * 4);
    EXPECT_EQ(b[8], 1);
    EXPECT_EQ(b[32 + 2], 0x11);
    EXPECT_EQ(b[32 + 266 * 3 + 2], 0x55) << "port 3's section survives";
    EXPECT_EQ(slice(b, 32 + 266 * 3, 266), slice(old, 32 + 266 * 3, 266));
}

TEST_F(PadTest, PortFileLayoutAndReattach) {
    use_config_dir();
    VirtualPad pad;
    int32_t key = add(pad);
    ASSERT_EQ(prism::input::port_of_instance(key), 0);
    pad_assign_port(0, 2);
    EXPECT_EQ(prism::input::port_of_instance(key), 2);
    Bytes b = file("controller_ports.dat");
    ASSERT_EQ(b.size(), 80u);
    EXPECT_EQ(slice(b, 0, 8), (Bytes{'C', 'P', 'R', 'T', 3, 0, 0, 0}));
    EXPECT_EQ(b[8], 1) << "the old port is kept empty";
    EXPECT_EQ(b[26], 2);
    EXPECT_EQ(slice(b, 27, 4), (Bytes{0x20, 0, 0, 0}));
    char guid[33];
    SDL_GUIDToString(SDL_JoystickGetDeviceGUID(0), guid, sizeof guid);
    EXPECT_EQ(std::string(b.begin() + 31, b.begin() + 63), guid);
    EXPECT_EQ(slice(b, 63, 4), Bytes(4, 0)) << "no serial";
    EXPECT_EQ(slice(b, 76, 4), (Bytes{0, 0x80, 0, 0x80}));

    prism::input::remove_controller(key);
    pad.detach();
    prism::input::reset_for_tests(); // a new run reads the file again
    VirtualPad again;
    int32_t key2 = add(again);
    EXPECT_EQ(prism::input::port_of_instance(key2), 2);
    EXPECT_EQ(read(0).err, -1);
    EXPECT_EQ(read(2).err, 0);
}

TEST_F(PadTest, NoConfigDirNoFiles) {
    VirtualPad pad;
    add(pad);
    pad_assign_port(0, 1);
    save_keyboard_bindings();
    EXPECT_EQ(prism::input::port_of_instance(pad.instance_id), 1);
    EXPECT_TRUE(prism::input::config_path("controller_ports.dat").empty());
}

TEST_F(PadTest, RefusedPortFiles) {
    prism::input::PortPreferences written;
    written.ports[1].mode = 2;
    written.ports[1].identity.guid = std::string(32, 'a');
    written.ports[3].mode = 1;
    written.platform_rumble_low = 7;
    Bytes good = prism::input::write_port_preferences(written);
    Bytes v2 = slice(good, 0, good.size() - 4);
    put_u32_at(v2, 4, 2);
    Bytes mode3 = good;
    mode3[8] = 3;
    Bytes long_text = good;
    put_u32_at(long_text, 9, 257);
    Bytes huge_text = good;
    put_u32_at(huge_text, 9, 0xFFFFFFF0);
    struct Case {
        const char* what;
        Bytes bytes;
        bool valid;
        uint8_t mode1;
        uint16_t low;
    };
    const Case cases[] = {
        {"good", good, true, 2, 7},
        {"version 2", v2, true, 2, 32768},
        {"mode 3", mode3, false, 0, 32768},
        {"text of 257", long_text, false, 0, 32768},
        {"text past the end", huge_text, false, 0, 32768},
        {"no pair", slice(good, 0, good.size() - 1), false, 0, 32768},
        {"version 4",
         [&] {
             Bytes b = good;
             put_u32_at(b, 4, 4);
             return b;
         }(),
         false, 0, 32768},
        {"empty", Bytes{}, false, 0, 32768},
    };
    for (const Case& c : cases) {
        prism::input::PortPreferences got;
        EXPECT_EQ(prism::input::read_port_preferences(c.bytes.data(), c.bytes.size(), got), c.valid)
            << c.what;
        EXPECT_EQ(got.ports[1].mode, c.mode1) << c.what;
        EXPECT_EQ(got.platform_rumble_low, c.low) << c.what;
        EXPECT_EQ(got.platform_rumble_high, 32768) << c.what;
    }
}

TEST_F(PadTest, InvalidPortFileIsReportedAndIgnored) {
    use_config_dir();
    Bytes bad = {'C', 'P', 'R', 'T', 3, 0, 0, 0, 3};
    write("controller_ports.dat", bad);
    VirtualPad pad;
    capture_log_start();
    int32_t key = add(pad);
    std::vector<std::string> w = warnings(capture_log_stop());
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0], "Ignoring invalid controller port preference file '" +
                        path("controller_ports.dat") + "'");
    EXPECT_EQ(prism::input::port_of_instance(key), 0) << "SDL's index stands";
    EXPECT_EQ(file("controller_ports.dat"), bad) << "reading never rewrites";
}

TEST_F(PadTest, SaveKilledMidWriteLeavesThePreviousFileWhole) {
    use_config_dir();
    PADInit();
    pad_enable_keyboard(0, true);
    pad_set_key_button(0, {4, PAD_BUTTON_A});
    save_keyboard_bindings();
    Bytes before = file("keyboard_bindings.dat");
    ASSERT_EQ(before.size(), 740u);
    pad_set_key_button(0, {9, PAD_BUTTON_A});
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The file-size limit kills the writer with SIGXFSZ part-way through the file.
        rlimit core{0, 0}, size{100, 100};
        setrlimit(RLIMIT_CORE, &core);
        setrlimit(RLIMIT_FSIZE, &size);
        save_keyboard_bindings();
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer must die mid-write for this test to mean much";
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    EXPECT_EQ(file("keyboard_bindings.dat"), before);
}

TEST_F(PadTest, PadWithoutPortKeepsItsSavedFile) {
    use_config_dir();
    prism::input::Controller saved;
    prism::input::type_default_buttons(2, 0x028E, saved.buttons);
    prism::input::default_axes(saved.axes);
    saved.rumble_low = 1234;
    Bytes original = prism::input::write_controller_mapping(saved, 0, {});
    write("Pad_045E_028E.controller", original);
    pad_clear_port(0);
    VirtualPad pad;
    int32_t key = add(pad);
    ASSERT_EQ(prism::input::port_of_instance(key), -1);
    save_keyboard_bindings();
    EXPECT_EQ(prism::input::controller_record_at(0)->mapping_loaded, 0)
        << "no defaults and no file until it has a port";
    EXPECT_EQ(file("Pad_045E_028E.controller"), original);
    EXPECT_EQ(file("keyboard_bindings.dat").size(), 740u);
}
