// Boot's pieces in-process: window size and anti-aliasing choices, the launcher
// decision, the graphics log sink, the cache folder, the low stack and whole boots.
#include "tests/runtime/boot/prism_standin.h"
#include "runtime/boot/boot.h"
#include "runtime/config/launcher_config.h"
#include "runtime/boot/boot_graphics.h"
#include "runtime/frame/frame_boundary.h"
#include "runtime/config/display_seam.h"
#include "runtime/disc/dvd_files.h"
#include "tests/support/test_process.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {
// Sets (or with a null value unsets) variables for one test, restoring them after.
class env_scope {
  public:
    env_scope(std::initializer_list<std::pair<const char*, const char*>> vars) {
        for (auto& [name, value] : vars) {
            const char* old = getenv(name);
            saved_.push_back({name, old ? std::string(old) : std::string(), old != nullptr});
            if (value)
                setenv(name, value, 1);
            else
                unsetenv(name);
        }
    }
    ~env_scope() {
        for (auto& s : saved_) {
            if (s.had)
                setenv(s.name, s.value.c_str(), 1);
            else
                unsetenv(s.name);
        }
    }

  private:
    struct saved {
        const char* name;
        std::string value;
        bool had;
    };
    std::vector<saved> saved_;
};
} // namespace

TEST(Boot, ParseWindowDim) {
    struct {
        const char* text;
        int ok;
        uint32_t value;
    } cases[] = {{"1", 1, 1},  {"16384", 1, 16384}, {"16385", 0, 0},
                 {"0", 0, 0},  {"", 0, 0},          {"12a", 0, 0},
                 {"-5", 0, 0}, {"000800", 1, 800},  {"99999999999", 0, 0}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        uint32_t v = 77;
        EXPECT_EQ(parse_window_dim(c.text, strlen(c.text), &v), c.ok);
        EXPECT_EQ(v, c.ok ? c.value : 77u);
    }
    uint32_t v = 0;
    EXPECT_EQ(parse_window_dim("8001", 3, &v), 1); // only the given length counts
    EXPECT_EQ(v, 800u);
}

TEST(Boot, WindowSizeOverrideTable) {
    struct {
        const char* value;
        uint32_t w, h;
    } cases[] = {{"800x600", 800, 600}, {"16385x600", 0, 0},  {"0x600", 0, 0},
                 {"800x", 0, 0},        {"x600", 0, 0},       {"800x600x2", 0, 0},
                 {"800X600", 0, 0},     {"1x16384", 1, 16384}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.value);
        env_scope env{{"JBX_WINDOW_SIZE", c.value}};
        prism_init_config cfg{};
        CaptureStdout();
        boot_window_size_override(&cfg);
        std::string out = GetCapturedStdout();
        EXPECT_EQ(cfg.window_width, c.w);
        EXPECT_EQ(cfg.window_height, c.h);
        std::string want = c.w ? "[BOOT] JBX_WINDOW_SIZE=" + std::to_string(c.w) + "x" +
                                     std::to_string(c.h) + " -- initial window size overridden\n"
                               : std::string("[BOOT] JBX_WINDOW_SIZE=\"") + c.value +
                                     "\" -- malformed (expected WxH), ignoring\n";
        EXPECT_EQ(out, want);
    }
    for (const char* unset : {static_cast<const char*>(nullptr), ""}) {
        env_scope env{{"JBX_WINDOW_SIZE", unset}};
        prism_init_config cfg{};
        CaptureStdout();
        boot_window_size_override(&cfg);
        EXPECT_EQ(GetCapturedStdout(), "");
        EXPECT_EQ(cfg.window_width, 0u);
    }
}

