// The window resize policy, the content aspect policy and the widescreen factors, over
// a made-up desktop.
#include "runtime/config/enhancements.h"
#include "runtime/config/window_policy.h"
#include "tests/runtime/config/fake_desktop.h"

#include "graphics/gx_back/draw_state.h"

#include <gtest/gtest.h>
#include <string>

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// Any non-null handle: the policy only stores it and asks the seam.
SDL_Window* fake_handle() {
    static char object;
    return reinterpret_cast<SDL_Window*>(&object);
}

// The switches start off whatever an earlier test of the binary left on.
struct Policy : testing::Test {
    void SetUp() override {
        jbx_enh_reset();
        widescreen_setting_set(0);
    }
    void TearDown() override {
        window_resize_policy(nullptr);
        widescreen_setting_set(0);
    }
};

TEST_F(Policy, ContentAspectFollowsTheSwitchesInOrder) {
    struct Case {
        const char* free_aspect;
        int widescreen, lock;
        uint32_t mode;
        const char* line;
    } cases[] = {
        {nullptr, 0, 1, 0,
         "[JBX-WINDOW] content aspect policy: 4:3 locked (letterboxed present; JBX_FREE_ASPECT=1 "
         "restores free stretch)\n"},
        {nullptr, 0, 0, 1,
         "[JBX-WINDOW] content aspect policy: FREE STRETCH -- non-4:3 window shapes will distort "
         "the scene\n"},
        {"1", 1, 1, 1,
         "[JBX-WINDOW] content aspect policy: FREE STRETCH (JBX_FREE_ASPECT) -- non-4:3 window "
         "shapes will distort the scene\n"},
        {"0", 0, 1, 0, "4:3 locked"},
        {nullptr, 1, 1, 0,
         "[JBX-WINDOW] content aspect policy: WIDESCREEN (dynamic true-wide, render_width=640) -- "
         "3D + 2D both track the live window aspect, no stretch, no pillarbox bars\n"},
    };
    for (const Case& c : cases) {
        env_scope env("JBX_FREE_ASPECT", c.free_aspect);
        env_scope wide("JBX_WIDESCREEN", nullptr);
        widescreen_setting_set(c.widescreen);
        prism::gx::draw_state.aspect_mode = 9;
        CaptureStdout();
        content_aspect_policy(c.lock);
        const std::string out = GetCapturedStdout();
        EXPECT_NE(out.find(c.line), std::string::npos) << out;
        EXPECT_EQ(prism::gx::draw_state.aspect_mode, c.mode) << out;
    }
    prism::gx::draw_state.aspect_mode = 0;
}

TEST_F(Policy, WidescreenFactorsWithoutWideWindowAreIdentity) {
    env_scope wide("JBX_WIDESCREEN", nullptr);
    widescreen_setting_set(0);
    EXPECT_EQ(widescreen_x_scale(), 1.0f);
    EXPECT_EQ(widescreen_x_margin(), 0.0f);
    widescreen_setting_set(1);
    // Headless, the render width stays 640.
    EXPECT_EQ(widescreen_x_scale(), 1.0f);
    EXPECT_EQ(widescreen_x_margin(), 0.0f);
}

TEST_F(Policy, WindowKeeps4To3UnlessWidescreenOrFreeAspect) {
    fake_desktop_scope scope;
    scope.d.displays.push_back(make_display(1, "Main", {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 60));
    scope.d.window.exists = true;
    scope.d.window.x = 100;
    scope.d.window.y = 100;
    env_scope free_aspect("JBX_FREE_ASPECT", nullptr);
    env_scope wide("JBX_WIDESCREEN", nullptr);
    CaptureStdout();
    window_resize_policy(fake_handle());
    std::string out = GetCapturedStdout();
    EXPECT_EQ(scope.d.window.aspect_min, 4.0f / 3.0f);
    EXPECT_EQ(scope.d.window.aspect_max, 4.0f / 3.0f);
    EXPECT_NE(out.find("[JBX-WINDOW] window resize policy: 4:3 constrained (JBX_FREE_ASPECT=1 "
                       "restores free stretch)"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("caption was off-screen"), std::string::npos);
    {
        env_scope on("JBX_FREE_ASPECT", "1");
        CaptureStdout();
        window_resize_policy(fake_handle());
        out = GetCapturedStdout();
        EXPECT_EQ(scope.d.window.aspect_min, 0.0f);
        EXPECT_NE(out.find("FREE (JBX_FREE_ASPECT set)"), std::string::npos) << out;
    }
    widescreen_setting_set(1);
    CaptureStdout();
    window_resize_policy(fake_handle());
    out = GetCapturedStdout();
    EXPECT_NE(out.find("FREE (Widescreen active)"), std::string::npos) << out;
}

TEST_F(Policy, ATitleBarAboveTheUsableTopMovesDownByTheBorder) {
    fake_desktop_scope scope;
    scope.d.displays.push_back(
        make_display(1, "Main", {0, 0, 1920, 1080}, {0, 40, 1920, 1000}, 60));
    scope.d.window.exists = true;
    scope.d.window.x = 200;
    scope.d.window.y = 50;
    scope.d.window.top = 31;
    scope.d.window.left = 4;
    CaptureStdout();
    window_resize_policy(fake_handle());
    const std::string out = GetCapturedStdout();
    EXPECT_EQ(scope.d.window.y, 40 + 31);
    EXPECT_EQ(scope.d.window.x, 200) << "the left edge was fine";
    EXPECT_NE(out.find("[JBX-WINDOW] caption was off-screen (client at 200,50, frame top/left "
                       "extend 31/4 px) -- moved to 200,71 so the title bar is visible from "
                       "launch"),
              std::string::npos)
        << out;
}

TEST_F(Policy, AnAspectTheWindowSystemRefusesIsReported) {
    fake_desktop_scope scope;
    scope.d.displays.push_back(make_display(1, "Main", {0, 0, 1920, 1080}, {0, 0, 1920, 1080}, 60));
    scope.d.window.exists = false; // the fake refuses every window call then
    CaptureStdout();
    window_resize_policy(fake_handle());
    const std::string out = GetCapturedStdout();
    EXPECT_NE(out.find("[JBX-WINDOW] SDL_SetWindowAspectRatio failed (refused by the test) -- "
                       "letterboxed present (once gameplay starts) still guarantees an "
                       "undistorted scene"),
              std::string::npos)
        << out;
}

} // namespace
