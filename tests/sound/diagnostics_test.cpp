// The bank's reports: each only on its variable, over scratch slots, with the lines the
// resolution of each effect gives.
#include "tests/sound/sound_fixture.h"
#include "tools/sound/sound_content.h"
#include "tools/sound/vrx_writer.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

using namespace jbx::sound_tools;

extern "C" void vrx_macro_dump_object(vrx_group_slot* s, uint16_t id, int32_t key, int32_t depth);

namespace {

// One base group holding effect 1: a looping 28-sample sample under the given macro.
Bytes one_effect_bank(const std::vector<MStep>& steps) {
    VrxBank b;
    b.base = {1};
    b.groups.resize(2);
    b.groups[0].gid = 0x100;
    VrxGroup& g = b.groups[1];
    g.gid = 0x101;
    VrxBlob blob;
    blob.macros.push_back({1, macro_body(steps)});
    blob.group_data.push_back({g.gid, 1, {{1, 1, 60}}});
    VrxSample s;
    s.id = 1;
    s.count = 28;
    s.loop_len = 28;
    blob.sdir.push_back(s);
    g.blob = encode_blob(blob);
    g.pool = adpcm_constant_frames(0x0A, 1, 2);
    b.se = {{0xFFFF, 0, 127, 64}, {g.gid, 1, 127, 64}};
    return encode_bank(b);
}

const char* const kVars[] = {"JBX_AUDIO_SE_CENSUS", "JBX_AUDIO_SE_ENV_CENSUS",
                             "JBX_AUDIO_SE_MACRO_DUMP", "JBX_AUDIO_NO_MACRO_LIFE"};

} // namespace

class ReportTest : public SoundTest {
  protected:
    void TearDown() override {
        for (const char* v : kVars)
            unsetenv(v);
        SoundTest::TearDown();
    }
    std::string start_with(const Bytes& vrx) {
        use_sound_files("report", {}, vrx);
        return printed([] { start_sound(); }).first;
    }
};

TEST_F(ReportTest, NothingWithoutTheVariables) {
    std::string out = start_with(pack_vrx_bytes());
    EXPECT_FALSE(has(out, "[SECENSUS]"));
    EXPECT_FALSE(has(out, "[SEENV]"));
    EXPECT_FALSE(has(out, "[SEMACRO]"));
    setenv("JBX_AUDIO_SE_CENSUS", "0", 1);
    EXPECT_FALSE(has(start_with(pack_vrx_bytes()), "[SECENSUS]"));
}

TEST_F(ReportTest, MacroDumpOfThePack) {
    setenv("JBX_AUDIO_SE_MACRO_DUMP", "3,9999", 1);
    vrx_group_slot before[VRX_GROUP_SLOTS];
    std::string out = start_with(pack_vrx_bytes());
    memcpy(before, vrx_group_slots, sizeof before);
    EXPECT_TRUE(has(out, "[SEMACRO] seId=3 gid=257 fxId=3 vol=127 pan=127\n"
                         "[SEMACRO]   fx entry: obj=0x3 key=60 (grpIdx=1 gid=257)\n"
                         "[SEMACRO]   macro 0x3 steps:\n"
                         "[SEMACRO]      0: op=0x10 p0=00000310 p1=00000000  b1=3 b2=0 b3=0  q0=0 "
                         "q1=0 time=0\n"
                         "[SEMACRO]      1: op=0x59 p0=00000359 p1=00000000  b1=3 b2=0 b3=0  q0=0 "
                         "q1=0 time=0\n"
                         "[SEMACRO]      2: op=0000 p0=00000000"))
        << out;
    EXPECT_TRUE(has(out, "[SEMACRO] seId=9999 out of range (0..2047)\n"));
    // The reports leave the sound system's own slots as they were.
    EXPECT_EQ(memcmp(before, vrx_group_slots, sizeof before), 0);
    int in_use = 0;
    for (const vrx_group_slot& s : vrx_group_slots)
        in_use += s.in_use;
    EXPECT_EQ(in_use, 3);
}

