// Texture animations and scrolls over min.vxm's "tex0": binding, the frame step, the
// scroll matrices, the layer's texture in the decoded draw state, and the refusals.
#include "tests/scene3d/draw/particle_fixture.h"
#include "tests/scene3d/draw/particle_scene.h"

#include "src/game/game_main.h"
#include "src/game/scene3d/texanim.h"
#include "src/game/scene3d/vxm_data.h"
#include "tests/scene3d/vxm_fixture.h"

#include "graphics/gx_back/draw_state.h"
#include "runtime/frame/run_state.h"
#include "runtime/memory/game_heaps.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace jbx::contentpack;

namespace {

// Bank 0: pattern 0 for 2, pattern 1 for 2, end. Pattern 0 shows all of a 16 x 16 RGBA8
// bitmap, pattern 1 the (8, 2) 16 x 4 part of a 32 x 8 I8 one.
Anm two_patterns() {
    Anm a;
    AnmBank bank;
    bank.frames = {AnmFrame{0, 2}, AnmFrame{1, 2}, AnmFrame{0, -1}};
    a.banks = {bank};
    AnmLayer l0;
    l0.bitmap = 0;
    l0.size_w = l0.size_h = 16;
    AnmLayer l1;
    l1.bitmap = 1;
    l1.start_x = 8;
    l1.start_y = 2;
    l1.size_w = 16;
    l1.size_h = 4;
    a.patterns = {AnmPattern{8, 8, 16, 16, {l0}}, AnmPattern{8, 2, 16, 4, {l1}}};
    AnmBitmap rgba;
    rgba.bpp = 32;
    rgba.format = 0;
    rgba.width = rgba.height = 16;
    rgba.image = anm_rgba8_solid(16, 16, 1, 2, 3, 255);
    AnmBitmap i8;
    i8.bpp = 8;
    i8.format = 7;
    i8.width = 32;
    i8.height = 8;
    i8.image = anm_tiled_bytes(7, 32, 8);
    a.bitmaps = {rgba, i8};
    return a;
}

// n frames of duration 1 and the end.
Anm ones(int n) {
    Anm a = two_patterns();
    a.banks[0].frames.clear();
    for (int i = 0; i < n; ++i)
        a.banks[0].frames.push_back(AnmFrame{int16_t(i & 1), 1});
    a.banks[0].frames.push_back(AnmFrame{0, -1});
    return a;
}

class TexAnim : public ParticleScene {
  protected:
    void SetUp() override {
        ParticleScene::SetUp();
        model = draw_model(vxm_min());
        ASSERT_GE(model, 0);
    }
    // ANM bytes in a heap block; an animation made from them frees them with itself.
    static void* data(const Anm& a) { return vxm_in_heap(write_anm(a)); }
    VXMAttribute& layer() { return Ky3DModel[model].vxm->attribute[0]; }
    Ky3DAttrAnim* record() { return static_cast<Ky3DAttrAnim*>(layer().texAnim); }
    int16_t model = -1;
};
using TexAnimScroll = TexAnim;
using TexAnimDraw = TexAnim;
using TexAnimBadInput = TexAnim;

TEST_F(TexAnim, FramesStepWholeUnitsThenTheEndGoesBackToTheFirst) {
    int16_t id = Ky3DTexAnimSet(data(two_patterns()), model, "tex0");
    ASSERT_GE(id, 0);
    ASSERT_NE(record(), nullptr);
    EXPECT_EQ(record()->flags, KY3D_ATTRANIM_TEXANIM);
    EXPECT_EQ(record()->texAnimId, id);
    EXPECT_EQ(Ky3DTexAnim[id].model, model);
    EXPECT_EQ(Ky3DTexAnim[id].speed, 1.0f);
    std::vector<int> frames;
    for (int i = 0; i < 4; ++i) {
        Ky3DTexAnimExec();
        frames.push_back(Ky3DTexAnim[id].frame);
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 1, 0}));
}

