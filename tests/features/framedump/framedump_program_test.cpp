// The program's own frame dumps on SwiftShader: a burst of three whole frames with its
// index and closing line, and a crop of the title screen whose frames hold the title word
// model's marker texel where the model is drawn.
#include "tests/support/sanitized.h"
#include "tests/support/test_process.h"
#include "tools/contentpack/screen_models.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <dirent.h>
#include <string>
#include <vector>

#ifdef JBX_PROGRAM_PATH
namespace {

process_result run_jbx(const std::string& dir, const std::vector<std::string>& args,
                       std::vector<std::string> env) {
    process_options opt;
    opt.cwd = dir;
    env.push_back("SDL_AUDIODRIVER=dummy");
    env.push_back("JBX_GPU_CACHE_PATH=" + dir + "/cache");
    opt.env = std::move(env);
    opt.unset_env = {"JBX_LAUNCHER", "JBX_BOOT_TO", "JBX_GPU_BACKEND", "JBX_WIDESCREEN"};
    opt.timeout_seconds = jbx_test::full_or_sanitized(300, 900);
    return run_process(JBX_PROGRAM_PATH, args, opt);
}

uint32_t u32(const std::string& f, size_t at) {
    uint32_t v = 0;
    memcpy(&v, f.data() + at, 4);
    return v;
}

std::vector<std::string> frame_files(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (strstr(e->d_name, ".jfd"))
                names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FramedumpProgram, ABurstOfThreeWritesThreeFramesAndItsIndex) {
    const std::string dir = make_temp_dir("framedump_burst3");
    const process_result r =
        run_jbx(dir, {"60"}, {"JBX_FRAME_DUMP=d", "JBX_FRAME_DUMP_COUNT=3"});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("[FRAMEDUMP] burst finished (count reached): 3 frames in 'd'\n"),
              std::string::npos)
        << r.out;
    ASSERT_EQ(frame_files(dir + "/d"),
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

TEST(FramedumpProgram, TheTitleScreensCropHoldsTheWordModelsMarkerTexel) {
    const std::string dir = make_temp_dir("framedump_title");
    // The word model's marker covers window pixels 630..650 x 470..490 at the centre (the
    // boot screens' test): a 16 x 16 crop there, one present in 10, until the budget ends
    // with the title waiting for Start.
    const process_result r = run_jbx(
        dir,
        {"2400", "--input-script",
         "waitev:boot.warning_ready;wait:120;press:a;period:30;timeout:1000000;"
         "pressuntil:a/ovl.start/fileseldll"},
        {"JBX_FRAME_DUMP=d", "JBX_FRAME_DUMP_COUNT=100000", "JBX_FRAME_DUMP_STRIDE=10",
         "JBX_FRAME_DUMP_RECT=632,472,16,16"});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    ASSERT_NE(r.out.find("[AUDIO] vrxStreamPlay(streamId=1"), std::string::npos)
        << "the title was not reached";
    const std::array<uint8_t, 3> rgb = jbx::contentpack::screen_marker_color(0xD50013);
    const std::vector<std::string> names = frame_files(dir + "/d");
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

} // namespace
#endif
