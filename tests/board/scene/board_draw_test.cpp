// The rules of the board's draws that hold without a picture: which tile a space shows,
// the markers' fade, the burst ring's streaks and fading, the confetti and sparks, and the
// capture wipe's steps, and that a missing picture or shape draws nothing of its own, over
// the dice scene and the pack's pictures.
#include "tests/board/dice/dice_scene.h"
#include "tests/board/dice/dice_scene_fixture.h"

#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/dice/dice_internal.h"
#include "src/board/scene/board_draw.h"
#include "src/board/scene/board_wipe.h"
#include "src/board/scene/drawing.h"
#include "src/board/scene/eff.h"
#include "src/game/gamework.h"
#include "src/game/scene3d/model.h"
#include "src/game/scene3d/scene_state.h"

#include "graphics/gx_front/gx.h"
#include "runtime/gx_bridge/prism_bridge.h"
#include "src/board/spaces/masu_internal.h"
#include "src/board/spaces/spaces.h"
#include "tools/contentpack/space_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {
struct Event {
    std::string key, value;
    int32_t number;
};
std::vector<Event> g_events;
float g_fixedRand = -1.0f;
int32_t g_skipped;
} // namespace

extern "C" {
void __real_event_emit(const char* key, int32_t number, const char* value);
void __wrap_event_emit(const char* key, int32_t number, const char* value) {
    g_events.push_back({key, value ? value : "", number});
    __real_event_emit(key, number, value);
}
int32_t __wrap_tqScriptSkipped(void) {
    return g_skipped;
}
float __real_KyRandF(void);
float __wrap_KyRandF(void) {
    return g_fixedRand >= 0.0f ? g_fixedRand : __real_KyRandF();
}
}

// Spaces.
struct TileCase {
    int32_t type, party, night, tile;
};
class MasuDrawTile : public testing::TestWithParam<TileCase> {};

TEST_P(MasuDrawTile, TheTypeTableGivesTheAtlasTile) {
    const TileCase& c = GetParam();
    EXPECT_EQ(tq_masu_tile(c.type, c.party, c.night), c.tile);
}
INSTANTIATE_TEST_SUITE_P(Types, MasuDrawTile,
                         testing::Values(TileCase{0, 1, 0, -1}, TileCase{1, 1, 0, 0},
                                         TileCase{4, 1, 0, 6}, TileCase{6, 1, 0, 4},
                                         TileCase{6, 1, 1, 3}, TileCase{9, 1, 0, -1},
                                         TileCase{11, 1, 0, 0}, TileCase{6, 0, 0, 3},
                                         TileCase{9, 0, 0, 9}, TileCase{11, 0, 1, 11},
                                         TileCase{12, 1, 0, -1}, TileCase{12, 0, 0, -1}),
                         [](const testing::TestParamInfo<TileCase>& i) {
                             return "type" + std::to_string(i.param.type) + "_party" +
                                    std::to_string(i.param.party) + "_night" +
                                    std::to_string(i.param.night);
                         });

struct MarkerCase {
    const char* name;
    int32_t fadeOff;
    Vec3 players[4];
    int alpha;
    float scale;
};
class MasuDrawMarker : public testing::TestWithParam<MarkerCase> {};

TEST_P(MasuDrawMarker, TheNearestPlayerSetsAlphaAndScale) {
    const MarkerCase& c = GetParam();
    const Vec3 space = {1000.0f, 50.0f, -300.0f};
    Vec3 players[4];
    for (int i = 0; i < 4; ++i)
        players[i] = {space.x + c.players[i].x, space.y + c.players[i].y, space.z + c.players[i].z};
    uint8_t alpha = 0;
    float scale = 0.0f;
    tq_masu_marker_look(c.fadeOff, players, &space, &alpha, &scale);
    EXPECT_EQ(alpha, c.alpha);
    EXPECT_FLOAT_EQ(scale, c.scale);
}

