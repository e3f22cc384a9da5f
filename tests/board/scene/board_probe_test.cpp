// The board command of the GX probe on both CPU adapters: a board of two spaces, a
// particle and a coin entry read back at the points the probe reports, the cover wipe a
// quarter into its out pass, quads shaded by effect records and the star light, the
// menu's frozen background and the overview's icon; arguments outside their forms are
// refused.
#include "tests/support/test_process.h"
#include "tools/contentpack/board_models.h"
#include "tools/contentpack/space_file.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {
const std::string kProbe = std::string(JBX_BINARY_DIR) + "/bin/jbx_gxprobe";

class BoardDrawProbeGpu : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        dir = make_temp_dir("board_probe");
        ASSERT_FALSE(dir.empty()) << "no temporary folder";
    }
    void TearDown() override {
        if (!dir.empty())
            std::filesystem::remove_all(dir);
    }
    process_result probe(std::vector<std::string> args) {
        args.insert(args.begin(), {"board", "--adapter", GetParam()});
        args.push_back(dir + "/out");
        return run_process(kProbe, args);
    }
    std::array<int, 3> at(int x, int y) const {
        const std::string p = read_file(dir + "/out");
        const size_t i = (size_t(y) * 640 + size_t(x)) * 4;
        if (p.size() != size_t{640} * 480 * 4)
            return {-1, -1, -1};
        return {uint8_t(p[i]), uint8_t(p[i + 1]), uint8_t(p[i + 2])};
    }
    // The pixels of the probe's "point" lines.
    static std::vector<std::pair<int, int>> points(const std::string& out) {
        std::vector<std::pair<int, int>> v;
        std::istringstream in(out);
        std::string line;
        while (std::getline(in, line)) {
            int i;
            float x, y, d;
            if (sscanf(line.c_str(), "point %d x=%f y=%f depth=%f", &i, &x, &y, &d) == 4)
                v.emplace_back(int(x), int(y));
        }
        return v;
    }
    std::string dir;
};

std::string text(const std::array<int, 3>& c) {
    return std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[2]);
}

template <typename T> std::array<int, 3> wide(const std::array<T, 3>& c) {
    return {int(c[0]), int(c[1]), int(c[2])};
}
} // namespace

