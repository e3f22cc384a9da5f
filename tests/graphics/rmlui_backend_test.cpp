// The layer's UI context in a real window: its size, the pointer and fingers mapped onto
// the picture area, the UI scale, the backdrop test, and the UI drawn over the game
// picture on both CPU adapters.
#include "graphics/frame/render_worker.h"
#include "graphics/gx_back/draw_state.h"
#include "graphics/rmlui/rmlui.h"
#include "graphics/rmlui/rmlui_module.h"
#include "graphics/sdl3_adapter/sdl3_input.h"
#include "graphics/sdl3_adapter/sdl3_ui.h"
#include "graphics/window/window.h"
#include "tests/graphics/layer_fixture.h"
#include "tests/graphics/screenshot.h"
#include "ui/rml/rml.h"

#include <SDL2/SDL.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

namespace fs = std::filesystem;

namespace {

constexpr char kTitle[] = "RmlUiBackend";

// A shown document of `body` styled by `sheet`, through a sheet file the layer's file
// interface reads (the engine takes style sheets only from links).
Rml::ElementDocument* show_document(Rml::Context* context, const std::string& name,
                                    const std::string& sheet, const std::string& body) {
    const fs::path dir = fs::path(JBX_BINARY_DIR) / "testwork" / "rmlui";
    fs::create_directories(dir);
    const fs::path path = dir / (name + ".rcss");
    std::ofstream(path) << sheet;
    Rml::ElementDocument* doc = context->LoadDocumentFromMemory(
        "<rml><head><link type='text/rcss' href='" + path.string() + "'/></head><body id='body'>" +
        body + "</body></rml>");
    if (doc)
        doc->Show(Rml::ModalFlag::None, Rml::FocusFlag::None);
    return doc;
}

// What listeners heard, by event type, with the parameters that outlive the dispatch.
struct Heard {
    std::string type;
    std::string element; // the target's id
    Rml::Dictionary parameters;
    template <typename T> T get(const std::string& key, const T& fallback) const {
        return Rml::Get(parameters, key, fallback);
    }
};

class Listener : public Rml::EventListener {
public:
    explicit Listener(std::vector<Heard>& heard) : heard_(heard) {}
    void ProcessEvent(Rml::Event& e) override {
        heard_.push_back({e.GetType(), e.GetTargetElement()->GetId(), e.GetParameters()});
    }

private:
    std::vector<Heard>& heard_;
};

class RmlUiBackend : public jbx_test::LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        start(jbx_test::CpuAdapter::OpenGLES, true, window_config(kTitle, nullptr, 1280, 960));
        context = prism::rmlui::get_context();
        ASSERT_NE(context, nullptr);
    }
    void TearDown() override {
        jbx_sdl3_override_mouse_position(false, 0, 0);
        prism::rmlui::set_ui_scale(0);
        LayerTest::TearDown();
    }
    // A document filling the context with one box; listeners on both.
    void load(const std::string& extra_style = "") {
        doc = show_document(context, "events",
                            "body { width: 100%; height: 100%; } #box { display: block; "
                            "position: absolute; left: 100px; top: 50px; width: 200px; "
                            "height: 100px; }" + extra_style,
                            "<div id='box'/>");
        ASSERT_NE(doc, nullptr);
        for (const char* type : {"mousedown", "mouseup", "mousemove", "mouseout", "mousescroll",
                                 "touchstart", "touchmove", "touchend", "touchcancel"}) {
            doc->AddEventListener(type, &listener);
        }
        context->Update();
    }
    static SDL3_Event mouse(uint32_t type, float x, float y, uint8_t button = 1) {
        SDL3_Event e{};
        e.type = type;
        if (type == SDL3_EVENT_MOUSE_MOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = button;
        }
        return e;
    }
    static SDL3_Event finger(uint32_t type, uint64_t id, float x, float y) {
        SDL3_Event e{};
        e.type = type;
        e.tfinger.fingerID = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    int count(const std::string& type) const {
        int n = 0;
        for (const Heard& h : heard)
            n += h.type == type;
        return n;
    }
    const Heard* last(const std::string& type) const {
        for (auto it = heard.rbegin(); it != heard.rend(); ++it)
            if (it->type == type)
                return &*it;
        return nullptr;
    }

    Rml::Context* context = nullptr;
    Rml::ElementDocument* doc = nullptr;
    std::vector<Heard> heard;
    Listener listener{heard};
};

