#include "tests/graphics/layer_fixture.h"

#include "graphics/log.h"
#include "tests/support/xvfb.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <regex>
#include <unistd.h>

namespace jbx_test {
namespace {
std::mutex g_mutex;

void capture(uint32_t level, const char* module, const char* message, size_t length) {
    std::string text(message, length);
    {
        std::lock_guard lock(g_mutex);
        LayerTest::lines().push_back({level, module ? module : "", text});
    }
    if (level >= prism::LOG_WARNING)
        fprintf(stderr, "[%u] [%s] %s\n", level, module ? module : "", text.c_str());
}
} // namespace

std::vector<LogLine>& LayerTest::lines() {
    static std::vector<LogLine> all;
    return all;
}

void LayerTest::SetUp() {
    std::string display = xvfb_display();
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    setenv("DISPLAY", display.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    // One process here starts the layer many times: SDL2 re-initialised without a
    // named driver may skip X11, and its GLX renderer fails once Mesa's EGL has run in
    // the process; the program itself starts once and needs neither.
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    lines().clear();
    prism::set_log_callback(capture);
    prism::set_log_level(0);
}

void LayerTest::TearDown() {
    if (started)
        prism_shutdown();
    started = false;
    prism::set_log_callback(nullptr);
}

void LayerTest::start(CpuAdapter adapter, bool allow_cpu, prism_init_config config) {
    select_cpu_adapter(adapter);
    config.log_callback = capture;
    if (!config.backend)
        config.backend = adapter == CpuAdapter::Vulkan ? 4 : 6;
    config.allow_cpu_adapter = allow_cpu;
    prism_initialize(&info, 0, nullptr, &config);
    started = true;
}

prism_init_config LayerTest::window_config(const char* title, const char* dir, uint32_t w,
                                           uint32_t h) {
    prism_init_config config{};
    config.app_name = title;
    config.config_dir = config.cache_dir = dir;
    config.msaa_samples = 1;
    config.ssaa_factor = 1;
    config.window_width = w;
    config.window_height = h;
    return config;
}

bool LayerTest::logged(const std::string& text) const {
    std::lock_guard lock(g_mutex);
    for (const LogLine& l : lines())
        if (l.text.find(text) != std::string::npos)
            return true;
    return false;
}

int LayerTest::pump_until(uint32_t kind, std::vector<prism_event>* seen) {
    std::vector<prism_event> all;
    for (int round = 0; round < 500; ++round) {
        const prism_event* e = prism_update();
        int found = -1;
        for (int i = 0;; ++i) {
            all.push_back(e[i]);
            if (e[i].kind == PRISM_EVENT_END)
                break;
            if (e[i].kind == kind && found < 0)
                found = static_cast<int>(all.size()) - 1;
        }
        if (found >= 0) {
            if (seen)
                *seen = std::move(all);
            return found;
        }
        SDL_Delay(2);
    }
    return -1;
}

uint32_t LayerTest::screen_pixel(int x, int y) {
    const char* convert = access("/usr/bin/convert", X_OK) == 0 ? "/usr/bin/convert" : "convert";
    std::string cmd = "xwd -root -silent -display " + std::string(getenv("DISPLAY")) + " | " +
                      convert + " xwd:- -crop 1x1+" + std::to_string(x) + "+" + std::to_string(y) +
                      " txt:- 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return 0xFFFFFFFF;
    std::string out;
    char buf[256];
    while (fgets(buf, sizeof buf, p))
        out += buf;
    pclose(p);
    std::smatch m;
    if (!std::regex_search(out, m, std::regex("#([0-9A-Fa-f]{6})")))
        return 0xFFFFFFFF;
    return static_cast<uint32_t>(std::stoul(m[1].str(), nullptr, 16));
}

} // namespace jbx_test
