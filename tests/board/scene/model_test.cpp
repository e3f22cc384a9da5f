// The board model table on the real 3D manager: linked instances and their hidden master,
// the phase directories, a full table, the update pass with its view cull and fade, the
// motion slots, the per-object cull, and handles that name no record.
#include "characters/character.h"
#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/scene/camera.h"
#include "src/board/scene/model.h"
#include "src/game/gamework.h"
#include "src/game/objman.h"
#include "src/game/scene3d/display_list.h"
#include "src/game/scene3d/motion.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/scene3d/vxm_data.h"
#include "tests/board/board_scene_fixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {
using BoardModel = BoardScene;

int engine_models_in_use() {
    int n = 0;
    for (int i = 0; i < KY3D_MODEL_MAX; ++i)
        n += Ky3DModel[i].vxm != nullptr;
    return n;
}

VXMObject* object_named(int16_t engine, const char* name) {
    VXMData* d = Ky3DModel[engine].vxm;
    for (int i = 0; i < d->objectNum; ++i)
        if (d->object[i].name && std::string(d->object[i].name) == name)
            return &d->object[i];
    return nullptr;
}

TEST_F(BoardModel, LinkedCreatesShareOneHiddenMasterThatTheLastInstanceKills) {
    EXPECT_EQ(tqModelCreate(TB_TWO_MESHES, nullptr, 1), 2);
    EXPECT_EQ(tqModelCreate(TB_TWO_MESHES, nullptr, 1), 3);
    tqModelWork* master = tqModelWorkGet(1);
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(master->dataNum, TB_TWO_MESHES);
    EXPECT_EQ(master->linkNum, 2);
    EXPECT_EQ(master->flags & TQ_MODEL_DISP, 0);
    EXPECT_EQ(tqModelWorkGet(2)->master, master);
    EXPECT_EQ(tqModelWorkGet(2)->dataNum, 0u);
    EXPECT_EQ(tqModelDispGet(2), 1);
    EXPECT_GE(Ky3DModel[tqModelIdGet(3)].dupSource, 0);

    tqModelKill(2);
    EXPECT_NE(tqModelWorkGet(1), nullptr);
    EXPECT_EQ(master->linkNum, 1);
    tqModelKill(3);
    EXPECT_EQ(tqModelWorkGet(1), nullptr);
    EXPECT_EQ(engine_models_in_use(), 0);

    // Killing the master instead takes both instances with it.
    EXPECT_EQ(tqModelCreate(TB_TWO_MESHES, nullptr, 1), 2);
    EXPECT_EQ(tqModelCreate(TB_TWO_MESHES, nullptr, 1), 3);
    tqModelKill(1);
    for (int16_t h : {1, 2, 3})
        EXPECT_EQ(tqModelWorkGet(h), nullptr) << h;
    EXPECT_EQ(engine_models_in_use(), 0);

    // A record loaded without the link flag is no master: a linked create loads one.
    EXPECT_EQ(tqModelCreate(TB_TWO_MESHES, nullptr, 0), 1);
    EXPECT_EQ(tqModelCreate(TB_TWO_MESHES, nullptr, 1), 3);
    EXPECT_EQ(tqModelWorkGet(3)->master, tqModelWorkGet(2));
}

TEST_F(BoardModel, PhaseDirectoriesRedirectEachOtherByTheBoardPhase) {
    EXPECT_EQ(tqModelDataNumPhase(0xD70003), 0xD70003u); // no directories yet
    tqModelPhaseDirSet(0xD70000, 0xD80000);
    struct Case {
        bool night;
        uint32_t in, out;
    };
    const Case cases[] = {
        {true, 0xD70003, 0xD80003},  {true, 0xD80003, 0xD80003}, {false, 0xD80003, 0xD70003},
        {false, 0xD70003, 0xD70003}, {true, 0x60003, 0x60003},   {false, 0x60003, 0x60003},
    };
    for (const Case& c : cases) {
        GwSystem.phase = c.night ? TQ_PHASE_NIGHT : 0;
        EXPECT_EQ(tqModelDataNumPhase(c.in), c.out) << std::hex << c.in << " night " << c.night;
    }
}

