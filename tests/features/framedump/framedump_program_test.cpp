// The program's own frame dumps on SwiftShader: a burst of three whole frames with its
// index and closing line, and a crop of the title screen whose frames hold the title word
// model's marker texel where the model is drawn; and the shadow dumps of file select's
// shadow, grey PNG files 180 ticks apart.
#include "tests/features/framedump/dumped_frames.h"
#include "tests/support/program_child.h"
#include "tests/support/sanitized.h"
#include "tests/support/test_process.h"
#include "tests/support/xvfb.h"
#include "tools/contentpack/screen_models.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstring>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <vector>

#ifdef JBX_PROGRAM_PATH
namespace {

process_result run_jbx(const std::string& dir, const std::vector<std::string>& args,
                       std::vector<std::string> env) {
    process_options opt;
    opt.cwd = dir;
    env.push_back("SDL_AUDIODRIVER=dummy");
    env.push_back("JBX_GPU_CACHE_PATH=" + dir + "/cache");
    // The levers of the caller's environment are unset, but for those `env` sets.
    for (const char* lever : {"JBX_LAUNCHER", "JBX_BOOT_TO", "JBX_GPU_BACKEND", "JBX_WIDESCREEN"})
        if (std::none_of(env.begin(), env.end(), [&](const std::string& e) {
                return e.rfind(std::string(lever) + "=", 0) == 0;
            }))
            opt.unset_env.push_back(lever);
    opt.env = std::move(env);
    opt.timeout_seconds = jbx_test::full_or_sanitized(300, 900);
    return run_process(JBX_PROGRAM_PATH, args, opt);
}

uint32_t u32(const std::string& f, size_t at) {
    uint32_t v = 0;
    memcpy(&v, f.data() + at, 4);
    return v;
}

using framedump_test::dumped_frame_names;

TEST(FramedumpProgram, ABurstOfThreeWritesThreeFramesAndItsIndex) {
    const std::string dir = make_temp_dir("framedump_burst3");
    const process_result r =
        run_jbx(dir, {"60"}, {"JBX_FRAME_DUMP=d", "JBX_FRAME_DUMP_COUNT=3"});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("[FRAMEDUMP] burst finished (count reached): 3 frames in 'd'\n"),
              std::string::npos)
        << r.out;
    ASSERT_EQ(dumped_frame_names(dir + "/d"),
              std::vector<std::string>({"f000000.jfd", "f000001.jfd", "f000002.jfd"}));
    for (uint32_t seq = 0; seq < 3; ++seq) {
        const std::string f = read_file(dir + "/d/f00000" + std::to_string(seq) + ".jfd");
        ASSERT_GE(f.size(), 96u);
        EXPECT_EQ(f.substr(0, 8), "JBXFDUMP");
        EXPECT_EQ(u32(f, 8), 1u);
        EXPECT_EQ(u32(f, 20), 4u);
        EXPECT_EQ(u32(f, 28), seq);
        EXPECT_EQ(f[36], 0);
        EXPECT_EQ(f.size(), 96u + uint64_t{u32(f, 12)} * u32(f, 16) * 4);
    }
    const std::string index = read_file(dir + "/d/index.csv");
    EXPECT_EQ(std::count(index.begin(), index.end(), '\n'), 4) << index;
    EXPECT_EQ(index.rfind("seq,present_index,tick,", 0), 0u) << index;
}

TEST(FramedumpProgram, ABurstCutByTheBudgetKeepsAnIndexLineForEveryFrame) {
    const std::string dir = make_temp_dir("framedump_cut");
    const process_result r = run_jbx(
        dir, {"30"}, {"JBX_FRAME_DUMP=d", "JBX_FRAME_DUMP_RECT=0,0,16,16"});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("[FRAMEDUMP] burst finished"), std::string::npos);
    const size_t frames = dumped_frame_names(dir + "/d").size();
    EXPECT_GE(frames, 20u);
    const std::string index = read_file(dir + "/d/index.csv");
    EXPECT_EQ(static_cast<size_t>(std::count(index.begin(), index.end(), '\n')), frames + 1)
        << index;
}

