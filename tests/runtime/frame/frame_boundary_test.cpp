// The frame boundary in-process: pad merge, hotkeys, scheduled START presses, frame
// counting, callbacks, the orderly ends, the widescreen width and the auto-close.
#include "devices/pad.h"
#include "features/stats/stats.h"
#include "features/savestate/savestate.h"
#include "graphics/gx_front/gx.h"
#include "graphics/gx_front/gx_fifo.h"
#include "tests/runtime/boot/prism_standin.h"
#include "runtime/boot/boot.h"
#include "runtime/frame/event_log.h"
#include "runtime/frame/frame_boundary.h"
#include "runtime/frame/input_script.h"
#include "runtime/config/launcher_config.h"
#include "runtime/disc/module_binding.h"
#include "runtime/frame/run_state.h"
#include "runtime/host/stop_signals.h"
#include "runtime/config/window_policy.h"
#include "tests/support/test_process.h"

#include <SDL2/SDL.h>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

namespace {
uint8_t g_keys[512];
int g_key_count = 512;
const uint8_t* fake_keys(int* count) {
    *count = g_key_count;
    return g_keys;
}

prism_event key_event(uint32_t scancode, bool repeat = false, uint16_t mod = 0) {
    prism_event e{};
    e.kind = PRISM_EVENT_SDL;
    e.payload.sdl.key.type = SDL3_EVENT_KEY_DOWN;
    e.payload.sdl.key.scancode = scancode;
    e.payload.sdl.key.repeat = repeat;
    e.payload.sdl.key.down = true;
    e.payload.sdl.key.mod = mod;
    return e;
}

void queue(const prism_event& e) {
    prism_standin_queue_event(&e);
}

class FrameBoundary : public testing::Test {
  protected:
    void SetUp() override {
        frame_boundary_reset_for_test();
        frame_boundary_set_key_state(fake_keys);
        input_script_reset_for_test();
        event_log_reset_for_test();
        jbx_stat_overlay_enable(1);
        prism_standin_set_frames_drawable(false);
        memset(g_keys, 0, sizeof g_keys);
        g_key_count = 512;
        jbx_tick_count = 0;
        jbx_no_budget = 1;
        unsetenv("JBX_AUTO_START_TICKS");
        unsetenv("JBX_DIAG_DRAWCOUNT");
    }
    void TearDown() override {
        frame_boundary_set_key_state(nullptr);
        jbx_stat_overlay_enable(0);
    }

