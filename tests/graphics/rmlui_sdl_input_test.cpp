// SDL events of the game window as engine input: keys, text, mouse, wheel, modifiers.
#include "graphics/rmlui/sdl_input.h"
#include "tests/rml/rml_fixture.h"

#include <SDL2/SDL.h>

#include <set>

namespace {

class RmlUiSdlInput : public rmltest::RmlTest {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
    }
    void SetUp() override {
        RmlTest::SetUp();
        window = SDL_CreateWindow("t", 0, 0, 640, 480, 0);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        doc = Load("<div id='box' tabindex='0'></div>",
                   "div { display: block; width: 640px; height: 480px; }");
        box = doc->GetElementById("box");
        ASSERT_TRUE(box->Focus());
        context->Update();
        for (const char* type : {"keydown", "textinput", "mousemove", "mousedown", "mousescroll"})
            box->AddEventListener(type, &heard);
        heard.on_event = [this](Rml::Event& e) {
            events.push_back({e.GetType(), e.GetParameters()});
            if (stop.count(e.GetType()))
                e.StopPropagation();
        };
    }
    void TearDown() override {
        jbx_sdl3_override_pixel_density(0);
        SDL_SetModState(KMOD_NONE);
        SDL_DestroyWindow(window);
        RmlTest::TearDown();
    }
    bool send(const SDL3_Event& e) { return sdl_input_event_to_rml(context, window, e); }
    // The mouse over the box.
    void hover() {
        SDL3_Event move = event(SDL3_EVENT_MOUSE_MOTION);
        move.motion.x = move.motion.y = 10;
        send(move);
    }
    static SDL3_Event event(uint32_t type) {
        SDL3_Event e{};
        e.type = type;
        return e;
    }
    // What a listener heard: the parameters outlive the dispatch.
    struct Heard {
        std::string type;
        Rml::Dictionary parameters;
        template <typename T> T GetParameter(const std::string& key, const T& fallback) const {
            return Rml::Get(parameters, key, fallback);
        }
    };
    const Heard* last(const std::string& type) const {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->type == type)
                return &*it;
        return nullptr;
    }

    SDL_Window* window = nullptr;
    Rml::ElementDocument* doc = nullptr;
    Rml::Element* box = nullptr;
    std::vector<std::string> log;
    rmltest::Recorder heard{log};
    std::vector<Heard> events;
    std::set<std::string> stop;
};

TEST_F(RmlUiSdlInput, ReturnSendsTheKeyAndALineFeedAndIsConsumedWhenEitherWas) {
    struct Case {
        std::set<std::string> stopped;
        bool propagates;
    };
    const Case cases[] = {{{}, true}, {{"keydown"}, false}, {{"textinput"}, false},
                          {{"keydown", "textinput"}, false}};
    for (uint32_t key : {13u, 0x40000058u}) {
        for (const Case& c : cases) {
            stop = c.stopped;
            events.clear();
            SDL3_Event e = event(SDL3_EVENT_KEY_DOWN);
            e.key.key = key;
            EXPECT_EQ(send(e), c.propagates) << key << " " << c.stopped.size();
            ASSERT_EQ(events.size(), 2u);
            EXPECT_EQ(events[0].GetParameter<int>("key_identifier", 0),
                      key == 13 ? Rml::Input::KI_RETURN : Rml::Input::KI_NUMPADENTER);
            EXPECT_EQ(events[1].GetParameter<Rml::String>("text", ""), "\n");
        }
    }
}

TEST_F(RmlUiSdlInput, MouseMotionScalesByPixelDensityAndTruncates) {
    jbx_sdl3_override_pixel_density(2);
    SDL3_Event e = event(SDL3_EVENT_MOUSE_MOTION);
    e.motion.x = 10.6f;
    e.motion.y = 4.9f;
    send(e);
    ASSERT_NE(last("mousemove"), nullptr);
    EXPECT_EQ(last("mousemove")->GetParameter<int>("mouse_x", -1), 21);
    EXPECT_EQ(last("mousemove")->GetParameter<int>("mouse_y", -1), 9);
}

TEST_F(RmlUiSdlInput, WheelAwayFromTheUserScrollsUp) {
    hover();
    SDL3_Event e = event(SDL3_EVENT_MOUSE_WHEEL);
    e.wheel.y = 1;
    send(e);
    ASSERT_NE(last("mousescroll"), nullptr);
    EXPECT_EQ(last("mousescroll")->GetParameter<float>("wheel_delta_y", 0), -1.0f);
}

TEST_F(RmlUiSdlInput, MouseButtonsAndTheirEvents) {
    const std::pair<int, int> cases[] = {{1, 0}, {3, 1}, {2, 2}, {4, 3}, {0, 3}};
    for (auto [sdl, rml] : cases)
        EXPECT_EQ(sdl_mouse_button_to_rml(sdl), rml) << sdl;
    hover();
    SDL3_Event e = event(SDL3_EVENT_MOUSE_BUTTON_DOWN);
    e.button.button = 3;
    send(e);
    ASSERT_NE(last("mousedown"), nullptr);
    EXPECT_EQ(last("mousedown")->GetParameter<int>("button", -1), 1);
}

TEST_F(RmlUiSdlInput, ModifiersFromSdlsState) {
    const std::pair<int, int> cases[] = {{KMOD_CAPS, Rml::Input::KM_CAPSLOCK},
                                         {KMOD_LCTRL | KMOD_RSHIFT, 3},
                                         {KMOD_RALT | KMOD_NUM, 4 | 32},
                                         {KMOD_LGUI | KMOD_SCROLL, 0}};
    for (auto [sdl, rml] : cases) {
        SDL_SetModState(SDL_Keymod(sdl));
        EXPECT_EQ(sdl_modifiers_to_rml(), rml) << sdl;
    }
}

TEST_F(RmlUiSdlInput, KeyTable) {
    using namespace Rml::Input;
    const std::pair<uint32_t, int> cases[] = {
        {39, KI_UNKNOWN},         {34, KI_OEM_7},           {'a', KI_A},
        {'z', KI_Z},              {'0', KI_0},              {127, KI_DELETE},
        {0x4000003A, KI_F1},      {0x40000045, KI_F12},     {0x4000006A, KI_F15},
        {0x40000062, KI_NUMPAD0}, {0x40000061, KI_NUMPAD9}, {0x4000004E, KI_NEXT},
        {0x400000E7, KI_RMETA},   {0x40000046, KI_UNKNOWN}, {0x4000009C, KI_CLEAR},
    };
    for (auto [sdl, rml] : cases)
        EXPECT_EQ(sdl_key_to_rml(sdl), rml) << std::hex << sdl;
}

TEST_F(RmlUiSdlInput, TextInputArrivesAsValidUtf8) {
    SDL3_Event e = event(SDL3_EVENT_TEXT_INPUT);
    e.text.text = "a\xff" "b";
    send(e);
    ASSERT_NE(last("textinput"), nullptr);
    EXPECT_EQ(last("textinput")->GetParameter<Rml::String>("text", ""), "a\xEF\xBF\xBD" "b");
}

} // namespace