TEST_F(BoardModel, TheFiveHundredTwelfthCreateAnswersNoneAndChangesNothing) {
    for (int i = 1; i < TQ_MODEL_MAX - 1; ++i)
        ASSERT_EQ(tqModelCreate(TB_TWO_MESHES, nullptr, 1), i + 1);
    const int engines = engine_models_in_use();
    EXPECT_EQ(static_cast<uint16_t>(tqModelCreate(TB_TWO_MESHES, nullptr, 1)), 0xFFFF);
    EXPECT_EQ(static_cast<uint16_t>(tqModelCreate(TB_TWO_MESHES, nullptr, 0)), 0xFFFF);
    EXPECT_EQ(tqModelCharCreate(0, TB_TWO_MESHES, nullptr, 0), -1);
    EXPECT_EQ(engine_models_in_use(), engines);
    EXPECT_EQ(tqModelWorkGet(1)->linkNum, TQ_MODEL_MAX - 2);
    // What a caller passes on from a full table is ignored.
    tqModelPosSet(-1, 1, 2, 3);
    tqModelKill(-1);
    EXPECT_EQ(tqModelIdGet(-1), -1);
    tqModelKillAll();
    EXPECT_EQ(engine_models_in_use(), 0);
    tqModelInit();
}

TEST_F(BoardModel, HandlesOfNoRecordAreIgnoredAndGettersAnswerNothing) {
    int16_t h = tqModelCreate(TB_TWO_MESHES, nullptr, 0);
    for (int16_t bad : {int16_t(0), int16_t(-1), int16_t(512), int16_t(0x7FFF), int16_t(5)}) {
        tqModelPosSet(bad, 1, 2, 3);
        tqModelRotSet(bad, 1, 2, 3);
        tqModelMotionSet(bad, 0, 0);
        tqModelMotionKill(bad, 0);
        tqModelHookSet(h, "left", bad);
        tqModelSePlay(bad, 3);
        Vec3 v = {9, 9, 9};
        tqModelPosGet(bad, &v);
        tb_expect_vec(v, 0, 0, 0, 0);
        EXPECT_EQ(tqModelWorkGet(bad), nullptr);
        EXPECT_EQ(tqModelIdGet(bad), -1);
        EXPECT_EQ(tqModelMotionNoGet(bad), -1);
        EXPECT_EQ(tqModelMotionAdd(bad, TB_MOTION, 0, 0), -1);
        EXPECT_EQ(tqModelDispGet(bad), 0);
        EXPECT_EQ(tqModelMotionTimeGet(bad), 0.0f);
        tqModelKill(bad);
    }
    EXPECT_NE(tqModelWorkGet(h), nullptr);
    tqModelKill(h);
    tqModelKill(h); // already free
    EXPECT_EQ(tqModelWorkGet(h), nullptr);
}

TEST_F(BoardModel, CreateLoadsTheListedMotionsAndStopsAtOneThatCannotBeRead) {
    const uint32_t good[] = {TB_MOTION, TB_MOTION, 0xFFFFFFFFu};
    int16_t h = tqModelCreate(TB_TWO_MESHES, good, 0);
    tqModelWork* r = tqModelWorkGet(h);
    EXPECT_EQ(r->motionNum, 3);
    EXPECT_EQ(r->motion[0], Ky3DModel[r->model].ownMotId);
    EXPECT_GE(r->motion[1], 0);
    EXPECT_GE(r->motion[2], 0);
    EXPECT_EQ(r->motion[3], -1);
    EXPECT_EQ(r->motionDataNum[2], TB_MOTION);

    const uint32_t bad[] = {TB_MOTION, TB_MISSING, TB_MOTION, 0xFFFFFFFFu};
    int16_t b = tqModelCreate(TB_TWO_MESHES, bad, 0);
    tqModelWork* s = tqModelWorkGet(b);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->motionNum, 0);
    EXPECT_GE(s->motion[1], 0);
    EXPECT_EQ(s->motion[2], -1);
    EXPECT_EQ(s->motion[3], -1);
    tqModelKill(b);
    tqModelKill(h);
    EXPECT_EQ(engine_models_in_use(), 0);
}

