// The probe's texture command on both CPU adapters, run as the program it is.
#include "tests/support/param_names.h"
#include "tests/support/test_process.h"
#include "tools/contentpack/gx_texel_encoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
const std::string kProbe = std::string(JBX_BINARY_DIR) + "/bin/jbx_gxprobe";

class GxTextureProbeGpu : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override { dir = make_temp_dir("gxprobe_gpu"); }
    std::string dir;
};

TEST_P(GxTextureProbeGpu, CmprChainReadsBackItsColourAtEveryTexel) {
    std::string src;
    for (uint32_t s = 64; s >= 1; s /= 2) {
        const std::vector<uint8_t> rgba = [&] {
            std::vector<uint8_t> b;
            for (uint32_t n = 0; n < s * s; ++n)
                b.insert(b.end(), {0, 255, 0, 255});
            return b;
        }();
        const std::vector<uint8_t> level = jbx::contentpack::encode_gx_texels(14, s, s, rgba);
        src.append(level.begin(), level.end());
    }
    write_file(dir + "/in", src);
    const process_result r = run_process(kProbe, {"texture", "--adapter", GetParam(), "14", "64",
                                                  "64", "7", dir + "/in", dir + "/out"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "format=RGBA8Unorm mips=7 uploads=7 consumed=21844\n");
    EXPECT_EQ(r.err.find("[warning]"), std::string::npos) << r.err;
    const std::string out = read_file(dir + "/out");
    ASSERT_EQ(out.size(), 21844u);
    for (size_t i = 0; i < out.size(); i += 4)
        ASSERT_EQ(out.substr(i, 4), std::string("\0\xff\0\xff", 4)) << "byte " << i;
}

TEST_P(GxTextureProbeGpu, I4IsOneUploadAndExtraBytesAreReported) {
    write_file(dir + "/i4", std::string(32, '\x5a'));
    process_result r = run_process(kProbe, {"texture", "--adapter", GetParam(), "0", "8", "8", "1",
                                            dir + "/i4", dir + "/out"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "format=RGBA8Unorm mips=1 uploads=1 consumed=256\n");
    EXPECT_EQ(read_file(dir + "/out").substr(0, 8),
              std::string("\x55\x55\x55\x55\xaa\xaa\xaa\xaa", 8));

    write_file(dir + "/rgba", std::string(100, '\x10'));
    r = run_process(kProbe, {"texture", "--adapter", GetParam(), "70", "4", "4", "1", dir + "/rgba",
                             dir + "/out"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("[warning] [prism::gfx] new_static_texture_2d[probe]: texture used 64 "
                         "bytes, but given 100 bytes"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(
        run_process(kProbe, {"texture", "--adapter", "dx", "0", "8", "8", "1", "a", "b"}).exit_code,
        2);
}

INSTANTIATE_TEST_SUITE_P(GxTexture, GxTextureProbeGpu, ::testing::Values("sv", "gl"),
                         jbx_test::ParamText{});

} // namespace
