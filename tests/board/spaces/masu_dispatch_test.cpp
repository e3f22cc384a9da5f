// Landing and passing on the first board's spaces: what each dispatcher calls of the
// rest of the board (watched through the linker's --wrap), the landing counters, the
// status kinds, the hook runners and the passing glow.
#include "src/board/board.h"
#include "src/board/spaces/masu_internal.h"
#include "src/board/spaces/spaces.h"
#include "src/game/gamework.h"
#include "tests/board/spaces/masu_fixture.h"
#include "tools/contentpack/space_file.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {
std::vector<std::string> s_calls;
std::map<int32_t, std::pair<int32_t, int32_t>> s_capsule; // space -> owner, class
int32_t s_useResult = 0;
int32_t s_mate = 4;

void note(const std::string& what, std::initializer_list<int32_t> args) {
    std::string s = what;
    for (int32_t a : args)
        s += " " + std::to_string(a);
    s_calls.push_back(s);
}
} // namespace

extern "C" {
int32_t __wrap_tqShopExec(int32_t p, int32_t s) {
    note("shop", {p, s});
    return 0;
}
void __wrap_tqCapsuleDispenserExec(int32_t p, int32_t s) {
    note("dispenser", {p, s});
}
void __wrap_tqStarSpaceExec(int32_t p, int32_t s) {
    note("star", {p, s});
}
int32_t __wrap_tqSoloEventNotify(int32_t kind, int32_t value) {
    note("notify", {kind, value});
    return 0;
}
void __wrap_tqSoloSpaceEvent(int32_t p, int32_t s) {
    note("solo", {p, s});
}
int32_t __wrap_tqCapsuleUse(int32_t p, int32_t kind, int32_t arg, int32_t mode) {
    note("use", {p, kind, arg, mode});
    return s_useResult;
}
int32_t __wrap_tqSpaceCapsuleOwnerGet(int32_t s) {
    auto it = s_capsule.find(s);
    return it == s_capsule.end() ? -1 : it->second.first;
}
int32_t __wrap_tqSpaceCapsuleClassGet(int32_t s) {
    auto it = s_capsule.find(s);
    return it == s_capsule.end() ? 0 : it->second.second;
}
void __wrap_tqMasuBlueExec(int32_t p) {
    note("blue", {p});
}
void __wrap_tqMasuRedExec(int32_t p) {
    note("red", {p});
}
void __wrap_tqMasuOwnCapsuleExec(int32_t p) {
    note("own", {p});
}
void __wrap_tqStatusSpaceKindSet(int32_t p, int32_t kind) {
    note("kind", {p, kind});
}
int32_t __wrap_tqScriptSync(int32_t event) {
    note("script", {event});
    return 0;
}
int32_t __wrap_tqSePlay(int32_t id) {
    note("se", {id});
    return 0;
}
void __wrap_omPlayerRumble(int32_t p, int16_t a, int16_t b, int16_t c) {
    note("rumble", {p, a, b, c});
}
void __wrap_tqPlayerObjDispSet(int32_t p, int32_t on) {
    note("obj", {p, on});
}
void __wrap_tqEventMiracleStart(int32_t p, int32_t s) {
    note("miracle", {p, s});
}
void __wrap_tqEventDuelStart(int32_t p, int32_t s, int32_t arg) {
    note("duel", {p, s, arg});
}
void __wrap_tqEventGuestStart(int32_t p) {
    note("guest", {p});
}
void __wrap_tqEventAntagonistStart(int32_t p) {
    note("antagonist", {p});
}
int32_t __wrap_tqTeamMateGetAny(int32_t) {
    return s_mate;
}
}