constexpr Vec3 kGone = {100000, 0, 0};
INSTANTIATE_TEST_SUITE_P(
    Players, MasuDrawMarker,
    testing::Values(
        MarkerCase{"at200", 0, {{200, 0, 0}, kGone, kGone, kGone}, 192, 1.25f},
        MarkerCase{"at150", 0, {kGone, {0, -150, 20}, kGone, kGone}, 160, 1.5f},
        MarkerCase{"at250", 0, {{0, 0, 250}, kGone, kGone, kGone}, 224, 1.0f},
        MarkerCase{"fadeOff", 1, {{200, 0, 0}, kGone, kGone, kGone}, 224, 1.0f},
        MarkerCase{"nobody", 0, {kGone, kGone, kGone, kGone}, 224, 1.0f},
        // The smallest sum of axis distances is nearest; its largest axis counts.
        MarkerCase{"bySum", 0, {{100, 100, 100}, {240, 0, 0}, kGone, kGone}, 217, 1.05f},
        MarkerCase{"tieEarlier", 0, {{0, 200, 0}, {100, 100, 0}, kGone, kGone}, 192, 1.25f}),
    [](const testing::TestParamInfo<MarkerCase>& i) { return std::string(i.param.name); });

// The burst ring.
TEST(DiceHitFx, TheRingsHeadingsStepBySizeAndCloseAt360) {
    tqDiceBurst streaks[20];
    tqDiceWork work{};
    work.burst = streaks;
    for (int round = 0; round < 5; ++round) {
        tqDiceBurstPrepare(&work);
        float h = 0.0f;
        int sizes[3] = {};
        for (const tqDiceBurst& b : streaks) {
            EXPECT_FLOAT_EQ(b.rot.y, h);
            EXPECT_EQ(b.rot.x, 0.0f);
            EXPECT_FLOAT_EQ(b.dist, 150.0f);
            EXPECT_GE(b.factor.z, 1.0f);
            EXPECT_LE(b.factor.z, 3.0f);
            const float step = b.factor.x * 30.0f;
            EXPECT_TRUE(std::fabs(step - 30.0f) < 1e-4f || std::fabs(step - 15.0f) < 1e-4f ||
                        std::fabs(step - 10.0f) < 1e-4f)
                << step;
            ++sizes[step > 20 ? 0 : step > 12 ? 1 : 2];
            h += step;
        }
        EXPECT_NEAR(h, 360.0f, 1e-3f);
        EXPECT_EQ(sizes[0], 6);
        EXPECT_EQ(sizes[1], 8);
        EXPECT_EQ(sizes[2], 6);
    }
}

TEST(DiceHitFx, TheRingIsOpaqueTo12ThenFadesInThreeSteps) {
    for (int c = 0; c <= 12; ++c)
        EXPECT_EQ(tq_dice_burst_alpha(static_cast<uint8_t>(c)), 255) << c;
    EXPECT_EQ(tq_dice_burst_alpha(13), 191);
    EXPECT_EQ(tq_dice_burst_alpha(14), 127);
    EXPECT_EQ(tq_dice_burst_alpha(15), 63);
    EXPECT_EQ(tq_dice_burst_alpha(16), 0);
}

class DiceHitFxScene : public DiceScene {
  protected:
    void SetUp() override {
        DiceScene::SetUp();
        ds_start();
    }
    void TearDown() override {
        g_fixedRand = -1.0f;
        tqBoardStopClear();
        DiceScene::TearDown();
    }
    tqEffWork* effect(int16_t count) {
        KYANM* sheet = tq_dice_anim_load(0x50064);
        EXPECT_NE(sheet, nullptr);
        const int16_t id = tqEffCreate(sheet, count);
        EXPECT_GE(id, 0);
        return tqEffWorkGet(id);
    }
    Mtx34 id_mtx = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
};

// At the hit the streaks all start 50 below the resting block; at the end they are 150
// out along their heading.
TEST_F(DiceHitFxScene, StreaksLeaveFromBelowTheBlockAndTravelOut) {
    tqDiceBurst b{{0, 90, 0}, 150, {0.5f, 1, 2}};
    const Vec3 rest = {100, 200, 300};
    Mtx34 m;
    tq_dice_burst_mtx(&b, &rest, 0, m);
    EXPECT_NEAR(m[0][3], 100, 1e-3);
    EXPECT_NEAR(m[1][3], 150, 1e-3);
    EXPECT_NEAR(m[2][3], 300, 1e-3);
    tq_dice_burst_mtx(&b, &rest, 16, m);
    EXPECT_NEAR(m[0][3], 100 - 150, 0.05); // (0, 0, -1) turned 90 about y is (-1, 0, 0)
    EXPECT_NEAR(m[2][3], 300, 0.05);
}