    // Runs one boundary and returns the buttons injected into port 0.
    uint16_t boundary(std::string* out = nullptr, std::string* err = nullptr) {
        CaptureStdout();
        CaptureStderr();
        jbx_frame_boundary();
        std::string e = GetCapturedStderr();
        std::string o = GetCapturedStdout();
        if (out)
            *out = o;
        if (err)
            *err = e;
        PadStatus pads[4];
        read_pad_with_bindings(pads);
        EXPECT_EQ(pads[0].err, PAD_ERR_NONE) << "the boundary puts a state on port 0";
        last_pad = pads[0];
        return pads[0].buttons;
    }
    PadStatus last_pad{};
};

TEST_F(FrameBoundary, ScriptPressReachesThePadOnTheFourthBoundary) {
    CaptureStdout();
    input_script_parse("wait:3;press:a");
    GetCapturedStdout();
    std::vector<uint16_t> b;
    for (int i = 0; i < 5; ++i)
        b.push_back(boundary());
    EXPECT_EQ(b, (std::vector<uint16_t>{0, 0, 0, 0x100, 0}));
    EXPECT_EQ(jbx_tick_count, 5u);
}

TEST_F(FrameBoundary, HeldKeysEveryTickTapsLatchedOnce) {
    struct {
        uint32_t scancode;
        uint16_t bits;
    } keys[] = {{27, 0x200}, {29, 0x100}, {40, 0x1000}, {44, 0x1000},
                {82, 0x8},   {81, 0x4},   {80, 0x1},    {79, 0x2}};
    for (auto& k : keys) {
        SCOPED_TRACE(k.scancode);
        g_keys[k.scancode] = 1;
        EXPECT_EQ(boundary(), k.bits);
        EXPECT_EQ(boundary(), k.bits);
        g_keys[k.scancode] = 0;
        queue(key_event(k.scancode)); // pressed and released between two boundaries
        EXPECT_EQ(boundary(), k.bits);
        EXPECT_EQ(boundary(), 0);
    }
    g_key_count = 40; // a state array too short for Return
    g_keys[40] = 1;
    EXPECT_EQ(boundary(), 0);
}

TEST_F(FrameBoundary, StatBarHidesKeyboardButNotTheScript) {
    CaptureStdout();
    input_script_parse("press:b");
    GetCapturedStdout();
    jbx_stat_bar_set_mode(1);
    g_keys[29] = 1;
    queue(key_event(40));
    EXPECT_EQ(boundary(), 0x200);
    jbx_stat_bar_hide();
    g_keys[29] = 0;
    EXPECT_EQ(boundary(), 0) << "nothing latched while the bar was shown";
}

TEST_F(FrameBoundary, HotkeysActOncePerPressRepeatsStillLatch) {
    const int completed = jbx_savestate_completion_count();
    int was_save = -1, code = 0;
    jbx_savestate_take_result(&was_save, &code);
    queue(key_event(62));
    queue(key_event(62, true));
    queue(key_event(62, true));
    queue(key_event(27, true)); // a repeating X still latches B
    queue(key_event(65));
    std::string out;
    EXPECT_EQ(boundary(&out), 0x200);
    // The bar's keys in the next drain: once it shows, the keyboard is the bar's.
    queue(key_event(66));
    queue(key_event(53, false, 0x0001));
    queue(key_event(66, false, 0x0002));
    EXPECT_EQ(boundary(), 0);
    // F5 then F8 in one drain: the load replaced the save, and this boundary served it.
    EXPECT_EQ(jbx_savestate_completion_count() - completed, 1);
    ASSERT_EQ(jbx_savestate_take_result(&was_save, &code), 1);
    EXPECT_EQ(was_save, 0);
    // F9 cycled the closed bar to input; grave and F9 with Shift pinned it and let go.
    EXPECT_EQ(jbx_stat_bar_mode(), 1);
    EXPECT_EQ(out.find("[SAVESTATE] F5 -- save queued for the next frame boundary\n"),
              out.rfind("[SAVESTATE] F5"));
    EXPECT_LT(out.find("[SAVESTATE] F5 -- save queued for the next frame boundary\n"),
              out.find("[SAVESTATE] F8 -- load queued for the next frame boundary\n"));
}

TEST_F(FrameBoundary, OtherRecordKindsAreSkipped) {
    prism_event moved{};
    moved.kind = PRISM_EVENT_WINDOW_MOVED;
    queue(moved);
    prism_event paused{};
    paused.kind = PRISM_EVENT_PAUSED;
    queue(paused);
    EXPECT_EQ(boundary(), 0);
}

TEST_F(FrameBoundary, AutoStartScheduleTable) {
    struct {
        const char* text;
        std::vector<uint32_t> presses; // boundaries (ticks) that get START
        const char* out;
        const char* err;
    } cases[] = {
        {" 10, 20 ,30",
         {10, 20, 30},
         "[JBX-INPUT] JBX_AUTO_START_TICKS active, 3 scheduled press(es): 10 20 30\n",
         ""},
        {"0", {0}, "[JBX-INPUT] JBX_AUTO_START_TICKS active, 1 scheduled press(es): 0\n", ""},
        {",,3,3", {3}, "scheduled press(es): 3 3\n", ""},
        {"10;20", {}, "", "[JBX-INPUT] invalid JBX_AUTO_START_TICKS token -- schedule disabled\n"},
        {"2147483648", {}, "", "invalid JBX_AUTO_START_TICKS token"},
        {"-1", {}, "", "invalid JBX_AUTO_START_TICKS token"},
        {" , ", {}, "", ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        frame_boundary_reset_for_test();
        jbx_tick_count = 0;
        setenv("JBX_AUTO_START_TICKS", c.text, 1);
        std::string out, err, all_out, all_err;
        std::vector<uint32_t> presses;
        for (uint32_t t = 0; t < 32; ++t) {
            if (boundary(&out, &err) & 0x1000)
                presses.push_back(t);
            all_out += out;
            all_err += err;
        }
        EXPECT_EQ(presses, c.presses);
        if (*c.out) {
            EXPECT_NE(all_out.find(c.out), std::string::npos) << all_out;
        } else {
            EXPECT_EQ(all_out.find("active"), std::string::npos) << all_out;
        }
        if (*c.err) {
            EXPECT_NE(all_err.find(c.err), std::string::npos) << all_err;
        }
        for (uint32_t t : c.presses)
            EXPECT_NE(all_out.find("[JBX-INPUT] auto-injecting PAD_BUTTON_START at tick " +
                                   std::to_string(t) + "\n"),
                      std::string::npos);
    }
}

TEST_F(FrameBoundary, AutoStartScheduleOverflowsAt257) {
    std::string text;
    for (int i = 0; i < 257; ++i)
        text += std::to_string(i) + ",";
    setenv("JBX_AUTO_START_TICKS", text.c_str(), 1);
    std::string err;
    EXPECT_EQ(boundary(nullptr, &err), 0);
    EXPECT_EQ(err, "[JBX-INPUT] JBX_AUTO_START_TICKS exceeds 256 entries -- schedule disabled\n");
    text.resize(text.rfind("256,"));
    frame_boundary_reset_for_test();
    jbx_tick_count = 0;
    setenv("JBX_AUTO_START_TICKS", text.c_str(), 1);
    EXPECT_EQ(boundary(), 0x1000);
}

std::vector<std::string> g_calls;
void pre_cb(uint32_t tick) {
    g_calls.push_back("pre" + std::to_string(tick));
}
void post_cb(uint32_t tick) {
    PadStatus pads[4];
    read_pad_with_bindings(pads);
    g_calls.push_back("post" + std::to_string(tick) + "/" + std::to_string(pads[0].buttons));
}

TEST_F(FrameBoundary, RetraceCallbacksAroundThePad) {
    g_calls.clear();
    EXPECT_EQ(vi_set_pre_retrace_callback(pre_cb), nullptr);
    EXPECT_EQ(vi_set_post_retrace_callback(post_cb), nullptr);
    g_keys[29] = 1;
    boundary();
    boundary();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"pre0", "post0/256", "pre1", "post1/256"}));
    EXPECT_EQ(vi_set_pre_retrace_callback(nullptr), pre_cb);
    EXPECT_EQ(vi_set_post_retrace_callback(nullptr), post_cb);
    EXPECT_EQ(vi_retrace_count(), 2u);
    EXPECT_EQ(vi_field_parity(), 0u);
    boundary();
    EXPECT_EQ(vi_field_parity(), 1u);
}

