#include "tests/characters/char_fixture.h"

#include "runtime/memory/process.h"
#include "src/game/data.h"
#include "src/game/scene.h"
#include "src/game/scene3d/display_list.h"
#include "src/game/scene3d/light.h"
#include "src/game/scene3d/vxm_data.h"

#include <map>
#include <vector>

namespace {
class CharExtras : public CharTest {
  protected:
    // A plain model of the pack to hang on a hook.
    static int16_t item() {
        return Ky3DModelCreate(KyDataSelHeapReadNum(0x8F0000, 0x10000000, 2));
    }
    static int16_t hooked(int16_t model, const char* name) {
        VXMObject* o = Ky3DModelObjPtrGet(model, name);
        return o && o->constData ? Ky3DConstData(o)->hookModel : -2;
    }
};

TEST_F(CharExtras, DroppingFromAnEmptyHookChangesNothing) {
    ASSERT_GE(CharModelCreate(0, 1), 0);
    frame(1);
    const uint16_t procs = KyPrcCount();
    CharHookDrop(0, "a-itemhook-r");
    EXPECT_EQ(KyPrcCount(), procs);
    for (KYPROCESS* p : charDropProc)
        EXPECT_EQ(p, nullptr);
}

TEST_F(CharExtras, ADroppedItemRisesShrinksAndVanishes) {
    int16_t md = CharModelCreate(0, 1);
    int16_t h = item();
    ASSERT_GE(h, 0);
    frame(1);
    HookSet(md, "a-itemhook-r", h);
    ASSERT_EQ(hooked(md, "a-itemhook-r"), h);
    CharHookDrop(0, "a-itemhook-r");
    EXPECT_EQ(hooked(md, "a-itemhook-r"), -1);
    ASSERT_NE(charDropProc[0], nullptr);
    const float y0 = Ky3DModel[h].pos.y;
    frame(10);
    EXPECT_NEAR(Ky3DModel[h].pos.y, y0 + 40.0f, 0.01f);
    EXPECT_LT(Ky3DModel[h].scale.x, 0.61f);
    EXPECT_FALSE(Ky3DModel[h].attr & KY3D_ATTR_DISPOFF);
    frame(32);
    EXPECT_TRUE(Ky3DModel[h].attr & KY3D_ATTR_DISPOFF);
    EXPECT_EQ(charDropProc[0], nullptr);
}

TEST_F(CharExtras, ADropWithoutAFreeSlotHidesTheItemAtOnce) {
    int16_t md = CharModelCreate(0, 1);
    int16_t h = item();
    frame(1);
    KYPROCESS* busy = KyPrcCreate([] {
        for (;;)
            KyPrcYield();
    }, 100, 0x1000, 0);
    for (KYPROCESS*& p : charDropProc)
        p = busy;
    HookSet(md, "a-itemhook-l", h);
    CharHookDrop(0, "a-itemhook-l");
    EXPECT_TRUE(Ky3DModel[h].attr & KY3D_ATTR_DISPOFF);
    for (KYPROCESS*& p : charDropProc)
        p = nullptr;
    KyPrcTerminate(busy);
}

TEST_F(CharExtras, TheSharedLightNeedsACharacterModel) {
    const Vec3 pos{0, 100, 0}, dir{0, -1, 0};
    const uint8_t color[4] = {255, 255, 255, 255};
    EXPECT_EQ(CharLightCreate(&pos, &dir, color), -1);
    CharLightSpotSet(1, 30.0f); // no light: nothing happens
    int16_t a = CharModelCreate(1, 1), b = CharModelCreate(4, 1);
    int16_t slot = CharLightCreate(&pos, &dir, color);
    ASSERT_GE(slot, 0);
    const int16_t light = Ky3DModel[a].localLight[slot];
    EXPECT_EQ(Ky3DModel[b].localLight[0], light);
    EXPECT_TRUE(Ky3DModel[b].attr & KY3D_ATTR_LOCAL_LIGHT);
    KY3DLIGHT& l = Ky3DLight[KY3D_GLIGHT_MAX + light];
    CharLightPointSet(2, 500.0f, 0.5f);
    EXPECT_EQ(l.kind, KY3D_LIGHT_POINT);
    EXPECT_EQ(l.func, 2);
    EXPECT_FLOAT_EQ(l.param0, 500.0f);
    CharLightStaticSet(1);
    EXPECT_EQ(Ky3DLightState(&l) & 0x8000, 0x8000);
    CharLightStaticSet(0);
    EXPECT_EQ(Ky3DLightState(&l) & 0x8000, 0);
    CharLightPosDirSetF(1, 2, 3, 0, 0, 2);
    EXPECT_FLOAT_EQ(l.pos.y, 2.0f);
    EXPECT_NEAR(l.dir.z, 1.0f, 1e-3);
    CharLightColorSet(1, 2, 3, 4);
    EXPECT_EQ(l.color[3], 4);
}

TEST_F(CharExtras, AFollowerStepsWhereItsSlotSays) {
    int16_t md = CharModelCreate(6, 1);
    int16_t m = CharMotionCreate(6, 1);
    Ky3DMotionSet(md, m);
    CharMotionFlagSet2(6, 1, 0); // the character's own events stay quiet
    ASSERT_NE(CharModelDustCreate(md, m, 0, 16), nullptr);
    std::map<int32_t, std::vector<int>> at;
    played();
    for (int f = 0; f < 40; ++f) {
        frame();
        for (int32_t se : played())
            at[se].push_back(f);
    }
    EXPECT_EQ(at[177], (std::vector<int>{15}));
    EXPECT_EQ(at.size(), 1u);
}

TEST_F(CharExtras, AFollowerRefusesSlotsWithoutADustWord) {
    int16_t md = CharModelCreate(6, 1);
    const uint16_t procs = KyPrcCount();
    for (int16_t slot : {int16_t(-2), int16_t(0), int16_t(13), int16_t(21), int16_t(300)})
        EXPECT_EQ(CharModelDustCreate(md, 0, 0, slot), nullptr) << slot;
    EXPECT_EQ(KyPrcCount(), procs);
    EXPECT_NE(CharModelDustCreateDefault(md, 0, 0), nullptr);
}

} // namespace