namespace {
using Calls = std::vector<std::string>;

class MasuDispatch : public MasuData {
  protected:
    void SetUp() override {
        MasuData::SetUp();
        int32_t ok;
        load(space_file_encode(space_file_board1()), &ok);
        ASSERT_EQ(ok, 1);
        s_calls.clear();
        s_capsule.clear();
        s_useResult = 0;
        s_mate = 4;
        GwSystem.mode = 1;
        GwSystem.phase = 0;
        GwSystem.curPlayer = 1;
        KyFlagReset(TQ_FLAG_SCRIPTED);
        for (int p = 0; p < 4; ++p)
            tqMasuLandCountClear(p);
    }
    void TearDown() override {
        KyFlagReset(TQ_FLAG_SCRIPTED);
        tqMasuStepHookSet(nullptr);
        tqMasuPassHookSet(nullptr);
        tqMasuLandHookSet(nullptr);
        MasuData::TearDown();
    }
};

std::vector<int32_t> s_hookArgs;
int32_t hook_seven(int32_t p, int32_t s) {
    s_hookArgs = {p, s};
    note("hook", {p, s});
    return 7;
}

// Spaces of the first board by type: 1 blue (2), 2 red (4), 7 star (12), 8 dispenser (6),
// 9 shop (13), 0 (15).
TEST_F(MasuDispatch, PassingByGameMode) {
    struct Case {
        int mode, space, kind;
        int32_t result;
        Calls calls;
    };
    const Case cases[] = {
        {1, 13, 4, 0, {"shop 2 13", "use 2 4 0 1"}},
        {1, 6, -1, 0, {"dispenser 2 6", "use 2 -1 0 1"}},
        {1, 12, 3, 1, {"star 2 12"}},
        {1, 2, -1, 0, {"use 2 -1 0 1"}},
        {0, 6, -1, 0, {"notify 11 6", "dispenser 2 6", "use 2 -1 0 1"}},
        {0, 13, 5, 0, {"notify 11 13", "use 2 5 0 1"}},
        {0, 12, -1, 0, {"notify 11 12", "use 2 -1 0 1"}},
    };
    for (const Case& c : cases) {
        GwSystem.mode = static_cast<uint8_t>(c.mode);
        tqMasuCapsuleSet(c.space, c.kind);
        s_calls.clear();
        EXPECT_EQ(tqMasuPassExec(2, c.space), c.result) << c.space;
        EXPECT_EQ(s_calls, c.calls) << c.mode << " " << c.space;
    }
}

TEST_F(MasuDispatch, LandingCounters) {
    struct Case {
        int mode, phase, space, counter; // -1 none counted
    };
    const Case cases[] = {
        {1, 0, 15, 0}, {1, 0, 2, 0}, {1, 0, 4, 1}, {1, 2, 4, 1}, {1, 0, 12, -1}, {1, 0, 13, -1},
        {0, 0, 2, -1}, {0, 0, 4, -1}, {0, 0, 12, -1},
    };
    for (const Case& c : cases) {
        GwSystem.mode = static_cast<uint8_t>(c.mode);
        GwSystem.phase = static_cast<uint8_t>(c.phase);
        tqMasuLandCountClear(0);
        EXPECT_EQ(tqMasuLandCount(0, c.space), 1);
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(GwPlayer[0].landCount[k], k == c.counter ? 1 : 0)
                << c.mode << " " << c.space << " counter " << k;
    }
    // Types 3 to 6 on space 5 retyped: party by day and at night, then solo.
    struct Typed {
        int mode, phase, type, counter;
    };
    const Typed typed[] = {
        {1, 0, 3, 3}, {1, 0, 4, 5}, {1, 0, 5, 6}, {1, 0, 6, 7}, {1, 2, 6, 4},
        {0, 0, 3, 3}, {0, 0, 6, 4}, {0, 2, 6, 4}, {0, 0, 4, -1}, {0, 0, 1, -1},
    };
    for (const Typed& c : typed) {
        GwSystem.mode = static_cast<uint8_t>(c.mode);
        GwSystem.phase = static_cast<uint8_t>(c.phase);
        tqMasuTypeSet(5, c.type);
        tqMasuLandCountClear(3);
        EXPECT_EQ(tqMasuLandCount(3, 5), 1);
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(GwPlayer[3].landCount[k], k == c.counter ? 1 : 0)
                << c.mode << " type " << c.type << " phase " << c.phase << " counter " << k;
    }
    EXPECT_TRUE(s_calls.empty());
}

TEST_F(MasuDispatch, ACounterAt99Stays) {
    GwPlayer[1].landCount[0] = 98;
    tqMasuLandCount(1, 2);
    EXPECT_EQ(GwPlayer[1].landCount[0], 99);
    tqMasuLandCount(1, 2);
    EXPECT_EQ(GwPlayer[1].landCount[0], 99);
}

TEST_F(MasuDispatch, LandingOnAnOwnedCapsuleUsesIt) {
    s_capsule[2] = {3, 1};
    tqMasuCapsuleSet(2, 6);
    s_useResult = 42;
    EXPECT_EQ(tqMasuLandCount(1, 2), 42);
    EXPECT_EQ(s_calls, Calls({"use 1 6 0 0"}));
    EXPECT_EQ(GwPlayer[1].landCount[0], 0);
    // A class-2 capsule counts the space as usual.
    s_capsule[2] = {3, 2};
    s_calls.clear();
    EXPECT_EQ(tqMasuLandCount(1, 2), 1);
    EXPECT_TRUE(s_calls.empty());
    EXPECT_EQ(GwPlayer[1].landCount[0], 1);
}

TEST_F(MasuDispatch, ScriptedCountingIsBracketed) {
    KyFlagSet(TQ_FLAG_SCRIPTED);
    tqMasuLandCount(0, 2);
    EXPECT_EQ(s_calls, Calls({"script 10", "script 11"}));
}

TEST_F(MasuDispatch, StatusKinds) {
    struct Case {
        int space, type, phase, owner, cls, kind;
    };
    const Case cases[] = {
        {5, 1, 0, -1, 0, 1}, {5, 2, 0, -1, 0, 2}, {5, 6, 0, -1, 0, 1}, {5, 6, 2, -1, 0, 2},
        {5, 3, 0, -1, 0, 3}, {5, 4, 0, -1, 0, 3}, {5, 5, 0, -1, 0, 3}, {5, 8, 0, -1, 0, 3},
        {5, 7, 0, -1, 0, 0}, {5, 9, 0, -1, 0, 0}, {5, 0, 0, -1, 0, 0}, {5, 12, 0, -1, 0, 0},
        {5, 2, 0, 0, 1, 4},  {5, 2, 0, 0, 2, 2},  {5, 2, 0, -1, 1, 2},
    };
    GwPlayer[2].space = 5;
    for (const Case& c : cases) {
        tqMasuTypeSet(c.space, c.type);
        GwSystem.phase = static_cast<uint8_t>(c.phase);
        s_capsule.clear();
        if (c.cls)
            s_capsule[c.space] = {c.owner, c.cls};
        s_calls.clear();
        tqMasuStatAdd(2);
        EXPECT_EQ(s_calls, Calls({"kind 2 " + std::to_string(c.kind)})) << c.type;
    }
    // Not in a solo game.
    GwSystem.mode = 0;
    s_calls.clear();
    tqMasuStatAdd(2);
    EXPECT_TRUE(s_calls.empty());
}

TEST_F(MasuDispatch, LandingInAPartyGame) {
    struct Case {
        int type, phase;
        bool scripted;
        Calls calls;
    };
    GwPlayer[0].space = 9;
    const Case cases[] = {
        {1, 0, false, {"blue 0"}},
        {2, 0, false, {"red 0"}},
        {3, 0, false, {}}, // no landing hook
        {4, 0, false, {"miracle 0 5"}},
        {4, 0, true, {"script 12"}},
        {5, 0, false, {"duel 0 9 1"}},
        {6, 0, false, {"guest 0"}},
        {6, 2, false, {"antagonist 0"}},
        {6, 2, true, {"script 12"}},
        {7, 0, false, {"star 0 5"}},
        {7, 0, true, {"script 12", "star 0 5"}},
        {8, 0, false, {}},
        {9, 0, false, {}},
        {0, 0, false, {}},
    };
    for (const Case& c : cases) {
        tqMasuTypeSet(5, c.type);
        GwSystem.phase = static_cast<uint8_t>(c.phase);
        if (c.scripted)
            KyFlagSet(TQ_FLAG_SCRIPTED);
        else
            KyFlagReset(TQ_FLAG_SCRIPTED);
        s_calls.clear();
        EXPECT_EQ(tqMasuLandExec(0, 5), 1) << c.type;
        EXPECT_EQ(s_calls, c.calls) << c.type << " phase " << c.phase << " " << c.scripted;
    }
}

TEST_F(MasuDispatch, LandingHookOnTypeThree) {
    tqMasuLandHookSet(hook_seven);
    tqMasuTypeSet(5, 3);
    EXPECT_EQ(tqMasuLandExec(1, 5), 7);
    EXPECT_EQ(s_calls, Calls({"se 1104", "rumble 1 20 7 3", "obj 1 0", "hook 1 5"}));
    EXPECT_EQ(tqMasuLandHookExec(2, 4), 7);
    tqMasuLandHookSet(nullptr);
    EXPECT_EQ(tqMasuLandHookExec(2, 4), 1);
}

TEST_F(MasuDispatch, OwnCapsuleRewardsTheOwnerAndTheTeamMate) {
    struct Case {
        int mode, owner, mate, cls;
        Calls calls;
        int check, check2;
    };
    const Case cases[] = {
        {1, 1, 4, 1, {"own 1"}, 1, 0},
        {1, 2, 4, 1, {"blue 1"}, -1, 0},
        {3, 2, 2, 1, {"own 1"}, 1, 0},
        {1, 2, 2, 1, {"blue 1"}, -1, 0}, // a mate counts only in a team game
        {1, 1, 4, 2, {"blue 1"}, 0, 1},
        {3, 3, 2, 2, {"blue 1"}, 0, -1},
    };
    for (const Case& c : cases) {
        GwSystem.mode = static_cast<uint8_t>(c.mode);
        s_mate = c.mate;
        s_capsule[2] = {c.owner, c.cls};
        s_calls.clear();
        EXPECT_EQ(tqMasuLandExec(1, 2), 1);
        EXPECT_EQ(s_calls, c.calls) << c.owner << " " << c.cls;
        EXPECT_EQ(tqMasuOwnCapsuleCheck(1, 2), c.check) << c.owner << " " << c.cls;
        EXPECT_EQ(tqMasuOwnCapsuleCheck2(1, 2), c.check2) << c.owner << " " << c.cls;
    }
    s_capsule.clear();
    EXPECT_EQ(tqMasuOwnCapsuleCheck(1, 2), 0);
    EXPECT_EQ(tqMasuOwnCapsuleCheck2(1, 2), 0);
}

TEST_F(MasuDispatch, LandingInASoloGame) {
    GwSystem.mode = 0;
    tqMasuLandHookSet(hook_seven);
    for (int type = 0; type <= 12; ++type) {
        tqMasuTypeSet(5, type);
        for (bool scripted : {false, true}) {
            if (scripted)
                KyFlagSet(TQ_FLAG_SCRIPTED);
            else
                KyFlagReset(TQ_FLAG_SCRIPTED);
            s_calls.clear();
            const int32_t result = tqMasuLandExec(3, 5);
            Calls want;
            if (scripted)
                want.push_back("script 12");
            want.push_back("notify 7 5");
            const bool event = type != 0 && type != 3 && type != 8 && type <= 11;
            if (!scripted && event)
                want.push_back("solo 3 5");
            if (!scripted && type == 3)
                want.push_back("hook 3 5");
            EXPECT_EQ(s_calls, want) << type << " " << scripted;
            EXPECT_EQ(result, !scripted && type == 3 ? 7 : 1) << type;
        }
    }
}

TEST_F(MasuDispatch, HookRunnersHideThePlayerAndGlowTheSpace) {
    GwPlayer[2].space = 4;
    // Without hooks: nothing but the glow.
    EXPECT_EQ(tqMasuStepHookExec(3), 0);
    EXPECT_EQ(tqMasuGlowLastGet(), 3);
    EXPECT_EQ(tqMasuPassHookExec(2), 0);
    EXPECT_EQ(tqMasuGlowLastGet(), 4);
    EXPECT_TRUE(s_calls.empty());
    tqMasuStepHookSet(hook_seven);
    tqMasuPassHookSet(hook_seven);
    EXPECT_EQ(tqMasuStepHookExec(5), 7);
    EXPECT_EQ(s_calls, Calls({"obj 1 0", "hook 1 5", "obj 1 1"}));
    EXPECT_EQ(tqMasuGlowLastGet(), 5);
    s_calls.clear();
    EXPECT_EQ(tqMasuPassHookExec(2), 7);
    EXPECT_EQ(s_calls, Calls({"obj 2 0", "hook 2 4", "obj 2 1"}));
    EXPECT_EQ(tqMasuGlowLastGet(), 4);
}

// The passing glow: start, appear, fade, and the slots' limits.
TEST_F(MasuDispatch, GlowAppearsThenFades) {
    tqMasuGlowStart(2);
    const tqMasuGlow* g = tqMasuGlowGet(0);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->space, 2);
    EXPECT_EQ(g->player, 1);
    EXPECT_EQ(g->delay, 6);
    EXPECT_EQ(g->frames, 12);
    EXPECT_EQ(g->alpha, 0);
    for (int f = 0; f < 6; ++f)
        tq_masu_glow_frame();
    EXPECT_EQ(g->delay, 0);
    EXPECT_EQ(g->frame, 0);
    std::vector<int> alphas;
    for (int f = 0; f < 14; ++f) {
        tq_masu_glow_frame();
        alphas.push_back(g->alpha);
    }
    // Alpha lags the frame by one; the frame stops at 12 while the glow is held.
    EXPECT_EQ(alphas, std::vector<int>({0, 16, 32, 48, 64, 80, 96, 112, 128, 144, 160, 176,
                                        192, 192}));
    EXPECT_FLOAT_EQ(g->scale, 1.0f);
    EXPECT_EQ(g->state, 0);
    // Passing on: the held glow fades out over 13 frames and frees its slot.
    tqMasuGlowStart(3);
    tq_masu_glow_frame();
    EXPECT_EQ(g->state, 1);
    EXPECT_EQ(g->frame, 0);
    alphas.clear();
    for (int f = 0; f < 13; ++f) {
        tq_masu_glow_frame();
        alphas.push_back(g->alpha);
    }
    EXPECT_EQ(alphas.front(), 192);
    EXPECT_EQ(alphas[6], 96);
    EXPECT_EQ(alphas.back(), 0);
    EXPECT_EQ(g->space, 0);
    // The second glow took the next slot.
    EXPECT_EQ(tqMasuGlowGet(1)->space, 3);
}