TEST(Boot, AntiAliasingChoiceTable) {
    struct {
        const char *msaa, *ssaa, *fxaa, *enh;
        uint32_t samples;
        float factor;
        uint32_t fxaa_on;
        const char* label; // null: no override line
    } cases[] = {
        {"4", nullptr, nullptr, nullptr, 4, 1.0f, 0, "MSAA 4x"},
        {"2", "2", nullptr, nullptr, 1, 2.0f, 0, "SSAA 2x"},
        {nullptr, "1.5", "1", nullptr, 1, 1.5f, 0, "SSAA 1.5x"},
        {nullptr, nullptr, "1", nullptr, 1, 1.0f, 1, "FXAA"},
        {nullptr, nullptr, "10", nullptr, 1, 1.0f, 0, "Off"},
        {"2", nullptr, nullptr, "1", 1, 1.0f, 0, "Off"},
        {"", nullptr, nullptr, "1", 1, 1.0f, 0, "Off"},
        {nullptr, nullptr, nullptr, "1", 4, 1.0f, 0, nullptr},
        {nullptr, nullptr, nullptr, "2", 1, 1.0f, 1, nullptr},
        {nullptr, nullptr, nullptr, "3", 1, 1.5f, 0, nullptr},
        {nullptr, nullptr, nullptr, "4", 1, 2.0f, 0, nullptr},
        {nullptr, nullptr, nullptr, nullptr, 1, 1.0f, 0, nullptr},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.msaa ? c.msaa : "-") + "/" + (c.ssaa ? c.ssaa : "-") + "/" +
                     (c.fxaa ? c.fxaa : "-") + "/" + (c.enh ? c.enh : "-"));
        env_scope env{{"JBX_MSAA", c.msaa},
                      {"JBX_SSAA", c.ssaa},
                      {"JBX_FXAA", c.fxaa},
                      {"JBX_ENH_AA", c.enh}};
        prism_init_config cfg{};
        CaptureStdout();
        uint32_t fx = boot_aa_choice(&cfg);
        std::string out = GetCapturedStdout();
        EXPECT_EQ(cfg.msaa_samples, c.samples);
        EXPECT_EQ(cfg.ssaa_factor, c.factor);
        EXPECT_EQ(fx, c.fxaa_on);
        EXPECT_EQ(out, c.label ? std::string("[BOOT] AA env override (JBX_MSAA > JBX_SSAA > "
                                             "JBX_FXAA): ") +
                                     c.label + "\n"
                               : std::string());
    }
}

TEST(Boot, LauncherDecisionTable) {
    struct {
        const char *launcher, *auto_start;
        bool budget, script;
        int32_t active, forced;
    } cases[] = {
        {nullptr, nullptr, false, false, 1, 0}, {nullptr, nullptr, true, false, 0, 0},
        {nullptr, nullptr, false, true, 0, 0},  {nullptr, "10", false, false, 0, 0},
        {nullptr, "", false, false, 1, 0},      {"1", nullptr, true, true, 1, 1},
        {"1x", "10", true, false, 1, 1},        {"0", nullptr, false, false, 0, 0},
        {"07", nullptr, false, false, 0, 0},    {"yes", nullptr, false, false, 1, 0},
        {"yes", nullptr, true, false, 0, 0},    {"", nullptr, false, false, 1, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.launcher ? c.launcher : "-") + " " +
                     (c.auto_start ? c.auto_start : "-") + " " + std::to_string(c.budget) +
                     std::to_string(c.script));
        env_scope env{{"JBX_LAUNCHER", c.launcher}, {"JBX_AUTO_START_TICKS", c.auto_start}};
        int32_t forced = -1;
        EXPECT_EQ(launcher_decision(c.budget, c.script, &forced), c.active);
        EXPECT_EQ(forced, c.forced);
    }
}

TEST(Boot, LogSinkLinesAndLearnedTextureDimension) {
    struct {
        const char* message;
        uint32_t before, after;
    } cases[] = {
        {"limits maxTextureDimension2D: 16384 ok", 0, 16384},
        {"maxTextureDimension2D: 0", 0, 0},
        {"maxTextureDimension2D: 0", 4096, 4096},
        {"maxTextureDimension2D: 1000001", 0, 0},
        {"maxTextureDimension2D: 99999999999999999999", 0, 0},
        {"maxTextureDimension2D: x", 0, 0},
        {"maxTextureDimension2D: 1000000", 0, 1000000},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.message);
        max_texture_dim_set(c.before);
        CaptureStdout();
        prism_log_sink(2, "prism::gpu", c.message, strlen(c.message));
        EXPECT_EQ(GetCapturedStdout(),
                  std::string("[PRISM WARNING: prism::gpu] ") + c.message + "\n");
        EXPECT_EQ(max_texture_dim_get(), c.after);
    }
    max_texture_dim_set(0);
    const char* names[] = {"DEBUG", "INFO", "WARNING", "ERROR", "?"};
    uint32_t levels[] = {0, 1, 2, 3, 7};
    for (int i = 0; i < 5; ++i) {
        CaptureStdout();
        prism_log_sink(levels[i], "m", "hello", 5);
        EXPECT_EQ(GetCapturedStdout(), std::string("[PRISM ") + names[i] + ": m] hello\n");
    }
    CaptureStdout();
    prism_log_sink(1, "m", "abcdef", 3); // only the given length is shown
    EXPECT_EQ(GetCapturedStdout(), "[PRISM INFO: m] abc\n");
}