TEST_F(FrameBoundary, FramesBegunAreEndedAtTheNextBoundary) {
    int32_t begun0, ended0, b0, e0;
    frame_counts_get(&begun0, &ended0);
    prism_standin_counts(&b0, &e0, nullptr);
    boundary(); // nothing drawable: no frame
    prism_standin_set_frames_drawable(true);
    boundary();
    boundary();
    int32_t begun, ended, b, e;
    frame_counts_get(&begun, &ended);
    prism_standin_counts(&b, &e, nullptr);
    EXPECT_EQ(begun - begun0, 2);
    EXPECT_EQ(ended - ended0, 1);
    EXPECT_EQ(b - b0, 2);
    EXPECT_EQ(e - e0, 1);
    frame_counts_add(3, 4);
    frame_counts_get(&b, &e);
    EXPECT_EQ(b - begun, 3);
    EXPECT_EQ(e - ended, 4);
}

// The GX calls and the frame's end, in order, while tracing.
bool g_tracing;
std::vector<std::string> g_trace;
void note(const std::string& call) {
    if (g_tracing)
        g_trace.push_back(call);
}
std::string args(std::initializer_list<long> values) {
    std::string s = "(";
    for (long v : values)
        s += (s.size() > 1 ? "," : "") + std::to_string(v);
    return s + ")";
}
} // namespace