TEST_F(DiceHitFxScene, TheRingCountsItsDrawsHoldsWhileStoppedAndHidesAfter16) {
    tqDiceBurst streaks[20];
    tqDiceWork work{};
    work.burst = streaks;
    tqDiceBurstPrepare(&work);
    tqDiceBlock block{};
    block.work = &work;
    OMOBJECT object{};
    object.data = &block;
    const int16_t ring = Ky3DHookFuncCreate(tqDiceBurstDraw);
    ASSERT_GE(ring, 0);
    Ky3DModelUserPtrSet(ring, &object);
    for (int i = 0; i < 5; ++i)
        tqDiceBurstDraw(&Ky3DModel[ring], id_mtx);
    EXPECT_EQ(work.burstCnt, 5);
    tqBoardStopSet();
    for (int i = 0; i < 5; ++i)
        tqDiceBurstDraw(&Ky3DModel[ring], id_mtx);
    EXPECT_EQ(work.burstCnt, 5) << "the counter holds while the board is stopped";
    tqBoardStopClear();
    for (int i = 0; i < 10; ++i)
        tqDiceBurstDraw(&Ky3DModel[ring], id_mtx);
    EXPECT_EQ(work.burstCnt, 15);
    EXPECT_FALSE(Ky3DModel[ring].attr & KY3D_ATTR_DISPOFF);
    tqDiceBurstDraw(&Ky3DModel[ring], id_mtx);
    EXPECT_TRUE(Ky3DModel[ring].attr & KY3D_ATTR_DISPOFF);
    Ky3DModelKill(ring);
}

