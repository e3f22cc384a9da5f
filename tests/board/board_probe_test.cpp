// The board command of the GX probe on both CPU adapters: a board of two spaces, a
// particle and a coin entry read back at the points the probe reports, and the cover
// wipe a quarter into its out pass; arguments outside their forms are refused.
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
const std::string kProbe = JBX_BINARY_DIR "/bin/jbx_gxprobe";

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
