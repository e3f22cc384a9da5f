// The module helper set on its own: the window, sound, projection and model calls it
// makes are redirected with the linker's --wrap and recorded.
#include "src/REL/modhelper/modhelper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
struct Played {
    int32_t id;
    int32_t vol; // -1 default
    int32_t pan; // -1 unpanned
    bool operator==(const Played&) const = default;
};
std::vector<Played> s_played;
std::vector<std::string> s_calls; // window calls, "open 11"
uint32_t s_attr[64];
float s_screen_x;
Vec3 s_pos, s_rot;
Vec3 s_eye, s_at;
int16_t s_choice;

std::string call(const char* what, int16_t w) {
    return std::string(what) + " " + std::to_string(w);
}
} // namespace

extern "C" {
int32_t __wrap_KyAudSePlay(int32_t id) {
    s_played.push_back({id, -1, -1});
    return 1;
}
int32_t __wrap_KyAudSePlayPan(int32_t id, uint8_t pan) {
    s_played.push_back({id, -1, pan});
    return 1;
}
int32_t __wrap_KyAudSePlayVolPan(int32_t id, uint8_t vol, uint8_t pan) {
    s_played.push_back({id, vol, pan});
    return 1;
}
void __wrap_Ky3DProjectToScreen(const Vec3*, uint16_t, Vec3* out) {
    *out = {s_screen_x, 240, 0};
}
void __wrap_Ky3DModelPosGet(int16_t, Vec3* out) {
    *out = s_pos;
}
void __wrap_Ky3DModelPosSetV(int16_t, const Vec3* v) {
    s_pos = *v;
}
void __wrap_Ky3DModelRotGet(int16_t, Vec3* out) {
    *out = s_rot;
}
void __wrap_Ky3DModelRotSet(int16_t, float x, float y, float z) {
    s_rot = {x, y, z};
}
void __wrap_Ky3DCameraPosSet(uint16_t, float px, float py, float pz, float, float, float, float tx,
                             float ty, float tz) {
    s_eye = {px, py, pz};
    s_at = {tx, ty, tz};
}
void __wrap_KyWinOpen(int16_t w) {
    s_calls.push_back(call("open", w));
}
void __wrap_KyWinClose(int16_t w) {
    s_calls.push_back(call("close", w));
}
void __wrap_KyWinDispOn(int16_t w) {
    s_calls.push_back(call("show", w));
}
void __wrap_KyWinDispOff(int16_t w) {
    s_calls.push_back(call("hide", w));
}
void __wrap_KyWinMesSet(int16_t w, uint32_t) {
    s_calls.push_back(call("mes", w));
}
void __wrap_KyWinSpeedSet(int16_t, int16_t) {}
void __wrap_KyWinAttrSet(int16_t w, uint32_t bits) {
    s_attr[w] |= bits;
}
void __wrap_KyWinAttrReset(int16_t w, uint32_t bits) {
    s_attr[w] &= ~bits;
}
int16_t __wrap_KyWinChoiceWait(int16_t w, int16_t) {
    s_calls.push_back(call(s_attr[w] & 0x10 ? "choice-nocancel" : "choice", w));
    return s_choice;
}
}

class ModHelper : public testing::Test {
  protected:
    void SetUp() override {
        ModHelperStart(&rec_, nullptr);
        for (int16_t i = 0; i < MOD_WIN_NUM; ++i)
            rec_.win[i] = static_cast<int16_t>(10 + i);
        s_played.clear();
        s_calls.clear();
        for (uint32_t& a : s_attr)
            a = 0;
        s_pos = s_rot = {0, 0, 0};
        s_choice = 0;
    }
    MODHELPER rec_{};
};

TEST_F(ModHelper, InterpolationHelpers) {
    struct Case {
        const char* what;
        float got, want;
    } cases[] = {
        {"approach", ModApproach(10, 20, 4), 12.5f},
        {"approach k 1 jumps", ModApproach(10, 20, 1), 20},
        {"approach k 0 jumps", ModApproach(10, 20, 0), 20},
        {"approach raw", ModApproachRaw(10, 20, 2), 15},
        {"ease", ModEaseSin(0, 10, 5, 10), 7.0710678f},
        {"ease past the end", ModEaseSin(0, 10, 12, 10), 10},
        {"wave at a quarter", ModWaveSin(0, 10, 10, 40), 10},
        {"wave at the end", ModWaveSin(0, 10, 40, 40), 0},
        {"hump at the middle", ModHumpSin(2, 10, 5, 10), 10},
        {"hump before the start", ModHumpSin(2, 10, -1, 10), 2},
        {"lerp", ModLerp(0, 10, 3, 10), 3},
        {"lerp at the end", ModLerp(0, 10, 11, 10), 10},
        {"bezier", ModBezier2(0, 10, 20, 0.5f), 10},
        {"bezier hump", ModBezier2(0, 8, 0, 0.5f), 4},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.got, c.want, 1e-5f) << c.what;
    Vec3 p0{0, 0, 0}, p1{0, 8, 0}, p2{10, 0, -4}, out;
    ModBezier2V(&p0, &p1, &p2, 1, &out);
    EXPECT_EQ(out.x, 10);
    EXPECT_EQ(out.z, -4);
    Vec3 cur{0, 5, 9}, goal{3, 5, 0};
    ModApproachV(&cur, &goal, 3);
    EXPECT_FLOAT_EQ(cur.x, 1);
    EXPECT_FLOAT_EQ(cur.y, 5);
    EXPECT_FLOAT_EQ(cur.z, 6);
}

