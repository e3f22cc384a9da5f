// One-frame GX capture: arming, line prefixes, the written file and texture dumps.
#include "runtime/frame/frame_boundary.h"
#include "runtime/gx_bridge/framescope.h"
#include "runtime/gx_bridge/prism_bridge.h"

#include "graphics/gx_front/gx_fifo.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

namespace {

std::string read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

struct Framescope : testing::Test {
    std::string out_path;
    void SetUp() override {
        GXInit(nullptr, 0);
        framescope_reset_for_test();
        mkdir("build", 0755);
        out_path = "framescope_test_out.txt";
        remove(out_path.c_str());
        setenv("JBX_FRAMESCOPE_OUT", out_path.c_str(), 1);
        unsetenv("JBX_FRAMESCOPE_TEXDUMP");
    }
    void TearDown() override {
        unsetenv("JBX_FRAMESCOPE");
        unsetenv("JBX_FRAMESCOPE_OUT");
        unsetenv("JBX_FRAMESCOPE_TEXDUMP");
        framescope_reset_for_test();
        prism::gx::fifo::reset();
    }
    static void steps(int n) {
        for (int i = 0; i < n; ++i)
            framescope_write();
    }
};

TEST_F(Framescope, ArmsAtItsFrameAndWritesTheNextOne) {
    setenv("JBX_FRAMESCOPE", "100", 1);
    CaptureStdout();
    steps(99);
    EXPECT_EQ(GetCapturedStdout(), "");
    CaptureStdout();
    steps(1);
    EXPECT_EQ(GetCapturedStdout(), "[FRAMESCOPE] armed for frame 101\n");
    const uint32_t first = gx_draw_count();
    framescope_zmode(1, 3, 1);
    for (int i = 0; i < 3; ++i) {
        gx_begin_bridge(0x90, 0, 0);
        gx_end_bridge();
    }
    framescope_blend_mode(1, 4, 5, 0);
    CaptureStdout();
    steps(1);
    const std::string out = GetCapturedStdout();
    EXPECT_EQ(out, "[FRAMESCOPE] wrote 2 lines to " + out_path + "\n");
    const std::string text = read_file(out_path);
    char want_first[64], want_second[64];
    snprintf(want_first, sizeof want_first, "d%03u ZMode       en=1 fn=3 upd=1\n", first);
    snprintf(want_second, sizeof want_second, "d%03u BlendMode   type=1 src=4 dst=5\n", first + 3);
    EXPECT_EQ(text.rfind("# framescope: frame 101, tick ", 0), 0u) << text;
    EXPECT_NE(text.find(", 2 calls captured\n"), std::string::npos) << text;
    EXPECT_NE(text.find(want_first), std::string::npos) << text;
    EXPECT_NE(text.find(want_second), std::string::npos) << text;
    remove(out_path.c_str());
    steps(5);
    EXPECT_EQ(read_file(out_path), "") << "one capture per arming";
}

TEST_F(Framescope, MalformedTargetsDisableCapture) {
    for (const char* value : {"0", "-3", "100x", ""}) {
        framescope_reset_for_test();
        setenv("JBX_FRAMESCOPE", value, 1);
        CaptureStdout();
        steps(120);
        EXPECT_EQ(GetCapturedStdout(), "") << value;
    }
}

TEST_F(Framescope, LongOutputPathsWriteNothing) {
    setenv("JBX_FRAMESCOPE", "1", 1);
    const std::string long_path(1200, 'a');
    setenv("JBX_FRAMESCOPE_OUT", long_path.c_str(), 1);
    CaptureStdout();
    steps(1);
    GetCapturedStdout();
    CaptureStderr();
    steps(1);
    EXPECT_EQ(GetCapturedStderr(), "[FRAMESCOPE] output path is too long -- capture not written\n");
}

TEST_F(Framescope, LoadedTexturesAreDumpedOncePerAddress) {
    setenv("JBX_FRAMESCOPE", "1", 1);
    setenv("JBX_FRAMESCOPE_TEXDUMP", "1", 1);
    CaptureStdout();
    steps(1);
    GetCapturedStdout();
    static uint8_t texels[64 * 64 * 4];
    for (size_t i = 0; i < sizeof texels; ++i)
        texels[i] = static_cast<uint8_t>(i);
    GXTexObj obj;
    GXInitTexObj(&obj, texels, 64, 64, 6, 0, 0, 0);
    framescope_load_tex_obj(&obj, 0);
    static uint8_t i4[128];
    GXTexObj small;
    GXInitTexObj(&small, i4, 10, 10, 0, 0, 0, 0);
    framescope_load_tex_obj(&small, 1);
    char path[256];
    snprintf(path, sizeof path, "build/fs_tex_%p_64x64_f6.bin", static_cast<void*>(texels));
    EXPECT_EQ(read_file(path).size(), 16384u);
    EXPECT_EQ(read_file(path), std::string(reinterpret_cast<char*>(texels), 16384));
    snprintf(path, sizeof path, "build/fs_tex_%p_10x10_f0.bin", static_cast<void*>(i4));
    EXPECT_EQ(read_file(path).size(), 128u);
    CaptureStdout();
    steps(1);
    GetCapturedStdout();
}

TEST_F(Framescope, CopiesAreLoggedWithTheirNovelDestinations) {
    static uint8_t a[8], b[8];
    framescope_tex_copy_src(0, 0, 640, 480);
    framescope_tex_copy_dst(320, 240, 4, 0);
    CaptureStdout();
    framescope_copy_tex(a, 1);
    framescope_copy_tex(a, 0);
    const std::string out = GetCapturedStdout();
    EXPECT_NE(out.find("src=0,0 640x480 dst=320x240 fmt=4 clear=1  <-- NOVEL DEST\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("clear=0\n"), std::string::npos) << out;
    CaptureStdout();
    for (int i = 0; i < 40; ++i)
        framescope_copy_tex(a, 0);
    framescope_copy_tex(b, 0);
    const std::string more = GetCapturedStdout();
    size_t lines = 0;
    for (char c : more)
        lines += c == '\n';
    EXPECT_EQ(lines, 30u + 1u) << "32 lines for known destinations, then only novel ones";
    EXPECT_NE(more.find("NOVEL DEST"), std::string::npos);
}

} // namespace
