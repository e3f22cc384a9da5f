// Which port a gamepad serves: SDL's index, or the user's port preferences.
#include "devices/input/binding_files.h"
#include "devices/input/controller.h"
#include "tests/devices/pad_fixture.h"

#include <SDL2/SDL.h>

using prism::input::ControllerIdentity;
using prism::input::ControllerPortPreference;
using prism::input::port_of_instance;

namespace {
// A GUID text with the given vendor and product, as SDL lays them out.
std::string guid_of(uint16_t vendor, uint16_t product, uint8_t tail = 0) {
    SDL_GUID g;
    SDL_zero(g);
    g.data[0] = 0x03;
    g.data[4] = vendor & 0xFF;
    g.data[5] = vendor >> 8;
    g.data[8] = product & 0xFF;
    g.data[9] = product >> 8;
    g.data[15] = tail;
    char text[33];
    SDL_GUIDToString(g, text, sizeof text);
    return text;
}

ControllerPortPreference bound(std::string guid, std::string serial) {
    ControllerPortPreference p;
    p.mode = 2;
    p.identity = {std::move(guid), std::move(serial)};
    return p;
}
} // namespace

TEST(PortScore, Cases) {
    const std::string g1 = guid_of(0x045E, 0x028E, 1), g2 = guid_of(0x045E, 0x028E, 2);
    const std::string other = guid_of(0x054C, 0x09CC), zero_vendor = guid_of(0, 0x028E);
    struct Case {
        const char* what;
        ControllerPortPreference pref;
        ControllerIdentity candidate;
        int32_t score;
    };
    const Case cases[] = {
        {"no guid", bound("", "abc"), {g1, "abc"}, 0},
        {"same guid, no serial wanted", bound(g1, ""), {g1, "xyz"}, 2},
        {"same guid and serial", bound(g1, "ab12"), {g1, "ab12"}, 2},
        {"same guid, other serial", bound(g1, "ab12"), {g1, "cd34"}, 0},
        {"same guid, candidate without serial", bound(g1, "ab12"), {g1, ""}, 0},
        {"serial match, equal ids", bound(g1, "ab12"), {g2, "ab12"}, 1},
        {"serial match, other ids", bound(g1, "ab12"), {other, "ab12"}, 0},
        {"serial match, zero vendor",
         bound(zero_vendor, "ab12"),
         {guid_of(0, 0x028E, 9), "ab12"},
         0},
        {"other guid, no serials", bound(g1, ""), {g2, ""}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(prism::input::port_score(c.pref, c.candidate), c.score) << c.what;
}

TEST(PortScore, SerialsMatchIgnoringSeparatorsAndCase) {
    EXPECT_TRUE(prism::input::serials_match("AB-CD:EF", "abcdef"));
    EXPECT_TRUE(prism::input::serials_match("a1", "A1"));
    EXPECT_FALSE(prism::input::serials_match("", ""));
    EXPECT_FALSE(prism::input::serials_match("abc", ""));
    EXPECT_FALSE(prism::input::serials_match("abc", "abd"));
}

TEST_F(PadTest, WithoutPreferencesThePortIsSdlsIndex) {
    use_config_dir();
    VirtualPad a, b;
    int32_t ka = add(a), kb = add(b, "Second");
    EXPECT_EQ(port_of_instance(ka), 0);
    EXPECT_EQ(port_of_instance(kb), 1);
    EXPECT_EQ(prism::input::instance_at_port(1), static_cast<uint32_t>(kb));
    EXPECT_EQ(pad_controller_index(2), -1);
}

TEST_F(PadTest, EqualGuidsWithoutSerialsFirstInTableOrderTakesThePort) {
    use_config_dir();
    VirtualPad probe;
    add(probe);
    prism::input::set_port_preference(1, prism::input::controller_at_port(0));
    prism::input::remove_controller(probe.instance_id);
    probe.detach();

    VirtualPad a, b;
    add(a);
    add(b); // same name, vendor and product: the same GUID
    prism::input::assign_ports();
    const prism::input::Controller* first = prism::input::controller_record_at(0);
    const prism::input::Controller* second = prism::input::controller_record_at(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(SDL_GetGamepadPlayerIndex(first->gamepad), 1);
    int32_t other = SDL_GetGamepadPlayerIndex(second->gamepad);
    EXPECT_NE(other, 1);
    EXPECT_EQ(prism::input::controller_at_port(1), first);
}

TEST_F(PadTest, MatchingGuidWithAnotherSerialDoesNotPlace) {
    VirtualPad probe;
    add(probe);
    ControllerIdentity id = prism::input::identity_of(*prism::input::controller_at_port(0));
    prism::input::remove_controller(probe.instance_id);
    probe.detach();
    prism::input::reset_for_tests();
    use_config_dir();
    prism::input::PortPreferences prefs;
    prefs.ports[3] = bound(id.guid, "12:34");
    write("controller_ports.dat", prism::input::write_port_preferences(prefs));

    VirtualPad pad;
    int32_t key = add(pad);
    EXPECT_EQ(port_of_instance(key), 0) << "not placed on 3; SDL's index 0 is no preference port";
}

TEST_F(PadTest, ClearedPortStaysEmpty) {
    use_config_dir();
    VirtualPad a;
    add(a);
    pad_clear_port(1);
    VirtualPad b;
    int32_t kb = add(b, "Second"); // SDL gives it index 1
    EXPECT_EQ(port_of_instance(kb), -1);
    EXPECT_EQ(read(1).err, -1);
    EXPECT_EQ(prism::input::port_preference(1).mode, 1);
}

TEST_F(PadTest, AssigningMovesThePadAndFreesItsOldPort) {
    use_config_dir();
    VirtualPad a, b;
    int32_t ka = add(a), kb = add(b, "Second");
    int32_t n_a = pad_controller_index(0);
    ASSERT_GE(n_a, 0);
    pad_assign_port(static_cast<uint32_t>(n_a), 1);
    EXPECT_EQ(port_of_instance(ka), 1);
    EXPECT_EQ(port_of_instance(kb), -1) << "the pad that sat there loses its port";
    EXPECT_EQ(prism::input::port_preference(0).mode, 1);
    EXPECT_EQ(prism::input::port_preference(1).mode, 2);
    EXPECT_STREQ(pad_port_name(1), "Pad");
}

TEST_F(PadTest, PlatformRumblePairIsKeptWithThePreferences) {
    use_config_dir();
    uint16_t low = 0, high = 0;
    prism::input::platform_rumble_strength(&low, &high);
    EXPECT_EQ(low, 32768);
    EXPECT_EQ(high, 32768);
    prism::input::set_platform_rumble_strength(10, 20);
    std::vector<uint8_t> b = file("controller_ports.dat");
    ASSERT_EQ(b.size(), 8u + 4 * 9 + 4);
    EXPECT_EQ(std::vector<uint8_t>(b.end() - 4, b.end()), (std::vector<uint8_t>{10, 0, 20, 0}));
    prism::input::reset_for_tests(); // the next run
    prism::input::platform_rumble_strength(&low, &high);
    EXPECT_EQ(low, 10);
    EXPECT_EQ(high, 20);
}
