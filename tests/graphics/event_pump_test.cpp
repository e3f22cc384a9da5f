// The window and its event pump on a real window under Xvfb.
#include "graphics/window/window.h"
#include "tests/graphics/layer_fixture.h"

namespace {
using jbx_test::CpuAdapter;

class EventPump : public jbx_test::LayerTest {};

bool ends_with_one_end_record(const prism_event* e) {
    int i = 0;
    while (e[i].kind != PRISM_EVENT_END)
        ++i;
    return i < 4096; // reached a kind-0 record; nothing past it is read
}

TEST_F(EventPump, QuitGivesKind1ThenTheRawEvent) {
    start(CpuAdapter::Vulkan);
    prism_update(); // the start-up events
    SDL3_Event quit{};
    quit.type = SDL3_EVENT_QUIT;
    ASSERT_TRUE(SDL_PushEvent(&quit));
    const prism_event* e = prism_update();
    int i = 0;
    while (e[i].kind != PRISM_EVENT_END && e[i].kind != PRISM_EVENT_QUIT)
        ++i;
    ASSERT_EQ(e[i].kind, PRISM_EVENT_QUIT);
    EXPECT_EQ(e[i + 1].kind, PRISM_EVENT_SDL);
    EXPECT_EQ(e[i + 1].payload.sdl.type, SDL3_EVENT_QUIT);
    EXPECT_TRUE(ends_with_one_end_record(e));
}

TEST_F(EventPump, EveryListEndsWithKind0EvenWithoutEvents) {
    start(CpuAdapter::Vulkan);
    for (int round = 0; round < 3; ++round) {
        const prism_event* e = prism_update();
        EXPECT_TRUE(ends_with_one_end_record(e));
        for (int i = 0; e[i].kind != PRISM_EVENT_END; ++i)
            EXPECT_LE(e[i].kind, 9u);
    }
}

TEST_F(EventPump, DeferredResizeGivesAFreshSizeThenTheRawEvent) {
    start(CpuAdapter::Vulkan);
    prism_update();
    prism::window::request_resize();
    std::vector<prism_event> seen;
    int at = pump_until(PRISM_EVENT_WINDOW_RESIZED, &seen);
    ASSERT_GE(at, 0);
    EXPECT_EQ(seen[at].payload.size.width, 1280);
    EXPECT_EQ(seen[at].payload.size.fb_height, 960);
    EXPECT_EQ(seen[at].payload.size.scale, 1.0f);
    ASSERT_LT(at + 1, static_cast<int>(seen.size()));
    EXPECT_EQ(seen[at + 1].kind, PRISM_EVENT_SDL);
    EXPECT_EQ(seen[at + 1].payload.sdl.type, prism::window::user_event_base());
}

TEST_F(EventPump, LetterboxOverTheRenderModeReachesTheHost) {
    prism_init_config c{};
    c.window_width = 1920;
    c.window_height = 1080;
    start(CpuAdapter::Vulkan, true, c);
    prism_update();
    prism::window::set_letterbox(true);
    std::vector<prism_event> seen;
    int at = pump_until(PRISM_EVENT_WINDOW_RESIZED, &seen);
    ASSERT_GE(at, 0);
    const prism_window_size& s = seen[at].payload.size;
    EXPECT_EQ(s.native_fb_width, 1920);
    EXPECT_EQ(s.native_fb_height, 1080);
    EXPECT_EQ(s.fb_width, 1440);
    EXPECT_EQ(s.fb_height, 1080);
}

TEST_F(EventPump, FirstPumpOnAnUnfocusedWindowDoesNotBlock) {
    prism_init_config c{};
    c.pause_unfocused = 1;
    start(CpuAdapter::Vulkan, true, c);
    // Returns (a blocking wait would hang the test) and lists what came.
    EXPECT_TRUE(ends_with_one_end_record(prism_update()));
}

struct SizeCase {
    uint32_t w, h;
    int want_w, want_h;
};
class WindowCreation : public jbx_test::LayerTest, public testing::WithParamInterface<SizeCase> {};

TEST_P(WindowCreation, ConfiguredSizeIsRaisedToTheMinimum) {
    prism_init_config c{};
    c.window_width = GetParam().w;
    c.window_height = GetParam().h;
    start(CpuAdapter::Vulkan, true, c);
    EXPECT_EQ(info.size.width, GetParam().want_w);
    EXPECT_EQ(info.size.height, GetParam().want_h);
    EXPECT_TRUE(logged("Using framebuffer size " + std::to_string(GetParam().want_w) + "x" +
                       std::to_string(GetParam().want_h) + " scale 1"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowCreation,
                         testing::Values(SizeCase{320, 200, 640, 480}, SizeCase{800, 0, 1280, 960},
                                         SizeCase{0, 0, 1280, 960},
                                         SizeCase{1024, 768, 1024, 768}),
                         [](const testing::TestParamInfo<SizeCase>& i) {
                             return std::to_string(i.param.w) + "x" + std::to_string(i.param.h);
                         });

} // namespace
