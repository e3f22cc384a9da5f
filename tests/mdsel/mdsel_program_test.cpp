// Mode select in the program's window under Xvfb: reached by the route lever, its label
// stands over party; the minigame mode is entered (on the null backend), its placeholder
// comes back to mode select on the cursor it left. On the null GPU backend a fresh folder goes through the
// title, file select and its save to mode select, and a second run in the folder loads
// the save without writing.
#include "tests/graphics/screenshot.h"
#include "tests/support/program_child.h"
#include "tests/support/sanitized.h"
#include "tests/support/test_process.h"
#include "tests/support/xvfb.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#ifdef JBX_PROGRAM_PATH
namespace {
namespace fs = std::filesystem;
using jbx_test::mismatches;
using jbx_test::Picture;
constexpr char kTitle[] = "dezodevev [jbx-native]";
constexpr uint32_t kW = 1280, kH = 960;

constexpr char kRoad[] = "period:30;timeout:1000000;pressuntil:start/ovl.start/fileseldll;"
                         "pressuntil:a/ovl.start/mdseldll";
// A past the warning until mode select starts, for a run routed there.
constexpr char kRouted[] = "period:30;timeout:1000000;pressuntil:a/ovl.start/mdseldll";
constexpr char kSave[] = "saves/USA/Card A/58-TQ4K-GALACRS.gci";

// On the null GPU backend unless the run is `on_adapter` for pictures; `extra` is added.
std::vector<std::string> env_for(const std::string& display, const std::string& dir,
                                 bool on_adapter, const std::string& extra = "") {
    std::vector<std::string> env = {"DISPLAY=" + display, "JBX_ALLOW_CPU_ADAPTER=1",
                                    "JBX_GPU_CACHE_PATH=" + dir + "/cache",
                                    std::string("VK_ICD_FILENAMES=") + JBX_SWIFTSHADER_ICD};
    if (!extra.empty())
        env.push_back(extra);
    return jbx_test::program_env(env, on_adapter);
}

size_t after(const std::string& out, const std::string& what, size_t from) {
    return from == std::string::npos ? from : out.find(what, from);
}

// The line of the first vrxSePlay of `id` after `from`, or empty.
std::string voice_line(const std::string& out, int id, size_t from) {
    size_t at = after(out, "[AUDIO] vrxSePlay(seId=" + std::to_string(id) + ",", from);
    if (at == std::string::npos)
        return "";
    return out.substr(at, out.find('\n', at) - at);
}

std::string tail(const std::string& out) {
    return out.substr(out.size() > 6000 ? out.size() - 6000 : 0);
}
} // namespace

