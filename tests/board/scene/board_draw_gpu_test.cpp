// The board's draws through the whole road (the 3D manager's frame, the FIFO, the command
// processor, the GX back end) into a 640 x 480 EFB on both CPU adapters, over the pack's
// pictures. The board camera looks at the origin from (-35, 0) at 2400; where a point
// lands comes from tqScreenPosGet (576 units over 640 pixels).
#include "tests/board/board_screen.h"
#include "tests/board/dice/dice_scene.h"
#include "tests/graphics/screen_frames.h"

#include "graphics/gx_front/gx_fifo.h"

#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/coins/coins.h"
#include "src/board/dice/dice_internal.h"
#include "src/board/scene/board_draw.h"
#include "src/board/scene/board_wipe.h"
#include "src/board/scene/drawing.h"
#include "src/board/scene/eff.h"
#include "src/board/spaces/spaces.h"
#include "src/game/anm_native.h"
#include "src/game/game_main.h"
#include "src/game/gamework.h"
#include "src/game/scene.h"
#include "src/game/scene3d/model.h"
#include "src/game/scene3d/scene_state.h"
#include "tools/contentpack/board_models.h"
#include "tools/contentpack/space_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>

using Rgba = jbx_test::ScreenFrames::Rgba;

namespace {
// Capsules on spaces, as the tests place them: space -> (owner, class).
std::map<int32_t, std::pair<int32_t, int32_t>> g_capsules;
} // namespace

extern "C" {
int32_t __wrap_tqSpaceCapsuleOwnerGet(int32_t space) {
    auto it = g_capsules.find(space);
    return it == g_capsules.end() ? -1 : it->second.first;
}
int32_t __wrap_tqSpaceCapsuleClassGet(int32_t space) {
    auto it = g_capsules.find(space);
    return it == g_capsules.end() ? 0 : it->second.second;
}
}

