// EFB copies, palette conversions and depth peeks through the probe on both CPU adapters
// (SwiftShader has the core feature set, llvmpipe runs in compatibility mode), read back
// at the bytes the rules give.
#include "tests/support/param_names.h"
#include "tests/support/test_process.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {
const std::string kProbe = std::string(JBX_BINARY_DIR) + "/bin/jbx_gxprobe";

std::string rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a, size_t count = 1) {
    std::string s;
    for (size_t i = 0; i < count; ++i)
        s += std::string{char(r), char(g), char(b), char(a)};
    return s;
}

std::vector<int> bytes_of(const std::string& s) {
    return std::vector<int>(s.begin(), s.end());
}

class ProbeGpu : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        dir = make_temp_dir("gx_copy_probe");
        ASSERT_FALSE(dir.empty()) << "no temporary folder";
    }
    void TearDown() override {
        if (!dir.empty())
            std::filesystem::remove_all(dir);
    }
    bool core() const { return std::string(GetParam()) == "sv"; }

    // A copy of the whole SW x SH source into a DW x DH destination.
    process_result copy(uint32_t format, const std::string& source, uint32_t sw, uint32_t sh,
                        uint32_t dw, uint32_t dh, std::vector<std::string> extra = {}) {
        std::string src = "-";
        if (!source.empty()) {
            src = dir + "/src";
            write_file(src, source);
        }
        std::vector<std::string> args = {"copy",
                                         "--adapter",
                                         GetParam(),
                                         std::to_string(format),
                                         src,
                                         std::to_string(sw),
                                         std::to_string(sh),
                                         "0",
                                         "0",
                                         std::to_string(sw),
                                         std::to_string(sh),
                                         std::to_string(dw),
                                         std::to_string(dh),
                                         dir + "/out"};
        args.insert(args.end(), extra.begin(), extra.end());
        return run_process(kProbe, args);
    }
    std::string out() const { return read_file(dir + "/out"); }
    std::string dir;
};

struct ColorCase {
    uint32_t format;
    std::string source; // 2x1 texels copied as they are
    std::string expected;
};

TEST_P(ProbeGpu, CopyConversionsWriteWhatTheConvertedTextureSamplesAs) {
    const std::string white = rgba(255, 255, 255, 255), black = rgba(0, 0, 0, 255);
    const ColorCase cases[] = {
        // I8 in studio range: white 235, black 16.
        {1, white + black, rgba(235, 235, 235, 235) + rgba(16, 16, 16, 16)},
        // I4 of white: 14/15.
        {0, white + black, rgba(238, 238, 238, 238) + rgba(17, 17, 17, 17)},
        // R4 of 1.0: 16/15 stored as 1; of 128/255: 8/15.
        {32, rgba(255, 0, 0, 255) + rgba(128, 0, 0, 255),
         rgba(255, 255, 255, 255) + rgba(136, 136, 136, 136)},
        // RGB565 keeps the 8-bit colour and is opaque.
        {4, rgba(13, 77, 201, 9) + rgba(255, 1, 128, 0),
         rgba(13, 77, 201, 255) + rgba(255, 1, 128, 255)},
        // IA4: four-bit intensity and alpha.
        {2, rgba(255, 255, 255, 128) + rgba(0, 0, 0, 255),
         rgba(238, 238, 238, 136) + rgba(17, 17, 17, 255)},
    };
    for (const ColorCase& c : cases) {
        SCOPED_TRACE("format " + std::to_string(c.format));
        const process_result r = copy(c.format, c.source, 2, 1, 2, 1);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.out, "path=convert\n");
        const std::vector<int> got = bytes_of(out()), want = bytes_of(c.expected);
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i] & 0xFF, want[i] & 0xFF, 1) << "byte " << i;
    }
}