TEST_F(TexAnim, HoldStaysOnTheLastFrameAndTheBankEndHoldsToo) {
    int16_t id = Ky3DTexAnimSet(data(two_patterns()), model, "tex0");
    ASSERT_GE(id, 0);
    Ky3DAnimAttrBitSet(id, KY3D_TEXANIM_HOLD);
    for (int i = 0; i < 6; ++i)
        Ky3DTexAnimExec();
    EXPECT_EQ(Ky3DTexAnim[id].frame, 1);
    // Stopped frames stay put.
    Ky3DAnimAttrBitReset(id, KY3D_TEXANIM_HOLD);
    Ky3DAnimFrameSet(id, 0);
    Ky3DAnimAttrBitSet(id, KY3D_TEXANIM_STOP);
    for (int i = 0; i < 6; ++i)
        Ky3DTexAnimExec();
    EXPECT_EQ(Ky3DTexAnim[id].frame, 0);
    EXPECT_EQ(Ky3DTexAnim[id].time, 0.0f);
}

TEST_F(TexAnim, AFractionalSpeedTakesItsWholeStepsOneByOne) {
    int16_t id = Ky3DTexAnimSet(data(ones(5)), model, "tex0");
    ASSERT_GE(id, 0);
    Ky3DAnimSpeedSet(id, 2.5f);
    Ky3DTexAnimExec();
    EXPECT_EQ(Ky3DTexAnim[id].frame, 2);
    EXPECT_EQ(Ky3DTexAnim[id].time, 0.5f);
    Ky3DTexAnimExec();
    EXPECT_EQ(Ky3DTexAnim[id].frame, 0); // 5 steps: the end goes back to frame 0
    EXPECT_EQ(Ky3DTexAnim[id].time, 0.0f);
}

// 1e9 single steps would take seconds; 4096 of them leave frame 4096 mod 5 = 1 where
// 1e9 would leave 0.
TEST_F(TexAnim, AHugeSpeedTakesAtMost4096StepsAFrame) {
    int16_t id = Ky3DTexAnimSet(data(ones(5)), model, "tex0");
    ASSERT_GE(id, 0);
    Ky3DAnimSpeedSet(id, 1e9f);
    Ky3DTexAnimExec();
    EXPECT_EQ(Ky3DTexAnim[id].frame, 1);
    EXPECT_EQ(Ky3DTexAnim[id].time, 0.0f);
}

TEST_F(TexAnim, BindingTwiceDetachesTheFirstAndTheModelKillTakesOnlyTheSecond) {
    void* d = data(two_patterns());
    int16_t first = Ky3DTexAnimSet(d, model, "tex0");
    int16_t second = Ky3DTexAnimSet(d, model, "tex0");
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    EXPECT_EQ(Ky3DTexAnim[first].model, KY3D_TEXANIM_DETACHED);
    EXPECT_EQ(Ky3DTexAnim[second].model, model);
    EXPECT_EQ(record()->texAnimId, second);
    KYANM* anim = Ky3DTexAnim[first].anim;
    ASSERT_EQ(anim, Ky3DTexAnim[second].anim);
    EXPECT_EQ(anim->useNum, 2);
    // The detached record keeps stepping.
    Ky3DTexAnimExec();
    Ky3DTexAnimExec();
    EXPECT_EQ(Ky3DTexAnim[first].frame, 1);
    Ky3DModelKill(model);
    EXPECT_EQ(Ky3DTexAnim[second].model, -1);
    EXPECT_EQ(Ky3DTexAnim[first].model, KY3D_TEXANIM_DETACHED);
    EXPECT_EQ(anim->useNum, 1);
    Ky3DTexAnimKill(first);
    EXPECT_EQ(Ky3DTexAnim[first].model, -1);
}