namespace {
// 3D frames outside the device's frames: their draws are decoded and dropped here, not
// left in the FIFO for the next picture.
void offline_draws(int n) {
    for (int i = 0; i < n; ++i) {
        scene_draw();
        prism::gx::fifo::flush();
    }
}

class BoardDrawGpu : public BoardScreenGpu {
  protected:
    BoardDrawGpu() : BoardScreenGpu("board_draw_") {}
    void TearDown() override {
        tqBoardStopClear();
        g_capsules.clear();
        BoardScreenGpu::TearDown();
    }
};
class MasuDrawGpu : public BoardDrawGpu {};
class BoardEffDrawGpu : public BoardDrawGpu {};
class CoinDrawGpu : public BoardDrawGpu {};
class DiceHitFxGpu : public BoardDrawGpu {};
class BoardWipeGpu : public BoardDrawGpu {};

// Spaces of types 1, 6, 9 and a hidden one in a row, 400 apart along x.
std::vector<SpaceFileSpace> row_of_spaces() {
    std::vector<SpaceFileSpace> s(4);
    const uint16_t types[4] = {1, 6, 9, 1};
    for (int i = 0; i < 4; ++i) {
        s[i].type = types[i];
        s[i].pos[0] = -600.0f + 400.0f * static_cast<float>(i);
    }
    s[3].flag = 0x0010;
    return s;
}

void spaces_load(const std::vector<SpaceFileSpace>& spaces) {
    testing::internal::CaptureStdout();
    tqMasuInit(0xFFFF0000u);
    const std::vector<uint8_t> file = space_file_encode(spaces);
    tqMasuDataLoad(file.data(), static_cast<uint32_t>(file.size()), 0xD70000);
    testing::internal::GetCapturedStdout();
}

Vec3 space_centre(int id) {
    Vec3 p;
    tqMasuPosGet(id, &p);
    p.y += 3.0f;
    return p;
}

std::array<int, 3> tile(bool solo, int t) {
    auto c = jbx::contentpack::space_tile_color(solo, t);
    return {c[0], c[1], c[2]};
}

TEST_P(MasuDrawGpu, SpacesShowTheirTypesTileAndHiddenOnesNothing) {
    spaces_load(row_of_spaces());
    ASSERT_TRUE(screen.draw(scene_draw)) << "no whole frame";
    EXPECT_TRUE(near(at(space_centre(1)), tile(false, 0))) << text(at(space_centre(1)));
    EXPECT_TRUE(near(at(space_centre(2)), tile(false, 4))) << text(at(space_centre(2)));
    EXPECT_TRUE(near(at(space_centre(3)), {0, 0, 64})) << "party type 9 " << text(at(space_centre(3)));
    EXPECT_TRUE(near(at(space_centre(4)), {0, 0, 64})) << "flag 0x0010 " << text(at(space_centre(4)));

    GwSystem.phase = TQ_PHASE_NIGHT;
    ASSERT_TRUE(screen.draw(scene_draw)) << "no whole frame";
    EXPECT_TRUE(near(at(space_centre(2)), tile(false, 3))) << "night " << text(at(space_centre(2)));
    tqMasuKill();
}

TEST_P(MasuDrawGpu, SoloSpacesUseTheSoloAtlas) {
    GwSystem.mode = 0;
    spaces_load(row_of_spaces());
    ASSERT_TRUE(screen.draw(scene_draw)) << "no whole frame";
    EXPECT_TRUE(near(at(space_centre(3)), tile(true, 9))) << text(at(space_centre(3)));
    EXPECT_TRUE(near(at(space_centre(2)), tile(true, 3))) << text(at(space_centre(2)));
    tqMasuKill();
}

// Player 1 plays character 5: a class-1 capsule's tile shows owner row 5 whatever the
// hide masks say, a class-2 capsule's upright marker the same row at alpha 224 over the
// background, and a passed hidden space the white glow at alpha 192.
TEST_P(MasuDrawGpu, OwnedTilesMarkersAndGlowsShowTheirColours) {
    std::vector<SpaceFileSpace> s = row_of_spaces();
    s[0].flag = 0x0010;
    spaces_load(s);
    GwPlayer[1].flag1 = static_cast<uint16_t>(5 << 3);
    g_capsules[1] = {1, 1};
    g_capsules[2] = {1, 2};
    tqMasuMarkerFadeOff(1);
    tqMasuGlowStart(4);
    passes(24);
    ASSERT_EQ(tqMasuGlowGet(0)->space, 4);
    ASSERT_EQ(tqMasuGlowGet(0)->alpha, 192);
    ASSERT_TRUE(screen.draw(scene_draw)) << "no whole frame";
    const auto row = jbx::contentpack::owner_row_color(5);
    EXPECT_TRUE(near(at(space_centre(1)), {row[0], row[1], row[2]})) << text(at(space_centre(1)));
    Vec3 marker = space_centre(2);
    marker.y += 97.0f; // the marker stands 0..200 above the unlifted space
    const auto mix = [](int c, int bg, int a) { return int(std::lround((c * a + bg * (255 - a)) / 255.0)); };
    EXPECT_TRUE(near(at(marker), {mix(row[0], 0, 224), mix(row[1], 0, 224), mix(row[2], 64, 224)}, 1))
        << text(at(marker));
    EXPECT_TRUE(near(at(space_centre(4)), {192, 192, mix(255, 64, 192)}, 1)) << text(at(space_centre(4)));
    tqMasuKill();
}

// A run of one tile, an owned tile after it and a plain one again, then two markers of one
// owner: each space shows its own tile and each marker the owner's row.
TEST_P(MasuDrawGpu, RunsOfOneTileAndOneOwnerShowEachSpacesOwnColours) {
    std::vector<SpaceFileSpace> s(6);
    const uint16_t types[6] = {1, 1, 1, 1, 6, 6};
    for (int i = 0; i < 6; ++i) {
        s[i].type = types[i];
        s[i].pos[0] = -600.0f + 240.0f * static_cast<float>(i);
    }
    spaces_load(s);
    GwPlayer[1].flag1 = static_cast<uint16_t>(5 << 3);
    g_capsules[3] = {1, 1};
    g_capsules[5] = {1, 2};
    g_capsules[6] = {1, 2};
    tqMasuMarkerFadeOff(1);
    ASSERT_TRUE(screen.draw(scene_draw)) << "no whole frame";
    const auto row = jbx::contentpack::owner_row_color(5);
    for (int id : {1, 2, 4})
        EXPECT_TRUE(near(at(space_centre(id)), tile(false, 0))) << id << " " << text(at(space_centre(id)));
    EXPECT_TRUE(near(at(space_centre(3)), {row[0], row[1], row[2]})) << text(at(space_centre(3)));
    const auto mix = [](int c, int bg, int a) { return int(std::lround((c * a + bg * (255 - a)) / 255.0)); };
    for (int id : {5, 6}) {
        Vec3 marker = space_centre(id);
        marker.y += 97.0f;
        EXPECT_TRUE(near(at(marker), {mix(row[0], 0, 224), mix(row[1], 0, 224), mix(row[2], 64, 224)}, 1))
            << id << " " << text(at(marker));
    }
    tqMasuKill();
}

// Two particles of one object: an opaque blend-0 one at the origin and one of camera mask
// 2 beside it, which camera 0 does not draw.
TEST_P(BoardEffDrawGpu, AnOpaqueParticleShowsItsColourAndAnotherCamerasIsNotDrawn) {
    KYANM* sheet = tq_dice_anim_load(0x50064);
    ASSERT_NE(sheet, nullptr);
    const int16_t id = tqEffCreate(sheet, 2);
    ASSERT_GE(id, 0);
    tqEffWork* w = tqEffWorkGet(id);
    for (int i = 0; i < 2; ++i) {
        tqEffParticle& p = w->particles[i];
        p.size = 200.0f;
        p.pos = {i == 0 ? 0.0f : 500.0f, 0.0f, 0.0f};
        p.color[0] = 200, p.color[1] = 100, p.color[2] = 30, p.color[3] = 255;
    }
    w->particles[1].camera = 2;
    ASSERT_TRUE(screen.draw(scene_draw)) << "no whole frame";
    EXPECT_TRUE(near(at({0, 0, 0}), {200, 100, 30})) << text(at({0, 0, 0}));
    EXPECT_TRUE(near(at({500, 0, 0}), {0, 0, 64})) << text(at({500, 0, 0}));
}

// One piece of the scatter standing at the origin, unturned: the pack's piece ("grid2", the
// textured 100-unit quad) shows its texture's quadrants, red, green, blue and white, each
// where its corner of the quad lies, and nothing past it.
TEST_P(BoardEffDrawGpu, AScatterPieceShowsItsQuadrantsWhereItStands) {
    tqGridBurstCreate(0, 0, 0, 1, 100);
    tqGridBurst* g = tqGridBurstGet();
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->count, 1);
    g->pieces[0] = tqGridPiece{};
    g->pieces[0].life = 100;
    g->pieces[0].alpha = 255;
    ASSERT_TRUE(screen.draw(scene_draw)) << "no whole frame";
    const std::pair<Vec3, std::array<int, 3>> quadrants[4] = {
        {{-25, 25, 0}, {255, 0, 0}},
        {{25, 25, 0}, {0, 255, 0}},
        {{-25, -25, 0}, {0, 0, 255}},
        {{25, -25, 0}, {255, 255, 255}},
    };
    for (const auto& [p, want] : quadrants)
        EXPECT_TRUE(near(at(p), want)) << p.x << "," << p.y << " " << text(at(p));
    EXPECT_TRUE(near(at({0, 80, 0}), {0, 0, 64})) << "past the quad " << text(at({0, 80, 0}));
    tqGridBurstKill();
    passes(2);
}