TEST_F(ModHelper, ModelMoverTurnsTheYawATenthTowardTheMove) {
    Vec3 from{0, 0, 0}, to{10, 0, 0};
    ModModelMoveTo(3, &from, &to, 90, 90);
    EXPECT_FLOAT_EQ(s_pos.x, 10);
    EXPECT_FLOAT_EQ(s_rot.y, 9);
    // A yaw of 350 is first brought to -10, within half a turn of the heading 90.
    s_pos = {0, 0, 0};
    s_rot = {5, 350, 7};
    ModModelMoveTo(3, &from, &to, 45, 90);
    EXPECT_FLOAT_EQ(s_pos.x, 5);
    EXPECT_FLOAT_EQ(s_rot.y, 0);
    EXPECT_EQ(s_rot.x, 5);
    EXPECT_EQ(s_rot.z, 7);
}

TEST_F(ModHelper, EffectsArePannedByTheModelsScreenXWithinTheSpread) {
    struct Case {
        float x;
        int32_t pan;
    } cases[] = {{576, 80}, {0, 48}, {288, 64}, {5000, 80}, {-3000, 48}, {432, 72}};
    for (const Case& c : cases) {
        s_played.clear();
        s_screen_x = c.x;
        ModSePlayAt(2, 980, 16, -1);
        ASSERT_EQ(s_played.size(), 1u);
        EXPECT_EQ(s_played[0], (Played{980, -1, c.pan})) << c.x;
    }
    s_played.clear();
    s_screen_x = 576;
    ModSePlayAt(2, 981, 16, 100);
    ModSePlayAt(-1, 982, 16, 100);
    EXPECT_EQ(s_played, (std::vector<Played>{{981, 100, 80}, {982, -1, -1}}));
}

TEST_F(ModHelper, VoiceCuesPlayOncePerMessage) {
    testing::internal::CaptureStdout();
    ModVoiceCueFunc(11, 0xA0000, 10);
    ModVoiceCueFunc(11, 0xA0000, 10);
    ModVoiceCueFunc(11, 0xA0000, 2);
    ModVoiceCueFunc(11, 0xA0002, 2);
    // Another message re-arms the cue; the same one does not.
    ModWinMesSet(1, 0xA0002, 0);
    ModVoiceCueFunc(11, 0xA0002, 2);
    ModWinMesSet(1, 0xA0003, 0);
    ModVoiceCueFunc(11, 0xA0001, 1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(s_played, (std::vector<Played>{{942, -1, 80}, {950, -1, -1}, {949, -1, 48}}));
    EXPECT_NE(out.find("# ========== win callback :: 9\n"), std::string::npos);
    EXPECT_NE(out.find("# ========== win callback :: 1\n"), std::string::npos);
}

TEST_F(ModHelper, CuesOutsideTheVoiceTablePrintButPlayNothing) {
    testing::internal::CaptureStdout();
    for (uint8_t cue : {0, 8, 16, 17, 200})
        ModVoiceCueFunc(11, 0xA0000, cue);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(s_played.empty());
    EXPECT_NE(out.find("callback :: -1\n"), std::string::npos);
    EXPECT_NE(out.find("callback :: 199\n"), std::string::npos);
    // None of them took the message: a real cue still plays.
    ModVoiceCueFunc(11, 0xA0000, 10);
    EXPECT_EQ(s_played.size(), 1u);
}

TEST_F(ModHelper, SwitchingToTheCurrentWindowDoesNothing) {
    EXPECT_EQ(ModWinSwitch(1), 0);
    EXPECT_EQ(ModWinSwitch(1), 1);
    EXPECT_EQ(s_calls, (std::vector<std::string>{"open 11"}));
    ModWinCurMes(2, 0xA0005, 1);
    ModWinCurMes(2, 0xA0005, 1);
    ModWinHelpMes(0x10002);
    ModWinHelpMes(0x10002);
    ModWinHelpClose();
    ModWinCurClose();
    EXPECT_EQ(s_calls, (std::vector<std::string>{"open 11", "close 11", "open 12", "mes 12",
                                                 "show 10", "mes 10", "hide 10", "close 12"}));
    EXPECT_EQ(rec_.curWin, -1);
    EXPECT_EQ(rec_.helpWin, -1);
    EXPECT_EQ(s_attr[12] & 0x800, 0x800u);
    EXPECT_EQ(ModWinCurChoice(2), 0);
}

TEST_F(ModHelper, ChoiceModes) {
    s_choice = -1;
    EXPECT_EQ(ModWinChoice(1, 2), 1);
    EXPECT_EQ(ModWinChoice(1, 0), -1);
    s_choice = 0;
    EXPECT_EQ(ModWinChoice(1, 1), 0);
    EXPECT_EQ(s_calls, (std::vector<std::string>{"choice 11", "choice 11", "choice-nocancel 11"}));
}

TEST_F(ModHelper, CameraObjectEasesAFifteenthAndStopsOnItsGoal) {
    rec_.eye = {0, 1860, 4480};
    rec_.eyeGoal = {0, 1860, 4180};
    rec_.at = rec_.atGoal = {0, 317, 100};
    ModCameraObjFunc(nullptr);
    EXPECT_FLOAT_EQ(s_eye.z, 4460);
    EXPECT_FLOAT_EQ(s_eye.y, 1860);
    EXPECT_FLOAT_EQ(s_at.z, 100);
    for (int i = 0; i < 300; ++i)
        ModCameraObjFunc(nullptr);
    EXPECT_NEAR(rec_.eye.z, 4180, 0.01f);
    // Components on their goal stay there exactly.
    EXPECT_EQ(rec_.eye.y, 1860);
    EXPECT_EQ(rec_.at.z, 100);
}
