// The in-game overlay on the real layer with test clocks: the toast life cycle, the
// stat panels and the frame-rate counter, the controller warning, the menu hint and
// navigation commands.
#include "tests/ui/ui_fixture.h"

#include "devices/input/controller.h"
#include "features/stats/stats.h"
#include "graphics/log.h"
#include "graphics/sdl3_adapter/sdl3_input.h"
#include "runtime/config/display_choice.h"
#include "runtime/config/launcher_config.h"
#include "tests/devices/virtual_pad.h"
#include "ui/rml/element_paint.h"
#include "ui/screens/overlay.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

namespace {

using jbx::ui::jbx_ui_overlay_stack;
using jbx::ui::jbx_ui_post_toast;
using jbx::ui::jbx_ui_toast_queue;
using uitest::UiTest;

int64_t g_steady, g_counter, g_frequency = 1'000'000'000;
const jbx::ui::OverlayClocks kTestClocks = {[] { return g_steady; }, [] { return g_counter; },
                                            [] { return g_frequency; }};

// The texts of an element's children, "<tag>" for one without text.
std::vector<std::string> children(Rml::Element* e) {
    std::vector<std::string> out;
    for (Rml::Element* c = e ? e->GetFirstChild() : nullptr; c; c = c->GetNextSibling())
        out.push_back(c->GetNumChildren() ? c->GetInnerRML() : "<" + c->GetTagName() + ">");
    return out;
}

class Overlay : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        g_steady = g_counter = 0;
        g_frequency = 1'000'000'000;
        jbx::ui::overlay_use_clocks(&kTestClocks);
        jbx_stat_overlay_enable(1);
        saved = *launcher_config();
        ASSERT_EQ(jbx_ui_overlay_stack().size(), 1u);
        overlay = dynamic_cast<jbx::ui::Overlay*>(jbx_ui_overlay_stack()[0].get());
        ASSERT_NE(overlay, nullptr);
    }
    void TearDown() override {
        *launcher_config() = saved;
        jbx::ui::overlay_use_clocks(nullptr);
        UiTest::TearDown();
    }
    // Frames on the engine's own clock until the closing transitions have run.
    static bool frame_until(const std::function<bool()>& done) {
        for (int i = 0; i < 300 && !done(); ++i) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }
    static float progress(Rml::Element* toast) {
        Rml::ElementList bars;
        toast->GetElementsByTagName(bars, "progress");
        return bars.empty() ? -1.f : bars[0]->GetAttribute("value", -1.f);
    }
    jbx::ui::Overlay* overlay = nullptr;
    jbx_launcher_config saved{};
};

