// The window system's answers to display choice and the window policies, over a real X
// display (the test's Xvfb, one 2560x1600 screen) and the graphics layer's real window.
#include "graphics/prism.h"
#include "graphics/sdl3_adapter/sdl3.h"
#include "runtime/config/display_seam.h"
#include "runtime/config/window_policy.h"
#include "tests/support/xvfb.h"

#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool) would rename its names.
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <string>

namespace {

class WindowSystemSeam : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string display = xvfb_display();
        ASSERT_FALSE(display.empty()) << "Xvfb did not start";
        setenv("DISPLAY", display.c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        seam = display_seam_default();
    }
    void TearDown() override {
        if (started)
            prism_shutdown();
    }
    // The graphics layer with its Null backend: a real window, no device.
    void start() {
        prism_init_config config{};
        config.backend = PRISM_BACKEND_NULL;
        config.app_name = "seam";
        config.window_x = 40;
        config.window_y = 30;
        config.window_width = 800;
        config.window_height = 600;
        prism_init_info info{};
        prism_initialize(&info, 0, nullptr, &config);
        started = true;
        ASSERT_NE(prism_window(), nullptr) << "no window";
    }
    // The window manager's aspect hint of the window, as X holds it; false when unset.
    bool aspect_hint(double* min_aspect, double* max_aspect) {
        SDL_SysWMinfo wm;
        SDL_VERSION(&wm.version);
        if (!SDL_GetWindowWMInfo(prism_window(), &wm))
            return false;
        XSizeHints hints{};
        long supplied = 0;
        XGetWMNormalHints(wm.info.x11.display, wm.info.x11.window, &hints, &supplied);
        if (!(hints.flags & PAspect))
            return false;
        *min_aspect = double(hints.min_aspect.x) / hints.min_aspect.y;
        *max_aspect = double(hints.max_aspect.x) / hints.max_aspect.y;
        return true;
    }
    const display_seam* seam = nullptr;
    bool started = false;
};

TEST_F(WindowSystemSeam, AnswersTheDisplaysOfTheRealScreen) {
    ASSERT_TRUE(seam->query_begin());
    uint32_t ids[DISPLAY_SEAM_MAX_DISPLAYS] = {};
    ASSERT_EQ(seam->displays(ids, DISPLAY_SEAM_MAX_DISPLAYS), 1);
    EXPECT_NE(ids[0], 0u);
    EXPECT_EQ(seam->primary_display(), ids[0]);
    display_rect bounds{}, usable{};
    ASSERT_TRUE(seam->display_bounds(ids[0], &bounds));
    EXPECT_EQ(bounds.w, 2560);
    EXPECT_EQ(bounds.h, 1600);
    ASSERT_TRUE(seam->display_usable_bounds(ids[0], &usable));
    EXPECT_GT(usable.w, 0);
    display_mode_info mode{};
    ASSERT_TRUE(seam->display_current_mode(ids[0], &mode));
    EXPECT_EQ(mode.w, 2560);
    EXPECT_EQ(mode.h, 1600);
    EXPECT_FALSE(seam->display_bounds(ids[0] + 1, &bounds)) << "no second display";
    EXPECT_FALSE(seam->window_exists());
    EXPECT_FALSE(seam->window_set_aspect(4.0f / 3.0f, 4.0f / 3.0f));
    EXPECT_STREQ(seam->last_error(), "no window");
    seam->query_end();
}

TEST_F(WindowSystemSeam, AnswersForTheLayersWindowAndSetsItsAspect) {
    start();
    ASSERT_TRUE(seam->window_exists());
    EXPECT_EQ(seam->window_display(), 1u);
    int32_t w = 0, h = 0;
    ASSERT_TRUE(seam->window_size(&w, &h));
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    ASSERT_TRUE(seam->window_set_position(300, 200));
    ASSERT_TRUE(seam->window_sync());
    int32_t x = 0, y = 0;
    ASSERT_TRUE(seam->window_position(&x, &y));
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 200);

    // The 4:3 policy reaches the window manager; widescreen frees it again.
    double lo = 0, hi = 0;
    unsetenv("JBX_FREE_ASPECT");
    unsetenv("JBX_WIDESCREEN");
    widescreen_setting_set(0);
    testing::internal::CaptureStdout();
    window_resize_policy(prism_window());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("SDL_SetWindowAspectRatio failed"), std::string::npos) << out;
    EXPECT_NE(out.find("window resize policy: 4:3 constrained"), std::string::npos) << out;
    ASSERT_TRUE(aspect_hint(&lo, &hi));
    EXPECT_NEAR(lo, 4.0 / 3.0, 1e-4);
    EXPECT_NEAR(hi, 4.0 / 3.0, 1e-4);
    widescreen_setting_set(1);
    window_resize_policy(prism_window());
    widescreen_setting_set(0);
    EXPECT_FALSE(aspect_hint(&lo, &hi)) << "the constraint is removed";
    window_resize_policy(nullptr);
}

// The desktop's name of the window, as X holds it.
TEST_F(WindowSystemSeam, AUtf8TitleNamesTheWindowInTheCLocale) {
    start();
    const char title[] = "Gala Crossing \xE2\x80\x94 Native Port";
    ASSERT_TRUE(SDL_SetWindowTitle(prism_window(), title));
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(prism_window(), &wm));
    Display* display = wm.info.x11.display;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* value = nullptr;
    ASSERT_EQ(XGetWindowProperty(display, wm.info.x11.window,
                                 XInternAtom(display, "_NET_WM_NAME", False), 0, 256, False,
                                 XInternAtom(display, "UTF8_STRING", False), &type, &format,
                                 &count, &after, &value),
              Success);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(value), count), title);
    XFree(value);
}

// A window whose top lies above the screen is moved down so its title bar shows.
TEST_F(WindowSystemSeam, TheTitleBarCheckMovesAWindowAboveTheScreenIntoView) {
    start();
    ASSERT_TRUE(seam->window_set_position(120, -40));
    ASSERT_TRUE(seam->window_sync());
    int32_t x = 0, y = 0;
    ASSERT_TRUE(seam->window_position(&x, &y));
    ASSERT_LT(y, 0) << "the window system kept it on screen";
    testing::internal::CaptureStdout();
    window_resize_policy(prism_window());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("caption was off-screen"), std::string::npos) << out;
    ASSERT_TRUE(seam->window_sync());
    ASSERT_TRUE(seam->window_position(&x, &y));
    EXPECT_EQ(x, 120);
    EXPECT_GE(y, 0);
    window_resize_policy(nullptr);
}
} // namespace
