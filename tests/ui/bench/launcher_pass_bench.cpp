// One pass of the launcher menu's loop (input, the UI frame, the graphics frame) at
// 1280 x 960 with the menu shown (the pack's title art, the program's fonts and sheets),
// against the same pass with no document in the run, on each CPU adapter in a window on
// a private Xvfb: milliseconds a pass (goal <= 16 on llvmpipe) and their ratio.
// `launcher_pass_bench sv` or `gl` measures one adapter; without an argument both, each in
// a process of its own (the driver is chosen before the first WebGPU instance).
#include "graphics/prism.h"
#include "runtime/config/config.h"
#include "runtime/config/launcher_config.h"
#include "runtime/disc/dvd_files.h"
#include "runtime/host/host.h"
#include "tests/graphics/cpu_adapter.h"
#include "tests/support/xvfb.h"
#include "ui/launcher.h"
#include "ui/screens/prelaunch.h"
#include "ui/toolkit/toolkit.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr uint32_t kWidth = 1280, kHeight = 960;
constexpr int kPasses = 120;

void pass() {
    prism_update();
    jbx_ui_frame();
    if (prism_begin_frame())
        prism_end_frame();
}

double ms_a_pass(int passes) {
    const int64_t start = host_monotonic_ns();
    for (int i = 0; i < passes; ++i)
        pass();
    return double(host_monotonic_ns() - start) / 1e6 / passes;
}

int measure(jbx_test::CpuAdapter adapter) {
    const char* name = jbx_test::cpu_adapter_short_name(adapter);
    const std::string display = xvfb_display();
    if (display.empty()) {
        fprintf(stderr, "launcher_pass_bench: no Xvfb\n");
        return 1;
    }
    setenv("DISPLAY", display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("JBX_LAUNCHER", "1", 1);
    jbx_test::select_cpu_adapter(adapter);
    // The program's resource folder beside it, a configuration of the run's own.
    const std::string bin = std::string(JBX_BINARY_DIR) + "/bin";
    const std::string work = std::filesystem::temp_directory_path() /
                             ("launcher_pass_bench." + std::to_string(getpid()));
    std::filesystem::create_directories(work);
    if (chdir(bin.c_str()) != 0) {
        fprintf(stderr, "launcher_pass_bench: no %s\n", bin.c_str());
        return 1;
    }
    launcher_config_use_path((work + "/jbx_config.json").c_str());
    load_launcher_config(false, false, nullptr);
    prism_init_config config{};
    config.app_name = "launcher_pass_bench";
    config.config_dir = config.cache_dir = work.c_str();
    config.msaa_samples = 1;
    config.ssaa_factor = 1;
    config.window_width = kWidth;
    config.window_height = kHeight;
    config.backend = adapter == jbx_test::CpuAdapter::Vulkan ? 4 : 6;
    config.allow_cpu_adapter = true;
    prism_init_info info{};
    prism_initialize(&info, 0, nullptr, &config);
    jbx_ui_init(prism_window());
    if (!jbx::ui::jbx_ui_up()) {
        fprintf(stderr, "launcher_pass_bench: no %s UI\n", name);
        return 1;
    }
    const std::string pack = JBX_CONTENT_PACK_DIR;
    dvd_files_set_root((pack + "/files").c_str(), (pack + "/sys/fst.bin").c_str());
    content_resolve();

    ms_a_pass(30);
    const double empty = ms_a_pass(kPasses);
    jbx::ui::jbx_ui_push(std::make_unique<jbx::ui::Prelaunch>(), true);
    // Its intro runs out first: the menu as it stands while the user chooses.
    ms_a_pass(90);
    const double menu = ms_a_pass(kPasses);

    printf("launcher_pass_bench %s: %u x %u, %d passes each\n", name, kWidth, kHeight, kPasses);
    printf("  pass with the menu       %8.2f ms (goal <= 16 on llvmpipe)\n", menu);
    printf("  pass without a document  %8.2f ms\n", empty);
    printf("  ratio                    %8.2f\n", menu / empty);
    jbx_ui_shutdown();
    prism_shutdown();
    std::filesystem::remove_all(work);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        for (jbx_test::CpuAdapter a : {jbx_test::CpuAdapter::Vulkan, jbx_test::CpuAdapter::OpenGLES})
            if (std::string(argv[1]) == jbx_test::cpu_adapter_short_name(a))
                return measure(a);
        fprintf(stderr, "usage: launcher_pass_bench [sv|gl]\n");
        return 2;
    }
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    int status = 0;
    for (const char* adapter : {"sv", "gl"})
        status |= std::system(("'" + self + "' " + adapter).c_str());
    return status == 0 ? 0 : 1;
}
