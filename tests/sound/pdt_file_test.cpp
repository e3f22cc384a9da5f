// The stream file's header, tables and per-stream rules: each fault gives its line and
// silent streaming, never a crash, and the output still starts.
#include "tests/sound/sound_fixture.h"
#include "tools/sound/pdt_writer.h"
#include "tools/sound/sound_content.h"

#include <functional>
#include <gtest/gtest.h>

using namespace jbx::sound_tools;

namespace {

// Two ids: 0 holds no stream, 1 a mono four-frame stream.
PdtFile small_file() {
    PdtFile f;
    f.coefs = {pack_plain_coefs()};
    f.streams.resize(2);
    PdtStream s;
    s.length = 64;
    s.left = adpcm_constant_frames(0x0A, 1, 4);
    f.streams[1] = s;
    return f;
}

struct Outcome {
    std::string out, err;
};

Outcome start_with(const Bytes& pdt, const char* tag) {
    use_sound_files(tag, pdt);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    start_sound();
    Outcome o;
    o.err = testing::internal::GetCapturedStderr();
    o.out = testing::internal::GetCapturedStdout();
    return o;
}

} // namespace

class PdtFileTest : public SoundTest {};

TEST_F(PdtFileTest, PackLoadsEightyStreams) {
    Outcome o = start_with(pack_pdt_bytes(), "pack");
    EXPECT_TRUE(has(o.out, "[AUDIO] vrxSysInit(vrxPath=\"/sound/JBX_SND.vrx\", "
                           "pdtPath=\"/sound/JBX_Str.pdt\", heapSize=785408)\n"));
    EXPECT_TRUE(has(o.out, "[AUDIO] vrxSysInit: .pdt header version=1 streamMax=80 chanMax=4 "
                           "sampleFrq=32000 maxBufs=0\n"));
    EXPECT_TRUE(has(o.out, "[AUDIO] vrxSysInit: .pdt tables loaded (80 streams, 2 ADPCM coef "
                           "tables, chanMax=4) -- real streamed-music playback is ACTIVE\n"))
        << o.out;
    EXPECT_EQ(vrx_pdt_loaded, 1);
    EXPECT_EQ(vrx_coef_tables[16 + 4], encoder_coefs()[4]);
    // Without an output the open still reports its failure and the run goes on.
    EXPECT_TRUE(has(o.out, "[AUDIO] SDL_InitSubSystem(SDL_INIT_AUDIO) failed: "));
}