TEST(MdSelProgram, TheRoadReachesModeSelectAndAModeComesBackToIt) {
    const std::string display = xvfb_display();
    ASSERT_FALSE(display.empty()) << "no Xvfb";
    const std::string dir = make_temp_dir("mdsel_road");
    // Straight to mode select: the title and file select on the way there are the other
    // case's, and on an adapter they would be most of this run's frames. After the
    // greeting (A) the cursor rests on party; then right and A enter minigame mode, whose
    // placeholder returns, and A enters it again.
    const std::string greeted = std::string(kRouted) + ";wait:300;press:a";
    const std::string script =
        greeted + ";wait:480;stick:right;wait:20;press:a;waitev:overlay.skipped;wait:300;press:a";
    // Party's label: bank 0 at the projection of its cell, 100 higher (288, 236.93 of the
    // 576 x 480 screen), 64 x 16. Only this picture needs the adapter: the run that shows
    // it stays there after the greeting, and the road's lines come from a run on the null
    // backend. It starts at mode select from a state the null backend takes as mode select
    // starts (the boot's screens on an adapter would be most of its frames); the state's
    // script goes on with the greeting.
    if (jbx_test::kProgramPictures) {
        const std::string taking = make_temp_dir("mdsel_label_state");
        const std::string state = taking + "/mdsel.jbxstate";
        std::vector<std::string> take_env = env_for(display, taking, false, "JBX_BOOT_TO=mdsel");
        take_env.insert(take_env.end(), {"JBX_SAVESTATE_PATH=" + state,
                                         "JBX_SAVESTATE_SAVE_AT_EVENTS=ovl.start/mdseldll"});
        {
            ProgramChild jbx(JBX_PROGRAM_PATH, taking, {"2000000", "--input-script", greeted},
                             take_env);
            ASSERT_TRUE(jbx.wait_for("[SAVESTATE] captured " + state + ".0", 1, 480))
                << tail(jbx.output());
            const std::string out = jbx.output();
            ASSERT_LT(out.find("[EVENT] ovl.start=mdseldll"), out.find("[SAVESTATE] captured "));
        }
        const std::string shown = make_temp_dir("mdsel_label");
        std::vector<std::string> show_env = env_for(display, shown, true, "JBX_BOOT_TO=mdsel");
        show_env.insert(show_env.end(),
                        {"JBX_SAVESTATE_PATH=" + state + ".0", "JBX_SAVESTATE_LOAD_AT_TICK=10"});
        ProgramChild jbx(JBX_PROGRAM_PATH, shown, {"2000000", "--input-script", greeted}, show_env);
        ASSERT_TRUE(jbx.wait_for("[SAVESTATE] restored " + state + ".0", 1, 480))
            << tail(jbx.output());
        std::string first;
        auto label_shown = [&](const Picture& p) {
            return mismatches(p, 600, 466, 680, 482, "250,60,60", &first) == 0;
        };
        Picture shot = jbx_test::screenshot_until(display, shown, kTitle, kW, kH, 120, label_shown);
        ASSERT_EQ(shot.width, kW) << "no screenshot of mode select";
        EXPECT_TRUE(label_shown(shot)) << first;
    }
    std::string out;
    {
        ProgramChild jbx(JBX_PROGRAM_PATH, dir, {"2000000", "--input-script", script},
                         env_for(display, dir, false, "JBX_BOOT_TO=mdsel"));
        // A safety limit only: on a loaded machine the two calls can take minutes.
        EXPECT_TRUE(jbx.wait_for("[EVENT] ovl.call=mdminidll num=90", 2, 600))
            << tail(jbx.output());
        out = jbx.output();
    }
    size_t start = out.find("[EVENT] ovl.start=mdseldll");
    ASSERT_NE(start, std::string::npos);
    EXPECT_EQ(out.substr(0, start).find("[EVENT] overlay.skipped"), std::string::npos);
    EXPECT_NE(out.find("objdll> dll/mdseldll.rel prolog start\n\n"
                       "-----===== GALA CROSSING :: MODE SELECT =====-----\n\n"
                       ">>>>>>>>>> mdseldll :: objsetup!! <<<<<<<<<<\n"
                       "0x21 :: _effect\n0x24 :: _gamemes\n0x9b :: _mgconst\n0xf2 :: _win\n"
                       "ARAM DUMP"),
              std::string::npos);
    // First entry: both hosts greet, the menu music, the greeting.
    EXPECT_NE(voice_line(out, 950, start).find("pan=48)"), std::string::npos);
    EXPECT_NE(voice_line(out, 942, start).find("pan=80)"), std::string::npos);
    EXPECT_NE(after(out, "[AUDIO] vrxStreamPlay(streamId=3,", start), std::string::npos);
    EXPECT_NE(after(out, "# ========== win callback :: 1\n", start), std::string::npos);

    // Minigame mode: accept, its voice, the right host's jump only, the call of 90.
    size_t accept = after(out, "[EVENT] se.play=2 ", start);
    size_t voice = after(out, "[EVENT] se.play=942 ", accept);
    size_t jump = after(out, "[EVENT] se.play=1148 ", voice);
    size_t half = after(out, "[EVENT] se.play=1147 ", jump);
    size_t wipe = after(out, "[EVENT] se.play=1199 ", half);
    size_t leave = after(out, ">>>>>>>>>> mdseldll :: dllreturn or dllmove!! <<<<<<<<<<", wipe);
    size_t call = after(out, "[EVENT] ovl.call=mdminidll num=90", leave);
    ASSERT_NE(call, std::string::npos) << tail(out);
    EXPECT_EQ(out.substr(accept, call - accept).find("se.play=1150 "), std::string::npos);
    EXPECT_EQ(out.substr(accept, call - accept).find("se.play=1149 "), std::string::npos);
    // Back from the placeholder onto minigame mode, without the greeting.
    size_t back = after(out, "[EVENT] overlay.skipped=return", call);
    size_t again = after(out, "Start New OVL 93 (EVT:1 STAT:0x00000002)", back);
    size_t second = after(out, "[EVENT] ovl.call=mdminidll num=90", again);
    ASSERT_NE(second, std::string::npos) << tail(out);
    EXPECT_EQ(out.substr(again, second - again).find("vrxSePlay(seId=950,"), std::string::npos);
    EXPECT_NE(out.substr(again, second - again).find("[EVENT] se.play=1148 "), std::string::npos);
}

TEST(MdSelProgram, TheRoadAgainLoadsTheSaveAndWritesNothing) {
    const std::string display = xvfb_display();
    ASSERT_FALSE(display.empty()) << "no Xvfb";
    const std::string dir = make_temp_dir("mdsel_road_again");
    std::string out;
    {
        ProgramChild jbx(JBX_PROGRAM_PATH, dir, {"2000000", "--input-script", kRoad},
                         env_for(display, dir, false));
        ASSERT_TRUE(jbx.wait_for("-----===== GALA CROSSING :: MODE SELECT =====-----", 1, 480))
            << tail(jbx.output());
        out = jbx.output();
    }
    ASSERT_TRUE(fs::exists(fs::path(dir) / kSave)) << tail(out);
    const auto written = fs::last_write_time(fs::path(dir) / kSave);
    const auto size = fs::file_size(fs::path(dir) / kSave);
    {
        ProgramChild jbx(JBX_PROGRAM_PATH, dir, {"2000000", "--input-script", kRoad},
                         env_for(display, dir, false));
        ASSERT_TRUE(jbx.wait_for("-----===== GALA CROSSING :: MODE SELECT =====-----", 1, 480))
            << tail(jbx.output());
        out = jbx.output();
    }
    EXPECT_NE(out.find("[EVENT] ovl.start=mdseldll"), std::string::npos);
    EXPECT_EQ(out.find("[EVENT] overlay.skipped"), std::string::npos);
    EXPECT_EQ(fs::last_write_time(fs::path(dir) / kSave), written);
    EXPECT_EQ(fs::file_size(fs::path(dir) / kSave), size);
}
#endif