#define TRACED(name, params, names, ...)                                                           \
    extern "C" void __real_##name params;                                                          \
    extern "C" void __wrap_##name params {                                                         \
        note(#name + args({__VA_ARGS__}));                                                         \
        __real_##name names;                                                                       \
    }
TRACED(GXSetBlendMode, (uint32_t a, uint32_t b, uint32_t c, uint32_t d), (a, b, c, d), a, b, c, d)
TRACED(GXSetZMode, (uint8_t a, uint32_t b, uint8_t c), (a, b, c), a, b, c)
TRACED(GXSetAlphaUpdate, (uint8_t a), (a), a)
TRACED(GXSetColorUpdate, (uint8_t a), (a), a)
TRACED(GXSetTevColorIn, (uint32_t s, uint32_t a, uint32_t b, uint32_t c, uint32_t d),
       (s, a, b, c, d), s, a, b, c, d)
TRACED(GXSetTevAlphaIn, (uint32_t s, uint32_t a, uint32_t b, uint32_t c, uint32_t d),
       (s, a, b, c, d), s, a, b, c, d)
TRACED(GXSetTevColorOp, (uint32_t s, uint32_t o, uint32_t b, uint32_t k, uint8_t c, uint32_t r),
       (s, o, b, k, c, r), s, o, b, k, c, r)
TRACED(GXSetTevAlphaOp, (uint32_t s, uint32_t o, uint32_t b, uint32_t k, uint8_t c, uint32_t r),
       (s, o, b, k, c, r), s, o, b, k, c, r)
TRACED(GXSetTevOrder, (uint32_t s, uint32_t c, uint32_t m, uint32_t k), (s, c, m, k), s, c, m, k)
TRACED(GXSetNumTevStages, (uint8_t n), (n), n)
TRACED(GXSetNumChans, (uint8_t n), (n), n)
TRACED(GXSetNumTexGens, (uint8_t n), (n), n)
TRACED(GXBegin, (uint32_t p, uint32_t f, uint16_t n), (p, f, n), p, f, n)
TRACED(GXEnd, (void), ())
TRACED(prism_end_frame, (void), ())
extern "C" void __real_GXSetTevColor(uint32_t reg, GXColor c);
extern "C" void __wrap_GXSetTevColor(uint32_t reg, GXColor c) {
    note("GXSetTevColor" + args({static_cast<long>(reg), c.r, c.g, c.b, c.a}));
    __real_GXSetTevColor(reg, c);
}

namespace {
// Every stream flushed while a capture lives.
struct FlushCapture {
    std::vector<uint8_t> bytes;
    FlushCapture() {
        prism::gx::fifo::set_capture_hook(
            [](const uint8_t* data, uint64_t size, void* user) {
                auto* self = static_cast<FlushCapture*>(user);
                self->bytes.insert(self->bytes.end(), data, data + size);
            },
            this);
    }
    ~FlushCapture() { prism::gx::fifo::set_capture_hook(nullptr, nullptr); }
};

TEST_F(FrameBoundary, PlaceholderScreenDrawsOneBlackQuadBeforeTheFrameEnds) {
    namespace fifo = prism::gx::fifo;
    prism_standin_set_frames_drawable(true);
    boundary(); // begins the first frame
    fifo::reset();
    std::vector<uint8_t> bytes;
    {
        FlushCapture capture;
        boundary();
        EXPECT_EQ(capture.bytes.size(), 0u) << "no placeholder, nothing drawn";
        mgstub_placeholder_active = 1;
        boundary();
        mgstub_placeholder_active = 0;
        bytes = capture.bytes;
    }
    // The quad is the last thing written: header 80 00 04, then four s16 pairs.
    ASSERT_GE(bytes.size(), 19u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 19, bytes.end() - 16),
              (std::vector<uint8_t>{0x80, 0, 4}));
    const uint8_t want[16] = {0,    0,    0,    0,    0x02, 0x80, 0,    0,
                              0x02, 0x80, 0x01, 0xE0, 0,    0,    0x01, 0xE0};
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 16, bytes.end()),
              std::vector<uint8_t>(want, want + 16));
    uint32_t s[4];
    GXGetScissor(&s[0], &s[1], &s[2], &s[3]);
    EXPECT_EQ(s[2], 640u);
    EXPECT_EQ(s[3], 480u);
}