TEST_F(BoardModel, ALinkedInstancePlaysItsMastersOwnMotionInSlotZero) {
    const int16_t a = tqModelCreate(TB_TWO_MESHES, nullptr, 1);
    const int16_t b = tqModelCreate(TB_TWO_MESHES, nullptr, 1);
    tqModelWork* master = tqModelWorkGet(1);
    ASSERT_NE(master, nullptr);
    ASSERT_GE(master->motion[0], 0);
    for (int16_t h : {a, b}) {
        EXPECT_EQ(tqModelWorkGet(h)->motion[0], master->motion[0]) << h;
        tqModelMotionSet(h, 0, 0);
        EXPECT_EQ(tqModelMotionMaxGet(h), 30.0f) << h;
    }
    // The motion stays the master's: the instances go without taking it along.
    tqModelKill(a);
    EXPECT_EQ(tqModelMotionMaxGet(b), 30.0f);
    tqModelKill(b);
    EXPECT_EQ(engine_models_in_use(), 0);
}

TEST_F(BoardModel, AModelFileThatCannotBeReadLeavesAUsableRecord) {
    for (uint32_t num : {TB_MISSING, TB_BROKEN}) {
        int16_t h = tqModelCreate(num, nullptr, 0);
        ASSERT_GT(h, 0); // whatever the engine answered
        tqModelPosSet(h, 1, 2, 3);
        tqModelMotionSet(h, 0, 0x40000001);
        EXPECT_EQ(tqModelMotionAdd(h, TB_MOTION, 0, 0), 1);
        tb_scene_frame();
        Vec3 p;
        tqModelPosGet(h, &p);
        tb_expect_vec(p, 1, 2, 3, 0);
        tqModelKill(h);
        EXPECT_EQ(tqModelWorkGet(h), nullptr);
    }
}

TEST_F(BoardModel, MotionAddTakesTheLowestFreeSlotAndAnswersNoneWhenAllAreTaken) {
    int16_t h = tqModelCreate(TB_TWO_MESHES, nullptr, 0);
    for (int16_t slot = 1; slot < TQ_MODEL_MOTION_MAX; ++slot)
        ASSERT_EQ(tqModelMotionAdd(h, TB_MOTION, 0, 0), slot);
    tqModelWork* r = tqModelWorkGet(h);
    EXPECT_EQ(r->motionNum, 32);
    EXPECT_EQ(tqModelMotionAdd(h, TB_MOTION, 0, 0), -1);
    EXPECT_EQ(r->motionNum, 32);
    tqModelMotionKill(h, 7);
    EXPECT_EQ(r->motion[7], -1);
    EXPECT_EQ(tqModelMotionAdd(h, TB_MOTION, 0, 0), 7);
    // Load writes only slots 0..31.
    tqModelMotionLoad(h, TB_MOTION, 32, 0);
    tqModelMotionLoad(h, TB_MOTION, -1, 0);
    EXPECT_EQ(r->motionNum, 32);
}

TEST_F(BoardModel, MotionsStartKillAndKeepTheirRange) {
    int16_t h = tqModelCreate(TB_TWO_MESHES, nullptr, 0);
    int16_t slot = tqModelMotionAdd(h, TB_MOTION, 0, 0);
    ASSERT_EQ(slot, 1);
    tqModelWork* r = tqModelWorkGet(h);
    int16_t e = r->model;

    tqModelMotionSet(h, 1, 0x40000004);
    EXPECT_EQ(tqModelMotionNoGet(h), 1);
    EXPECT_EQ(tqModelMotionIdGet(h), r->motion[1]);
    EXPECT_EQ(tqModelMotionMaxGet(h), 20.0f);
    EXPECT_EQ(tqModelMotionTimeGet(h), 20.0f); // played from the end
    EXPECT_EQ(r->motEnd, 20.0f);
    EXPECT_EQ(Ky3DModel[e].motAttr & 0x3, 0u);

    tqModelMotionRangeSet(h, 5.0f, 0x8000);
    EXPECT_EQ(r->motStart, 5.0f);
    EXPECT_EQ(r->motEnd, 20.0f);
    tqModelMotionRangeSet(h, -1.0f, 12);
    EXPECT_EQ(r->motStart, 5.0f);
    EXPECT_EQ(r->motEnd, 12.0f);
    EXPECT_EQ(Ky3DModel[e].motStart, 5.0f);
    EXPECT_EQ(Ky3DModel[e].motEnd, 12.0f);

    tqModelMotionSpeedSet(h, 2.0f);
    EXPECT_EQ(tqModelMotionSpeedGet(h), 2.0f);
    EXPECT_EQ(Ky3DModel[e].shiftSpeed, 2.0f);

    // Killing the current slot starts slot 0 first; slot 0 current stays as it is.
    tqModelMotionKill(h, 1);
    EXPECT_EQ(tqModelMotionNoGet(h), 0);
    EXPECT_EQ(r->motion[1], -1);
    EXPECT_EQ(r->motionNum, 1);
    EXPECT_EQ(Ky3DModel[e].motSpeed, 1.0f);
    tqModelMotionSpeedSet(h, 3.0f);
    tqModelMotionKill(h, 0);
    EXPECT_EQ(Ky3DModel[e].motSpeed, 3.0f);
    EXPECT_EQ(r->motion[0], -1);
}