TEST(FramedumpProgram, TheTitleScreensCropHoldsTheWordModelsMarkerTexel) {
    // What is checked is what the frames show, and program pictures are the normal build's:
    // the sanitizer build dumps frames in the burst cases above.
    if (!jbx_test::kProgramPictures)
        GTEST_SKIP() << "program pictures are checked in the normal build";
    const std::string script = "waitev:boot.warning_ready;wait:120;press:a;period:30;"
                               "timeout:1000000;pressuntil:a/ovl.start/fileseldll";
    // The title's state near the end of the road, taken on the null backend: the boot
    // reaches the title by about tick 500, and it waits for Start past tick 2400.
    const std::string taking = make_temp_dir("framedump_title_state");
    const std::string state = taking + "/title.jbxstate";
    const process_result t = run_jbx(taking, {"2010", "--input-script", script},
                                     {"JBX_GPU_BACKEND=null", "JBX_SAVESTATE_PATH=" + state,
                                      "JBX_SAVESTATE_SAVE_AT_TICK=2000"});
    ASSERT_EQ(t.exit_code, 0) << t.out << t.err;
    ASSERT_NE(t.out.find("[AUDIO] vrxStreamPlay(streamId=1"), std::string::npos)
        << "the title was not reached";
    ASSERT_NE(t.out.find("[SAVESTATE] captured " + state), std::string::npos) << t.out;
    const std::string dir = make_temp_dir("framedump_title");
    // The word model's marker covers window pixels 630..650 x 470..490 at the centre (the
    // boot screens' test): a 16 x 16 crop there, one present in 10, from the loaded title
    // until the budget ends with the title waiting for Start.
    const process_result r = run_jbx(
        dir, {"2400", "--input-script", script},
        {"JBX_FRAME_DUMP=d", "JBX_FRAME_DUMP_COUNT=100000", "JBX_FRAME_DUMP_STRIDE=10",
         "JBX_FRAME_DUMP_RECT=632,472,16,16", "JBX_SAVESTATE_PATH=" + state,
         "JBX_SAVESTATE_LOAD_AT_TICK=10"});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    ASSERT_NE(r.out.find("[SAVESTATE] restored " + state), std::string::npos) << r.out;
    const std::array<uint8_t, 3> rgb = jbx::contentpack::screen_marker_color(0xD50013);
    const std::vector<std::string> names = dumped_frame_names(dir + "/d");
    ASSERT_FALSE(names.empty());
    int whole = 0;
    for (const std::string& name : names) {
        const std::string f = read_file(dir + "/d/" + name);
        ASSERT_EQ(f.size(), 1120u) << name;
        const uint32_t format = u32(f, 24);
        ASSERT_TRUE(format >= 1 && format <= 4) << name;
        const bool bgra = format >= 3;
        bool all = true;
        for (size_t at = 96; at < f.size() && all; at += 4) {
            const uint8_t r0 = static_cast<uint8_t>(f[at + (bgra ? 2 : 0)]);
            const uint8_t g0 = static_cast<uint8_t>(f[at + 1]);
            const uint8_t b0 = static_cast<uint8_t>(f[at + (bgra ? 0 : 2)]);
            all = r0 == rgb[0] && g0 == rgb[1] && b0 == rgb[2];
        }
        whole += all;
    }
    EXPECT_GT(whole, 0) << "no dumped frame of " << names.size() << " holds the marker";
}