TEST_F(MasuDispatch, GlowStartRules) {
    tqMasuGlowStart(2);
    tqMasuGlowStart(2); // the same space again: nothing
    EXPECT_EQ(tqMasuGlowGet(1)->space, 0);
    tqMasuGlowStart(12); // a star is no step: no glow, but the held one fades
    EXPECT_EQ(tqMasuGlowLastGet(), 12);
    EXPECT_EQ(tqMasuGlowGet(1)->space, 0);
    for (int s : {3, 4, 5})
        tqMasuGlowStart(s);
    for (int i = 0; i < TQ_MASU_GLOW_MAX; ++i)
        EXPECT_EQ(tqMasuGlowGet(i)->space, i + 2);
    // A fifth glow while four run is dropped.
    tqMasuGlowStart(7);
    EXPECT_EQ(tqMasuGlowLastGet(), 7);
    for (int i = 0; i < TQ_MASU_GLOW_MAX; ++i)
        EXPECT_EQ(tqMasuGlowGet(i)->space, i + 2);
    EXPECT_EQ(tqMasuGlowGet(4), nullptr);
    // Ids outside the layer glow nothing.
    tqMasuGlowStart(300);
    EXPECT_EQ(tqMasuGlowLastGet(), 300);
}

TEST_F(MasuDispatch, GlowEndsWithItsPlayersTurn) {
    tqMasuGlowStart(2);
    const tqMasuGlow* g = tqMasuGlowGet(0);
    // The delay runs first, whoever's turn it is.
    GwSystem.curPlayer = 2;
    for (int f = 0; f < 6; ++f)
        tq_masu_glow_frame();
    EXPECT_EQ(g->space, 2);
    tq_masu_glow_frame();
    EXPECT_EQ(g->space, 0);
}
} // namespace