TEST_F(BoardModel, TheUpdatePassShowsHidesAndPlacesAndCullsOutOfViewRecords) {
    int16_t h = tqModelCreate(TB_TWO_MESHES, nullptr, 0);
    int16_t e = tqModelIdGet(h);
    tqModelCullRadiusSet(h, -5.0f);
    EXPECT_EQ(tqModelWorkGet(h)->cullRadius, -1.0f);

    tqModelDispSet(h, 0);
    EXPECT_EQ(Ky3DModel[e].attr & KY3D_ATTR_DISPOFF, 0u); // not before the next update
    tb_scene_frame();
    EXPECT_NE(Ky3DModel[e].attr & KY3D_ATTR_DISPOFF, 0u);
    tqModelDispSet(h, 1);
    tqModelOffsetSet(h, 0, 10, 0);
    tqModelPosSet(h, 5, 0, 0);
    tb_expect_vec(Ky3DModel[e].pos, 5, 10, 0, 0);
    tb_scene_frame();
    EXPECT_EQ(Ky3DModel[e].attr & KY3D_ATTR_DISPOFF, 0u);

    // Behind the camera (which looks from +z toward the origin) the record is skipped.
    tqModelCullRadiusSet(h, 50.0f);
    tqModelWorkGet(h)->pos = {0, 0, 8000};
    tqModelWorkGet(h)->rot = {0, 45, 0};
    tb_scene_frame();
    tb_expect_vec(Ky3DModel[e].pos, 5, 10, 0, 0);
    EXPECT_EQ(Ky3DModel[e].rot.y, 0.0f);
    tqModelWorkGet(h)->pos = {0, 0, 0};
    tb_scene_frame();
    tb_expect_vec(Ky3DModel[e].pos, 0, 10, 0, 0);
    EXPECT_EQ(Ky3DModel[e].rot.y, 45.0f);
}

TEST_F(BoardModel, DistanceFadeEasesTheOpacityCloseToTheCamera) {
    int16_t h = tqModelCreate(TB_TWO_MESHES, nullptr, 0);
    int16_t e = tqModelIdGet(h);
    const auto opacity = [e] { return 1.0f - Ky3DModel[e].vxm->material[0].transparency; };
    tqModelAlphaSet(h, 204);
    tqModelFadeSet(h, 1);
    tb_scene_frame(); // the camera's first frame: the eye 2400 from the origin
    EXPECT_NEAR(opacity(), 0.8f, 1e-5f);
    Vec3 eye;
    tqCameraPosGet(&eye);
    // 500 in front of the eye along its line of sight.
    const float k = 1.0f - 500.0f / 2400.0f;
    tqModelPosSet(h, eye.x * k, eye.y * k, eye.z * k);
    tb_scene_frame();
    Vec3 p, screen;
    tqModelPosGet(h, &p);
    tqScreenPosGet(&p, &screen);
    EXPECT_NEAR(screen.z, 500.0f, 1.0f);
    const double f = 1.0 - std::cos(screen.z / 1000.0 * 90.0 * 3.14159265358979323846 / 180.0);
    EXPECT_NEAR(opacity(), 0.8 * f, 1e-4);
    // Behind the eye the factor is 1 - cos 0 = 0.
    tqModelPosSet(h, eye.x * 1.5f, eye.y * 1.5f, eye.z * 1.5f);
    tb_scene_frame();
    EXPECT_NEAR(opacity(), 0.0f, 1e-6f);
}