TEST_P(ProbeGpu, UnscaledRgba8CopyIsTheSourceRectangleByteForByte) {
    std::string source;
    for (uint32_t i = 0; i < 8 * 6; ++i)
        source += rgba(uint8_t(i * 5), uint8_t(255 - i), uint8_t(i * 37), uint8_t(i * 3 + 1));
    write_file(dir + "/src", source);
    const process_result r =
        run_process(kProbe, {"copy", "--adapter", GetParam(), "6", dir + "/src", "8", "6", "3", "1",
                             "4", "3", "4", "3", dir + "/out"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "path=copy\n");
    std::string expected;
    for (uint32_t y = 1; y < 4; ++y)
        expected += source.substr((y * 8 + 3) * 4, 16);
    EXPECT_EQ(out(), expected);
}

TEST_P(ProbeGpu, ScaledCopiesSampleLinearlyUnscaledOnesNearest) {
    // Black and white side by side: the one destination texel lies between them.
    const std::string pair = rgba(0, 0, 0, 255) + rgba(255, 255, 255, 255);
    process_result r = copy(6, pair, 2, 1, 1, 1);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "path=blit\n");
    std::vector<int> got = bytes_of(out());
    ASSERT_EQ(got.size(), 4u);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(got[c] & 0xFF, 128, 1);
    // The same through a conversion: intensity of the average, 0.5 x 0.859 + 16/255.
    r = copy(1, pair, 2, 1, 1, 1);
    EXPECT_EQ(r.out, "path=convert\n");
    EXPECT_NEAR(bytes_of(out())[0] & 0xFF, 126, 1);
    // Unscaled, every texel is its own source texel.
    r = copy(1, pair, 2, 1, 2, 1);
    EXPECT_EQ(bytes_of(out()), bytes_of(rgba(16, 16, 16, 16) + rgba(235, 235, 235, 235)));
}

TEST_P(ProbeGpu, FourLevelCopyGetsEachLevelTheHalfOfTheOneAbove) {
    // Columns of 0 and 200 in pairs: level 1 averages to 100 everywhere, levels 2 and 3 too.
    std::string source;
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x)
            source += (x % 2) ? rgba(200, 40, 0, 255) : rgba(0, 40, 200, 255);
    const process_result r = copy(6, source, 8, 8, 8, 8, {"--mips", "4"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "path=copy\n");
    const std::string levels = out();
    ASSERT_EQ(levels.size(), (64u + 16 + 4 + 1) * 4);
    EXPECT_EQ(levels.substr(0, 256), source);
    const std::vector<int> reduced = bytes_of(levels.substr(256));
    for (size_t i = 0; i < reduced.size(); i += 4) {
        EXPECT_NEAR(reduced[i] & 0xFF, 100, 1) << "byte " << i;
        EXPECT_EQ(reduced[i + 1] & 0xFF, 40);
        EXPECT_NEAR(reduced[i + 2] & 0xFF, 100, 1);
        EXPECT_EQ(reduced[i + 3] & 0xFF, 255);
    }
}

TEST_P(ProbeGpu, Z16PacksTheGxDepthOnCoreDevicesOnly) {
    struct DepthCase {
        const char* depth;
        std::string texel;
    };
    // Exact in f32: 0.5 gives 0x800000, 0.0 the far end 0xFFFFFF, 1.0 the near end 0.
    const DepthCase cases[] = {{"0.5", rgba(0x80, 0x80, 0x80, 0x00)},
                               {"0.0", rgba(0xFF, 0xFF, 0xFF, 0xFF)},
                               {"1.0", rgba(0, 0, 0, 0)}};
    for (const DepthCase& c : cases) {
        if (!core() && c.depth != cases[0].depth)
            break;
        SCOPED_TRACE(c.depth);
        const process_result r = copy(19, "", 4, 4, 4, 4, {"--depth", c.depth});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        if (core()) {
            EXPECT_EQ(r.out, "path=convert\n");
            EXPECT_EQ(out(), c.texel + c.texel + c.texel + c.texel + c.texel + c.texel + c.texel +
                                 c.texel + c.texel + c.texel + c.texel + c.texel + c.texel +
                                 c.texel + c.texel + c.texel);
        } else {
            EXPECT_EQ(r.out, "path=skipped\n");
            EXPECT_EQ(out(), std::string(64, '\0')) << "the destination keeps its contents";
        }
    }
}