TEST_F(ReportTest, MacroOfStartSampleFiveAndTheNoTableRange) {
    setenv("JBX_AUDIO_SE_MACRO_DUMP", "1", 1);
    std::string out = start_with(one_effect_bank({step_start_sample(5), step_macro_end()}));
    EXPECT_TRUE(has(out, "[SEMACRO]   macro 0x1 steps:\n[SEMACRO]      0: op=0x10 p0=00000510 "
                         "p1=00000000  b1=5 b2=0 b3=0  q0=0 q1=0 time=0\n[SEMACRO]      1: "
                         "op=0000"))
        << out;
    auto dump = printed([] { vrx_macro_dump_object(&vrx_group_slots[0], 0xC000, 60, 4); }).first;
    EXPECT_EQ(dump, "[SEMACRO]   object 0xc000 has no table\n");
    setenv("JBX_AUDIO_SE_MACRO_DUMP", "1", 1);
    out = start_with(one_effect_bank({step_macro_end()}));
    EXPECT_TRUE(has(out, "[SEMACRO]   macro 0x1 steps:\n[SEMACRO]      0: op=0000")) << out;
    EXPECT_FALSE(has(out, "[SEMACRO]      1:"));
}

TEST_F(ReportTest, TickWaitLoopIsUnbounded) {
    setenv("JBX_AUDIO_SE_CENSUS", "1", 1);
    std::string out =
        start_with(one_effect_bank({step_start_sample(1), step_tick_wait(10), step_macro_end()}));
    EXPECT_TRUE(has(out, "[SECENSUS] UNBOUNDED seId=1 gid=257 fxId=1 samp=1 rate=32000Hz len=28 "
                         "loop=0..28 (0.001s body, 0.001s loop) lifeMs=0 ticks=10 why=0x2 "
                         "TICKWAIT\n"))
        << out;
    EXPECT_TRUE(has(out, "[SECENSUS] done -- defs=1 resolved=1 loopFlagged=1 bounded=0 "
                         "UNBOUNDED=1 (keyoffWait=0 tickWait=1 branch=0 noEnd=0 other=0)\n"));
}

TEST_F(ReportTest, LifetimeBoundsALoopUnlessSwitchedOff) {
    const Bytes bank = one_effect_bank({step_start_sample(1), step_ms_wait(500), step_macro_end()});
    setenv("JBX_AUDIO_SE_CENSUS", "1", 1);
    std::string out = start_with(bank);
    EXPECT_TRUE(has(out, "loopFlagged=1 bounded=1 UNBOUNDED=0")) << out;
    setenv("JBX_AUDIO_NO_MACRO_LIFE", "1", 1);
    out = start_with(bank);
    EXPECT_TRUE(has(out, "loopFlagged=1 bounded=0 UNBOUNDED=1")) << out;
}

TEST_F(ReportTest, EnvelopeCensusOfThePack) {
    setenv("JBX_AUDIO_SE_ENV_CENSUS", "1", 1);
    std::string out = start_with(pack_vrx_bytes());
    EXPECT_TRUE(has(out, "[SEENV] begin -- 2048 SE defs, 115 grpInfo entries, maxSegs=6, "
                         "disabled=0, fxEntry=20 bytes/fx, envRow=104 bytes/COMPILED program\n"));
    EXPECT_TRUE(has(out, "[SEENV] seId=9 gid=258 fxId=9 samp=9 rate=32000Hz len=8000 loopLen=0 "
                         "lifeMs=0 segs=1 applied=1 loop=0 why=0x1 volop program=[0ms +50ms "
                         "0.000->0.992]\n"))
        << out;
    EXPECT_TRUE(has(out, "[SEENV] done -- resolved=2047 withVolumeOpcode=1 compiled=1 APPLIED=1 "
                         "loopBlocked=0 planRefused=0 envRows=1 (104 bytes bank-wide)\n"));
}
