// Gamepads and touch as navigation keys, on real SDL2 virtual gamepads and a clock the
// test sets.
#include "devices/input/bindings.h"
#include "graphics/rmlui/rmlui.h"
#include "runtime/config/launcher_config.h"
#include "tests/devices/pad_fixture.h"
#include "tests/rml/rml_fixture.h"
#include "ui/toolkit/input_bridge.h"
#include "ui/toolkit/document.h"
#include "ui/toolkit/ui_stack.h"

#include <dlfcn.h>

namespace {

uint64_t g_now_ns;
uint64_t test_clock() {
    return g_now_ns;
}

std::vector<bool> g_block_calls;

// One document on the main stack, shown or hidden: what the bridge reports follows it.
void set_window_shown(bool shown) {
    if (jbx::ui::jbx_ui_main_stack().empty())
        jbx::ui::jbx_ui_push_document(
            std::make_unique<jbx::ui::Document>("<rml><head></head><body></body></rml>"), false,
            false);
    jbx::ui::Document& d = *jbx::ui::jbx_ui_main_stack().front();
    if (shown)
        d.show();
    else
        d.hide(false);
}
} // namespace

// Every report the bridge makes reaches the controller layer through here.
extern "C" void pad_block_input(bool block) {
    g_block_calls.push_back(block);
    using Fn = void (*)(bool);
    static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "pad_block_input"));
    if (real)
        real(block);
}

namespace {

class UiInputBridge : public PadTest {
protected:
    void SetUp() override {
        PadTest::SetUp();
        Rml::SetSystemInterface(&system);
        Rml::SetFileInterface(&files);
        Rml::SetRenderInterface(&render);
        Rml::Initialise();
        context = Rml::CreateContext("main", Rml::Vector2i(640, 480));
        prism::rmlui::attach_context(context);
        for (const char* type : {"keydown", "keyup"})
            context->GetRootElement()->AddEventListener(type, &recorder);
        recorder.on_event = [this](Rml::Event& e) {
            keys.push_back({e.GetType() == "keydown", e.GetParameter<int>("key_identifier", 0),
                            seconds()});
        };
        jbx_ui_set_clock(test_clock);
        g_now_ns = 1000000000;
        jbx_ui_reset_input_state();
        g_block_calls.clear();
    }
    void TearDown() override {
        jbx_ui_reset_input_state();
        jbx::ui::jbx_ui_clear_stacks();
        jbx_ui_release_input_capture();
        jbx_ui_set_clock(nullptr);
        prism::rmlui::attach_context(nullptr);
        Rml::Shutdown();
        PadTest::TearDown();
    }
    static double seconds() { return double(g_now_ns) / 1e9 - 1; }
    static void at(double s) { g_now_ns = uint64_t((s + 1) * 1e9 + 0.5); }
    // Ticks every millisecond from now to the time given.
    static void run_until(double s) {
        while (seconds() < s - 1e-9) {
            g_now_ns += 1000000;
            jbx_ui_tick_key_repeat();
        }
    }
    static void button(const VirtualPad& pad, int b, bool down) {
        SDL3_Event e{};
        e.type = down ? SDL3_EVENT_GAMEPAD_BUTTON_DOWN : SDL3_EVENT_GAMEPAD_BUTTON_UP;
        e.gbutton.which = uint32_t(pad.instance_id);
        e.gbutton.button = uint8_t(b);
        e.gbutton.down = down;
        translate_sdl_event_for_ui(&e);
    }
    static void axis(const VirtualPad& pad, int a, int16_t value) {
        SDL3_Event e{};
        e.type = SDL3_EVENT_GAMEPAD_AXIS_MOTION;
        e.gaxis.which = uint32_t(pad.instance_id);
        e.gaxis.axis = uint8_t(a);
        e.gaxis.value = value;
        translate_sdl_event_for_ui(&e);
    }
    static void finger(uint32_t type, uint64_t id, float x, float y) {
        SDL3_Event e{};
        e.type = type;
        e.tfinger.fingerID = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        translate_sdl_event_for_ui(&e);
    }
    // A pad on port 0 whose right shoulder is R and START its own button.
    void add_r_shoulder_pad(VirtualPad& pad, int port) {
        ASSERT_GE(add(pad, port ? "Second" : "Pad"), 0);
        ASSERT_EQ(pad_controller_index(port) >= 0, true);
        ButtonMapping map[PAD_MAPPED_BUTTONS] = {
            {0, PAD_BUTTON_A, 0},       {1, PAD_BUTTON_B, 0},       {2, PAD_BUTTON_X, 0},
            {3, PAD_BUTTON_Y, 0},       {6, PAD_BUTTON_START, 0},   {-1, PAD_TRIGGER_Z, 0},
            {9, PAD_TRIGGER_L, 0},      {10, PAD_TRIGGER_R, 0},     {11, PAD_BUTTON_UP, 0},
            {12, PAD_BUTTON_DOWN, 0},   {13, PAD_BUTTON_LEFT, 0},   {14, PAD_BUTTON_RIGHT, 0},
        };
        pad_set_button_mappings(port, map);
    }
    struct Key {
        bool down;
        int key;
        double at;
    };
    std::vector<Key> downs(int key) const {
        std::vector<Key> out;
        for (const Key& k : keys)
            if (k.down && k.key == key)
                out.push_back(k);
        return out;
    }
    int count(bool down, int key) const {
        int n = 0;
        for (const Key& k : keys)
            n += k.down == down && k.key == key;
        return n;
    }