// Opaque black from TEV register 0 alone (no texture, no lit colour), blended by its
// alpha with the depth test and depth writes off and alpha writes off, drawn before
// the frame it covers ends.
TEST_F(FrameBoundary, PlaceholderQuadIsOpaqueBlackWithItsOwnStateBeforeTheFrameEnds) {
    prism_standin_set_frames_drawable(true);
    boundary(); // begins the first frame
    mgstub_placeholder_active = 1;
    g_trace.clear();
    g_tracing = true;
    boundary();
    g_tracing = false;
    mgstub_placeholder_active = 0;
    const std::vector<std::string> want = {
        "GXSetZMode(0,7,0)",             // no test (always), no update
        "GXSetAlphaUpdate(0)",           // the frame's alpha stays
        "GXSetColorUpdate(1)",           //
        "GXSetBlendMode(1,4,5,0)",       // blend: source alpha, inverse source alpha
        "GXSetNumChans(1)",              //
        "GXSetNumTexGens(0)",            // no texture
        "GXSetNumTevStages(1)",          //
        "GXSetTevOrder(0,255,255,255)",  // no texture, no channel colour
        "GXSetTevColorIn(0,15,15,15,2)", // colour = register 0
        "GXSetTevAlphaIn(0,7,7,7,1)",    // alpha = register 0
        "GXSetTevColorOp(0,0,0,0,1,0)",  // add, clamped, into the previous register
        "GXSetTevAlphaOp(0,0,0,0,1,0)",  //
        "GXSetTevColor(1,0,0,0,255)",    // register 0: opaque black
        "GXBegin(128,0,4)",              // one quad
        "GXEnd()",                       //
        "prism_end_frame()",             // then the frame ends
    };
    EXPECT_EQ(g_trace, want);
}

TEST_F(FrameBoundary, DrawCountLineEvery60Ticks) {
    setenv("JBX_DIAG_DRAWCOUNT", "1", 1);
    frame_draw_count_add();
    frame_draw_count_add();
    std::string out;
    boundary(&out);
    EXPECT_NE(out.find("[JBX-DIAG-DRAWCOUNT] tick=0 prev-frame draw count=2\n"), std::string::npos)
        << out;
    EXPECT_EQ(frame_draw_count(), 0u);
    boundary(&out);
    EXPECT_EQ(out.find("DRAWCOUNT"), std::string::npos);
}

TEST_F(FrameBoundary, DtvStatusLogsOnce) {
    CaptureStdout();
    EXPECT_EQ(VIGetDTVStatus(), 0);
    EXPECT_EQ(VIGetDTVStatus(), 0);
    std::string out = GetCapturedStdout();
    EXPECT_EQ(out.find("VI.VIGetDTVStatus"), out.rfind("VI.VIGetDTVStatus"));
    EXPECT_NE(out.find("VI.VIGetDTVStatus"), std::string::npos);
}