// Two opaque particles on one line of sight, the far one listed last: drawn in list order
// the far one covers the near one; sorted, the near one (from the sorted colours) is on top.
TEST_P(BoardEffDrawGpu, SortingDrawsTheFarthestFirst) {
    KYANM* sheet = tq_dice_anim_load(0x50064);
    ASSERT_NE(sheet, nullptr);
    KySprAnimLock(sheet);
    const Vec3 eye = Ky3DCamera[0].pos;
    const Vec3 near_at = {eye.x * 0.3f, eye.y * 0.3f, eye.z * 0.3f};
    for (int sorted = 0; sorted < 2; ++sorted) {
        SCOPED_TRACE(sorted ? "sorted" : "in list order");
        const int16_t id = tqEffCreate(sheet, 2);
        ASSERT_GE(id, 0);
        if (sorted)
            tqEffSortOn(id);
        tqEffWork* w = tqEffWorkGet(id);
        const uint8_t colours[2][4] = {{220, 20, 20, 255}, {20, 220, 20, 255}};
        for (int i = 0; i < 2; ++i) {
            tqEffParticle& p = w->particles[i];
            p.size = 200.0f;
            p.pos = i == 0 ? near_at : Vec3{0, 0, 0};
            memcpy(p.color, colours[i], 4);
        }
        ASSERT_TRUE(screen.draw(scene_draw)) << "no whole frame";
        const Rgba c = screen.at(320, 240);
        EXPECT_TRUE(near(c, sorted ? std::array<int, 3>{220, 20, 20} : std::array<int, 3>{20, 220, 20}))
            << text(c);
        tqEffKill(id);
    }
    KySprAnimKill(sheet);
}