TEST(BootDeathTest, FatalLogMessageExitsOne) {
    EXPECT_EXIT(prism_log_sink(4, "prism", "Error creating window: none", 27),
                testing::ExitedWithCode(1),
                "\\[FATAL\\] graphics layer: prism: Error creating window: none");
}

TEST(Boot, GraphicsCacheFolderDropsTrailingSeparators) {
    std::string dir = make_temp_dir("gpucache");
    std::string base = dir + "/a\\\\//\\";
    env_scope env{{"JBX_GPU_CACHE_PATH", base.c_str()}};
    char* path = gpu_cache_dir_create("app");
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(std::string(path), dir + "/a/gpu-cache-v3");
    EXPECT_TRUE(file_exists(path));
    free(path);
}

namespace {
uintptr_t g_local_addr;
int g_calls;
void on_low(void* arg) {
    volatile int local = 0;
    g_local_addr = reinterpret_cast<uintptr_t>(&local);
    g_calls += *static_cast<int*>(arg) + local;
}
} // namespace

TEST(Boot, LowStackRunsBelowFourGigabytesAndReturns) {
    volatile int here = 0;
    EXPECT_GT(reinterpret_cast<uintptr_t>(&here), uintptr_t{1} << 32) << "test needs a high stack";
    int one = 1;
    g_calls = 0;
    boot_run_on_low_stack(on_low, &one);
    boot_run_on_low_stack(on_low, &one);
    EXPECT_EQ(g_calls, 2);
    EXPECT_NE(g_local_addr, 0u);
    EXPECT_LT(g_local_addr, uintptr_t{1} << 32);
}

namespace {
// Whole boots run in the death-test child; its stdout goes where the matcher reads.
// The game starts only with content: the build's content pack.
[[noreturn]] void boot_and_exit(std::vector<std::string> args) {
    dup2(2, 1);
    const std::string pack = JBX_CONTENT_PACK_DIR;
    dvd_files_set_root((pack + "/files").c_str(), (pack + "/sys/fst.bin").c_str());
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    exit(jbx_main(static_cast<int>(args.size()), argv.data()));
}
} // namespace

TEST(BootDeathTest, LauncherPlayBootsTheGameUntilTheBudget) {
    std::string cache = make_temp_dir("bootplay");
    EXPECT_EXIT(
        {
            setenv("JBX_LAUNCHER", "1", 1);
            setenv("JBX_GPU_CACHE_PATH", cache.c_str(), 1);
            boot_and_exit({"jbx", "3"});
        },
        testing::ExitedWithCode(0),
        "tick budget 3\n(.|\n)*\\[LAUNCHER\\] menu unavailable \\(UI stack not initialized\\) -- "
        "booting directly(.|\n)*calling GameMain(.|\n)*reached 3 "
        "VIWaitForRetrace ticks \\(limit 3\\) -- shutting down Prism, exiting 0");
}

TEST(BootDeathTest, NoBudgetWithoutLauncherRunsUntilTheWindowCloses) {
    std::string cache = make_temp_dir("bootclose");
    EXPECT_EXIT(
        {
            setenv("JBX_LAUNCHER", "0", 1);
            setenv("JBX_GPU_CACHE_PATH", cache.c_str(), 1);
            prism_event quit{};
            quit.kind = PRISM_EVENT_QUIT;
            prism_standin_queue_event(&quit);
            boot_and_exit({"jbx"});
        },
        testing::ExitedWithCode(0),
        "no tick budget, runs until the window is closed\n(.|\n)*calling GameMain(.|\n)*"
        "\\[BOOT\\] window closed -- shutting down Prism, exiting 0");
}