// For one random value, bank 2 confetti is 0.7 of banks 0-1 and sparks 0.4 of them (the
// first call also grows the confetti by 0.5 and shrinks the sparks by 0.15).
TEST_F(DiceHitFxScene, ConfettiAndSparkSizesFollowTheirBank) {
    g_fixedRand = 0.5f;
    tqEffWork* confetti = effect(80);
    tqEffWork* sparks = effect(150);
    tqDiceConfettiHook(nullptr, confetti, id_mtx, 0);
    tqDiceSparkHook(nullptr, sparks, id_mtx, 0);
    const float base = (0.7f * 0.5f + 0.5f) * 60.0f;
    bool seen[3] = {};
    for (int i = 0; i < confetti->count; ++i) {
        const tqEffParticle& p = confetti->particles[i];
        ASSERT_GE(p.bank, 0);
        ASSERT_LE(p.bank, 2);
        seen[p.bank] = true;
        EXPECT_NEAR(p.b.x, base * (p.bank == 2 ? 0.7f : 1.0f), 1e-3) << "bank " << p.bank;
        EXPECT_NEAR(p.size, p.b.x + 0.5f, 1e-3);
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
    for (int i = 0; i < sparks->count; ++i) {
        const tqEffParticle& p = sparks->particles[i];
        EXPECT_EQ(p.bank, 3);
        EXPECT_NEAR(p.b.x, base * 0.4f, 1e-3);
        EXPECT_NEAR(p.size, base * 0.4f - 0.15f, 1e-3);
    }
    EXPECT_EQ(sparks->blend, TQ_EFF_BLEND_ADD);
    EXPECT_EQ(confetti->frame, 1);
}

TEST_F(DiceHitFxScene, TheHitDarkensChannelsBelow150AndEveryParticleEndsAtSizeZero) {
    tqEffWork* confetti = effect(80);
    tqDiceConfettiHook(nullptr, confetti, id_mtx, 0);
    confetti->particles[0].color[1] = 120;
    confetti->particles[1].color[1] = 200;
    confetti->user0 = 1;
    confetti->user1 = 1;
    tqDiceConfettiHook(nullptr, confetti, id_mtx, 1);
    EXPECT_EQ(confetti->particles[0].color[1], 90);
    EXPECT_EQ(confetti->particles[1].color[1], 200);
    EXPECT_EQ(confetti->user0, 0);
    EXPECT_NEAR(confetti->particles[0].size, confetti->particles[0].b.x * 0.7f + 0.3f, 1e-3);
    for (int i = 0; i < 40; ++i)
        tqDiceConfettiHook(nullptr, confetti, id_mtx, 2 + i);
    for (int i = 0; i < confetti->count; ++i) {
        EXPECT_EQ(confetti->particles[i].age, 0);
        EXPECT_EQ(confetti->particles[i].size, 0.0f);
        EXPECT_EQ(confetti->particles[i].color[3], 0);
    }
}

// The capture wipe.
class BoardWipe : public DiceScene {
  protected:
    void SetUp() override {
        DiceScene::SetUp();
        ds_start();
        g_events.clear();
        g_skipped = 0;
        GwSystem.curPlayer = 0;
        testing::internal::CaptureStdout();
        tqBoardWipeInit();
        testing::internal::GetCapturedStdout();
        w = tq_board_wipe_work();
    }
    void TearDown() override {
        tqBoardStopClear();
        KyFlagReset(TQ_FLAG_SCRIPTED);
        tqBoardWipeKill();
        DiceScene::TearDown();
    }
    void step() { tqBoardWipeDraw(w->hook >= 0 ? &Ky3DModel[w->hook] : nullptr, id_mtx); }
    float hole() const {
        auto* c = static_cast<const tqBoardWipeCover*>(w->work);
        return c ? c->hole : -1.0f;
    }
    tqBoardWipeWork* w = nullptr;
    Mtx34 id_mtx = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
};

TEST_F(BoardWipe, InitLoadsTheShapesMasksAndACaptureForTheWidestFrame) {
    for (int16_t s : w->shape) {
        ASSERT_GE(s, 0);
        EXPECT_TRUE(Ky3DModel[s].attr & KY3D_ATTR_DISPOFF);
        EXPECT_EQ(Ky3DModel[s].camBit, 4);
    }
    for (KYANM* m : w->mask)
        EXPECT_NE(m, nullptr);
    ASSERT_GE(w->hook, 0);
    EXPECT_EQ(Ky3DModel[w->hook].camBit, 4);
    EXPECT_EQ(Ky3DModel[w->hook].layer, 6);
    EXPECT_GE(w->captureSize, uint32_t{TQ_WIPE_CAPTURE_WIDTH_MAX / 2} * 240 * 2);
}

TEST_F(BoardWipe, TheCoverClosesIn21StepsStaysHeldAndOpensIn21) {
    tqBoardWipeStart(TQ_WIPE_IN, 6, 20);
    for (int i = 0; i <= 20; ++i) {
        ASSERT_TRUE(tqBoardWipeBusy()) << i;
        step();
        EXPECT_FLOAT_EQ(hole(), 1000.0f - 50.0f * i) << i;
    }
    EXPECT_FALSE(tqBoardWipeBusy());
    EXPECT_TRUE(tqBoardWipeHeld());
    for (int i = 0; i < 5; ++i)
        step();
    EXPECT_FLOAT_EQ(hole(), 0.0f) << "black while held";
    EXPECT_EQ(w->drawing, 6);
    tqBoardWipeStart(TQ_WIPE_OUT, 6, 20);
    for (int i = 0; i <= 20; ++i) {
        ASSERT_TRUE(tqBoardWipeBusy()) << i;
        step();
        if (i < 20) {
            EXPECT_FLOAT_EQ(hole(), 50.0f * i) << i;
        }
    }
    EXPECT_FALSE(tqBoardWipeBusy());
    EXPECT_FALSE(tqBoardWipeHeld());
    EXPECT_EQ(w->drawing, 0);
    EXPECT_EQ(w->work, nullptr);
}

TEST_F(BoardWipe, ThePaperOfPlayer1PeelsTowardItsRowAndPostsInThenOut) {
    GwSystem.curPlayer = 1;
    tqBoardWipeStart(TQ_WIPE_IN, 5, 10);
    step();
    EXPECT_TRUE(tqBoardWipeHeld());
    EXPECT_FALSE(tqBoardWipeBusy());
    ASSERT_EQ(g_events.size(), 1u);
    EXPECT_EQ(g_events[0].key, "board.paperwipe");
    EXPECT_EQ(g_events[0].value, "in");
    EXPECT_EQ(g_events[0].number, 640);
    auto* p = static_cast<const tqBoardWipePaper*>(w->work);
    ASSERT_NE(p, nullptr);
    const float n = std::sqrt(0.36f + 1.0f);
    EXPECT_NEAR(p->dir.x, -0.6f / n, 1e-4);
    EXPECT_NEAR(p->dir.y, 1.0f / n, 1e-4);
    // The line through the centre, clipped to the screen's top and bottom.
    EXPECT_NEAR(p->start.y, 0.0f, 1e-3);
    EXPECT_NEAR(p->end.y, 480.0f, 1e-3);
    EXPECT_NEAR(p->start.x + p->end.x, 640.0f, 1e-3);
    tqBoardWipeStart(TQ_WIPE_OUT, 5, 10);
    step();
    ASSERT_EQ(g_events.size(), 2u);
    EXPECT_EQ(g_events[1].value, "out");
    for (int i = 0; i < 10; ++i)
        step();
    EXPECT_EQ(g_events.size(), 2u);
    EXPECT_FALSE(tqBoardWipeBusy());
    EXPECT_FALSE(tqBoardWipeHeld());
}

TEST_F(BoardWipe, APauseFreezesTheTilesOutPassWhichThenGoesOn) {
    tqBoardWipeStart(TQ_WIPE_IN, 4, 10);
    step();
    ASSERT_TRUE(tqBoardWipeHeld());
    tqBoardWipeStart(TQ_WIPE_OUT, 4, 10);
    for (int i = 0; i < 4; ++i)
        step();
    auto* tiles = static_cast<const tqBoardWipeTiles*>(w->work);
    ASSERT_NE(tiles, nullptr);
    EXPECT_EQ(w->counter, 4);
    const float before = tiles->tile[0].mtx[0][0];
    tqBoardStopSet();
    for (int i = 0; i < 6; ++i)
        step();
    EXPECT_EQ(w->counter, 4);
    EXPECT_EQ(tiles->tile[0].mtx[0][0], before);
    tqBoardStopClear();
    step();
    EXPECT_EQ(w->counter, 5);
    EXPECT_NE(tiles->tile[0].mtx[0][0], before);
    for (int i = 0; i < 6; ++i)
        step();
    EXPECT_FALSE(tqBoardWipeBusy());
    EXPECT_FALSE(tqBoardWipeHeld());
}

TEST_F(BoardWipe, ASkippedScriptStartsNothingAndKeepsHeld) {
    tqBoardWipeStart(TQ_WIPE_IN, 6, 2);
    for (int i = 0; i < 3; ++i)
        step();
    ASSERT_TRUE(tqBoardWipeHeld());
    KyFlagSet(TQ_FLAG_SCRIPTED);
    g_skipped = 1;
    tqBoardWipeIn(7, 20); // returns at once: nothing runs
    tqBoardWipeOut(6, 20);
    EXPECT_FALSE(tqBoardWipeBusy());
    EXPECT_TRUE(tqBoardWipeHeld());
    EXPECT_EQ(w->drawing, 6);
}

TEST_F(BoardWipe, KindsOutside1To8AreRefused) {
    for (int kind : {0, 9, -1}) {
        testing::internal::CaptureStdout();
        tqBoardWipeIn(kind, 10);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("[BOARDWIPE] tqBoardWipeStart: kind " + std::to_string(kind) +
                           " outside 1-8 -- ignored"),
                  std::string::npos)
            << out;
        EXPECT_FALSE(tqBoardWipeBusy());
        EXPECT_EQ(w->kind, 0);
        step();
    }
}