TEST_F(FrameBoundary, AutoCloseEndsTheOpenPrimitiveAndRestoresTheGameScissor) {
    static const char site_a = 0, site_b = 0;
    namespace fifo = prism::gx::fifo;
    gx_open_primitive* rec = gx_open_primitive_record();
    // A vertex written after the primitive was ended is dropped: the FIFO keeps its size.
    auto primitive_closed = [] {
        const uint32_t before = fifo::size();
        GXPosition2s16(1, 1);
        return fifo::size() == before;
    };
    for (int i = 0; i < 2; ++i) {
        *rec = gx_open_primitive{true, 7u + i, &site_a, 0x80, 0, 4, true, {0, 0, 848, 480}};
        GXBegin(0x80, 0, 4);
        GXSetScissor(0, 0, 0, 0); // the bridge hid the draw
        CaptureStdout();
        gx_tolerance_autoclose("closing it before prism_end_frame()");
        std::string out = GetCapturedStdout();
        if (i == 0)
            EXPECT_NE(out.find("[GX-TOLERANCE] auto-closing GXBegin call #7 (ret="),
                      std::string::npos)
                << out;
        else
            EXPECT_EQ(out, "") << "a call site is reported once";
        EXPECT_NE(i == 0 ? out.find("type=128 fmt=0 n=4) that never got its own GXEnd -- closing "
                                    "it before prism_end_frame(). This matches real hardware")
                         : 0,
                  std::string::npos);
        EXPECT_FALSE(rec->open);
        EXPECT_TRUE(primitive_closed()) << "the front end's primitive was ended";
        EXPECT_FALSE(rec->scissor_override);
        uint32_t s[4];
        GXGetScissor(&s[0], &s[1], &s[2], &s[3]);
        EXPECT_EQ(s[2], 848u);
        EXPECT_EQ(s[3], 480u);
    }
    *rec = gx_open_primitive{false, 9, &site_b, 0, 0, 0, false, {}};
    GXBegin(0x80, 0, 4);
    gx_tolerance_autoclose("x");
    EXPECT_FALSE(primitive_closed()) << "nothing open in the record, nothing ended";
    GXEnd();
    *rec = gx_open_primitive{true, 9, &site_b, 0, 0, 0, false, {}};
    GXSetScissor(1, 2, 3, 4);
    CaptureStdout();
    gx_tolerance_autoclose("x");
    GetCapturedStdout();
    uint32_t s[4];
    GXGetScissor(&s[0], &s[1], &s[2], &s[3]);
    EXPECT_EQ(s[0] + s[1] + s[2] + s[3], 10u) << "no override: the scissor is left alone";
}

class WidescreenWidth : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
    }
    static void TearDownTestSuite() { SDL_Quit(); }
    void SetUp() override {
        unsetenv("JBX_WIDESCREEN");
        unsetenv("JBX_ENH_WIDESCREEN");
        unsetenv("JBX_ENH_AA");
        widescreen_setting_set(0);
        max_texture_dim_set(0);
    }
    void TearDown() override {
        main_window_set(nullptr);
        if (window_)
            SDL_DestroyWindow(window_);
    }
    void make_window(int w, int h) {
        window_ = SDL_CreateWindow("t", 0, 0, w, h, 0);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        window_resize_policy(window_);
    }
    SDL_Window* window_ = nullptr;
};

TEST_F(WidescreenWidth, WideWindowsWidenOnlyWithWidescreenOn) {
    make_window(1920, 1080);
    EXPECT_EQ(widescreen_render_width(), 640);
    widescreen_setting_set(1);
    EXPECT_EQ(widescreen_render_width(), 848);
    widescreen_setting_set(0);
    setenv("JBX_WIDESCREEN", "0", 1);
    EXPECT_EQ(widescreen_render_width(), 640);
    setenv("JBX_WIDESCREEN", "1", 1);
    EXPECT_EQ(widescreen_render_width(), 848);
    max_texture_dim_set(700);
    EXPECT_EQ(widescreen_render_width(), 688);
    max_texture_dim_set(650);
    EXPECT_EQ(widescreen_render_width(), 640);
}

TEST_F(WidescreenWidth, NarrowOrMissingWindowsGive640) {
    setenv("JBX_ENH_WIDESCREEN", "1", 1);
    EXPECT_EQ(widescreen_render_width(), 640); // headless
    make_window(1024, 768);
    EXPECT_EQ(widescreen_render_width(), 640);
    SDL_SetWindowSize(window_, 1000, 1000);
    window_size_cache_invalidate();
    EXPECT_EQ(widescreen_render_width(), 640);
}

TEST_F(WidescreenWidth, RenderSizeScalesBySupersampling) {
    int32_t w = -1, h = -1, rw = -1, rh = -1;
    render_size_get(&w, &h, &rw, &rh);
    EXPECT_EQ(w + h + rw + rh, 0);
    make_window(1001, 600);
    setenv("JBX_ENH_AA", "3", 1);
    render_size_get(&w, &h, &rw, &rh);
    EXPECT_EQ(w, 1001);
    EXPECT_EQ(h, 600);
    EXPECT_EQ(rw, 1502);
    EXPECT_EQ(rh, 900);
    setenv("JBX_ENH_AA", "1", 1);
    render_size_get(nullptr, nullptr, &rw, nullptr);
    EXPECT_EQ(rw, 1001);
}