TEST_F(TexAnim, KillUnbindsTheLayerAndSharingTakesAReference) {
    int16_t id = Ky3DTexAnimSet(data(two_patterns()), model, "tex0");
    ASSERT_GE(id, 0);
    int16_t other = draw_model(vxm_min());
    int16_t shared = Ky3DTexAnimShareSet(id, other, "tex0");
    ASSERT_GE(shared, 0);
    KYANM* anim = Ky3DTexAnim[id].anim;
    EXPECT_EQ(Ky3DTexAnim[shared].anim, anim);
    EXPECT_EQ(anim->useNum, 2);
    Ky3DTexAnimKill(id);
    EXPECT_EQ(layer().texAnim, nullptr);
    EXPECT_EQ(anim->useNum, 1);
    // A new picture: the old one comes back one reference lower, not freed.
    KYANM* red = particle_anim_solid(4, 4, 255, 0, 0, 255);
    EXPECT_EQ(Ky3DTexAnimDataSet(shared, red), anim);
    EXPECT_EQ(anim->useNum, 0);
    EXPECT_EQ(Ky3DTexAnim[shared].anim, red);
    EXPECT_EQ(red->useNum, 2);
    KySprAnimKill(anim);
    KySprAnimKill(red);
}

// The board hands over an animation it made rather than file data: the record holds
// that animation with one more reference.
TEST_F(TexAnim, AMadeAnimationIsTakenAsItIs) {
    KYANM* made = KySprAnimMake(8, 8, 0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->useNum, 0);
    int16_t id = Ky3DTexAnimSet(made, model, "tex0");
    ASSERT_GE(id, 0);
    EXPECT_EQ(Ky3DTexAnim[id].anim, made);
    EXPECT_EQ(made->useNum, 1);
    KySprAnimLock(made);
    Ky3DTexAnimKill(id);
    EXPECT_EQ(made->useNum, 1);
    KySprAnimKill(made);
}