TEST_F(PdtFileTest, EveryRuleGivesItsLineAndSilence) {
    const PdtLayout l = pdt_layout(small_file());
    const Bytes good = encode_pdt(small_file());
    auto patched = [&](std::function<void(Bytes&)> f) {
        Bytes b = good;
        f(b);
        return b;
    };
    auto with = [&](std::function<void(PdtFile&)> f) {
        PdtFile file = small_file();
        f(file);
        return encode_pdt(file);
    };
    const uint32_t pack1 = l.pack_at[1];
    struct Case {
        const char* name;
        Bytes pdt;
        std::string line;
        int chan_max;
    } cases[] = {
        {"short", Bytes(good.begin(), good.begin() + 31),
         "[AUDIO] vrxSysInit: .pdt is missing or shorter than its header -- streaming stays "
         "silent\n",
         4},
        {"version", patched([](Bytes& b) { put_u16(b, 0, 2); }),
         "[AUDIO] vrxSysInit: unexpected .pdt version 2 (expected 1) -- streaming stays silent\n",
         4},
        {"no streams", patched([](Bytes& b) { put_u16(b, 2, 0); }),
         "[AUDIO] vrxSysInit: implausible .pdt header offsets -- streaming stays silent\n", 4},
        {"list in header", patched([](Bytes& b) { put_u32(b, 16, 31); }),
         "implausible .pdt header offsets", 4},
        {"pack end past file",
         patched([](Bytes& b) { put_u32(b, 28, static_cast<uint32_t>(b.size()) + 1); }),
         "implausible .pdt header offsets", 4},
        {"coef span", patched([&](Bytes& b) { put_u32(b, 20, l.coef_off + 2); }),
         "[AUDIO] vrxSysInit: malformed .pdt table spans (file=" + std::to_string(good.size()) +
             " list=0x20+0x22 streams=2 coef=0x42+0x1e pack=0x60+0x20) -- streaming stays "
             "silent\n",
         4},
        {"pack offset", patched([&](Bytes& b) { put_u32(b, l.list_off + 4, l.pack_off + 1); }),
         "[AUDIO] vrxSysInit: stream 1 has an invalid pack offset\n", 4},
        {"length 63", patched([&](Bytes& b) { put_u32(b, pack1 + 8, 63); }),
         "[AUDIO] vrxSysInit: stream 1 has invalid loop bounds\n", 4},
        {"loop at end", with([](PdtFile& f) {
             f.streams[1]->flags = PDT_LOOP;
             f.streams[1]->loop_start = 64;
         }),
         "[AUDIO] vrxSysInit: stream 1 has invalid loop bounds\n", 4},
        {"coef index", with([](PdtFile& f) { f.streams[1]->left_coef = 1; }),
         "[AUDIO] vrxSysInit: stream 1 channel 0 has an invalid sample/coefficient span\n", 4},
        {"data in pack", patched([&](Bytes& b) { put_u32(b, pack1 + 16, l.pack_off); }),
         "stream 1 channel 0 has an invalid sample/coefficient span", 4},
        {"right channel", with([](PdtFile& f) {
             f.streams[1]->flags = PDT_STEREO;
             f.streams[1]->right = adpcm_constant_frames(0x0A, 1, 4);
             f.streams[1]->right_coef = 3;
         }),
         "[AUDIO] vrxSysInit: stream 1 channel 1 has an invalid sample/coefficient span\n", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome o = start_with(c.pdt, c.name);
        EXPECT_TRUE(has(o.err + o.out, c.line)) << o.err << o.out;
        EXPECT_EQ(vrx_pdt_loaded, 0);
        EXPECT_EQ(vrx_chan_max, c.chan_max);
        EXPECT_EQ(vrxStreamPlay(1, nullptr), VRX_ERR_OPENFAIL);
        EXPECT_TRUE(has(o.out, "[AUDIO] SDL_InitSubSystem(SDL_INIT_AUDIO) failed"));
    }
}

TEST_F(PdtFileTest, MissingFileStillOpensTheOutput) {
    Outcome o = start_with({}, "missing");
    EXPECT_TRUE(has(o.err, ".pdt is missing or shorter than its header"));
    EXPECT_EQ(vrx_pdt_loaded, 0);
    EXPECT_TRUE(has(o.out, "[AUDIO] SDL_InitSubSystem(SDL_INIT_AUDIO) failed"));
}

TEST_F(PdtFileTest, ChannelCountFromTheHeader) {
    struct {
        uint32_t raw;
        int want;
    } cases[] = {{0, 1}, {0xFFFFFFFFu, 1}, {2, 2}, {8, 8}, {100, 8}};
    for (auto c : cases) {
        Bytes b = encode_pdt(small_file());
        put_u32(b, 4, c.raw);
        start_with(b, "chans");
        EXPECT_EQ(vrx_chan_max, c.want) << c.raw;
        EXPECT_EQ(vrx_pdt_loaded, 1);
    }
    // Refused at the span checks, after the count was taken.
    Bytes b = encode_pdt(small_file());
    put_u32(b, 4, 2);
    put_u32(b, 20, pdt_layout(small_file()).coef_off + 2);
    start_with(b, "chans_spans");
    EXPECT_EQ(vrx_chan_max, 2);
    EXPECT_EQ(vrx_pdt_loaded, 0);
}

TEST_F(PdtFileTest, MonoRightFieldsAreNotChecked) {
    PdtFile f = small_file();
    f.streams[1]->right_coef = 9;
    Bytes b = encode_pdt(f);
    put_u32(b, pdt_layout(f).pack_at[1] + 24, 0xFFFFFFF0u);
    start_with(b, "mono");
    EXPECT_EQ(vrx_pdt_loaded, 1);
}

TEST_F(PdtFileTest, ReaderRefusesSpansOutsideTheFile) {
    start_with(encode_pdt(small_file()), "reader");
    uint8_t buf[64];
    testing::internal::CaptureStderr();
    EXPECT_EQ(vrx_pdt_read(0, 0, nullptr), 1);
    EXPECT_EQ(vrx_pdt_read(vrx_pdt_size - 4, 8, buf), 0);
    EXPECT_EQ(vrx_pdt_read(0, 8, nullptr), 0);
    EXPECT_EQ(vrx_pdt_read(0, 0x80000000u, buf), 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(has(err, "[AUDIO] vrx_bridge: invalid .pdt read span (offset=" +
                             std::to_string(vrx_pdt_size - 4) +
                             " length=8 file=" + std::to_string(vrx_pdt_size) + ")\n"))
        << err;
    EXPECT_EQ(vrx_pdt_read(vrx_pdt_size - 8, 8, buf), 1);
}
