// Launch placement, the move after create, the vsync command and the swapchain follow,
// on made-up desktops.
#include "features/console/console.h"
#include "runtime/config/config.h"
#include "runtime/config/display_choice.h"
#include "runtime/config/launcher_config.h"
#include "tests/runtime/config/fake_desktop.h"
#include "tests/support/test_process.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class DisplayChoice : public ::testing::Test {
  protected:
    void SetUp() override {
        display_choice_reset();
        launcher_config_reset();
        // Primary 1920x1080 at 60 Hz with a 40-pixel task bar; a 144 Hz one to its right.
        fake.d.displays = {
            make_display(1, "Built-in", {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 60),
            make_display(2, "DELL U2720Q", {1920, 0, 2560, 1440}, {1920, 0, 2560, 1400}, 144),
        };
        fake.d.primary = 1;
    }

    // The launcher on, with the given display name and saved position.
    void launcher_on(const char* display, int32_t x = -1, int32_t y = -1) {
        env_scope l("JBX_LAUNCHER", "1");
        std::string path = make_temp_dir("display_choice") + "/jbx_config.json";
        launcher_config_use_path(path.c_str());
        testing::internal::CaptureStdout();
        load_launcher_config(false, false, nullptr);
        testing::internal::GetCapturedStdout();
        snprintf(launcher_config()->display, sizeof launcher_config()->display, "%s", display);
        launcher_config()->window_x = x;
        launcher_config()->window_y = y;
    }

    struct choice {
        bool placed;
        int32_t x = 0, y = 0;
        std::string out;
    };
    choice choose(int32_t launcher, uint32_t w, uint32_t h) {
        choice c;
        testing::internal::CaptureStdout();
        c.placed = display_choose(launcher, w, h, &c.x, &c.y);
        c.out = testing::internal::GetCapturedStdout();
        return c;
    }

    fake_desktop_scope fake;
    env_scope display_env{"JBX_WINDOW_DISPLAY", nullptr};
    env_scope follow_env{"JBX_SWAPCHAIN_FOLLOW", nullptr};
};

TEST_F(DisplayChoice, CentredInTheUsableArea) {
    fake.d.displays.pop_back();
    launcher_on("auto");
    choice c = choose(1, 1280, 960);
    ASSERT_TRUE(c.placed);
    EXPECT_EQ(c.x, 320);
    EXPECT_EQ(c.y, 40);
    EXPECT_EQ(c.out, "[JBX-DISPLAY] chose \"Built-in\" 1920x1080@60.000 Hz at (320,40) for a "
                     "1280x960 window -- highest refresh\n");
}

TEST_F(DisplayChoice, NeverLeftOfOrAboveTheUsableArea) {
    fake.d.displays = {make_display(1, "", {100, 50, 1024, 768}, {100, 80, 1024, 700}, 60)};
    launcher_on("auto");
    choice c = choose(1, 0, 0); // 1280x960 assumed
    ASSERT_TRUE(c.placed);
    EXPECT_EQ(c.x, 100);
    EXPECT_EQ(c.y, 80);
    EXPECT_NE(c.out.find("chose \"display\" 1024x768@60.000 Hz at (100,80) for a 1280x960"),
              std::string::npos);
    c = choose(1, 320, 200); // at least 640x480
    EXPECT_EQ(c.x, 100 + (1024 - 640) / 2);
    EXPECT_EQ(c.y, 80 + (700 - 480) / 2);
}

TEST_F(DisplayChoice, PrimaryMeansTheSystemPlacesIt) {
    launcher_on("PRIMARY");
    choice c = choose(1, 1280, 960);
    EXPECT_FALSE(c.placed);
    EXPECT_EQ(c.out, "");
}