TEST_F(BoardWipe, TheShapeShrinksFromHalfToNothingAndHides) {
    tqBoardWipeStart(TQ_WIPE_IN, 2, 4);
    step();
    const int16_t s = w->shape[1];
    ASSERT_GE(s, 0);
    EXPECT_FALSE(Ky3DModel[s].attr & KY3D_ATTR_DISPOFF);
    EXPECT_TRUE(tqBoardWipeHeld());
    tqBoardWipeStart(TQ_WIPE_OUT, 2, 4);
    step();
    EXPECT_FLOAT_EQ(Ky3DModel[s].scale.x, 0.5f);
    for (int i = 0; i < 4; ++i)
        step();
    EXPECT_NEAR(Ky3DModel[s].scale.x, 0.0f, 1e-6);
    EXPECT_TRUE(Ky3DModel[s].attr & KY3D_ATTR_DISPOFF);
    EXPECT_FALSE(tqBoardWipeHeld());
}

// A mask that did not load: the cover still draws its black, only the mask's own quad
// goes; a shape that did not load: the shape kind runs its passes without it.
TEST_F(BoardWipe, AMissingMaskOrShapeDrawsNothingOfItsOwnAndTheWipeRunsOn) {
    const auto draws_of_first_step = [&] {
        tqBoardWipeStart(TQ_WIPE_IN, 7, 4);
        const uint32_t before = gx_draw_count();
        step();
        const uint32_t n = gx_draw_count() - before;
        for (int i = 0; i < 8 && tqBoardWipeBusy(); ++i)
            step();
        tqBoardWipeStart(TQ_WIPE_OUT, 7, 4);
        for (int i = 0; i < 8 && tqBoardWipeBusy(); ++i)
            step();
        return n;
    };
    const uint32_t whole = draws_of_first_step();
    ASSERT_GE(whole, 1u);
    KYANM* mask = w->mask[1];
    w->mask[1] = nullptr;
    EXPECT_EQ(draws_of_first_step(), whole - 1);
    w->mask[1] = mask;
    EXPECT_FALSE(tqBoardWipeHeld());

    const int16_t shape = w->shape[1];
    w->shape[1] = -1;
    tqBoardWipeStart(TQ_WIPE_IN, 2, 4);
    const uint32_t before = gx_draw_count();
    step();
    EXPECT_EQ(gx_draw_count(), before);
    EXPECT_TRUE(tqBoardWipeHeld());
    tqBoardWipeStart(TQ_WIPE_OUT, 2, 4);
    for (int i = 0; i < 5; ++i)
        step();
    EXPECT_FALSE(tqBoardWipeBusy());
    EXPECT_FALSE(tqBoardWipeHeld());
    w->shape[1] = shape;
}