// The plus sign (slot 12) at style 1 shows the pack's colour of its frame 1; a zero scale
// component or opacity 0 hides the entry.
TEST_P(CoinDrawGpu, ACoinEntryShowsItsSlotsStyleColourUnlessScaledOrFadedAway) {
    tqCoinInit();
    passes(1);
    const uint16_t shown = tqCoinEffAllocSign(0, 1);
    const uint16_t flat = tqCoinEffAllocSign(0, 1);
    const uint16_t faded = tqCoinEffAllocSign(0, 1);
    ASSERT_NE(shown, TQ_COIN_NONE);
    const Vec3 where[3] = {{-600, 0, 0}, {0, 0, 0}, {600, 0, 0}};
    const uint16_t all[3] = {shown, flat, faded};
    for (int i = 0; i < 3; ++i) {
        tqCoinEffPosSetV(all[i], &where[i]);
        tqCoinEffAccelSet(all[i], 3, 3, 3);
    }
    tqCoinEffAccelSet(flat, 3, 0, 3);
    tqCoinEffScaleSet(faded, 0.0f);
    ASSERT_TRUE(screen.draw(scene_draw)) << "no whole frame";
    const auto c = jbx::contentpack::board_coin_color(12, 1);
    EXPECT_TRUE(near(at(where[0]), {c[0], c[1], c[2]})) << text(at(where[0]));
    EXPECT_TRUE(near(at(where[1]), {0, 0, 64})) << text(at(where[1]));
    EXPECT_TRUE(near(at(where[2]), {0, 0, 64})) << text(at(where[2]));
    tqCoinKill();
}

// 30 frames to 160: from the 31st on, black at 160 over the background leaves 95/255.
TEST_P(BoardEffDrawGpu, TheHeldDimDarkensTheWholeScreen) {
    tqScreenDimStart(30, 160);
    passes(31);
    ASSERT_TRUE(tqScreenDimHeld());
    ASSERT_TRUE(screen.draw(scene_draw)) << "no whole frame";
    const int b = int(std::lround(64.0 * 95.0 / 255.0));
    for (auto [x, y] : {std::pair{0u, 0u}, {320u, 240u}, {639u, 479u}})
        EXPECT_TRUE(near(screen.at(x, y), {0, 0, b}, 1)) << x << "," << y << " " << text(screen.at(x, y));
}