TEST_F(TexAnim, TheTableHolds256AndAnUnknownNameChangesNothing) {
    testing::internal::CaptureStdout();
    std::vector<uint8_t> before(sizeof Ky3DTexAnim);
    memcpy(before.data(), Ky3DTexAnim, before.size());
    EXPECT_EQ(Ky3DTexAnimSet(data(two_patterns()), model, "tex9"), -1);
    EXPECT_EQ(memcmp(before.data(), Ky3DTexAnim, before.size()), 0);
    EXPECT_EQ(layer().texAnim, nullptr);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(Ky3DTexAnimSet(nullptr, model, "tex0"), i);
    EXPECT_EQ(Ky3DTexAnimSet(nullptr, model, "tex0"), -1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Error: Not Found TexAnim Name\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Error: TexAnim Over\n"), std::string::npos) << out;
}

TEST_F(TexAnim, ADuplicateGetsItsOwnRecord) {
    int16_t id = Ky3DTexAnimSet(data(two_patterns()), model, "tex0");
    ASSERT_GE(id, 0);
    int16_t dup = Ky3DModelDuplicate(model);
    ASSERT_GE(dup, 0);
    auto* mine = static_cast<Ky3DAttrAnim*>(Ky3DModel[dup].vxm->attribute[0].texAnim);
    ASSERT_NE(mine, nullptr);
    EXPECT_NE(mine, record());
    EXPECT_EQ(mine->texAnimId, id);
    EXPECT_EQ(mine->flags, KY3D_ATTRANIM_TEXANIM);
}

TEST_F(TexAnimScroll, RotationAndOffsetWrapAndTheMatrixFollows) {
    int16_t id = Ky3DTexScrollCreate(model, "tex0");
    ASSERT_EQ(id, 0);
    EXPECT_EQ(record()->flags, KY3D_ATTRANIM_SCROLL);
    EXPECT_EQ(record()->scrollId, 0);
    EXPECT_EQ(Ky3DTexScrollRotSpeedSet(id, 100), 100.0f);
    for (int i = 0; i < 4; ++i)
        Ky3DTexAnimExec();
    EXPECT_FLOAT_EQ(Ky3DTexScroll[id].rot, 40.0f);
    Ky3DTexScrollRotSet(id, 90);
    Ky3DTexScrollOffsetSet(id, 0.9f, -0.9f, 0);
    Ky3DTexScrollSpeedSet(id, 0.3f, -0.3f, 0);
    Ky3DTexAnimExec();
    EXPECT_NEAR(Ky3DTexScroll[id].pos.x, 0.2f, 1e-6);
    EXPECT_NEAR(Ky3DTexScroll[id].pos.y, -0.2f, 1e-6);
    EXPECT_EQ(Ky3DTexScroll[id].rot, 90.0f);
    Mtx34 m;
    Ky3DTexScrollMtxGet(id, m);
    EXPECT_NEAR(m[0][0], 0.0f, 1e-6);
    EXPECT_NEAR(m[0][1], -1.0f, 1e-6);
    EXPECT_NEAR(m[1][0], 1.0f, 1e-6);
    EXPECT_NEAR(m[0][3], 0.2f, 1e-6);
    // Paused, only the matrix is rebuilt; the pause flag keeps it moving.
    Ky3DPauseSet(1);
    Ky3DTexAnimExec();
    EXPECT_NEAR(Ky3DTexScroll[id].pos.x, 0.2f, 1e-6);
    Ky3DTexScrollPauseSet(id, 1);
    Ky3DTexAnimExec();
    EXPECT_NEAR(Ky3DTexScroll[id].pos.x, 0.5f, 1e-6);
    Ky3DTexScrollKill(id);
    EXPECT_EQ(layer().texAnim, nullptr);
    EXPECT_EQ(Ky3DTexScroll[id].model, -1);
}

TEST_F(TexAnimScroll, SixteenScrollsFitAndTheSeventeenthIsRefused) {
    testing::internal::CaptureStdout();
    for (int i = 0; i < 16; ++i)
        ASSERT_EQ(Ky3DTexScrollCreate(model, "tex0"), i);
    EXPECT_EQ(Ky3DTexScrollCreate(model, "tex0"), -1);
    Ky3DTexScrollKill(3);
    EXPECT_EQ(Ky3DTexScrollCreate(model, "nope"), -1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Error: TexScroll Over\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Error: Not Found TexAnim Name\n"), std::string::npos) << out;
    EXPECT_EQ(Ky3DTexScroll[3].model, -1);
    // Binding and killing both kinds leaves the layer's record only while one is bound.
    int16_t anim = Ky3DTexAnimSet(nullptr, model, "tex0");
    Ky3DTexScrollAllKill();
    ASSERT_NE(record(), nullptr);
    EXPECT_EQ(record()->flags, KY3D_ATTRANIM_TEXANIM);
    Ky3DTexAnimKill(anim);
    EXPECT_EQ(layer().texAnim, nullptr);
}

TEST_F(TexAnimDraw, MapZeroHoldsTheCurrentPatternsBitmapOrTheLayersOwn) {
    int16_t id = Ky3DTexAnimSet(data(two_patterns()), model, "tex0");
    ASSERT_GE(id, 0);
    Ky3DLayerHookSet(1, 8, draw_snapshot);
    Ky3DPauseSet(1); // the frame stays where the test puts it
    struct Case {
        int16_t frame;
        uint16_t attr;
        uint32_t width, height, format;
    };
    for (Case c : {Case{0, 0, 16, 16, 6}, Case{1, 0, 32, 8, 1}, Case{1, 0x4, 8, 8, 5}}) {
        Ky3DAnimFrameSet(id, c.frame);
        Ky3DAnimAttrBitReset(id, 0xFFFF);
        Ky3DAnimAttrBitSet(id, c.attr);
        draw_frame();
        const prism::gx::TexMap& t = draw_snapshot_state.tex_maps[0];
        EXPECT_EQ(t.width, c.width) << c.frame << " " << c.attr;
        EXPECT_EQ(t.height, c.height) << c.frame << " " << c.attr;
        EXPECT_EQ(t.format, c.format) << c.frame << " " << c.attr;
    }
    // Pattern 1 shows the (8, 2) 16 x 4 part of the 32 x 8 bitmap.
    EXPECT_EQ(record()->scaleU, 0.5f);
    EXPECT_EQ(record()->scaleV, 0.5f);
    EXPECT_EQ(record()->transU, 0.25f);
    EXPECT_EQ(record()->transV, 0.25f);
    EXPECT_EQ(Ky3DPolyCnt, 2);
}

TEST_F(TexAnimDraw, TheObjectCensusNamesThePictureOrThatThereIsNone) {
    int16_t id = Ky3DTexAnimSet(data(two_patterns()), model, "tex0");
    ASSERT_GE(id, 0);
    Ky3DPauseSet(1);
    Ky3DAnimFrameSet(id, 1);
    setenv("JBX_DRAW_CENSUS_OBJ", "1", 1);
    Ky3DObjCensusReset();
    jbx_tick_count = 1;
    testing::internal::CaptureStdout();
    draw_frame();
    Ky3DTexAnim[id].anim->bank[0].frame[1].patNo = -1;
    draw_frame();
    std::string out = testing::internal::GetCapturedStdout();
    unsetenv("JBX_DRAW_CENSUS_OBJ");
    Ky3DObjCensusReset();
    char anim[32];
    snprintf(anim, sizeof anim, "%p", static_cast<void*>(Ky3DTexAnim[id].anim));
    std::string head = "[CENSUS-ANIM] animId=" + std::to_string(id) + " anim=" + anim;
    EXPECT_NE(out.find(head + " bank=0 anmNo=1 patNo=1 layerNum=1 bmpNo=1 bmp=32x8 fmt=7 layer "
                              "start=(8,2) size=(16,4) -> scale=(0.500,0.500) "
                              "trans=(0.250,0.250) slot=0\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find(head + " bank=0 anmNo=1 patNo=-1 (no draw)\n"), std::string::npos) << out;
}

TEST_F(TexAnimDraw, MipMapSetPutsEveryImageInOneBlockOfTheLayer) {
    Anm a = two_patterns();
    a.bitmaps[1] = a.bitmaps[0];
    a.bitmaps[1].width = a.bitmaps[1].height = 8;
    a.bitmaps[1].image = anm_rgba8_solid(8, 8, 9, 9, 9, 255);
    MipMapSet(data(a), model, "tex0");
    const VXMBitmap* b = layer().bitmap;
    EXPECT_EQ(b->format, 6);
    EXPECT_EQ(b->width, 16);
    EXPECT_EQ(b->height, 16);
    EXPECT_EQ(b->lodNum, 2u);
    std::vector<uint8_t> want = anm_rgba8_solid(16, 16, 1, 2, 3, 255);
    std::vector<uint8_t> second = anm_rgba8_solid(8, 8, 9, 9, 9, 255);
    want.insert(want.end(), second.begin(), second.end());
    ASSERT_GE(jbx_heap_block_size(b->pixels), want.size());
    EXPECT_EQ(memcmp(b->pixels, want.data(), want.size()), 0);
}

TEST_F(TexAnimBadInput, IdsOutsideTheTablesAreRefusedAndNothingIsDone) {
    int16_t id = Ky3DTexAnimSet(data(two_patterns()), model, "tex0");
    ASSERT_GE(id, 0);
    testing::internal::CaptureStdout();
    Ky3DAnimSpeedSet(256, 2);
    Ky3DAnimFrameSet(-2, 1);
    Ky3DAnimSpeedSet(-1, 2); // none: nothing said
    Ky3DTexScrollRotSet(16, 1);
    Ky3DTexScrollKill(-1);
    Ky3DAnimBankSet(id, 1);
    Ky3DAnimBankSet(id, -1);
    EXPECT_EQ(Ky3DTexAnimSet(nullptr, 600, "tex0"), -1);
    int16_t hook = Ky3DHookFuncCreate([](KY3DMODEL*, Mtx34) {});
    EXPECT_EQ(Ky3DTexScrollCreate(hook, "tex0"), -1);
    std::string out = testing::internal::GetCapturedStdout();
    for (const std::string& line : std::vector<std::string>{
             "Error: Ky3DAnimSpeedSet: texture animation 256 out of range\n",
             "Error: Ky3DAnimFrameSet: texture animation -2 out of range\n",
             "Error: Ky3DTexScrollRotSet: scroll 16 out of range\n",
             "Error: Ky3DTexScrollKill: scroll -1 out of range\n",
             "Error: Ky3DAnimBankSet() BankNo Error\n",
             "Error: Ky3DTexAnimSet: model 600 out of range\n",
             "Error: Ky3DTexScrollCreate: model " + std::to_string(hook) + " has no VXM data\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line << out;
    EXPECT_EQ(out.find("texture animation -1"), std::string::npos) << out;
    EXPECT_EQ(Ky3DTexAnim[id].speed, 1.0f);
    EXPECT_EQ(Ky3DTexAnim[id].bank, 0);
}

TEST_F(TexAnimBadInput, NoDataBindsButNeverStepsOrLoads) {
    int16_t id = Ky3DTexAnimSet(nullptr, model, "tex0");
    ASSERT_GE(id, 0);
    EXPECT_EQ(Ky3DTexAnim[id].anim, nullptr);
    EXPECT_EQ(record()->flags, KY3D_ATTRANIM_TEXANIM);
    Ky3DTexAnimExec();
    EXPECT_EQ(Ky3DTexAnim[id].time, 0.0f);
    EXPECT_EQ(Ky3DTexAnimLoad(&Ky3DModel[model], &layer(), 0), 0);
    Ky3DLayerHookSet(1, 8, draw_snapshot);
    draw_frame();
    EXPECT_EQ(draw_snapshot_state.tex_maps[0].width, 8u);
    EXPECT_EQ(draw_snapshot_state.tex_maps[0].format, 5u);
    Ky3DTexAnimKill(id);
}

TEST_F(TexAnimBadInput, NumbersFromTheAnimationAreClampedAndZeroSizesScaleZero) {
    Anm a = two_patterns();
    a.banks[0].frames = {AnmFrame{1, 2}, AnmFrame{0, -1}};
    int16_t id = Ky3DTexAnimSet(data(a), model, "tex0");
    ASSERT_GE(id, 0);
    KYANM* anim = Ky3DTexAnim[id].anim;
    // Numbers the validator would refuse, put in after it ran.
    anim->pat[1].layer[0].bmpNo = 7;
    anim->bank[0].frame[0].patNo = 9;
    anim->bmp[1].sizeX = 0;
    Ky3DTexAnim[id].frame = -40;
    Ky3DTexAnim[id].bank = 3;
    EXPECT_EQ(Ky3DTexAnimLoad(&Ky3DModel[model], &layer(), 0), 1);
    EXPECT_EQ(record()->scaleU, 0.0f);
    EXPECT_EQ(record()->transU, 0.0f);
    EXPECT_EQ(record()->scaleV, 0.5f);
    // Stepped as frame 0 of bank 0: its duration 2 ends at the second step.
    Ky3DTexAnimExec();
    Ky3DTexAnimExec();
    EXPECT_EQ(Ky3DTexAnim[id].frame, 0);
    EXPECT_EQ(Ky3DTexAnim[id].time, 0.0f);
}

TEST_F(TexAnimBadInput, MipMapSetRefusesOtherBitmapTypesAndUnknownNames) {
    Anm a = two_patterns();
    a.bitmaps[0].format = 1;
    a.bitmaps[0].bpp = 24;
    a.bitmaps[0].image.assign(16 * 16 * 3, 0);
    const VXMBitmap before = *layer().bitmap;
    testing::internal::CaptureStdout();
    MipMapSet(data(a), model, "tex0");
    MipMapSet(data(two_patterns()), model, "tex1");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Error: MipMapSet: bitmap type 1 not supported\n"), std::string::npos)
        << out;
    EXPECT_NE(out.find("Error: Not Found tex1 for MipMapSet\n"), std::string::npos) << out;
    EXPECT_EQ(layer().bitmap->pixels, before.pixels);
    EXPECT_EQ(layer().bitmap->format, before.format);
}

} // namespace