TEST_F(BoardModel, UpdateKeepsRunningWhileThePauseStopsTheOtherObjects) {
    int16_t h = tqModelCreate(TB_TWO_MESHES, nullptr, 0);
    int16_t e = tqModelIdGet(h);
    omObjAllStop(1);
    tqModelDispSet(h, 0);
    tb_scene_frame();
    EXPECT_NE(Ky3DModel[e].attr & KY3D_ATTR_DISPOFF, 0u);
    omObjAllStop(0);
}

TEST_F(BoardModel, LoadedModelsCullEachMeshByItsOwnBox) {
    int16_t h = tqModelCreate(TB_TWO_MESHES, nullptr, 0);
    int16_t e = tqModelIdGet(h);
    for (const char* name : {"left", "right"}) {
        VXMObject* o = object_named(e, name);
        ASSERT_NE(o, nullptr);
        const VXMConstData* cd = Ky3DConstData(o);
        ASSERT_NE(cd, nullptr) << name;
        EXPECT_EQ(cd->nodeCallback, tqModelObjCullFunc);
        EXPECT_EQ(o->node.mesh.bboxMin[0], -50.0f);
        EXPECT_EQ(o->node.mesh.bboxMax[1], 50.0f);
        EXPECT_EQ(o->node.mesh.bboxMax[2], 0.0f);
    }
    EXPECT_EQ(Ky3DModel[e].attr & KY3D_ATTR_CULL, 0u);
    int16_t g = tqModelCreate(TB_NO_GEOMETRY, nullptr, 0);
    ASSERT_GE(tqModelIdGet(g), 0);
    EXPECT_NE(Ky3DModel[tqModelIdGet(g)].attr & KY3D_ATTR_CULL, 0u);

    // The callback places the object and marks it culled when its box is out of view.
    VXMObject* left = object_named(e, "left");
    Ky3DCamera[0].fov = 30.0f;
    Ky3DCamera[0].near = 100.0f;
    Ky3DCamera[0].aspect = 1.2f;
    Ky3DCameraNo = 0;
    VXMTransform t = {{0, 0, -1000}, {0, 90, 0}, {2, 2, 2}};
    Mtx34 parent, out;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            parent[i][j] = i == j ? 1.0f : 0.0f;
    parent[0][3] = 10.0f;
    left->flags |= 0x400;
    tqModelObjCullFunc(left, &t, parent, out);
    EXPECT_EQ(left->flags & 0x400, 0u);
    EXPECT_NEAR(out[0][3], 10.0f, 1e-4f);
    EXPECT_NEAR(out[2][3], -1000.0f, 1e-4f);
    EXPECT_NEAR(out[0][2], 2.0f * tqSinD(90.0f), 1e-4f); // Ry x S
    struct Case {
        Vec3 pos;
        bool culled;
    };
    const Case cases[] = {
        {{0, 0, -1000}, false},    {{0, 0, 1000}, true},      {{5000, 0, -1000}, true},
        {{-5000, 0, -1000}, true}, {{0, 3000, -1000}, true},  {{0, 0, -50}, true},
        {{340, 0, -1000}, false},  {{0, -3000, -1000}, true},
    };
    for (const Case& c : cases) {
        VXMTransform u = {c.pos, {0, 0, 0}, {1, 1, 1}};
        Mtx34 id;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 4; ++j)
                id[i][j] = i == j ? 1.0f : 0.0f;
        tqModelObjCullFunc(left, &u, id, out);
        EXPECT_EQ((left->flags & 0x400) != 0, c.culled) << c.pos.x << " " << c.pos.y << " "
                                                        << c.pos.z;
    }
    left->flags &= ~0x400u;
}
TEST_F(BoardModel, CharacterModelsComeFromTheCharacterManagerOnLayerThree) {
    const uint32_t motions[] = {CharMotionDataNumGet(0, 1), 0xFFFFFFFFu};
    int16_t h = tqModelCharCreate(0, 0x123456, motions, 1);
    tqModelWork* r = tqModelWorkGet(h);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->character, 0);
    EXPECT_EQ(r->layer, 3);
    EXPECT_EQ(r->master, nullptr); // the link flag makes no instance of a character
    ASSERT_GE(r->model, 0);
    EXPECT_EQ(r->model, charWork[0].model);
    EXPECT_EQ(Ky3DModel[r->model].layer, 3);
    EXPECT_EQ(r->motionNum, 2);
    EXPECT_GE(r->motion[1], 0);
    // Its data number is kept, yet a plain linked create never takes it for a master.
    EXPECT_EQ(r->dataNum, 0x123456u);
    int16_t plain = tqModelCreate(0x123456, nullptr, 1);
    EXPECT_NE(tqModelWorkGet(plain)->master, r);
    tqModelKill(plain);

    tqModelMotionSet(h, 1, 0x40000001);
    EXPECT_EQ(tqModelMotionNoGet(h), 1);
    EXPECT_GT(tqModelMotionMaxGet(h), 0.0f);
    tqModelKill(h);
    EXPECT_EQ(tqModelWorkGet(h), nullptr);
    EXPECT_EQ(charWork[0].model, -1);
}
TEST_F(BoardModel, BlendsOverlaysHooksAndTableWideSetters) {
    int16_t h = tqModelCreate(TB_TWO_MESHES, nullptr, 0);
    int16_t slot = tqModelMotionAdd(h, TB_MOTION, 0, 0);
    tqModelWork* r = tqModelWorkGet(h);
    const int16_t e = r->model;

    tqModelMotionShift(h, slot, 0.0f, 8.0f, 0x40000001);
    EXPECT_EQ(tqModelMotionNoGet(h), slot);
    EXPECT_EQ(tqModelMotionShiftIdGet(h), r->motion[slot]);
    EXPECT_EQ(r->motEnd, 30.0f); // the length of the motion playing before the blend

    tqModelSubMotionSet(h, slot, 0);
    EXPECT_EQ(Ky3DModel[e].overlayMotId, r->motion[slot]);
    EXPECT_EQ(tqModelSubMotionSpeedGet(h), 1.0f);
    EXPECT_EQ(tqModelSubMotionMaxGet(h), 20.0f);
    EXPECT_EQ(tqModelSubMotionEndCheck(h), 0);
    tqModelSubMotionTimeSet(h, 20.0f);
    EXPECT_EQ(tqModelSubMotionTimeGet(h), 20.0f);
    EXPECT_EQ(tqModelSubMotionEndCheck(h), 1);
    tqModelSubMotionSpeedSet(h, 0.5f);
    EXPECT_EQ(Ky3DModel[e].overlaySpeed, 0.5f);

    int16_t child = tqModelCreate(TB_TWO_MESHES, nullptr, 0);
    tqModelPosSet(child, 10, 20, 30);
    tqModelOffsetSet(child, 1, 2, 3);
    tqModelHookSet(h, "left", child);
    Vec3 p;
    tqModelPosGet(child, &p);
    tb_expect_vec(p, 0, 0, 0, 0);
    tb_expect_vec(Ky3DModel[tqModelIdGet(child)].pos, 1, 2, 3, 0);

    tqModelLayerSetAll(5);
    EXPECT_EQ(Ky3DModel[e].layer, 5);
    EXPECT_EQ(tqModelLayerGet(h), 0); // the records keep theirs
    tqModelFactorSetAll(0.5f, 0.25f, 1.0f);
    EXPECT_EQ(Ky3DModel[tqModelIdGet(child)].factor[1], 0.25f);
    tqModelCameraSet(h, 6);
    EXPECT_EQ(Ky3DModel[e].camBit, 6);
    tqModelMotionAttr1Set(h, 1);
    EXPECT_NE(Ky3DModel[e].motAttr & 1, 0u);
    tqModelMotionAttr1Set(h, 0);
    EXPECT_EQ(Ky3DModel[e].motAttr & 1, 0u);
    EXPECT_EQ(tqModelStub(), 0);
}
} // namespace
