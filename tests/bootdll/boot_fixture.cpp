#include "tests/bootdll/boot_fixture.h"

#include "runtime/frame/event_log.h"
#include "runtime/frame/run_state.h"
#include "src/REL/bootdll/boot.h"
#include "src/REL/bootdll/boot_opening.h"
#include "src/game/overlay.h"
#include "src/game/scene.h"
#include "src/null/shims_manual.h"
#include "tests/game/fake_console.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {
void write_text(const char* path, const std::string& text) {
    if (FILE* f = fopen(path, "w")) {
        fwrite(text.data(), 1, text.size(), f);
        fclose(f);
    }
}

std::function<bool(int32_t)> s_hook;
uint16_t s_press;
bool s_pressed_last;

void on_boundary(int32_t count) {
    // The census and the warning line read the frame-boundary tick count.
    jbx_tick_count = static_cast<uint32_t>(count);
    fake::get().pads[0].buttons = s_pressed_last ? 0 : s_press;
    s_pressed_last = s_press != 0 && !s_pressed_last;
    if (!s_pressed_last)
        s_press = 0;
    if (s_hook && !s_hook(count)) {
        throw fake::stop_loop{};
    }
}
} // namespace

// The console clock runs with the frames: 60 frames a second, so that the boot's
// millisecond holds last as many frames as on the console.
extern "C" int64_t __wrap_OSGetTick(void) {
    return int64_t{fake::get().boundaries} * (OS_TIMER_CLOCK / 60);
}

void BootTest::SetUp() {
    fake::reset();
    fake::fresh_arena();
    os_clock_init();
    fake::get().pads[0].err = 0;
    fake::get().on_boundary = on_boundary;
    unsetenv("JBX_BOOT_TO");
    unsetenv("JBX_DRAW_CENSUS");
    // The module's globals keep their values from run to run, as from one overlay run to
    // the next; the watchers here must not see the last test's.
    BootCensusTick = -2;
    bootdll::Op = {};
    TitleMdlWord = TitleMdlEmblem = TitleMdlStar = -1;
    BootCameraObj = nullptr;
    jbx_tick_count = 0;
    s_press = 0;
    s_pressed_last = false;
}

void BootTest::TearDown() {
    s_hook = nullptr;
    unsetenv("JBX_BOOT_TO");
    unsetenv("JBX_DRAW_CENSUS");
}

std::string BootTest::run(int32_t limit, std::function<bool(int32_t)> hook) {
    event_log_reset_for_test();
    s_hook = std::move(hook);
    fake::get().stop_after = limit;
    testing::internal::CaptureStdout();
    fake::run_game_main();
    s_hook = nullptr;
    std::string out = testing::internal::GetCapturedStdout();
    if (const char* dump = getenv("JBX_TEST_DUMP"))
        write_text(dump, out);
    return out;
}

void BootTest::press(uint16_t buttons) {
    s_press = buttons;
    s_pressed_last = false;
}

uint32_t BootTest::events(const char* key) {
    int32_t n = event_key_count();
    for (int32_t i = 0; i < n; ++i) {
        const char* k = nullptr;
        const char* v = nullptr;
        int32_t number = 0, times = 0;
        if (event_key_info(i, &k, &v, &number, &times, nullptr) && k && std::string(k) == key)
            return static_cast<uint32_t>(times);
    }
    return 0;
}

int32_t BootTest::overlay() {
    // The last test's overlay stays current until this run's game main replaces it.
    if (events("ovl.start") == 0)
        return -1;
    return omCurrentOvlGet();
}

int BootTest::count(const std::string& text, const std::string& needle) {
    int n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++n;
    return n;
}

size_t BootTest::nth(const std::string& text, const std::string& needle, int n) {
    size_t at = text.find(needle);
    while (at != std::string::npos && n-- > 0)
        at = text.find(needle, at + 1);
    return at;
}

std::vector<int> BootTest::hold_lines(const std::string& text) {
    std::vector<int> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() < 3 || line.compare(line.size() - 2, 2, "ms") != 0)
            continue;
        std::string digits = line.substr(0, line.size() - 2);
        if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos)
            out.push_back(std::atoi(digits.c_str()));
    }
    return out;
}

bool BootTest::title_waits() {
    return TitleMdlWord >= 0 && Ky3DModel && Ky3DModel[TitleMdlWord].vxm &&
           !(Ky3DModel[TitleMdlWord].attr & KY3D_ATTR_DISPOFF);
}

bool BootTest::opening_runs() {
    return bootdll::Op.stageProc != nullptr;
}
