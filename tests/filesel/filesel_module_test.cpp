// The file select as the game runs it: the main loop over the fake console on the
// build's content pack enters overlay 3 and the screen runs to mode select or back,
// with its card a GCI folder in a scratch working folder; the file is read back by the
// test's own reader of the GCI layout.
#include "runtime/frame/event_log.h"
#include "runtime/frame/run_state.h"
#include "src/REL/fileseldll/filesel.h"
#include "src/game/gamework.h"
#include "src/game/overlay.h"
#include "src/game/save.h"
#include "src/null/shims_manual.h"
#include "tests/support/test_process.h"
#include "tests/game/fake_console.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {
struct OvlCall {
    int32_t overlay;
    int16_t unload;
    int32_t event;
    uint32_t status;
};
std::vector<OvlCall> s_calls;
std::vector<uint32_t> s_modes;
std::function<bool(int32_t)> s_hook;
bool s_entered;

void on_boundary(int32_t count) {
    jbx_tick_count = static_cast<uint32_t>(count);
    // A every 30 frames.
    fake::get().pads[0].buttons = count % 30 == 0 ? 0x100 : 0;
    if (!s_entered && omCurrentOvlGet() >= 0 && omOvlPendingGet() < 0) {
        s_entered = true;
        omOvlCallEx(3, 1, 0, 0);
    }
    if (s_hook && !s_hook(count))
        throw fake::stop_loop{};
}

uint16_t be16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>(b[at] << 8 | b[at + 1]);
}
uint16_t sum(const uint8_t* p, size_t n) {
    uint32_t s = 0;
    for (size_t i = 0; i < n; ++i)
        s += p[i];
    return static_cast<uint16_t>(~s);
}
} // namespace

extern "C" {
int64_t __wrap_OSGetTick(void) {
    return int64_t{fake::get().boundaries} * (OS_TIMER_CLOCK / 60);
}
void __real_vrxSysSetOutputMode(uint32_t mode);
void __wrap_vrxSysSetOutputMode(uint32_t mode) {
    s_modes.push_back(mode);
    __real_vrxSysSetOutputMode(mode);
}
void __real_omOvlCallEx(int32_t overlay, int16_t unload, int32_t event, uint32_t status);
void __wrap_omOvlCallEx(int32_t overlay, int16_t unload, int32_t event, uint32_t status) {
    s_calls.push_back({overlay, unload, event, status});
    __real_omOvlCallEx(overlay, unload, event, status);
}
}

class FileSelModule : public testing::Test {
  protected:
    void SetUp() override {
        old_ = fs::current_path();
        dir_ = make_temp_dir("filesel_module");
        fs::current_path(dir_);
        fake::reset();
        fake::fresh_arena();
        os_clock_init();
        fake::get().pads[0].err = 0;
        fake::get().on_boundary = on_boundary;
        s_calls.clear();
        s_modes.clear();
        s_entered = false;
        event_log_reset_for_test();
    }
    void TearDown() override {
        s_hook = nullptr;
        fs::current_path(old_);
    }
    // Runs until mode select is called or the screen returns (or limit frames pass).
    std::string run(int32_t limit = 6000) {
        s_hook = [](int32_t) {
            for (const OvlCall& c : s_calls)
                if (c.overlay == 93)
                    return false;
            return true;
        };
        fake::get().stop_after = limit;
        testing::internal::CaptureStdout();
        fake::run_game_main();
        return testing::internal::GetCapturedStdout();
    }
    static std::vector<uint8_t> file() {
        std::ifstream in("saves/USA/Card A/58-TQ4K-GALACRS.gci", std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    }
    fs::path old_;
    std::string dir_;
};

TEST_F(FileSelModule, AFreshCardSavesANewFileInBoxZeroAndGoesToModeSelect) {
    std::string out = run();
    EXPECT_NE(out.find("******* FileSelect ObjectSetup *********\n"), std::string::npos);
    size_t check = out.find("[EVENT] se.play=1167 ");
    size_t save = out.find("[EVENT] se.play=1165 ");
    size_t call = out.find("[EVENT] ovl.call=mdseldll num=93");
    EXPECT_NE(check, std::string::npos);
    EXPECT_LT(check, save);
    EXPECT_LT(save, call) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
    std::vector<uint8_t> gci = file();
    ASSERT_EQ(gci.size(), 41024u);
    // The directory entry: game code, maker, file name, block count.
    EXPECT_EQ(std::string(gci.begin(), gci.begin() + 4), "TQ4K");
    EXPECT_EQ(std::string(gci.begin() + 4, gci.begin() + 6), "58");
    EXPECT_EQ(std::string(gci.begin() + 8, gci.begin() + 15), "GALACRS");
    EXPECT_EQ(be16(gci, 0x38), 5);
    const uint8_t* image = gci.data() + 64;
    EXPECT_NE(memcmp(image, "ERASE", 5), 0);
    EXPECT_EQ(be16(gci, 64 + 0x2040), sum(image, 0x2040));
    const uint32_t box[6] = {8258, 11508, 14758, 24576, 27826, 31076};
    EXPECT_EQ(memcmp(image + box[0], "SAVE", 4), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(image + box[0] + 0x10), "Tavo");
    EXPECT_EQ(be16(gci, 64 + box[0] + 3248), sum(image + box[0], 3248));
    for (int b = 1; b < 3; ++b)
        EXPECT_EQ(memcmp(image + box[b], "EMPT", 4), 0) << b;
    for (int b = 0; b < 3; ++b)
        EXPECT_EQ(memcmp(image + box[b], image + box[b + 3], 3250), 0) << b;
    ASSERT_FALSE(s_calls.empty());
    EXPECT_EQ(s_calls.back().overlay, 93);
}