TEST_F(DisplayChoice, LauncherOffPlacesOnlyOnRequest) {
    EXPECT_FALSE(choose(0, 1280, 960).placed);
    setenv("JBX_WINDOW_DISPLAY", "2", 1);
    choice c = choose(0, 1280, 960);
    ASSERT_TRUE(c.placed);
    EXPECT_EQ(c.x, 1920 + 640);
    EXPECT_EQ(c.y, 220);
    EXPECT_NE(c.out.find("-- JBX_WINDOW_DISPLAY\n"), std::string::npos);
}

TEST_F(DisplayChoice, ExplicitNumberOrName) {
    launcher_on("auto");
    setenv("JBX_WINDOW_DISPLAY", "1", 1);
    EXPECT_EQ(choose(1, 1280, 960).x, 320);
    setenv("JBX_WINDOW_DISPLAY", "dell", 1);
    EXPECT_EQ(choose(1, 1280, 960).x, 2560);
    // 3 of two displays is a name; matching nothing it falls to video.display, then auto.
    setenv("JBX_WINDOW_DISPLAY", "3", 1);
    launcher_on("built");
    choice c = choose(1, 1280, 960);
    EXPECT_EQ(c.x, 320);
    EXPECT_NE(c.out.find("-- video.display\n"), std::string::npos);
    launcher_on("projector");
    c = choose(1, 1280, 960);
    EXPECT_EQ(c.x, 2560);
    EXPECT_NE(c.out.find("[JBX-DISPLAY] video.display=\"projector\" matches no attached output "
                         "-- falling back to auto\n"),
              std::string::npos);
    EXPECT_NE(c.out.find("-- highest refresh\n"), std::string::npos);
}

TEST_F(DisplayChoice, SavedPosition) {
    launcher_on("auto", 100, 50);
    choice c = choose(1, 1280, 960);
    ASSERT_TRUE(c.placed);
    EXPECT_EQ(c.x, 100);
    EXPECT_EQ(c.y, 50);
    EXPECT_EQ(c.out, "[JBX-DISPLAY] chose saved position (100,50) for a 1280x960 window -- saved "
                     "position\n");

    launcher_on("auto", 9000, 50);
    c = choose(1, 1280, 960);
    EXPECT_EQ(c.x, 2560);
    EXPECT_NE(c.out.find("[JBX-DISPLAY] saved position (9000,50) is off-desktop -- falling back "
                         "to auto\n"),
              std::string::npos);

    launcher_on("auto", -40000, 100); // out of range: not even tried
    c = choose(1, 1280, 960);
    EXPECT_EQ(c.out.find("saved position"), std::string::npos);
    EXPECT_EQ(c.x, 2560);
}

TEST_F(DisplayChoice, DisplayIndexByName) {
    uint32_t ids[] = {1, 2};
    EXPECT_EQ(display_index_by_name(ids, 2, "dell u2720q"), 1);
    EXPECT_EQ(display_index_by_name(ids, 2, "IN"), 0); // first containing: "Built-in"
    EXPECT_EQ(display_index_by_name(ids, 2, "u27"), 1);
    EXPECT_EQ(display_index_by_name(ids, 2, ""), -1);
    EXPECT_EQ(display_index_by_name(ids, 0, "dell"), -1);
    EXPECT_EQ(display_index_by_name(ids, 2, "lg"), -1);
}

TEST_F(DisplayChoice, RefreshInMillihertz) {
    display_mode_info m = {0, 0, 60000, 1001, 0};
    EXPECT_EQ(display_refresh_mhz(&m), 59940u);
    m = {0, 0, 0, 0, 143.856f};
    EXPECT_EQ(display_refresh_mhz(&m), 143856u);
    m = {0, 0, 0, 0, 0};
    EXPECT_EQ(display_refresh_mhz(&m), 0u);
}