TEST_F(Overlay, AToastRunsDownOverItsDurationAndTheNextFollows) {
    jbx_ui_post_toast({"", "First", "one", 4'000'000'000});
    frame();
    ASSERT_NE(overlay->toast(), nullptr);
    EXPECT_FLOAT_EQ(progress(overlay->toast()), 1.f);
    g_steady = 1'000'000'000;
    frame();
    EXPECT_FLOAT_EQ(progress(overlay->toast()), 0.75f);
    EXPECT_TRUE(overlay->toast()->HasAttribute("open"));
    jbx_ui_post_toast({"", "Second", "two", 4'000'000'000});
    frame_until([] { return false; }); // the opening fade ends; the toast stays
    ASSERT_NE(overlay->toast(), nullptr);
    g_steady = 4'000'000'000;
    frame();
    ASSERT_NE(overlay->toast(), nullptr);
    EXPECT_FALSE(overlay->toast()->HasAttribute("open"));
    EXPECT_FLOAT_EQ(progress(overlay->toast()), 0.f);
    ASSERT_TRUE(frame_until([&] { return overlay->toast() && overlay->toast()->GetInnerRML().find("Second") != std::string::npos; }));
    EXPECT_EQ(jbx_ui_toast_queue().size(), 1u);
    EXPECT_EQ(children(overlay->toast()->GetFirstChild()), std::vector<std::string>{"Second"});
}

TEST_F(Overlay, AToastOfNoDurationGoesWithoutOpening) {
    jbx_ui_post_toast({"", "Zero", "", 0});
    jbx_ui_post_toast({"", "Next", "", jbx::ui::kToastDurationNs});
    frame();
    ASSERT_NE(overlay->toast(), nullptr);
    EXPECT_FALSE(overlay->toast()->HasAttribute("open"));
    frame();
    EXPECT_EQ(overlay->toast(), nullptr);
    EXPECT_EQ(jbx_ui_toast_queue().size(), 1u);
    frame();
    ASSERT_NE(overlay->toast(), nullptr);
    EXPECT_EQ(children(overlay->toast()->GetFirstChild()), std::vector<std::string>{"Next"});
}

TEST_F(Overlay, AToastWithoutAClosingTransitionStillCloses) {
    jbx_ui_post_toast({"", "Still", "", 1'000'000'000});
    jbx_ui_post_toast({"", "After", "", 1'000'000'000});
    frame();
    ASSERT_NE(overlay->toast(), nullptr);
    overlay->toast()->SetProperty("transition", "none");
    frame();
    g_steady = 1'000'000'000;
    frame();
    EXPECT_EQ(overlay->toast(), nullptr) << "removed at once, so the queue moves on";
    frame();
    ASSERT_NE(overlay->toast(), nullptr);
    EXPECT_EQ(children(overlay->toast()->GetFirstChild()), std::vector<std::string>{"After"});
}

TEST_F(Overlay, ItDrawsAboveADocumentPushedAfterItAndAClickOverAToastPassesThrough) {
    jbx::ui::Document* below = push_document("<div id='under' style='position: absolute; left: 0; "
                                             "top: 0; width: 1280px; height: 960px;'/>");
    jbx_ui_post_toast({"", "Over", "the document", 4'000'000'000});
    ASSERT_TRUE(
        frame_until([&] { return overlay->toast() && overlay->toast()->HasAttribute("open"); }));
    std::vector<Rml::ElementDocument*> order;
    for (int i = 0; i < context()->GetNumDocuments(); ++i)
        order.push_back(context()->GetDocument(i));
    const std::vector<Rml::ElementDocument*> stack = Rml::Paint::StackOrder(order);
    ASSERT_FALSE(stack.empty());
    EXPECT_EQ(stack.back(), overlay->document()) << "drawn last, over the later document";
    EXPECT_LT(std::find(order.begin(), order.end(), overlay->document()),
              std::find(order.begin(), order.end(), below->document()))
        << "and pushed before it";
    Rml::Element* under = below->document()->GetElementById("under");
    int clicks = 0;
    below->add_listener(under, Rml::EventId::Click, [&](Rml::Event&) { ++clicks; });
    click(overlay->toast());
    EXPECT_EQ(context()->GetHoverElement(), under);
    EXPECT_EQ(clicks, 1) << "the toast takes no pointer";
}

TEST_F(Overlay, AMarkupTitleSitsInTheHeadingAndAPlainOneInASpan) {
    const struct {
        const char* kind;
        const char* title;
        std::vector<std::string> heading;
    } cases[] = {
        {"", "<row>Pad</row>", {"Pad"}},
        {"", "Plain", {"Plain"}},
        {"controller", "Pad", {"Pad", "<icon>"}},
    };
    for (const auto& c : cases) {
        jbx_ui_toast_queue().clear();
        jbx_ui_post_toast({c.kind, c.title, "<b>t</b>", 0});
        frame();
        ASSERT_NE(overlay->toast(), nullptr);
        Rml::Element* heading = overlay->toast()->GetFirstChild();
        EXPECT_EQ(children(heading), c.heading) << c.title;
        EXPECT_EQ(heading->GetFirstChild()->GetTagName(), c.title[0] == '<' ? "row" : "span");
        EXPECT_EQ(overlay->toast()->IsClassSet("controller"), *c.kind != '\0');
        EXPECT_EQ(heading->GetNextSibling()->GetFirstChild()->GetTagName(), "b");
        frame();
        EXPECT_EQ(overlay->toast(), nullptr);
    }
}

TEST_F(Overlay, TheUnitPanelTakesTheCounterAndPanelsKeepTheirOrder) {
    launcher_config()->show_fps = 1;
    launcher_config()->fps_corner = 3;
    frame();
    EXPECT_TRUE(overlay->fps()->HasAttribute("open"));
    EXPECT_EQ(overlay->fps()->GetAttribute<std::string>("corner", ""), "br");
    jbx_stat_panel_set(1, 1);
    frame();
    EXPECT_FALSE(overlay->fps()->HasAttribute("open"));
    EXPECT_EQ(overlay->statstack()->GetAttribute<std::string>("hud", ""), "br");
    EXPECT_TRUE(overlay->panel(1)->HasAttribute("open"));
    EXPECT_TRUE(overlay->panel(1)->HasChildNodes()) << "its text rendered";
    jbx_stat_panel_set(1, 0);
    frame();
    EXPECT_TRUE(overlay->fps()->HasAttribute("open"));
    EXPECT_FALSE(overlay->statstack()->HasAttribute("hud"));
    EXPECT_FALSE(overlay->panel(1)->HasAttribute("open"));
    EXPECT_FALSE(overlay->panel(1)->HasChildNodes());

    jbx_stat_panel_set(5, 1);
    frame();
    jbx_stat_panel_set(3, 1);
    frame();
    std::vector<std::string> panes;
    for (Rml::Element* c = overlay->statstack()->GetFirstChild(); c; c = c->GetNextSibling())
        panes.push_back(c->GetAttribute<std::string>("pane", ""));
    EXPECT_EQ(panes, (std::vector<std::string>{"scenerendering", "gpu"}));
    ASSERT_NE(overlay->panel(3), nullptr);
    EXPECT_EQ(overlay->panel(3)->GetFirstChild()->GetInnerRML(),
              "Scene Rendering [STATGROUP_SceneRendering]");
    jbx_stat_panel_set(5, 0);
    frame();
    EXPECT_EQ(overlay->panel(5), nullptr);
    EXPECT_EQ(overlay->statstack()->GetNumChildren(), 1);
}

TEST_F(Overlay, TheCounterShowsTheSampledRateWithTheDisplay) {
    jbx::ui::FpsSampler sampler;
    double fps = -1;
    for (int64_t t = 0; t <= 1000; t += 10)
        fps = sampler.sample(t, 1000);
    EXPECT_DOUBLE_EQ(fps, 100);
    EXPECT_EQ(sampler.count(), 100u);
    EXPECT_DOUBLE_EQ(sampler.sample(2500, 1000), 1000.0 / 1500) << "older samples go";
    EXPECT_EQ(jbx::ui::FpsSampler().sample(5, 0), 0);
    display_status_record status{};
    status.refresh_hz = 60;
    snprintf(status.present_mode, sizeof status.present_mode, "FIFO");
    char text[64];
    jbx::ui::fps_text(fps, &status, text, sizeof text);
    EXPECT_STREQ(text, "100 / 60 Hz FIFO");
    jbx::ui::fps_text(59.6, nullptr, text, sizeof text);
    EXPECT_STREQ(text, "60 FPS");

    // The overlay on a 60 Hz display with present sync on.
    static display_seam seam = *display_seam_default();
    seam.window_exists = [] { return true; };
    seam.window_display = [] { return 1u; };
    seam.displays = [](uint32_t* out, int capacity) {
        if (capacity > 0)
            out[0] = 1;
        return 1;
    };
    seam.display_name = [](uint32_t) -> const char* { return "Test"; };
    seam.display_current_mode = [](uint32_t, display_mode_info* m) {
        *m = {1280, 960, 60, 1, 60.f};
        return true;
    };
    display_seam_install(&seam);
    display_choice_reset();
    vsync_command_register(1);
    launcher_config()->show_fps = 1;
    g_frequency = 1000;
    for (g_counter = 0; g_counter <= 1000; g_counter += 10)
        frame();
    EXPECT_EQ(overlay->fps()->GetInnerRML(), "100 / 60 Hz FIFO");
    display_seam_install(nullptr);
    display_choice_reset();
}

TEST_F(Overlay, NavigationCommandsAreLoggedAndNotConsumed) {
    capture_log_start();
    // The overlay never takes focus: the command is handed to it as the stack would.
    Rml::Dictionary parameters;
    parameters["key_identifier"] = static_cast<int>(Rml::Input::KI_UP);
    bool consumed = true;
    overlay->add_listener(nullptr, Rml::EventId::Keydown, [&](Rml::Event& e) {
        consumed = !e.IsPropagating();
    });
    overlay->document()->DispatchEvent(Rml::EventId::Keydown, parameters);
    std::vector<LogLine> log = capture_log_stop();
    EXPECT_FALSE(consumed);
    bool found = false;
    for (const LogLine& l : log)
        found |= l.module == "jbx::ui::overlay" &&
                 l.message == "Overlay received nav command: Up";
    EXPECT_TRUE(found);
    EXPECT_STREQ(jbx::ui::nav_command_name(jbx::ui::NavCommand::PageDown), "Next");
    EXPECT_STREQ(jbx::ui::nav_command_name(jbx::ui::NavCommand::Back), "Cancel");
    EXPECT_STREQ(jbx::ui::nav_command_name(static_cast<jbx::ui::NavCommand>(12)), "None");
}

TEST_F(Overlay, TheWarningStepsAsideForTheSettingsWindow) {
    ASSERT_LT(pad_controller_index(0), 0);
    ASSERT_EQ(pad_key_buttons(0, nullptr), nullptr);
    frame(2);
    ASSERT_NE(overlay->warning(), nullptr);
    EXPECT_TRUE(overlay->warning()->HasAttribute("open"));
    EXPECT_EQ(children(overlay->warning()->GetFirstChild()),
              (std::vector<std::string>{"No controller assigned", "<icon>"}));
    // In game: the settings window lies below the console on the main stack.
    jbx_ui_game_frame();
    jbx_ui_toggle_settings();
    EXPECT_TRUE(frame_until([&] { return overlay->warning() == nullptr; }));
    jbx_ui_toggle_settings();
    EXPECT_TRUE(frame_until([&] {
        return overlay->warning() && overlay->warning()->HasAttribute("open");
    }));
}

TEST_F(Overlay, TheMenuHintNamesThePadsButtonAndCloses) {
    VirtualPad pad;
    ASSERT_TRUE(pad.attach("DualSense", 0x054C, 0x0CE6));
    const int32_t n = prism::input::add_controller(pad.instance_id);
    ASSERT_GE(n, 0);
    if (pad_controller_index(0) < 0)
        pad_assign_port(static_cast<uint32_t>(n), 0);
    ASSERT_GE(pad_controller_index(0), 0);
    jbx_ui_game_frame();
    frame();
    ASSERT_NE(overlay->hint(), nullptr);
    frame();
    EXPECT_TRUE(overlay->hint()->HasAttribute("open"));
    Rml::Element* row = overlay->hint()->GetFirstChild()->GetFirstChild();
    EXPECT_EQ(children(row),
              (std::vector<std::string>{"Press F10 or", "<icon>", "Create", "to open menu"}));
    EXPECT_TRUE(row->GetChild(1)->IsClassSet("controller"));
    EXPECT_EQ(overlay->warning(), nullptr) << "port 1 has a pad";
    g_steady = 2'500'000'000;
    EXPECT_TRUE(frame_until([&] { return overlay->hint() == nullptr; }));
    prism::input::reset_for_tests();
}

TEST_F(Overlay, TheHintKnowsTheGameCubeAdapterByItsIds) {
    // SDL2 has no GameCube type: the adapter's vendor and product ids name it.
    VirtualPad pad;
    ASSERT_TRUE(pad.attach("GameCube Adapter", 0x057E, 0x0337));
    const int32_t n = prism::input::add_controller(pad.instance_id);
    ASSERT_GE(n, 0);
    if (pad_controller_index(0) < 0)
        pad_assign_port(static_cast<uint32_t>(n), 0);
    ASSERT_GE(pad_controller_index(0), 0);
    EXPECT_EQ(SDL_GetGamepadType(pad_controller_at(static_cast<uint32_t>(pad_controller_index(0)))),
              SDL_GAMEPAD_TYPE_GAMECUBE);
    jbx_ui_game_frame();
    frame();
    ASSERT_NE(overlay->hint(), nullptr);
    EXPECT_EQ(children(overlay->hint()->GetFirstChild()->GetFirstChild()),
              (std::vector<std::string>{"Press F10 or", "<icon>", "R + Start", "to open menu"}));
    prism::input::reset_for_tests();
}

} // namespace