TEST_P(ProbeGpu, DepthCopiesWithoutAConversionAreSkippedWithAWarning) {
    // Scaled (the blit's branch) and unscaled (the plain copy's); every such format is
    // taken in the process.
    for (uint32_t size : {2u, 4u}) {
        const process_result r = copy(17, "", 4, 4, size, size, {"--depth", "0.5"});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.out, "path=skipped\n");
        EXPECT_EQ(out(), std::string(size * size * 4, '\0'));
        EXPECT_NE(r.err.find("[warning] [prism::gfx::tex_copy_conv] EFB copy in depth format "
                             "GX_TF_Z8 skipped: no depth conversion on this device"),
                  std::string::npos)
            << r.err;
    }
}

TEST_P(ProbeGpu, CopyFormatsAreTheColourConversionsAndOnCoreDevicesZ16) {
    const process_result r = run_process(kProbe, {"copy-formats", "--adapter", GetParam()});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    if (core())
        EXPECT_EQ(r.out, "conversions=0,1,2,3,4,19,32,34,35,39,40,41,42,43,44\ndepth_snapshot=1\n");
    else
        EXPECT_EQ(r.out, "conversions=0,1,2,3,4,32,34,35,39,40,41,42,43,44\ndepth_snapshot=0\n");
}

// A palette whose entry k is (k, 255 - k, k ^ 0x5A, 255), and for k of 256 and up (k & 255,
// k >> 8, 7, 255).
std::string palette(uint32_t entries) {
    std::string s;
    for (uint32_t k = 0; k < entries; ++k)
        s += k < 256 ? rgba(uint8_t(k), uint8_t(255 - k), uint8_t(k ^ 0x5A), 255)
                     : rgba(uint8_t(k), uint8_t(k >> 8), 7, 255);
    return s;
}

class PaletteProbeGpu : public ProbeGpu {
  protected:
    process_result convert(const char* variant, const std::string& source, uint32_t w, uint32_t h,
                           uint32_t entries) {
        write_file(dir + "/src", source);
        write_file(dir + "/pal", palette(entries));
        return run_process(kProbe, {"palette", "--adapter", GetParam(), variant, dir + "/src",
                                    std::to_string(w), std::to_string(h), dir + "/pal",
                                    std::to_string(entries), dir + "/out"});
    }
};

TEST_P(PaletteProbeGpu, FromFloat8IndexesByTheRedValueItWasStoredAs) {
    std::string source;
    for (uint32_t k = 0; k < 256; ++k)
        source += rgba(uint8_t(k), uint8_t(255 - k), 9, uint8_t(k)); // only red counts
    const process_result r = convert("FromFloat8", source, 256, 1, 256);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(out(), palette(256));
    EXPECT_EQ(out().substr(200 * 4, 4), rgba(200, 55, 200 ^ 0x5A, 255));
}

TEST_P(PaletteProbeGpu, FromFloat4IndexesByTheFourBitValue) {
    std::string source;
    for (uint32_t k = 0; k < 16; ++k)
        source += rgba(uint8_t(k * 17), 0, 0, 255);
    const process_result r = convert("FromFloat4", source, 16, 1, 16);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(out(), palette(16));
}

TEST_P(PaletteProbeGpu, DirectIndexesAreTakenAsTheyAre) {
    const int16_t indices[] = {0, 300, 511, 512, -1, 7};
    std::string source;
    for (int16_t v : indices)
        source += std::string{char(v & 0xFF), char((v >> 8) & 0xFF)};
    const process_result r = convert("Direct", source, 6, 1, 512);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string zero(4, '\0');
    EXPECT_EQ(out(), palette(1) + palette(301).substr(300 * 4) + palette(512).substr(511 * 4) +
                         zero + zero + palette(8).substr(7 * 4))
        << "300 reads entry 300; 512 and -1 lie outside the palette";
}

TEST_P(PaletteProbeGpu, IndexesBeyondTheEntriesGiveZero) {
    std::string source;
    for (uint32_t k = 14; k < 18; ++k)
        source += rgba(uint8_t(k), 0, 0, 255);
    const process_result r = convert("FromFloat8", source, 4, 1, 16);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(out(), palette(16).substr(14 * 4) + std::string(8, '\0'));
}