TEST_F(RmlUiBackend, TheUiSizeIsNeverZero) {
    struct Case {
        int32_t native_w, native_h, fb_w, fb_h;
        int32_t w, h;
    };
    const Case cases[] = {
        {1280, 960, 1280, 960, 1280, 960}, {1920, 1080, 1280, 960, 1440, 1080},
        {1280, 1, 640, 480, 1, 1},         {0, 0, 640, 480, 1, 1},
        {1280, 960, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        prism_window_size s{};
        s.native_fb_width = c.native_w;
        s.native_fb_height = c.native_h;
        s.fb_width = c.fb_w;
        s.fb_height = c.fb_h;
        EXPECT_EQ(prism::rmlui::ui_size(s), Rml::Vector2i(c.w, c.h)) << c.native_w << "x" << c.native_h;
    }
    EXPECT_EQ(context->GetDimensions(), Rml::Vector2i(1280, 960));
}

TEST_F(RmlUiBackend, AClickInTheBarsLeavesAndItsReleaseIsNotDelivered) {
    load();
    // A wide context: the picture area is 1280 x 480 from y 240, bars above and below.
    context->SetDimensions(Rml::Vector2i(640, 240));
    context->Update();
    prism::rmlui::handle_event(mouse(SDL3_EVENT_MOUSE_MOTION, 300, 240 + 120));
    ASSERT_NE(context->GetHoverElement(), nullptr);
    ASSERT_EQ(context->GetHoverElement()->GetId(), "box") << "(150, 60) in the context";
    prism::rmlui::handle_event(mouse(SDL3_EVENT_MOUSE_BUTTON_DOWN, 300, 100));
    EXPECT_EQ(count("mousedown"), 0);
    EXPECT_EQ(context->GetHoverElement(), nullptr);
    EXPECT_EQ(prism::rmlui::held_buttons(), 0u);
    prism::rmlui::handle_event(mouse(SDL3_EVENT_MOUSE_BUTTON_UP, 300, 360));
    EXPECT_EQ(count("mouseup"), 0);
}

TEST_F(RmlUiBackend, TheCaptureEndsWithTheLastHeldButton) {
    load();
    prism::rmlui::handle_event(mouse(SDL3_EVENT_MOUSE_BUTTON_DOWN, 150, 80, 1));
    prism::rmlui::handle_event(mouse(SDL3_EVENT_MOUSE_BUTTON_DOWN, 150, 80, 3));
    EXPECT_EQ(prism::rmlui::held_buttons(), 0b11u);
    EXPECT_TRUE(jbx_sdl3_mouse_capture_requested(nullptr));
    prism::rmlui::handle_event(mouse(SDL3_EVENT_MOUSE_BUTTON_UP, 150, 80, 1));
    EXPECT_TRUE(jbx_sdl3_mouse_capture_requested(nullptr)) << "the right button still holds it";
    EXPECT_EQ(count("mouseup"), 1);
    prism::rmlui::handle_event(mouse(SDL3_EVENT_MOUSE_BUTTON_UP, 150, 80, 3));
    EXPECT_FALSE(jbx_sdl3_mouse_capture_requested(nullptr));
    EXPECT_EQ(prism::rmlui::held_buttons(), 0u);
    EXPECT_EQ(last("mousedown")->get<int>("button", -1), 1);
}

TEST_F(RmlUiBackend, TheWheelScrollsWhereThePointerIsWithYInverted) {
    load();
    prism::rmlui::handle_event(mouse(SDL3_EVENT_MOUSE_MOTION, 150, 80));
    jbx_sdl3_override_mouse_position(true, 150, 80);
    SDL3_Event wheel{};
    wheel.type = SDL3_EVENT_MOUSE_WHEEL;
    wheel.wheel.y = 1;
    wheel.wheel.x = 0.5f;
    wheel.wheel.mouse_x = 1000; // not where the pointer is
    wheel.wheel.mouse_y = 900;
    prism::rmlui::handle_event(wheel);
    ASSERT_NE(last("mousescroll"), nullptr);
    EXPECT_EQ(last("mousescroll")->element, "box");
    EXPECT_EQ(last("mousescroll")->get<float>("wheel_delta_y", 0), -1.0f);
    EXPECT_EQ(last("mousescroll")->get<float>("wheel_delta_x", 0), 0.5f);
    // The pointer off the picture: the context loses the mouse, nothing scrolls.
    context->SetDimensions(Rml::Vector2i(640, 240));
    jbx_sdl3_override_mouse_position(true, 150, 100);
    wheel.wheel.mouse_x = 150;
    wheel.wheel.mouse_y = 300;
    prism::rmlui::handle_event(wheel);
    EXPECT_EQ(count("mousescroll"), 1);
    EXPECT_EQ(context->GetHoverElement(), nullptr);
}

TEST_F(RmlUiBackend, ASeventeenthFingerWaitsForAFreeSlot) {
    load();
    for (uint64_t f = 1; f <= 16; ++f)
        prism::rmlui::handle_event(finger(SDL3_EVENT_FINGER_DOWN, f, 0.5f, 0.5f));
    EXPECT_EQ(count("touchstart"), 16);
    prism::rmlui::handle_event(finger(SDL3_EVENT_FINGER_DOWN, 17, 0.5f, 0.5f));
    prism::rmlui::handle_event(finger(SDL3_EVENT_FINGER_MOTION, 17, 0.4f, 0.5f));
    EXPECT_EQ(count("touchstart"), 16);
    EXPECT_EQ(count("touchmove"), 0);
    prism::rmlui::handle_event(finger(SDL3_EVENT_FINGER_UP, 3, 0.5f, 0.5f));
    prism::rmlui::handle_event(finger(SDL3_EVENT_FINGER_DOWN, 17, 0.5f, 0.5f));
    EXPECT_EQ(count("touchstart"), 17);
    EXPECT_EQ(prism::rmlui::touch_slot(2).finger_id, 17u);
}

TEST_F(RmlUiBackend, AFingerLeavingThePictureIsToldButNotMoved) {
    load();
    context->SetDimensions(Rml::Vector2i(640, 240)); // bars above y 240 and below y 720
    context->Update();
    prism::rmlui::handle_event(finger(SDL3_EVENT_FINGER_DOWN, 5, 0.25f, 0.375f));
    ASSERT_EQ(count("touchstart"), 1);
    EXPECT_EQ(last("touchstart")->element, "box");
    prism::rmlui::handle_event(finger(SDL3_EVENT_FINGER_MOTION, 5, 0.25f, 0.4f));
    const int moves = count("mousemove");
    prism::rmlui::handle_event(finger(SDL3_EVENT_FINGER_MOTION, 5, 0.25f, 0.1f));
    ASSERT_EQ(count("touchmove"), 2);
    EXPECT_FALSE(last("touchmove")->get<bool>("inside", true));
    EXPECT_EQ(count("mousemove"), moves) << "no engine move outside the picture";
    const float delivered_y = prism::rmlui::touch_slot(0).delivered_position[1];
    EXPECT_FLOAT_EQ(delivered_y, (0.4f * 960 - 240) * 240 / 480);
    prism::rmlui::handle_event(finger(SDL3_EVENT_FINGER_UP, 5, 0.25f, 0.05f));
    ASSERT_NE(last("touchend"), nullptr);
    EXPECT_FALSE(last("touchend")->get<bool>("inside", true));
    EXPECT_FLOAT_EQ(last("touchend")->get<float>("start_y", 0), (0.375f * 960 - 240) * 240 / 480);
    EXPECT_FALSE(prism::rmlui::touch_slot(0).active);
}

TEST_F(RmlUiBackend, TheUiScaleOverridesTheDisplayScaleWithinBounds) {
    const float display = prism::window::get_window_size().scale;
    const uint64_t size = 1280 | uint64_t(960) << 32;
    const std::pair<float, float> cases[] = {{0, display}, {10, 4}, {0.1f, 0.25f}, {2, 2},
                                             {-1, display}, {std::nanf(""), display}};
    for (auto [scale, density] : cases) {
        prism::rmlui::set_ui_scale(scale);
        prism::rmlui::resize(size);
        EXPECT_EQ(context->GetDensityIndependentPixelRatio(), density) << scale;
    }
}

TEST_F(RmlUiBackend, OnlyAVisibleElementWithOpacityShowsTheGamePicture) {
    struct Case {
        const char* style;
        bool backdrop;
    };
    const Case cases[] = {
        {"#box { backdrop-filter: blur(2px); }", true},
        {"#box { backdrop-filter: blur(2px); opacity: 0; }", false},
        {"#body { display: none; } #box { backdrop-filter: blur(2px); }", false},
        {"#box { opacity: 0.5; }", false},
    };
    for (const Case& c : cases) {
        load(c.style);
        Rml::Element* found = prism::rmlui::find_backdrop_element(context->GetRootElement());
        EXPECT_EQ(found != nullptr, c.backdrop) << c.style;
        if (found) {
            EXPECT_EQ(found->GetId(), "box");
        }
        context->UnloadDocument(doc);
        context->Update();
    }
}

TEST_F(RmlUiBackend, AFrameThatDrawsNothingHasNoUi) {
    for (int i = 0; i < 3; ++i) {
        prism_update();
        if (prism_begin_frame()) {
            const prism::rmlui::RenderResult r = prism::rmlui::render(0, 0, 1280, 960);
            EXPECT_EQ(r.bind_group, 0u);
            EXPECT_FALSE(r.overlay);
            prism_end_frame();
        }
    }
}

TEST_F(RmlUiBackend, APassIsLeftOutOnlyOnceItsUnchangedPictureIsOnScreen) {
    load("#box { background-color: #fff; }");
    auto draw = [] {
        if (prism_begin_frame())
            prism_end_frame();
    };
    auto on_screen = [] {
        for (int i = 0; i < 4000; ++i) {
            if (prism_frames_presented())
                return true;
            SDL_Delay(5);
        }
        return false;
    };
    EXPECT_TRUE(prism_ui_picture_changed(false)) << "nothing drawn yet";
    draw();
    ASSERT_TRUE(on_screen());
    EXPECT_FALSE(prism_ui_picture_changed(false));
    EXPECT_FALSE(prism_ui_picture_changed(false));
    EXPECT_TRUE(prism_ui_picture_changed(true)) << "window events or input";
    // A fade's steps, then its end.
    for (const char* opacity : {"0.5", "0.25"}) {
        doc->GetElementById("box")->SetProperty("opacity", opacity);
        EXPECT_TRUE(prism_ui_picture_changed(false)) << opacity;
        draw();
        ASSERT_TRUE(on_screen());
        EXPECT_FALSE(prism_ui_picture_changed(false)) << opacity;
    }
}

// The UI over a cleared game picture, read back from the window.
struct PictureCase {
    jbx_test::CpuAdapter adapter;
    bool letterbox;
};

class RmlUiBackendPictures : public jbx_test::LayerTest,
                             public testing::WithParamInterface<PictureCase> {
protected:
    void show(uint32_t w, uint32_t h, const std::string& body, const std::string& style) {
        const PictureCase& c = GetParam();
        dir = fs::path(JBX_BINARY_DIR) / "testwork" / "rmlui" /
              (std::string(c.adapter == jbx_test::CpuAdapter::Vulkan ? "swiftshader" : "llvmpipe") +
               (c.letterbox ? "-letterbox" : "-full"));
        fs::create_directories(dir);
        paths = dir.string();
        start(c.adapter, true, window_config(kTitle, paths.c_str(), w, h));
        ASSERT_NE(info.window, nullptr);
        if (c.letterbox) {
            prism::window::set_render_scale(2);
            prism::window::set_letterbox(true);
        }
        prism::gx::draw_state.clear_color[0] = 20 / 255.0f;
        prism::gx::draw_state.clear_color[1] = 40 / 255.0f;
        prism::gx::draw_state.clear_color[2] = 60 / 255.0f;
        prism::gx::draw_state.clear_color[3] = 1.0f;
        Rml::Context* context = prism::rmlui::get_context();
        ASSERT_NE(context, nullptr);
        ASSERT_NE(show_document(context, dir.filename().string(),
                                "body { width: 100%; height: 100%; } div { display: block; "
                                "position: absolute; }" + style,
                                body),
                  nullptr);
        for (int i = 0; i < 6; ++i) {
            prism_update();
            if (prism_begin_frame())
                prism_end_frame();
        }
        prism::gfx::render_worker::sync();
        picture = jbx_test::screenshot(getenv("DISPLAY"), dir, kTitle, w, h);
        ASSERT_EQ(picture.width, w) << "no screenshot of the window";
    }
    fs::path dir;
    std::string paths;
    jbx_test::Picture picture;
};

TEST_P(RmlUiBackendPictures, TheUiLiesOverTheGamePicture) {
    if (GetParam().letterbox) {
        show(1920, 1080, "<div id='a'/><div id='b'/>",
             "#a { left: 0; top: 0; width: 10px; height: 10px; background-color: #ffff00; } "
             "#b { right: 0; bottom: 0; width: 10px; height: 10px; background-color: #ffff00; }");
        ASSERT_EQ(picture.width, 1920u);
        EXPECT_EQ(prism::rmlui::get_context()->GetDimensions(), Rml::Vector2i(1440, 1080));
        for (uint32_t y = 0; y < 1080; ++y) {
            for (uint32_t x = 0; x < 1920; ++x) {
                const bool bar = x < 240 || x >= 1680;
                const bool a = x >= 240 && x < 250 && y < 10;
                const bool b = x >= 1670 && x < 1680 && y >= 1070;
                const uint32_t want = bar ? 0x000000 : a || b ? 0xFFFF00 : 0x14283C;
                ASSERT_EQ(picture.rgb_at(x, y), want) << std::hex << "at " << std::dec << x << ", " << y;
            }
        }
        return;
    }
    show(1280, 960, "<div id='a'/><div id='b'/>",
         "#a { left: 100px; top: 100px; width: 200px; height: 100px; background-color: #c86432; } "
         "#b { left: 400px; top: 100px; width: 100px; height: 100px; background-color: #0000ff; "
         "opacity: 0.5; }");
    ASSERT_EQ(picture.width, 1280u);
    for (uint32_t y = 0; y < 960; ++y) {
        for (uint32_t x = 0; x < 1280; ++x) {
            const bool a = x >= 100 && x < 300 && y >= 100 && y < 200;
            const bool b = x >= 400 && x < 500 && y >= 100 && y < 200;
            const uint8_t* p = picture.at(x, y);
            if (b) {
                ASSERT_NEAR(p[0], 10, 1) << x << ", " << y;
                ASSERT_NEAR(p[1], 20, 1) << x << ", " << y;
                ASSERT_NEAR(p[2], 158, 1) << x << ", " << y;
                continue;
            }
            ASSERT_EQ(picture.rgb_at(x, y), a ? 0xC86432u : 0x14283Cu)
                << std::hex << "at " << std::dec << x << ", " << y;
        }
    }
}

std::string picture_name(const testing::TestParamInfo<PictureCase>& info) {
    return std::string(jbx_test::cpu_adapter_short_name(info.param.adapter)) +
           (info.param.letterbox ? "_letterbox" : "_full");
}

INSTANTIATE_TEST_SUITE_P(RmlUiBackend, RmlUiBackendPictures,
                         testing::Values(PictureCase{jbx_test::CpuAdapter::Vulkan, false},
                                         PictureCase{jbx_test::CpuAdapter::Vulkan, true},
                                         PictureCase{jbx_test::CpuAdapter::OpenGLES, false},
                                         PictureCase{jbx_test::CpuAdapter::OpenGLES, true}),
                         picture_name);

} // namespace