TEST(FramedumpProgram, FileSelectsShadowIsDumpedAsGreyPngFiles180TicksApart) {
    const std::string dir = make_temp_dir("shadow_dump");
    ASSERT_EQ(mkdir((dir + "/build").c_str(), 0755), 0);
    // Straight to file select after the logos: the title on the way draws nothing of it,
    // nor do the logos, so the boot runs on the null backend up to its turn towards file
    // select, where a state is taken that SwiftShader goes on from.
    const std::string script = "period:30;timeout:1000000;pressuntil:a/ovl.start/fileseldll";
    const std::string state = dir + "/route.jbxstate";
    const int seconds = jbx_test::full_or_sanitized(600, 1200);
    {
        ProgramChild boot(JBX_PROGRAM_PATH, dir, {"8000000", "--input-script", script},
                          {"DISPLAY=" + xvfb_display(), "SDL_AUDIODRIVER=dummy",
                           "JBX_GPU_CACHE_PATH=" + dir + "/cache", "JBX_GPU_BACKEND=null",
                           "JBX_BOOT_TO=filesel", "JBX_SAVESTATE_PATH=" + state,
                           "JBX_SAVESTATE_SAVE_AT_EVENTS=boot.route"});
        const std::string captured = "[SAVESTATE] captured " + state + ".0";
        ASSERT_TRUE(boot.wait_for(captured, 1, seconds)) << boot.output();
        boot.stop(SIGKILL);
        const std::string out = boot.output();
        ASSERT_LT(out.find(captured), out.find("ovl.start=fileseldll")) << out;
    }
    std::vector<std::string> env = {"DISPLAY=" + xvfb_display(), "JBX_ALLOW_CPU_ADAPTER=1",
                                    std::string("VK_ICD_FILENAMES=") + JBX_SWIFTSHADER_ICD,
                                    "SDL_AUDIODRIVER=dummy", "JBX_GPU_CACHE_PATH=" + dir + "/cache",
                                    "JBX_SHADOW_DUMP=1", "JBX_BOOT_TO=filesel",
                                    "JBX_SAVESTATE_PATH=" + state + ".0",
                                    "JBX_SAVESTATE_LOAD_AT_TICK=10"};
    jbx_test::console_sized_window_when_sanitized(env);
    ProgramChild jbx(JBX_PROGRAM_PATH, dir, {"8000000", "--input-script", script}, env);
    ASSERT_TRUE(jbx.wait_for(" wrote build/shadowdump_", 2, seconds)) << jbx.output();
    jbx.stop(SIGKILL);
    const std::string out = jbx.output();
    ASSERT_NE(out.find("[SAVESTATE] restored " + state + ".0"), std::string::npos) << out;
    const std::regex line(R"(\[SHADOWDUMP\] tick=(\d+) dest=0x[0-9a-f]+ size=192 wrote )"
                          R"((build/shadowdump_(\d+)\.png) \((\d+)/30\)\n)");
    std::vector<long> ticks;
    for (std::sregex_iterator it(out.begin(), out.end(), line), end; it != end; ++it) {
        const std::smatch& m = *it;
        EXPECT_EQ(m[1].str(), m[3].str());
        EXPECT_EQ(std::stoi(m[4].str()), static_cast<int>(ticks.size() + 1));
        ticks.push_back(std::stol(m[1].str()));
        const std::string png = read_file(dir + "/" + m[2].str());
        ASSERT_GE(png.size(), 26u) << m[2].str();
        EXPECT_EQ(png.substr(1, 3), "PNG");
        EXPECT_EQ(png[24], 8) << "8-bit";
        EXPECT_EQ(png[25], 0) << "grey";
    }
    ASSERT_GE(ticks.size(), 2u) << out;
    EXPECT_GE(ticks[1] - ticks[0], 180);
    // The shadow texture is made as file select starts: the first dump comes right after.
    std::smatch start;
    ASSERT_TRUE(std::regex_search(out, start, std::regex(R"(ovl\.start=fileseldll num=\d+ tick=(\d+))")));
    EXPECT_GT(ticks[0], std::stol(start[1].str()));
    EXPECT_LE(ticks[0], std::stol(start[1].str()) + 30);
}

} // namespace
#endif