    Rml::HeadlessSystemInterface system;
    rmltest::MemoryFiles files;
    Rml::NullRenderInterface render;
    Rml::Context* context = nullptr;
    std::vector<std::string> log;
    rmltest::Recorder recorder{log};
    std::vector<Key> keys;
};

TEST_F(UiInputBridge, AHeldDpadRepeatsLikeAHeldKey) {
    use_config_dir();
    VirtualPad pad;
    ASSERT_GE(add(pad), 0);
    pad_clear_port(0); // the pad serves no port: the fixed table
    button(pad, SDL_GAMEPAD_BUTTON_DPAD_DOWN, true);
    run_until(2);
    const std::vector<Key> d = downs(Rml::Input::KI_DOWN);
    ASSERT_GE(d.size(), 10u);
    EXPECT_NEAR(d[0].at, 0, 1e-9);
    EXPECT_NEAR(d[1].at, 0.32, 1.5e-3);
    double previous = 1;
    for (size_t i = 2; i < d.size(); ++i) {
        const double interval = d[i].at - d[i - 1].at;
        EXPECT_LE(interval, previous + 1.5e-3) << i;
        previous = interval;
    }
    EXPECT_NEAR(d.back().at - d[d.size() - 2].at, 0.045, 1.5e-3);
    EXPECT_NEAR(d[2].at - d[1].at, 0.12 - 0.075 * 0.32, 1.5e-3);
    button(pad, SDL_GAMEPAD_BUTTON_DPAD_DOWN, false);
    run_until(3);
    EXPECT_EQ(count(false, Rml::Input::KI_DOWN), 1);
    EXPECT_EQ(downs(Rml::Input::KI_DOWN).size(), d.size());
}

TEST_F(UiInputBridge, TheRTriggerWaitsBeforePageDown) {
    VirtualPad pad;
    add_r_shoulder_pad(pad, 0);
    button(pad, SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER, true);
    run_until(0.119);
    EXPECT_TRUE(keys.empty());
    run_until(0.12);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].key, Rml::Input::KI_NEXT);
    EXPECT_NEAR(keys[0].at, 0.12, 1e-6);
    button(pad, SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER, false);
    EXPECT_EQ(count(false, Rml::Input::KI_NEXT), 1);

    keys.clear();
    button(pad, SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER, true);
    run_until(0.2);
    button(pad, SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER, false);
    run_until(1);
    EXPECT_TRUE(keys.empty()) << "released within the hold-back: nothing at all";
}

TEST_F(UiInputBridge, StartThenROpensTheMenuOnce) {
    VirtualPad first, second;
    add_r_shoulder_pad(first, 0);
    add_r_shoulder_pad(second, 1);
    button(second, SDL_GAMEPAD_BUTTON_START, true);
    run_until(0.05);
    button(second, SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER, true);
    run_until(2);
    EXPECT_EQ(count(true, Rml::Input::KI_F1), 1);
    EXPECT_EQ(count(true, Rml::Input::KI_NEXT), 0);
    button(second, SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER, false);
    button(second, SDL_GAMEPAD_BUTTON_START, false);
    EXPECT_EQ(count(false, Rml::Input::KI_F1), 1);
    EXPECT_EQ(count(false, Rml::Input::KI_NEXT), 0);
}

TEST_F(UiInputBridge, AnUnassignedTriggerFiresAtHalfAndRearmsBelowTheRest) {
    use_config_dir();
    VirtualPad pad;
    ASSERT_GE(add(pad), 0);
    pad_clear_port(0);
    const int rt = SDL_GAMEPAD_AXIS_RIGHT_TRIGGER;
    axis(pad, rt, 16383);
    EXPECT_TRUE(keys.empty());
    axis(pad, rt, 16384);
    EXPECT_EQ(count(true, Rml::Input::KI_NEXT), 1);
    axis(pad, rt, 12001);
    axis(pad, rt, 32767);
    EXPECT_EQ(count(true, Rml::Input::KI_NEXT), 1);
    axis(pad, rt, 12000);
    EXPECT_EQ(count(false, Rml::Input::KI_NEXT), 1);
    axis(pad, rt, 16384);
    EXPECT_EQ(count(true, Rml::Input::KI_NEXT), 2);
}

TEST_F(UiInputBridge, NumbersOutsideSdlsRangesAreIgnored) {
    use_config_dir();
    VirtualPad pad;
    ASSERT_GE(add(pad), 0);
    pad_clear_port(0);
    for (int b : {26, 27, 200, 255})
        button(pad, b, true);
    for (int a : {6, 7, 255})
        axis(pad, a, 32767);
    run_until(1);
    EXPECT_TRUE(keys.empty());
}