// Atlases that did not load: the spaces' hook draws no tile, the glow hook no glow.
TEST_F(BoardWipe, MissingAtlasesDrawNoTilesAndNoGlow) {
    testing::internal::CaptureStdout();
    tqMasuInit(0xFFFF0000u);
    std::vector<SpaceFileSpace> spaces(3);
    for (int i = 0; i < 3; ++i) {
        spaces[size_t(i)].type = 1;
        spaces[size_t(i)].pos[0] = -400.0f + 400.0f * float(i);
    }
    const std::vector<uint8_t> file = space_file_encode(spaces);
    tqMasuDataLoad(file.data(), static_cast<uint32_t>(file.size()), 0xD70000);
    testing::internal::GetCapturedStdout();
    for (int i = 0; i < 3; ++i)
        ds_frame();
    auto* res = const_cast<tqMasuDrawRes*>(tq_masu_draw_res());
    const auto draws = [&](void (*hook)(KY3DMODEL*, Mtx34)) {
        const uint32_t before = gx_draw_count();
        hook(nullptr, id_mtx);
        return gx_draw_count() - before;
    };
    ASSERT_GT(draws(tqMasuDrawHook), 0u) << "the tiles";
    const tqMasuDrawRes saved = *res;
    res->spaceAnm = res->ownerAnm = nullptr;
    EXPECT_EQ(draws(tqMasuDrawHook), 0u);
    tqMasuGlowStart(2);
    for (int i = 0; i < 4; ++i)
        ds_frame();
    res->glowAnm = saved.glowAnm;
    ASSERT_GT(draws(tqMasuGlowDrawHook), 0u) << "the glow of space 2";
    res->glowAnm = nullptr;
    EXPECT_EQ(draws(tqMasuGlowDrawHook), 0u);
    *res = saved;
    tqMasuKill();
}
