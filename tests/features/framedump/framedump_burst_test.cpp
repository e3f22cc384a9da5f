// The frame-dump burst over a stand-in capture of a frame of known pixels: the files and
// their header, the index, delay, stride, downscale, crop, trigger, the console lever,
// replay frames and the burst's stops on a link and a short write.
#include "features/console/console.h"
#include "runtime/frame/run_state.h"
#include "tests/features/framedump/framedump_env.h"
#include "tests/support/test_process.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

// The stand-in frame: its size, and pixel (x, y) = {x, y, x >> 8, 0xA5}, BGRA unorm.
uint32_t g_frame_w = 64, g_frame_h = 48;
int g_fail_copy = 0; // 1: the copy of the pixels fails

uint8_t px(uint32_t x, uint32_t y, int c) {
    const uint8_t v[4] = {static_cast<uint8_t>(x), static_cast<uint8_t>(y),
                          static_cast<uint8_t>(x >> 8), 0xA5};
    return v[c];
}

uint32_t fake_capture(uint8_t* dst, uint32_t capacity, uint32_t x, uint32_t y, uint32_t w,
                      uint32_t h, uint32_t* fw, uint32_t* fh, uint32_t* cw, uint32_t* ch,
                      int32_t* format) {
    if (x >= g_frame_w || y >= g_frame_h)
        return 0;
    const uint32_t W = w != 0 && w <= g_frame_w - x ? w : g_frame_w - x;
    const uint32_t H = h != 0 && h <= g_frame_h - y ? h : g_frame_h - y;
    *fw = g_frame_w, *fh = g_frame_h, *cw = W, *ch = H, *format = 3;
    if (!dst || capacity < W * H * 4)
        return W * H * 4;
    if (g_fail_copy)
        return 0;
    for (uint32_t j = 0; j < H; ++j)
        for (uint32_t i = 0; i < W; ++i)
            for (int c = 0; c < 4; ++c)
                dst[(j * W + i) * 4 + c] = px(x + i, y + j, c);
    return W * H * 4;
}

uint32_t u32(const std::string& f, size_t at) {
    uint32_t v = 0;
    memcpy(&v, f.data() + at, 4);
    return v;
}

class FramedumpBurst : public testing::Test {
  protected:
    void SetUp() override {
        framedump_test::clear_levers();
        g_frame_w = 64, g_frame_h = 48, g_fail_copy = 0;
        jbx_framedump_set_capture(fake_capture);
        dir_ = make_temp_dir("framedump_burst");
        setenv("JBX_FRAME_DUMP", dir_.c_str(), 1);
    }
    void TearDown() override {
        framedump_test::clear_levers();
        jbx_framedump_set_capture(nullptr);
        jbx_lever_clear_override(JBX_LEVER_FRAMEDUMP);
    }
    // Runs `presents` presents with the levers; what was printed.
    std::string run(const std::vector<std::pair<const char*, const char*>>& levers, int presents,
                    int replay = 0) {
        for (const auto& [name, value] : levers)
            setenv(name, value, 1);
        testing::internal::CaptureStdout();
        for (int i = 0; i < presents; ++i)
            jbx_framedump_present(replay);
        return testing::internal::GetCapturedStdout();
    }
    std::string frame(int seq) const {
        char name[32];
        snprintf(name, sizeof name, "/f%06d.jfd", seq);
        return file_exists(dir_ + name) ? read_file(dir_ + name) : std::string();
    }
    std::string dir_;
};