TEST_F(UiInputBridge, AThreeFingerTapIsTheMenuKey) {
    context->SetDensityIndependentPixelRatio(2); // 24 pixels of play
    struct Case {
        const char* what;
        std::vector<double> downs; // finger i lands at downs[i]
        double last_up;
        float moved; // finger 0 moves this far in context pixels
        int fourth;  // a fourth finger lands
        bool menu;
    };
    const Case cases[] = {
        {"a tap", {0, 0.05, 0.17}, 0.54, 20, 0, true},
        {"a finger moved too far", {0, 0.05, 0.1}, 0.3, 25, 0, false},
        {"a late third finger", {0, 0.05, 0.19}, 0.3, 0, 0, false},
        {"a slow release", {0, 0.05, 0.1}, 0.56, 0, 0, false},
        {"a fourth finger", {0, 0.05, 0.1}, 0.3, 0, 1, false},
    };
    for (const Case& c : cases) {
        keys.clear();
        for (size_t i = 0; i < c.downs.size(); ++i) {
            at(c.downs[i]);
            finger(SDL3_EVENT_FINGER_DOWN, 10 + i, 0.5f, 0.5f);
        }
        if (c.fourth)
            finger(SDL3_EVENT_FINGER_DOWN, 20, 0.1f, 0.1f);
        finger(SDL3_EVENT_FINGER_MOTION, 10, 0.5f + c.moved / 640, 0.5f);
        at(c.last_up);
        if (c.fourth)
            finger(SDL3_EVENT_FINGER_UP, 20, 0.1f, 0.1f);
        for (size_t i = 0; i < c.downs.size(); ++i)
            finger(SDL3_EVENT_FINGER_UP, 10 + i, i == 0 ? 0.5f + c.moved / 640 : 0.5f, 0.5f);
        EXPECT_EQ(count(true, Rml::Input::KI_F1), c.menu ? 1 : 0) << c.what;
        EXPECT_EQ(count(false, Rml::Input::KI_F1), c.menu ? 1 : 0) << c.what;
    }
}

TEST_F(UiInputBridge, TheDefaultTouchLayoutFormatsAndParsesBack) {
    jbx_launcher_config defaults{};
    launcher_config_defaults(&defaults);
    char text[JBX_TOUCH_LAYOUT_TEXT_BYTES];
    format_touch_layout(&defaults.touch, text);
    std::string expected = "1;2047;";
    for (int i = 0; i < JBX_TOUCH_BUTTONS; ++i)
        expected += "-1,-1;";
    EXPECT_EQ(text, expected);
    jbx_touch_layout back{};
    ASSERT_TRUE(parse_touch_layout(text, &back));
    EXPECT_EQ(back.mask, defaults.touch.mask);
    const std::string wide = "1;2048;" + expected.substr(7);
    EXPECT_FALSE(parse_touch_layout(wide.c_str(), &back));
    EXPECT_EQ(back.mask, 2047u);
}

TEST_F(UiInputBridge, TheControllerLayerHearsOnlyChanges) {
    jbx_ui_sync_input_capture();
    EXPECT_TRUE(g_block_calls.empty());
    set_window_shown(true);
    jbx_ui_sync_input_capture();
    jbx_ui_sync_input_capture();
    VirtualPad pad;
    ASSERT_GE(add(pad), 0);
    button(pad, SDL_GAMEPAD_BUTTON_SOUTH, true); // syncs after the event
    set_window_shown(false);
    jbx_ui_sync_input_capture();
    jbx_ui_release_input_capture();
    set_window_shown(true);
    jbx_ui_sync_input_capture();
    jbx_ui_release_input_capture();
    jbx_ui_release_input_capture();
    EXPECT_EQ(g_block_calls, (std::vector<bool>{true, false, true, false}));
}

TEST_F(UiInputBridge, ControllerChangesAreAnnouncedOnTheRoot) {
    std::vector<std::string> heard;
    rmltest::Recorder announcements(log);
    announcements.on_event = [&heard](Rml::Event& e) {
        heard.push_back(e.GetParameter<Rml::String>("type", "") + " " +
                        std::to_string(e.GetParameter<int>("which", -1)));
    };
    context->GetRootElement()->AddEventListener("controllerchange", &announcements);
    for (uint32_t type : {SDL3_EVENT_GAMEPAD_ADDED, SDL3_EVENT_GAMEPAD_REMAPPED,
                          SDL3_EVENT_GAMEPAD_REMOVED}) {
        SDL3_Event e{};
        e.type = type;
        e.gdevice.which = 7;
        translate_sdl_event_for_ui(&e);
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"added 7", "remapped 7", "removed 7"}));
    // The listener ends with this test; the root lives on to the fixture's shutdown.
    context->GetRootElement()->RemoveEventListener("controllerchange", &announcements);
}

} // namespace
