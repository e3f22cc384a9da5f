// DSP-ADPCM decoding by the rules, the encoder's quality and the stream-file span reader.
#include "sound/vrx.h"
#include "tests/sound/sound_fixture.h"
#include "tools/sound/dsp_adpcm_encode.h"
#include "tools/sound/sound_content.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using namespace jbx::sound_tools;

namespace {

std::vector<int16_t> decode(const Bytes& frames, const CoefTable& coefs, int16_t* hist = nullptr) {
    int16_t h[2] = {0, 0};
    std::vector<int16_t> out(14 * (frames.size() / 8));
    vrx_adpcm_decode(frames.data(), static_cast<uint32_t>(frames.size() / 8), coefs.data(),
                     hist ? hist : h, out.data());
    return out;
}

const CoefTable kPlain = {0, 0, 2048, 0, 4096, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

} // namespace

TEST(Adpcm, ScaleElevenPairZeroAlternates) {
    // Bytes 0x79: nibble 7 then 9 (-7), each times 2^11.
    Bytes f = {0x0B, 0x79, 0x79, 0x79, 0x79, 0x79, 0x79, 0x79};
    std::vector<int16_t> out = decode(f, kPlain);
    for (int k = 0; k < 14; ++k)
        EXPECT_EQ(out[k], k % 2 ? -14336 : 14336) << k;
}

TEST(Adpcm, FirstOrderPairCountsUpAndOneCallEqualsTwo) {
    Bytes two = adpcm_constant_frames(0x10, 1, 2);
    int16_t hist[2] = {0, 0};
    std::vector<int16_t> whole = decode(two, kPlain, hist);
    for (int k = 0; k < 28; ++k)
        EXPECT_EQ(whole[k], k + 1);
    EXPECT_EQ(hist[0], 28);
    EXPECT_EQ(hist[1], 27);

    int16_t h[2] = {0, 0};
    std::vector<int16_t> split(28);
    vrx_adpcm_decode(two.data(), 1, kPlain.data(), h, split.data());
    vrx_adpcm_decode(two.data() + 8, 1, kPlain.data(), h, split.data() + 14);
    EXPECT_EQ(split, whole);
}

TEST(Adpcm, SecondPairSaturates) {
    std::vector<int16_t> out = decode(adpcm_constant_frames(0x2B, 7, 1), kPlain);
    EXPECT_EQ(out[0], 14336);
    EXPECT_EQ(out[1], 32767);
    EXPECT_EQ(out[2], 32767);
}

TEST(Adpcm, HeaderSelectsScaleAndPair) {
    // 0x7F: scale 15, pair 7; bit 7 ignored (0xFF the same).
    CoefTable c{};
    c[14] = 2048; // pair 7 = (2048, 0)
    for (uint8_t header : {uint8_t{0x7F}, uint8_t{0xFF}}) {
        std::vector<int16_t> out = decode(adpcm_constant_frames(header, 0, 1), c);
        EXPECT_EQ(out[0], 0);
        std::vector<int16_t> one = decode(Bytes{header, 0x10, 0, 0, 0, 0, 0, 0}, c);
        EXPECT_EQ(one[0], 32767); // 1 << 15 saturates
        EXPECT_EQ(one[1], 32767); // pair 7 carries it on
    }
}

TEST(Adpcm, EdgeCases) {
    struct Case {
        Bytes frame;
        int16_t first;
    } cases[] = {
        {Bytes(8, 0), 0},
        {adpcm_constant_frames(0x00, -8, 1), -8}, // floor of -7.5
        {adpcm_constant_frames(0x0F, 7, 1), 32767},
        {adpcm_constant_frames(0x0F, -8, 1), -32768},
    };
    for (const Case& c : cases) {
        std::vector<int16_t> out = decode(c.frame, kPlain);
        EXPECT_EQ(out[0], c.first);
    }
    EXPECT_EQ(decode(Bytes(8, 0), kPlain), std::vector<int16_t>(14, 0));
}

TEST(AdpcmEncoder, SineKeepsFortyFiveDecibels) {
    std::vector<int16_t> sine = sine_samples(1000.0, 16384.0, 32000, 32000);
    Bytes frames = adpcm_encode(sine, encoder_coefs());
    ASSERT_EQ(frames.size(), 18288u);
    EXPECT_EQ(frames.size() / 8, 2286u);
    std::vector<int16_t> back = decode(frames, encoder_coefs());
    double signal = 0, noise = 0;
    for (size_t i = 0; i < sine.size(); ++i) {
        signal += double(sine[i]) * sine[i];
        noise += double(back[i] - sine[i]) * (back[i] - sine[i]);
    }
    const double snr = 10.0 * std::log10(signal / noise);
    EXPECT_GE(snr, 45.0) << snr;
}

class PdtSpan : public SoundTest {};

TEST_F(PdtSpan, RefusesBadSpansAndIndexes) {
    start_on_pack();
    std::vector<int16_t> out(14 * 4);
    testing::internal::CaptureStderr();
    EXPECT_EQ(vrx_pdt_decode_span(vrx_pdt_size - 8, 0, 2, out.data()), VRX_ERR_MALFORMED);
    EXPECT_EQ(vrx_pdt_decode_span(0, 0, 2396746, out.data()), VRX_ERR_MALFORMED);
    EXPECT_EQ(vrx_pdt_decode_span(0, 0, 1, nullptr), VRX_ERR_MALFORMED);
    EXPECT_EQ(vrx_pdt_decode_span(0, 0x8000, 1, out.data()), VRX_ERR_MALFORMED);
    EXPECT_EQ(vrx_pdt_decode_span(0, 2, 1, out.data()), VRX_ERR_MALFORMED);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[AUDIO] vrx_bridge: invalid ADPCM sample span (offset=" +
                       std::to_string(vrx_pdt_size - 8) +
                       " frames=2 file=" + std::to_string(vrx_pdt_size) + ")\n"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("[AUDIO] vrx_bridge: adpcmParamIdx -32768 out of range (have 2 "
                       "coefficient tables)\n"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("adpcmParamIdx 2 out of range"), std::string::npos);
    EXPECT_EQ(vrx_pdt_decode_span(vrx_pdt_size - 8, 1, 1, out.data()), VRX_OK);
}