namespace {
// A desktop of one 1920x1080 display at 60 Hz and no window yet.
int one_display(uint32_t* out, int capacity) {
    if (capacity > 0)
        out[0] = 1;
    return capacity > 0 ? 1 : 0;
}
uint32_t display_one(void) {
    return 1;
}
bool full_hd(uint32_t display, display_rect* out) {
    *out = {0, 0, 1920, 1080};
    return display == 1;
}
bool full_hd_mode(uint32_t display, display_mode_info* out) {
    *out = {1920, 1080, 60, 1, 60.0f};
    return display == 1;
}
bool no(void) {
    return false;
}
const display_seam kOneDisplay = {
    .query_begin = nullptr,
    .query_end = nullptr,
    .displays = one_display,
    .primary_display = display_one,
    .display_name = [](uint32_t) -> const char* { return nullptr; },
    .display_bounds = full_hd,
    .display_usable_bounds = full_hd,
    .display_current_mode = full_hd_mode,
    .window_exists = no,
    .window_display = [](void) -> uint32_t { return 0; },
    .window_position = [](int32_t*, int32_t*) { return false; },
    .window_size = [](int32_t*, int32_t*) { return false; },
    .window_borders = [](int32_t*, int32_t*, int32_t*, int32_t*) { return false; },
    .window_set_position = [](int32_t, int32_t) { return false; },
    .window_sync = no,
    .window_fullscreen = no,
    .window_set_fullscreen = [](bool) { return false; },
    .window_set_size = [](int32_t, int32_t) { return false; },
    .window_set_aspect = [](float, float) { return false; },
    .last_error = [](void) -> const char* { return "no window"; },
    .set_vsync = [](bool) {},
    .set_live_aa = [](uint32_t, float, bool) {},
};

[[noreturn]] void boot_and_report_config() {
    dup2(2, 1);
    char arg0[] = "jbx";
    char* argv[] = {arg0, nullptr};
    int rc = jbx_main(1, argv);
    const prism_init_config* c = prism_standin_config();
    fprintf(stderr, "rc=%d app=%s cache=%s w=%u h=%u msaa=%u vsync=%u level=%d x=%d y=%d sink=%d\n",
            rc, c->app_name, c->cache_dir, c->window_width, c->window_height, c->msaa_samples,
            c->vsync, c->log_level, c->window_x, c->window_y, c->log_callback == prism_log_sink);
    exit(0);
}
} // namespace

TEST(BootDeathTest, BootPassesTheChoicesToTheGraphicsLayer) {
    std::string cache = make_temp_dir("bootcfg");
    EXPECT_EXIT(
        {
            setenv("JBX_LAUNCHER", "1", 1);
            setenv("JBX_GPU_CACHE_PATH", cache.c_str(), 1);
            setenv("JBX_WINDOW_SIZE", "800x600", 1);
            setenv("JBX_MSAA", "4", 1);
            setenv("JBX_VSYNC", "0", 1); // the launcher's configuration decides
            display_seam_install(&kOneDisplay);
            boot_and_report_config();
        },
        // video.display "auto": centred on the desktop's one 1920x1080 display. The fake
        // layer has no UI, so the menu is skipped and the boot stops for want of content.
        testing::ExitedWithCode(0),
        "rc=1 app=dezodevev \\[jbx-native\\] cache=.*bootcfg.*/gpu-cache-v3 w=800 h=600 msaa=4 "
        "vsync=1 level=1 x=560 y=240 sink=1");
}

TEST(BootDeathTest, VsyncWithoutLauncherOnlyFromJbxVsyncOne) {
    std::string cache = make_temp_dir("bootvsync");
    for (const char* v : {"1", "10", "0", "yes"}) {
        SCOPED_TRACE(v);
        bool on = v[0] == '1';
        EXPECT_EXIT(
            {
                setenv("JBX_GPU_CACHE_PATH", cache.c_str(), 1);
                setenv("JBX_LAUNCHER", "0", 1);
                setenv("JBX_VSYNC", v, 1);
                prism_event quit{};
                quit.kind = PRISM_EVENT_QUIT;
                prism_standin_queue_event(&quit);
                atexit([] { fprintf(stderr, "vsync=%u\n", prism_standin_config()->vsync); });
                boot_and_report_config();
            },
            testing::ExitedWithCode(0), on ? "vsync=1" : "vsync=0");
    }
}
