// The number displays and the total display on the real object manager and models.
#include "tests/board/dice/dice_scene_fixture.h"

#include "src/board/dice/dice.h"
#include "src/board/dice/dice_internal.h"
#include "src/board/scene/model.h"
#include "src/game/scene.h"
#include "src/game/scene3d/vxm_data.h"

#include <cmath>

namespace {
constexpr float kDeg = 3.14159265f / 180.0f;

// The digit's mesh vertices as drawn: its second object, eight vertices from the foot up.
const float* digit_vertices(int16_t model) {
    int16_t eng = tqModelIdGet(model);
    if (eng < 0 || !Ky3DModel[eng].vxm)
        return nullptr;
    const VXMData* d = Ky3DModel[eng].vxm;
    if (d->objectNum < 2 || d->object[1].node.mesh.vertex->num != 8)
        return nullptr;
    return static_cast<const float*>(d->object[1].node.mesh.vertex->data);
}

class DiceNum : public DiceScene {};

TEST_F(DiceNum, IdleOnTheThirtiethRunAndTheFlightArcs) {
    ds_start();
    const Vec3 from = {0, 0, 0}, to = {0, 300, 0};
    OMOBJECT* o = tqDiceNumCreate(0, &from, &to, 5, 0);
    ASSERT_NE(o, nullptr);
    tqDiceSlots[0].num[0] = o;
    for (int f = 1; f <= 30; ++f) {
        ds_frame();
        if (f == 15) {
            Vec3 p;
            tqModelPosGet(o->model[0], &p);
            EXPECT_NEAR(p.y, 150.0f + 110.0f, 0.01f);
            // Half way the head has turned 225 degrees, the foot 135.
            const float* v = digit_vertices(o->model[0]);
            ASSERT_NE(v, nullptr);
            EXPECT_NEAR(v[0], -20.0f * std::cos(135.0f * kDeg), 0.01f);
            EXPECT_NEAR(v[2], 20.0f * std::sin(135.0f * kDeg), 0.01f);
            EXPECT_NEAR(v[7 * 3 + 0], 20.0f * std::cos(225.0f * kDeg), 0.01f);
            EXPECT_NEAR(v[7 * 3 + 2], -20.0f * std::sin(225.0f * kDeg), 0.01f);
        }
        EXPECT_EQ(tqDiceNumIdle(0), f >= 30 ? 1 : 0) << "run " << f;
    }
    Vec3 p;
    tqModelPosGet(o->model[0], &p);
    EXPECT_NEAR(p.y, 300.0f, 0.01f);
}

TEST_F(DiceNum, TwoDigitsStandEitherSideAndLargeNumbersShow99) {
    ds_start();
    const Vec3 at = {0, 0, 0};
    OMOBJECT* o = tqDiceNumCreate(0, &at, nullptr, 150, 0);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(tq_num_number(o), 99);
    EXPECT_NE(o->model[1], -1);
    for (int f = 0; f < 30; ++f)
        ds_frame();
    Vec3 ones, tens;
    tqModelPosGet(o->model[0], &ones);
    tqModelPosGet(o->model[1], &tens);
    EXPECT_NEAR(ones.x - tens.x, 2 * 60.000004f, 0.01f);
}

TEST_F(DiceNum, TotalOfThreeDisplays) {
    ds_start();
    const Vec3 at = {0, 0, 0};
    EXPECT_EQ(tqDiceSumCreate(0, &at), nullptr);
    OMOBJECT* nums[3];
    for (int i = 0; i < 3; ++i) {
        nums[i] = tqDiceNumCreate(0, &at, nullptr, 3 + i, 0);
        tqDiceSlots[0].num[i] = nums[i];
    }
    OMOBJECT* sum = tqDiceSumCreate(0, &at);
    ASSERT_NE(sum, nullptr);
    for (OMOBJECT* o : tqDiceSlots[0].num)
        EXPECT_EQ(o, nullptr);
    for (OMOBJECT* o : nums)
        EXPECT_TRUE(tq_num_flags(o) & TQ_NUM_KILL);
    ds_frame();
    std::vector<uint32_t> shown;
    for (auto& [h, on] : g_dice.coinShown)
        if (on)
            shown.push_back(g_dice.coinPicture[h] + (h - 0x4000 >= 10 ? 10 : 0));
    EXPECT_EQ(shown, (std::vector<uint32_t>{1, 12}));
    tqDiceSumKill(sum);
    ds_frame();
}

// A digit whose model holds no mesh is shown without its height table and still flies.
TEST_F(DiceNum, ADigitWithoutAMeshGetsNoHeightTable) {
    ds_start();
    g_dice.meshlessZero = true;
    const Vec3 from = {0, 0, 0}, to = {0, 300, 0};
    OMOBJECT* o = tqDiceNumCreate(0, &from, &to, 10, 0);
    g_dice.meshlessZero = false;
    ASSERT_NE(o, nullptr);
    tqDiceSlots[0].num[0] = o;
    void* const* tables = static_cast<void* const*>(o->data);
    EXPECT_EQ(tables[0], nullptr); // the units, 0: the digit without a mesh
    EXPECT_NE(tables[1], nullptr); // the tens, 1
    const int16_t eng = tqModelIdGet(o->model[0]);
    ASSERT_GE(eng, 0);
    ASSERT_NE(Ky3DModel[eng].vxm, nullptr);
    for (int32_t i = 0; i < Ky3DModel[eng].vxm->objectNum; ++i)
        EXPECT_NE(Ky3DModel[eng].vxm->object[i].type, VXM_OBJ_MESH);
    for (int f = 1; f <= 30; ++f)
        ds_frame();
    EXPECT_EQ(tqDiceNumIdle(0), 1);
    Vec3 p;
    tqModelPosGet(o->model[0], &p);
    EXPECT_NEAR(p.y, 300.0f, 0.01f);
}

TEST_F(DiceNum, EffKillAndSpinOutLeaveNoEntry) {
    ds_start();
    const Vec3 at = {0, 0, 0};
    tqDiceSlots[0].num[0] = tqDiceNumCreate(0, &at, nullptr, 4, 0);
    tqDiceSlots[1].num[0] = tqDiceNumCreate(1, &at, nullptr, 4, 0);
    tqDiceEffKill(0);
    EXPECT_EQ(tqDiceSlots[0].num[0], nullptr);
    tqDiceNumSpinOut(1);
    for (int f = 0; f < 31; ++f)
        ds_frame();
    EXPECT_NE(tqDiceSlots[1].num[0], nullptr);
    ds_frame();
    EXPECT_EQ(tqDiceSlots[1].num[0], nullptr);
}
} // namespace