TEST_F(FramedumpBurst, ACountOfThreeWritesThreeFilesAndTheirIndex) {
    jbx_tick_count = 77;
    const std::string out =
        run({{"JBX_FRAME_DUMP_COUNT", "3"}, {"JBX_FRAME_DUMP_RECT", "0,0,16,16"}}, 5);
    EXPECT_NE(out.find("[FRAMEDUMP] first frame captured: 16x16 (crop 16x16 at 0,0 of 64x48, /1) "
                       "fmt=3 -> " + dir_ + "/f000000.jfd\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("[FRAMEDUMP] burst finished (count reached): 3 frames in '" + dir_ + "'\n"),
              std::string::npos)
        << out;
    EXPECT_FALSE(file_exists(dir_ + "/f000003.jfd"));
    for (int seq = 0; seq < 3; ++seq) {
        const std::string f = frame(seq);
        ASSERT_EQ(f.size(), 1120u) << seq;
        EXPECT_EQ(f.substr(0, 8), "JBXFDUMP");
        const std::vector<uint32_t> header = {u32(f, 8),  u32(f, 12), u32(f, 16), u32(f, 20),
                                              u32(f, 24), u32(f, 28), u32(f, 32)};
        EXPECT_EQ(header, std::vector<uint32_t>({1, 16, 16, 4, 3, uint32_t(seq), uint32_t(seq + 1)}));
        EXPECT_EQ(f[36], 0) << "not a replay";
        EXPECT_EQ(u32(f, 40), 77u);
        EXPECT_EQ(u32(f, 44), 0u) << "the tick's sign extension";
        EXPECT_EQ(std::vector<uint32_t>({u32(f, 56), u32(f, 60), u32(f, 64), u32(f, 68),
                                         u32(f, 72), u32(f, 76), u32(f, 80)}),
                  std::vector<uint32_t>({64, 48, 0, 0, 16, 16, 1}));
        EXPECT_EQ(static_cast<uint8_t>(f[96 + (3 * 16 + 5) * 4]), px(5, 3, 0));
        EXPECT_EQ(static_cast<uint8_t>(f[96 + (3 * 16 + 5) * 4 + 1]), px(5, 3, 1));
    }
    const std::string index = read_file(dir_ + "/index.csv");
    const std::string head = "seq,present_index,tick,wall_ns,replay,width,height,src_width,"
                             "src_height,crop_x,crop_y,crop_w,crop_h,downscale,format\n";
    ASSERT_EQ(index.substr(0, head.size()), head);
    EXPECT_EQ(std::count(index.begin(), index.end(), '\n'), 4);
    const size_t line = index.find('\n', head.size()) + 1;
    const std::string second = index.substr(line, index.find('\n', line) - line);
    EXPECT_EQ(second.substr(0, 7), "1,2,77,") << second;
    EXPECT_EQ(second.substr(second.find(",", 7)), ",0,16,16,64,48,0,0,16,16,1,3") << second;
}

TEST_F(FramedumpBurst, DelayAndStrideChooseThePresentsWritten) {
    run({{"JBX_FRAME_DUMP_COUNT", "3"}, {"JBX_FRAME_DUMP_DELAY", "2"},
         {"JBX_FRAME_DUMP_STRIDE", "3"}},
        20);
    // Presents 1 and 2 are the delay; then the stride keeps 3, 6 and 9.
    for (int seq = 0; seq < 3; ++seq)
        EXPECT_EQ(u32(frame(seq), 32), uint32_t(3 + 3 * seq)) << seq;
    EXPECT_TRUE(frame(3).empty());
}

TEST_F(FramedumpBurst, DownscaleKeepsTheTopLeftPixelOfEachBlock) {
    g_frame_w = 1282, g_frame_h = 9;
    run({{"JBX_FRAME_DUMP_COUNT", "1"}, {"JBX_FRAME_DUMP_DOWNSCALE", "4"}}, 1);
    const std::string f = frame(0);
    ASSERT_EQ(u32(f, 12), 321u);
    ASSERT_EQ(u32(f, 16), 3u);
    ASSERT_EQ(f.size(), 96u + 321 * 3 * 4);
    EXPECT_EQ(u32(f, 80), 4u);
    for (const auto& [i, j] : {std::pair<uint32_t, uint32_t>{0, 0}, {320, 2}, {100, 1}})
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(static_cast<uint8_t>(f[96 + (j * 321 + i) * 4 + c]), px(4 * i, 4 * j, c))
                << i << "," << j;
}

TEST_F(FramedumpBurst, ACropOutsideTheFrameWritesNothingSilently) {
    const std::string out = run({{"JBX_FRAME_DUMP_RECT", "64,0,8,8"}}, 5);
    EXPECT_EQ(out.find("[FRAMEDUMP] first frame"), std::string::npos) << out;
    EXPECT_TRUE(frame(0).empty());
    EXPECT_FALSE(file_exists(dir_ + "/index.csv"));
}

TEST_F(FramedumpBurst, AnEventHoldingTheTriggerArmsTheBurstOnce) {
    jbx_tick_count = 9;
    std::string out = run({{"JBX_FRAME_DUMP_TRIGGER", "ovl.start=w01"}}, 2);
    jbx_framedump_trigger("ovl.start=mdseldll");
    EXPECT_EQ(jbx_framedump_active(), 0);
    EXPECT_TRUE(frame(0).empty());
    testing::internal::CaptureStdout();
    jbx_framedump_trigger("ovl.start=w01dll");
    jbx_framedump_trigger("ovl.start=w01dll");
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "[FRAMEDUMP] ARMED by 'ovl.start=w01dll' (matched trigger 'ovl.start=w01') at "
                   "tick 9, present 2 -- capturing 240 frames\n");
    EXPECT_EQ(jbx_framedump_active(), 1);
    run({}, 1);
    EXPECT_EQ(u32(frame(0), 32), 3u) << "the present index counts presents before arming";
}