// A block resting at the origin: the first draw's streaks all start 50 below it, opaque;
// after 16 draws the ring hides itself.
TEST_P(DiceHitFxGpu, TheBurstRingCoversThePointBelowTheBlockThenHides) {
    tqDiceWork work{};
    tqDiceBurst streaks[20];
    work.burst = streaks;
    tqDiceBurstPrepare(&work);
    work.burstTex = tq_dice_anim_load(0x50062);
    ASSERT_NE(work.burstTex, nullptr);
    tqDiceBlock block{};
    block.work = &work;
    block.pos = {0, 0, 0};
    OMOBJECT object{};
    object.data = &block;
    const int16_t ring = Ky3DHookFuncCreate(tqDiceBurstDraw);
    ASSERT_GE(ring, 0);
    Ky3DModelCameraSet(ring, 1);
    Ky3DModelLayerSet(ring, 5);
    Ky3DModelUserPtrSet(ring, &object);
    tqBoardStopSet(); // the counter holds while the frames are retried
    ASSERT_TRUE(screen.draw(scene_draw)) << "no whole frame";
    EXPECT_EQ(work.burstCnt, 0);
    EXPECT_TRUE(near(at({0, -50, 0}), {255, 192, 64})) << text(at({0, -50, 0}));
    tqBoardStopClear();
    offline_draws(16);
    EXPECT_EQ(work.burstCnt, 16);
    ASSERT_TRUE(screen.draw(scene_draw)) << "no whole frame";
    EXPECT_TRUE(near(at({0, -50, 0}), {0, 0, 64})) << text(at({0, -50, 0}));
    Ky3DModelKill(ring);
    KySprAnimKill(work.burstTex);
}

// Kind 6 covers with black while held; a quarter into the out pass the centred square of
// 250 units (pixels 181-458 x 115-365) shows the scene and the rest is black.
TEST_P(BoardWipeGpu, TheCoverIsBlackWhileHeldAndOpensItsCentredSquare) {
    testing::internal::CaptureStdout();
    tqBoardWipeInit();
    testing::internal::GetCapturedStdout();
    tqBoardWipeStart(TQ_WIPE_IN, 6, 20);
    offline_draws(21);
    ASSERT_TRUE(tqBoardWipeHeld());
    ASSERT_FALSE(tqBoardWipeBusy());
    ASSERT_TRUE(screen.draw(scene_draw)) << "no whole frame";
    for (auto [x, y] : {std::pair{0u, 0u}, {320u, 240u}, {639u, 479u}})
        EXPECT_TRUE(near(screen.at(x, y), {0, 0, 0})) << x << "," << y << " " << text(screen.at(x, y));

    tqBoardWipeStart(TQ_WIPE_OUT, 6, 20);
    offline_draws(6);
    tqBoardStopSet(); // the cover keeps its step while the frames are retried
    ASSERT_TRUE(screen.draw(scene_draw)) << "no whole frame";
    auto* c = static_cast<tqBoardWipeCover*>(tq_board_wipe_work()->work);
    ASSERT_NE(c, nullptr);
    EXPECT_FLOAT_EQ(c->hole, 250.0f);
    for (auto [x, y] : {std::pair{183u, 117u}, {320u, 240u}, {456u, 363u}})
        EXPECT_TRUE(near(screen.at(x, y), {0, 0, 64})) << x << "," << y << " " << text(screen.at(x, y));
    for (auto [x, y] : {std::pair{179u, 240u}, {460u, 240u}, {320u, 113u}, {320u, 367u}, {0u, 0u}})
        EXPECT_TRUE(near(screen.at(x, y), {0, 0, 0})) << x << "," << y << " " << text(screen.at(x, y));
    tqBoardStopClear();
    tqBoardWipeReset();
    tqBoardWipeKill();
}

INSTANTIATE_TEST_SUITE_P(CpuAdapters, MasuDrawGpu, jbx_test_board_adapters(), jbx_test_board_adapter);
INSTANTIATE_TEST_SUITE_P(CpuAdapters, BoardEffDrawGpu, jbx_test_board_adapters(), jbx_test_board_adapter);
INSTANTIATE_TEST_SUITE_P(CpuAdapters, CoinDrawGpu, jbx_test_board_adapters(), jbx_test_board_adapter);
INSTANTIATE_TEST_SUITE_P(CpuAdapters, DiceHitFxGpu, jbx_test_board_adapters(), jbx_test_board_adapter);
INSTANTIATE_TEST_SUITE_P(CpuAdapters, BoardWipeGpu, jbx_test_board_adapters(), jbx_test_board_adapter);

} // namespace
