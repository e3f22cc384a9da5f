// Mode select as the game runs it: the main loop over the fake console on the build's
// content pack enters overlay 93 from the boot screen, pad 0 answers the greeting, and
// the test puts the cursor where a case needs it. Each game start runs in a child
// process of its own.
#include "runtime/frame/run_state.h"
#include "src/REL/mdseldll/mdsel.h"
#include "src/game/gamework.h"
#include "src/game/overlay.h"
#include "src/null/shims_manual.h"
#include "tests/game/fake_console.h"
#include "tests/support/test_process.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
std::vector<uint32_t> s_mes;    // messages set into windows
std::vector<int32_t> s_wipes;   // mode * 1000 + type
std::vector<int32_t> s_returns; // levels * 10 + unload
int16_t s_choice;
bool s_entered;
// The case's step at each frame boundary: false ends the run.
std::function<bool(int32_t)> s_step;

void on_boundary(int32_t count) {
    jbx_tick_count = static_cast<uint32_t>(count);
    fake::get().pads[0].buttons = 0;
    if (!s_entered && omCurrentOvlGet() >= 0 && omOvlPendingGet() < 0) {
        s_entered = true;
        omOvlCallEx(93, 1, 0, 0);
    }
    if (s_step && !s_step(count))
        throw fake::stop_loop{};
}

// A every 30 frames until the cursor is read (the greeting waits for it).
bool greeting_answered(int32_t count) {
    if (MdSelCursorActive)
        return true;
    if (omCurrentOvlGet() == 93 && count % 30 == 0)
        fake::get().pads[0].buttons = 0x100;
    return false;
}
} // namespace

extern "C" {
int64_t __wrap_OSGetTick(void) {
    return int64_t{fake::get().boundaries} * (OS_TIMER_CLOCK / 60);
}
void __real_KyWinMesSet(int16_t w, uint32_t mes);
void __wrap_KyWinMesSet(int16_t w, uint32_t mes) {
    s_mes.push_back(mes);
    __real_KyWinMesSet(w, mes);
}
void __real_KyWipeCreate(int16_t mode, int16_t type, int16_t duration);
void __wrap_KyWipeCreate(int16_t mode, int16_t type, int16_t duration) {
    s_wipes.push_back(mode * 1000 + type);
    __real_KyWipeCreate(mode, type, duration);
}
int16_t __wrap_KyWinChoiceWait(int16_t, int16_t) {
    return s_choice;
}
void __real_omOvlReturnEx(int16_t levels, int16_t unload);
void __wrap_omOvlReturnEx(int16_t levels, int16_t unload) {
    s_returns.push_back(levels * 10 + unload);
    __real_omOvlReturnEx(levels, unload);
}
}

class MdSelModule : public testing::Test {
  protected:
    void SetUp() override {
        old_ = fs::current_path();
        dir_ = make_temp_dir("mdsel_module");
        fs::current_path(dir_);
    }
    void TearDown() override { fs::current_path(old_); }
    struct Result {
        int32_t wipes[8] = {};
        int32_t wipeNum = 0;
        int32_t returns = -1;
        int16_t mode = -1, cursorActive = -1, column = -1, row = -1;
        int32_t mesA0009 = 0, mesA0001 = 0;
    };
    // Runs the game until `step` ends the run (or limit frames pass); what it printed.
    std::string run(std::function<bool(int32_t)> step, int32_t limit = 4000) {
        std::string out_path = dir_ + "/run.out", res_path = dir_ + "/run.res";
        forked_runs_at_once(1, [&](int) {
            s_step = step;
            s_entered = false;
            fake::reset();
            fake::fresh_arena();
            os_clock_init();
            fake::get().pads[0].err = 0;
            fake::get().on_boundary = on_boundary;
            fake::get().stop_after = limit;
            testing::internal::CaptureStdout();
            fake::run_game_main();
            std::string out = testing::internal::GetCapturedStdout();
            Result r;
            for (int32_t w : s_wipes)
                if (r.wipeNum < 8)
                    r.wipes[r.wipeNum++] = w;
            r.returns = s_returns.empty() ? -1 : s_returns.back();
            r.mode = MdSelMode;
            r.cursorActive = MdSelCursorActive;
            r.column = MdSelColumn;
            r.row = MdSelRow;
            for (uint32_t m : s_mes) {
                r.mesA0009 += m == 0xA0009;
                r.mesA0001 += m == 0xA0001;
            }
            write_file(out_path, out);
            std::ofstream(res_path, std::ios::binary)
                .write(reinterpret_cast<const char*>(&r), sizeof r);
            return true;
        });
        result_ = Result{};
        std::ifstream(res_path, std::ios::binary)
            .read(reinterpret_cast<char*>(&result_), sizeof result_);
        return read_file(out_path);
    }
    static std::string tail(const std::string& out) {
        return out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
    }
    Result result_;
    fs::path old_;
    std::string dir_;
};

TEST_F(MdSelModule, MicModeWithTheMicrophoneOffExplainsAndKeepsTheCursor) {
    int32_t at = -1;
    std::string out = run([&](int32_t count) {
        if (!greeting_answered(count))
            return true;
        if (at < 0) {
            // A fresh file: the microphone setting is 0.
            GwCommon.settings = static_cast<uint8_t>(GwCommon.settings & 0x3F);
            MdSelColumn = 0;
            MdSelRow = 0;
            at = count;
        } else if (count == at + 10) {
            fake::get().pads[0].buttons = 0x100;
        } else if (count > at + 10 && count % 30 == 0) {
            fake::get().pads[0].buttons = 0x100; // closes the notice
        }
        return count < at + 400;
    });
    size_t error = out.find("[EVENT] se.play=4 ");
    EXPECT_NE(error, std::string::npos) << tail(out);
    EXPECT_EQ(out.find("MIC CHECK!!"), std::string::npos);
    EXPECT_GE(result_.mesA0009, 1);
    EXPECT_EQ(result_.mode, 3);
    EXPECT_EQ(result_.cursorActive, 1);
    EXPECT_EQ(out.find("[EVENT] ovl.call=mdmicdll"), std::string::npos);
}

TEST_F(MdSelModule, BAndTheFirstEntryReturnToThePreviousScreen) {
    s_choice = 0;
    int32_t at = -1;
    std::string out = run([&](int32_t count) {
        if (!greeting_answered(count) && at < 0)
            return true;
        if (at < 0)
            at = count;
        if (count == at + 10)
            fake::get().pads[0].buttons = 0x200;
        return s_returns.empty();
    });
    size_t b = out.find("[EVENT] se.play=3 ");
    ASSERT_NE(b, std::string::npos) << tail(out);
    size_t left = out.find("vrxSePlay(seId=952,", b);
    size_t right = out.find("vrxSePlay(seId=944,", b);
    ASSERT_NE(left, std::string::npos);
    ASSERT_NE(right, std::string::npos);
    EXPECT_NE(out.substr(left, out.find('\n', left) - left).find("pan=48)"), std::string::npos);
    EXPECT_NE(out.substr(right, out.find('\n', right) - right).find("pan=80)"), std::string::npos);
    EXPECT_GE(result_.mesA0001, 1);
    ASSERT_GE(result_.wipeNum, 1);
    EXPECT_EQ(result_.wipes[result_.wipeNum - 1], 2000); // out, type 0
    EXPECT_EQ(result_.returns, 11);
    EXPECT_NE(out.find(">>>>>>>>>> mdseldll :: dllreturn or dllmove!! <<<<<<<<<<"),
              std::string::npos);
}
