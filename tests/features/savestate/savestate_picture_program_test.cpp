// On SwiftShader, a state taken on the board of a scripted party and loaded in a new process
// shows, in its first frame after the load, the very picture the run that took it presented
// at that tick: both runs dump their frames around it, compared pixel for pixel. The run
// that takes it starts on the board from a state of the null backend.
#include "tests/features/framedump/dumped_frames.h"
#include "tests/support/party_run.h"
#include "tests/support/program_child.h"
#include "tests/support/sanitized.h"
#include "tests/support/test_process.h"
#include "tests/support/xvfb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#ifdef JBX_PROGRAM_PATH
namespace {

// The party program test's road: A past the warning, then A every 12 ticks with the stick
// up once the board runs.
const char kPictureScript[] = "timeout:10000000;waitev:boot.warning_ready;wait:120;press:a;"
                              "waitev:ovl.start/w01dll;period:12;periodstick:up;"
                              "pressuntil:a/ovl.start/mdseldll";
const char kBoardLine[] = "[EVENT] ovl.start=w01dll ";
const char kCaptureEvent[] = "board.turnorder";
const char kBurstEnd[] = "[FRAMEDUMP] burst finished (count reached)";

using framedump_test::DumpedFrame;

// The program on SwiftShader on the party road in `dir` until `until` is printed; its output.
std::string picture_run(const std::string& dir, std::vector<std::string> env,
                        const std::string& until, bool* reached) {
    env.insert(env.end(), {"DISPLAY=" + xvfb_display(), "JBX_ALLOW_CPU_ADAPTER=1",
                           std::string("VK_ICD_FILENAMES=") + JBX_SWIFTSHADER_ICD,
                           "JBX_BOOT_TO=mdparty", "JBX_ENH_UNLOCKED_FPS=0",
                           "SDL_AUDIODRIVER=dummy", "JBX_GPU_CACHE_PATH=" + dir + "/cache"});
    ProgramChild jbx(JBX_PROGRAM_PATH, dir, {"8000000", "--input-script", kPictureScript}, env);
    *reached = jbx.wait_for(until, 1, jbx_test::full_or_sanitized(900, 2400));
    jbx.stop(SIGKILL);
    return jbx.output();
}

std::string picture_tail(const std::string& out) {
    return out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
}

TEST(SavestatePictureProgram, TheFirstFrameAfterALoadIsTheTakingRunsPictureOfThatTick) {
    // Program pictures are the normal build's: sanitized runs on a software adapter take
    // many minutes for frames the normal build draws alike. The sanitizer build checks
    // capture and restore in the save-state program tests.
    if (!jbx_test::kProgramPictures)
        GTEST_SKIP() << "program pictures are checked in the normal build";
    ASSERT_FALSE(xvfb_display().empty());
    // The board's first live frame, taken on the null backend: the boot and the party's
    // set-up on the way draw nothing this case looks at.
    const std::string board = make_temp_dir("picture_state") + "/board.jbxstate";
    const PartyRun to_board =
        party_run_until("picture_board", kPictureScript, "[SAVESTATE] captured " + board + ".0",
                        0, {"JBX_SAVESTATE_PATH=" + board, "JBX_SAVESTATE_SAVE_AT_EVENTS=w01.live"});
    ASSERT_TRUE(to_board.reached) << picture_tail(to_board.out);
    ASSERT_LT(to_board.out.find(kBoardLine), to_board.out.find("[SAVESTATE] captured "));
    // On SwiftShader from there, the state is taken, and the frames dumped from, the board's
    // turn order: whatever tick the boot's waits on real time brought the board to.
    const std::string state = board + ".0";
    const std::string taking = make_temp_dir("picture_save");
    bool reached = false;
    std::string out = picture_run(taking,
                                  {"JBX_SAVESTATE_PATH=" + state, "JBX_SAVESTATE_LOAD_AT_TICK=10",
                                   std::string("JBX_SAVESTATE_SAVE_AT_EVENTS=") + kCaptureEvent,
                                   "JBX_FRAME_DUMP=d",
                                   std::string("JBX_FRAME_DUMP_TRIGGER=") + kCaptureEvent + "=",
                                   "JBX_FRAME_DUMP_COUNT=20"},
                                  kBurstEnd, &reached);
    ASSERT_TRUE(reached) << picture_tail(out);
    const size_t restored = out.find("[SAVESTATE] restored " + state);
    const size_t captured = out.find("[SAVESTATE] captured " + state + ".0");
    ASSERT_NE(restored, std::string::npos) << picture_tail(out);
    ASSERT_NE(captured, std::string::npos) << picture_tail(out);
    ASSERT_LT(restored, captured);

    const std::string loading = make_temp_dir("picture_load");
    out = picture_run(loading,
                      {"JBX_SAVESTATE_PATH=" + state + ".0", "JBX_SAVESTATE_LOAD_AT_TICK=10",
                       "JBX_FRAME_DUMP=d", "JBX_FRAME_DUMP_COUNT=16"},
                      kBurstEnd, &reached);
    ASSERT_TRUE(reached) << picture_tail(out);
    ASSERT_NE(out.find("[SAVESTATE] restored " + state + ".0"), std::string::npos) << picture_tail(out);

    // The first frame after the load is the first of a tick past the load's own.
    const std::vector<DumpedFrame> loaded = framedump_test::dumped_frames(loading + "/d");
    auto first = std::find_if(loaded.begin(), loaded.end(),
                              [](const DumpedFrame& f) { return f.tick() > 11 && !f.replay(); });
    ASSERT_NE(first, loaded.end()) << "no frame after the load was dumped";
    const std::vector<DumpedFrame> taken = framedump_test::dumped_frames(taking + "/d");
    auto same = std::find_if(taken.begin(), taken.end(), [&](const DumpedFrame& f) {
        return f.tick() == first->tick() && !f.replay();
    });
    ASSERT_NE(same, taken.end()) << "the taking run dumped no frame of tick " << first->tick()
                                 << " (the state of the first turn order)";
    ASSERT_EQ(first->width(), same->width());
    ASSERT_EQ(first->height(), same->height());
    ASSERT_EQ(first->format(), same->format());
    const std::string a = first->pixels(), b = same->pixels();
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    size_t differing = 0, at = std::string::npos;
    for (size_t i = 0; i < a.size(); i += 4)
        if (memcmp(a.data() + i, b.data() + i, 4) != 0 && differing++ == 0)
            at = i / 4;
    EXPECT_EQ(differing, 0u) << "first differing pixel at " << at % first->width() << ","
                             << at / first->width() << " of tick " << first->tick();
}

} // namespace
#endif