TEST_F(FrameBoundary, BudgetEndsTheRunWithItsLine) {
    EXPECT_EXIT(
        {
            dup2(2, 1);
            jbx_no_budget = 0;
            jbx_tick_budget = 2;
            for (;;)
                jbx_frame_boundary();
        },
        testing::ExitedWithCode(0),
        "\\[BOOT\\] reached 2 VIWaitForRetrace ticks \\(limit 2\\) -- shutting down Prism, "
        "exiting 0");
}

TEST_F(FrameBoundary, WindowClosedEndsTheRunEvenWithBudgetLeft) {
    EXPECT_EXIT(
        {
            dup2(2, 1);
            jbx_no_budget = 0;
            jbx_tick_budget = 1000;
            prism_event quit{};
            quit.kind = PRISM_EVENT_QUIT;
            jbx_frame_boundary();
            prism_standin_queue_event(&quit);
            jbx_frame_boundary();
            fprintf(stderr, "still running\n");
            exit(3);
        },
        testing::ExitedWithCode(0), "\\[BOOT\\] window closed -- shutting down Prism, exiting 0");
}

// A run with the launcher's configuration in a fresh folder: the window was moved to
// (33, 44), then end() ends the run at a frame boundary. Prints the saved file.
[[noreturn]] void moved_then(const std::string& path, void (*end)()) {
    dup2(2, 1);
    setenv("JBX_LAUNCHER", "1", 1);
    launcher_config_use_path(path.c_str());
    load_launcher_config(false, false, nullptr);
    prism_event moved{};
    moved.kind = PRISM_EVENT_SDL;
    moved.payload.sdl.window.type = SDL3_EVENT_WINDOW_MOVED;
    moved.payload.sdl.window.data1 = 33;
    moved.payload.sdl.window.data2 = 44;
    prism_standin_queue_event(&moved);
    jbx_no_budget = 1;
    jbx_frame_boundary();
    end();
    jbx_frame_boundary();
    fprintf(stderr, "still running\n");
    exit(3);
}

void close_window() {
    prism_event quit{};
    quit.kind = PRISM_EVENT_QUIT;
    prism_standin_queue_event(&quit);
}
void send_sigterm() {
    stop_signals_install();
    raise(SIGTERM);
}
void send_sigint() {
    stop_signals_install();
    raise(SIGINT);
}

// The last window position is saved once, at the orderly end, whichever way it comes.
TEST_F(FrameBoundary, TheOrderlyEndSavesTheLastWindowPosition) {
    struct {
        void (*end)();
        const char* line;
    } cases[] = {
        {close_window, "\\[BOOT\\] window closed -- shutting down Prism, exiting 0"},
        {send_sigterm, "\\[BOOT\\] SIGTERM received -- shutting down Prism, exiting 0"},
        {send_sigint, "\\[BOOT\\] SIGINT received -- shutting down Prism, exiting 0"},
    };
    int n = 0;
    for (auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The same folder in the death-test child, which runs this body again.
        std::string dir = std::string(JBX_BINARY_DIR) + "/testwork/moved_" + std::to_string(n++);
        mkdir(dir.c_str(), 0755);
        std::string path = dir + "/jbx_config.json";
        unlink(path.c_str());
        EXPECT_EXIT(moved_then(path, c.end), testing::ExitedWithCode(0), c.line);
        std::string saved = read_file(path);
        EXPECT_NE(saved.find("\"video.window_x\": 33,\n"), std::string::npos) << saved;
        EXPECT_NE(saved.find("\"video.window_y\": 44,\n"), std::string::npos) << saved;
    }
}

TEST_F(FrameBoundary, ASecondStopSignalEndsTheProcessAtOnce) {
    EXPECT_EXIT(
        {
            stop_signals_install();
            raise(SIGTERM);
            raise(SIGTERM); // no frame boundary came in between
            exit(3);
        },
        testing::KilledBySignal(SIGTERM), "");
}

} // namespace