TEST_F(FramedumpBurst, TheLeverSuspendsAndResumesTheBurst) {
    run({{"JBX_FRAME_DUMP_COUNT", "2"}}, 1);
    ASSERT_EQ(jbx_lever_set_override(JBX_LEVER_FRAMEDUMP, 0), 1);
    EXPECT_EQ(jbx_framedump_config(), 0);
    run({}, 4);
    EXPECT_TRUE(frame(1).empty());
    ASSERT_EQ(jbx_lever_set_override(JBX_LEVER_FRAMEDUMP, 1), 1);
    run({}, 1);
    EXPECT_EQ(u32(frame(1), 32), 2u) << "suspended presents are not counted";
}

TEST_F(FramedumpBurst, InterpolatedPresentsAreMarkedAsReplays) {
    run({{"JBX_FRAME_DUMP_COUNT", "1"}}, 1, 1);
    EXPECT_EQ(frame(0)[36], 1);
    const std::string index = read_file(dir_ + "/index.csv");
    const std::string line = index.substr(index.find('\n') + 1);
    int commas = 0;
    size_t at = 0;
    while (commas < 4)
        commas += line[at++] == ',';
    EXPECT_EQ(line.substr(at, 2), "1,") << line;
}

TEST_F(FramedumpBurst, ALinkInPlaceOfAFrameStopsTheBurstAndKeepsItsTarget) {
    const std::string target = make_temp_dir("framedump_target") + "/kept";
    write_file(target, "untouched");
    ASSERT_EQ(symlink(target.c_str(), (dir_ + "/f000001.jfd").c_str()), 0);
    const std::string out = run({{"JBX_FRAME_DUMP_COUNT", "5"}}, 4);
    EXPECT_NE(out.find("[FRAMEDUMP] cannot open '" + dir_ +
                       "/f000001.jfd' for writing -- stopping the burst\n"
                       "[FRAMEDUMP] burst finished (output open failure): 1 frames in '" + dir_ +
                       "'\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(read_file(target), "untouched");
    EXPECT_EQ(jbx_framedump_active(), 0);
}

TEST_F(FramedumpBurst, AShortWriteStopsTheBurst) {
    struct rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    void (*old)(int) = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string out = run({{"JBX_FRAME_DUMP_COUNT", "2"}}, 1);
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, old);
    EXPECT_NE(out.find("[FRAMEDUMP] short write on '" + dir_ +
                       "/f000000.jfd' (disk full?) -- stopping the burst\n"
                       "[FRAMEDUMP] burst finished (short write): 0 frames in '" + dir_ + "'\n"),
              std::string::npos)
        << out;
}

TEST_F(FramedumpBurst, AFailedReadbackStopsTheBurst) {
    // At the first frame (the buffer sized first) and at a later one (read at once).
    for (int written : {0, 1}) {
        framedump_test::clear_levers();
        setenv("JBX_FRAME_DUMP", dir_.c_str(), 1);
        run({}, written);
        g_fail_copy = 1;
        const std::string out = run({}, 2);
        g_fail_copy = 0;
        const std::string present = std::to_string(written + 1);
        EXPECT_EQ(out.substr(out.find("[FRAMEDUMP] readback")),
                  "[FRAMEDUMP] readback failed at present " + present +
                      " -- stopping the burst\n[FRAMEDUMP] burst finished (readback failure): " +
                      std::to_string(written) + " frames in '" + dir_ + "'\n");
    }
}

} // namespace