TEST_F(DisplayChoice, MoveAfterCreate) {
    fake.d.displays.pop_back();
    launcher_on("auto");
    choose(1, 1280, 960);
    fake.d.window.exists = true;
    fake.d.window.x = 0;
    fake.d.window.y = 0;
    fake.d.window.top = 30;
    fake.d.window.left = 4;
    testing::internal::CaptureStdout();
    window_place_after_create();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[JBX-DISPLAY] moved the window to (320,40) after prism created it (landed at "
              "(320,40)) -- prism's create path discards negative positions\n");
    testing::internal::CaptureStdout();
    window_place_after_create();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[JBX-DISPLAY] window already at (320,40) -- prism honored the resolved position, "
              "no move needed\n");
}

TEST_F(DisplayChoice, MoveKeepsTheTitleBarOnScreen) {
    launcher_on("auto", 0, 0);
    choose(1, 1280, 960);
    fake.d.window.exists = true;
    fake.d.window.x = 500;
    fake.d.window.top = 30;
    fake.d.window.left = 4;
    fake.d.window.move_fails = true;
    testing::internal::CaptureStdout();
    window_place_after_create();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[JBX-DISPLAY] SDL_SetWindowPosition(4,30) failed (refused by the test) -- the "
              "window stays where the OS put it\n");
}

TEST_F(DisplayChoice, MoveToAnotherDisplayFollows) {
    setenv("JBX_WINDOW_DISPLAY", "2", 1);
    choose(0, 1280, 960);
    fake.d.window.exists = true;
    vsync_command_register(1);
    testing::internal::CaptureStdout();
    window_place_after_create();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[JBX-DISPLAY] swapchain follow: display 1 -> 2 (launch placement), "
                       "forcing a real surface reconfigure via a present-mode flip (#1)\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(swapchain_follow_count(), 1);
}

// The console lines printed since total, oldest first, each ended by a line feed.
std::string console_lines_since(int32_t total) {
    std::string out;
    for (int32_t i = jbx_console_line_total() - total - 1; i >= 0; --i)
        out += std::string(jbx_console_line(i)) + "\n";
    return out;
}

TEST_F(DisplayChoice, VsyncCommand) {
    fake.d.window.exists = true;
    vsync_command_register(1);
    present_mode_learned("fifo (vsync on)");
    const char* bad[] = {"vsync", "2"};
    int32_t total = jbx_console_line_total();
    vsync_command(2, bad);
    EXPECT_EQ(console_lines_since(total),
              "vsync: expected 0 or 1 (no argument reports the live state)\n");
    EXPECT_TRUE(present_sync_on());
    EXPECT_TRUE(fake.d.vsync_calls.empty());

    const char* report[] = {"vsync"};
    total = jbx_console_line_total();
    vsync_command(1, report);
    EXPECT_EQ(console_lines_since(total),
              "present sync: ON  (booted ON)\n"
              "boot present mode: FIFO  (exact, from prism's own log)\n"
              "output: Built-in 1920x1080 @ 60.000 Hz  (NOT the highest-refresh output)\n"
              "present mode now: FIFO\n"
              "swapchain follows: 0 cross-output reconfigure(s) this session\n");

    const char* off[] = {"vsync", "0"};
    total = jbx_console_line_total();
    testing::internal::CaptureStdout();
    vsync_command(2, off);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[JBX-DISPLAY] present sync OFF -- requesting IMMEDIATE (surface reconfigures on "
              "the next event drain, between frames)\n");
    const std::string out = console_lines_since(total);
    EXPECT_NE(out.find("boot present mode: FIFO  (superseded by a runtime toggle)\n"),
              std::string::npos);
    EXPECT_NE(out.find("present mode now: IMMEDIATE  (requested class)\n"), std::string::npos);
    EXPECT_EQ(fake.d.vsync_calls, std::vector<int>{0});
    EXPECT_FALSE(present_sync_on());
}

