// The capsule command of the GX probe on both CPU adapters: one particle of the capsule
// effects' particle draw at its size or collapsed, and the fade model's quad at alpha 255,
// 128 and 0 over the background; arguments outside their forms are refused.
#include "tests/support/test_process.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {
const std::string kProbe = std::string(JBX_BINARY_DIR) + "/bin/jbx_gxprobe";
const std::array<int, 3> kBackground = {0, 0, 255};
const std::array<int, 3> kQuad = {200, 100, 50};

class CapsuleFxGpu : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        dir = make_temp_dir("capsule_probe");
        ASSERT_FALSE(dir.empty()) << "no temporary folder";
    }
    void TearDown() override {
        if (!dir.empty())
            std::filesystem::remove_all(dir);
    }
    void probe(std::vector<std::string> args) {
        args.insert(args.begin(), {"capsule", "--adapter", GetParam()});
        args.push_back(dir + "/out");
        const process_result r = run_process(kProbe, args);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        ASSERT_EQ(r.out.rfind("picture 640x480\n", 0), 0u) << r.out;
        picture = read_file(dir + "/out");
        ASSERT_EQ(picture.size(), size_t{640} * 480 * 4);
    }
    std::array<int, 3> at(int x, int y) const {
        const size_t i = (size_t(y) * 640 + size_t(x)) * 4;
        return {uint8_t(picture[i]), uint8_t(picture[i + 1]), uint8_t(picture[i + 2])};
    }
    int off_background() const {
        int n = 0;
        for (size_t i = 0; i < picture.size(); i += 4)
            n += std::array<int, 3>{uint8_t(picture[i]), uint8_t(picture[i + 1]),
                                    uint8_t(picture[i + 2])} != kBackground;
        return n;
    }
    std::string dir, picture;
};

// Whole texture, drawn without the camera view: a 400 quad 1000 in front of the eye.
const char* kParticle = "0,6,400,200,100,50,255@0,0,-1000";

TEST_P(CapsuleFxGpu, AParticleShowsItsColourAtTheCentreOverTheBackground) {
    probe({"--particle", kParticle});
    EXPECT_EQ(at(320, 240), kQuad);
    EXPECT_EQ(at(5, 5), kBackground);
}

TEST_P(CapsuleFxGpu, ACollapsedParticleAndAFadeModelAtZeroLeaveTheBackground) {
    probe({"--particle", "0,6,0,200,100,50,255@0,0,-1000", "--fade", "0"});
    EXPECT_EQ(off_background(), 0);
}

TEST_P(CapsuleFxGpu, TheFadeModelMixesItsColourWithTheScreenByItsAlpha) {
    probe({"--fade", "255"});
    EXPECT_EQ(at(320, 240), kQuad);
    EXPECT_EQ(at(5, 5), kBackground);
    probe({"--fade", "128"});
    const std::array<int, 3> mix = at(320, 240);
    for (int c = 0; c < 3; ++c) {
        const double want = (kQuad[c] * 128.0 + kBackground[c] * 127.0) / 255.0;
        EXPECT_LE(std::abs(mix[c] - want), 2.0) << c << ": " << mix[c];
    }
}

INSTANTIATE_TEST_SUITE_P(Adapters, CapsuleFxGpu, ::testing::Values("sv", "gl"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                             return std::string(i.param);
                         });

TEST(CapsuleFxProbe, ArgumentsOutsideTheirFormsGiveTheUsageLine) {
    const std::vector<std::vector<std::string>> bad = {
        {"capsule"},
        {"capsule", "--adapter", "xx", "out"},
        {"capsule", "--adapter", "sv"},
        {"capsule", "--adapter", "sv", "--frames", "0", "out"},
        {"capsule", "--adapter", "sv", "--bg", "1,2", "out"},
        {"capsule", "--adapter", "sv", "--particle", "3,6,400,1,2,3,4@0,0,0", "out"},
        {"capsule", "--adapter", "sv", "--particle", "0,256,400,1,2,3,4@0,0,0", "out"},
        {"capsule", "--adapter", "sv", "--particle", "0,6,-1,1,2,3,4@0,0,0", "out"},
        {"capsule", "--adapter", "sv", "--particle", "0,6,400,1,2,3,4@0,0", "out"},
        {"capsule", "--adapter", "sv", "--fade", "256", "out"},
        {"capsule", "--adapter", "sv", "--fade", "-1", "out"},
        {"capsule", "--adapter", "sv", "--bogus", "1", "out"},
    };
    for (const auto& args : bad) {
        const process_result r = run_process(kProbe, args);
        std::string joined;
        for (const std::string& a : args)
            joined += a + " ";
        EXPECT_EQ(r.exit_code, 2) << joined;
        EXPECT_NE(r.err.find("usage: jbx_gxprobe capsule"), std::string::npos) << joined << r.err;
    }
}
} // namespace