TEST_P(PaletteProbeGpu, ResultHasTheSourceSizePixelForPixel) {
    std::string source;
    for (uint32_t y = 0; y < 32; ++y)
        for (uint32_t x = 0; x < 64; ++x)
            source += rgba(uint8_t((x * 3 + y * 5) & 0xFF), 0, 0, 255);
    const process_result r = convert("FromFloat8", source, 64, 32, 256);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string result = out(), entries = palette(256);
    ASSERT_EQ(result.size(), 64u * 32 * 4);
    for (uint32_t y = 0; y < 32; ++y)
        for (uint32_t x = 0; x < 64; ++x)
            ASSERT_EQ(result.substr((y * 64 + x) * 4, 4),
                      entries.substr(((x * 3 + y * 5) & 0xFF) * 4, 4))
                << x << "," << y;
}

class DepthPeekProbeGpu : public ProbeGpu {
  protected:
    process_result peek(std::vector<std::string> args) {
        args.insert(args.begin(), {"depthpeek", "--adapter", GetParam()});
        return run_process(kProbe, args);
    }
};

TEST_P(DepthPeekProbeGpu, SnapshotsReadBackTheGxDepthOnCoreDevices) {
    const process_result r = peek({"--depth", "0.6", "--logical", "640x480", "--attachment",
                                   "1280x960", "0,0", "639,479", "640,0"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    if (!core()) {
        EXPECT_EQ(r.out, "unavailable\nread 0,0=none\nread 639,479=none\nread 640,0=none\n");
        return;
    }
    // (1 - 0.6) x 16777215 + 0.5 in f32.
    const std::string expected = "params dst=640x480 src=1280x960 offset=0,0 scale=2,2\n";
    ASSERT_EQ(r.out.substr(0, expected.size()), expected) << r.out;
    unsigned first = 0, last = 0;
    ASSERT_EQ(
        std::sscanf(r.out.c_str() + expected.size(), "read 0,0=%u\nread 639,479=%u", &first, &last),
        2)
        << r.out;
    EXPECT_NEAR(double(first), 6710886.0, 1.0);
    EXPECT_EQ(first, last);
    EXPECT_NE(r.out.find("read 640,0=none\n"), std::string::npos);
}

TEST_P(DepthPeekProbeGpu, TheLogicalImageLiesInTheAttachmentByAspectMode) {
    if (!core())
        GTEST_SKIP() << "no depth peeks without the core feature set";
    struct Case {
        const char* depth;
        const char* aspect;
        std::string out;
    };
    const Case cases[] = {
        {"1.0", "0", "params dst=640x480 src=1920x960 offset=320,0 scale=2,2\nread 0,0=0\n"},
        {"0.0", "1", "params dst=640x480 src=1920x960 offset=0,0 scale=3,2\nread 0,0=16777215\n"},
        {"0.0", "2", "params dst=640x480 src=1920x960 offset=0,0 scale=1,1\nread 0,0=16777215\n"},
    };
    for (const Case& c : cases) {
        const process_result r = peek({"--depth", c.depth, "--logical", "640x480", "--attachment",
                                       "1920x960", "--aspect", c.aspect, "0,0"});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.out, c.out);
    }
}

TEST_P(DepthPeekProbeGpu, MultisampledAttachmentsAreSkippedWithAWarning) {
    const process_result r = peek(
        {"--depth", "0.5", "--logical", "64x48", "--attachment", "64x48", "--samples", "4", "0,0"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "unavailable\nread 0,0=none\n");
    const bool warned =
        r.err.find("[warning] [prism::gfx::depth_peek] Depth Peek from multisampled EFB targets "
                   "is not supported") != std::string::npos;
    EXPECT_EQ(warned, core()) << r.err;
}

INSTANTIATE_TEST_SUITE_P(GxCopy, ProbeGpu, ::testing::Values("sv", "gl"), jbx_test::ParamText{});
INSTANTIATE_TEST_SUITE_P(GxPaletteConv, PaletteProbeGpu, ::testing::Values("sv", "gl"),
                         jbx_test::ParamText{});
INSTANTIATE_TEST_SUITE_P(DepthPeek, DepthPeekProbeGpu, ::testing::Values("sv", "gl"),
                         jbx_test::ParamText{});

} // namespace