TEST_P(BoardDrawProbeGpu, SpacesAParticleAndACoinShowAtTheirPoints) {
    const process_result r =
        probe({"--space", "1,1,0@-600,0,0", "--space", "2,6,0@-200,0,0", "--particle",
               "0,0,1,200,200,100,30,255@200,0,0", "--coin", "12,1,1,3,3,3@600,0,0", "--point",
               "-600,3,0", "--point", "-200,3,0", "--point", "200,0,0", "--point", "600,0,0",
               "--point", "0,0,-900"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out.rfind("picture 640x480\n", 0), 0u) << r.out;
    const auto p = points(r.out);
    ASSERT_EQ(p.size(), 5u) << r.out;
    using jbx::contentpack::space_tile_color;
    EXPECT_EQ(at(p[0].first, p[0].second), wide(space_tile_color(false, 0))) << text(at(p[0].first, p[0].second));
    EXPECT_EQ(at(p[1].first, p[1].second), wide(space_tile_color(false, 4))) << text(at(p[1].first, p[1].second));
    EXPECT_EQ(at(p[2].first, p[2].second), (std::array<int, 3>{200, 100, 30}));
    EXPECT_EQ(at(p[3].first, p[3].second), wide(jbx::contentpack::board_coin_color(12, 1)));
    EXPECT_EQ(at(p[4].first, p[4].second), (std::array<int, 3>{0, 0, 64})) << "nothing there";
}

// Black while held; at t = 0.25 of the out pass the centred 250-unit square shows the
// scene, whose background became red after the in pass.
TEST_P(BoardDrawProbeGpu, TheCoverOpensItsCentredSquareOverTheNewBackground) {
    process_result r = probe({"--wipe", "6,20,-1"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    for (auto [x, y] : {std::pair{0, 0}, {320, 240}, {639, 479}})
        EXPECT_EQ(at(x, y), (std::array<int, 3>{0, 0, 0})) << x << "," << y;
    r = probe({"--wipe", "6,20,5,255,0,0"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    for (auto [x, y] : {std::pair{183, 117}, {320, 240}, {456, 363}})
        EXPECT_EQ(at(x, y), (std::array<int, 3>{255, 0, 0})) << x << "," << y;
    for (auto [x, y] : {std::pair{179, 240}, {460, 240}, {320, 113}, {320, 367}})
        EXPECT_EQ(at(x, y), (std::array<int, 3>{0, 0, 0})) << x << "," << y;
}

// Coin quads (unlit, (8, 20, 200)) with tints, the metal look and the ramp, and two star
// quads (lit, (200, 180, 40)) under a red light along -z, the second with the star light.
TEST_P(BoardDrawProbeGpu, EffectRecordsAndTheStarLightShadeTheirQuads) {
    const process_result r = probe(
        {"--camera", "0,0,0,0,0,1200", "--light", "0,0,-1,255,0,0",
         "--model", "0x50003@-300,150,0", "--fx", "tv02:1,0.5,255,255,255",
         "--model", "0x50003@-150,150,0", "--fx", "tv02:3,1,255,255,255",
         "--model", "0x50003@0,150,0", "--fx", "tv02:3,0.01,255,255,255",
         "--model", "0x50003@150,150,0", "--fx", "tv01:1",
         "--model", "0x50003@300,150,0", "--fx", "tv01:0.05",
         "--model", "0x50003@-300,-150,0", "--fx", "vtqt:-300,-150,0,0,0,0,0.5,255,255,255",
         "--model", "0x50005@0,-150,0", "--model", "0x50005@300,-150,0", "--star",
         "--point", "-300,150,0", "--point", "-150,150,0", "--point", "0,150,0",
         "--point", "150,150,0", "--point", "300,150,0", "--point", "-300,-105,0",
         "--point", "-300,-145,0", "--point", "0,-150,0", "--point", "300,-150,0"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const auto p = points(r.out);
    ASSERT_EQ(p.size(), 9u) << r.out;
    const std::array<int, 3> want[9] = {{135, 147, 255}, {247, 235, 55}, {8, 20, 200},
                                        {0, 200, 0},     {8, 20, 200},   {8, 140, 200},
                                        {8, 20, 200},    {200, 0, 0},    {163, 147, 33}};
    for (size_t i = 0; i < 9; ++i) {
        const std::array<int, 3> c = at(p[i].first, p[i].second);
        const int tol = i >= 7 ? 2 : 0;
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(c[k], want[i][k], tol) << "point " << i << ": " << text(c);
    }
}

// The frozen background keeps the picture of the frame it was made in: format 4 holds
// (132, 130, 66) exactly; the overview draws the start space's icon, atlas cell 0.
TEST_P(BoardDrawProbeGpu, TheMenuCaptureHoldsTheEarlierPictureAndTheOverviewItsIcons) {
    process_result r = probe({"--bg", "132,130,66", "--capture", "10,200,30"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(at(320, 240)[k], (std::array<int, 3>{132, 130, 66})[k], 1) << text(at(320, 240));
    r = probe({"--overview", "--space", "1,1,32768@0,0,0", "--point", "0,0,0"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const auto p = points(r.out);
    ASSERT_EQ(p.size(), 1u) << r.out;
    EXPECT_EQ(at(p[0].first, p[0].second), (std::array<int, 3>{15, 200, 255}))
        << text(at(p[0].first, p[0].second));
}

INSTANTIATE_TEST_SUITE_P(Adapters, BoardDrawProbeGpu, ::testing::Values("sv", "gl"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                             return std::string(i.param);
                         });

TEST(BoardDrawProbe, ArgumentsOutsideTheirFormsGiveTheUsageLine) {
    const std::vector<std::vector<std::string>> bad = {
        {"board"},
        {"board", "--adapter", "sv"},
        {"board", "--adapter", "xx", "out"},
        {"board", "--adapter", "sv", "--space", "0,1,0@0,0,0", "out"},
        {"board", "--adapter", "sv", "--space", "1,1,0", "out"},
        {"board", "--adapter", "sv", "--particle", "3,0,1,10,1,1,1,1@0,0,0", "out"},
        {"board", "--adapter", "sv", "--coin", "14,0,1,1,1,1@0,0,0", "out"},
        {"board", "--adapter", "sv", "--wipe", "9,20,0", "out"},
        {"board", "--adapter", "sv", "--wipe", "6,20,21", "out"},
        {"board", "--adapter", "sv", "--bg", "256,0,0", "out"},
        {"board", "--adapter", "sv", "--frames", "0", "out"},
        {"board", "--adapter", "sv", "--dim", "160", "out"},
        {"board", "--adapter", "sv", "--bogus", "1", "out"},
        {"board", "--adapter", "sv", "--fx", "tv01:1", "out"},
        {"board", "--adapter", "sv", "--star", "out"},
        {"board", "--adapter", "sv", "--model", "0@0,0,0", "out"},
        {"board", "--adapter", "sv", "--model", "0x50003@0,0", "out"},
        {"board", "--adapter", "sv", "--model", "0x50003@0,0,0", "--fx", "tv02:9,1,1,1,1", "out"},
        {"board", "--adapter", "sv", "--model", "0x50003@0,0,0", "--fx", "vtqt:1,2", "out"},
        {"board", "--adapter", "sv", "--light", "0,0,-1,256,0,0", "out"},
        {"board", "--adapter", "sv", "--capture", "1,2", "out"},
    };
    for (const auto& args : bad) {
        const process_result r = run_process(kProbe, args);
        std::string joined;
        for (const std::string& a : args)
            joined += a + " ";
        EXPECT_EQ(r.exit_code, 2) << joined;
        EXPECT_NE(r.err.find("usage: jbx_gxprobe"), std::string::npos) << joined << r.err;
    }
}