TEST_F(DisplayChoice, DisplayStatus) {
    display_status_record st;
    EXPECT_FALSE(display_status(&st)); // no window
    fake.d.window.exists = true;
    fake.d.window.x = 2000;
    vsync_command_register(0);
    ASSERT_TRUE(display_status(&st));
    EXPECT_STREQ(st.name, "DELL U2720Q");
    EXPECT_EQ(st.refresh_hz, 144);
    EXPECT_EQ(st.refresh_mhz, 144000);
    EXPECT_EQ(st.highest_refresh, 1);
    EXPECT_STREQ(st.present_mode, "IMMEDIATE");
    EXPECT_EQ(st.exact, 0);
    present_mode_learned("mailbox, 3 images");
    ASSERT_TRUE(display_status(&st));
    EXPECT_STREQ(st.present_mode, "MAILBOX");
    EXPECT_EQ(st.exact, 1);
    present_mode_learned(" fifo"); // not a letter or digit first: ignored
    ASSERT_TRUE(display_status(&st));
    EXPECT_STREQ(st.present_mode, "MAILBOX");
}

TEST_F(DisplayChoice, SwapchainFollowFlipsThenRestores) {
    fake.d.window.exists = true;
    vsync_command_register(1);
    SDL3_Event ev = {};
    ev.window.type = SDL3_EVENT_WINDOW_DISPLAY_CHANGED;
    ev.window.data1 = 1; // already known: nothing
    testing::internal::CaptureStdout();
    window_event_display(&ev);
    ev.window.data1 = 2;
    window_event_display(&ev);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[JBX-DISPLAY] swapchain follow: display 1 -> 2 (window moved), forcing a real "
              "surface reconfigure via a present-mode flip (#1)\n");
    EXPECT_EQ(fake.d.vsync_calls, std::vector<int>{0});
    testing::internal::CaptureStdout();
    present_sync_follow_tick();
    present_sync_follow_tick();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[JBX-DISPLAY] swapchain follow: restoring present sync ON -- second Configure of "
              "flip #1 (the one that re-associates the output)\n");
    EXPECT_EQ(fake.d.vsync_calls, (std::vector<int>{0, 1}));
}

TEST_F(DisplayChoice, SwapchainFollowSuppressed) {
    setenv("JBX_SWAPCHAIN_FOLLOW", "0", 1);
    testing::internal::CaptureStdout();
    window_display_changed(1); // the first only records the display
    window_display_changed(2);
    present_sync_follow_tick();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[JBX-DISPLAY] swapchain follow: display 1 -> 2 (window moved), SUPPRESSED "
              "(JBX_SWAPCHAIN_FOLLOW=0)\n");
    EXPECT_TRUE(fake.d.vsync_calls.empty());
    EXPECT_EQ(swapchain_follow_count(), 1);
}

TEST_F(DisplayChoice, WindowMovedEventIsRemembered) {
    int32_t x, y;
    EXPECT_FALSE(window_last_moved(&x, &y));
    SDL3_Event ev = {};
    ev.window.type = SDL3_EVENT_WINDOW_MOVED;
    ev.window.data1 = -7;
    ev.window.data2 = 12;
    window_event_display(&ev);
    ASSERT_TRUE(window_last_moved(&x, &y));
    EXPECT_EQ(x, -7);
    EXPECT_EQ(y, 12);
}

TEST_F(DisplayChoice, PickByName) {
    EXPECT_FALSE(display_pick_by_name("dell")); // no window
    fake.d.window.exists = true;
    fake.d.window.fullscreen = true;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(display_pick_by_name("auto"));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(fake.d.window.x, 1920 + 640);
    EXPECT_EQ(fake.d.window.y, 220);
    EXPECT_TRUE(fake.d.window.fullscreen);
    EXPECT_NE(out.find("(settings)"), std::string::npos);
    EXPECT_TRUE(display_pick_by_name("Primary"));
    EXPECT_EQ(fake.d.window.x, 320);
    EXPECT_TRUE(display_pick_by_name("built-in")); // already there
    EXPECT_FALSE(display_pick_by_name("projector"));
}

} // namespace
