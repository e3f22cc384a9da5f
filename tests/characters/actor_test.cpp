#include "characters/actor_internal.h"
#include "characters/character.h"

#include "runtime/disc/dvd_files.h"
#include "runtime/memory/game_heaps.h"
#include "runtime/memory/process.h"
#include "src/game/aram.h"
#include "src/game/data.h"
#include "src/game/gamework.h"
#include "src/game/objman.h"
#include "src/game/pad.h"
#include "src/game/scene3d/camera.h"
#include "src/game/scene3d/model.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/window.h"
#include "tests/characters/col_fixture.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {
constexpr uint16_t kA = 0x100, kB = 0x200;

// Heaps and the 3D engine, then the pack's disc with the window data the system objects
// start.
void Boot() {
    static bool done = false;
    if (done)
        return;
    col_heaps();
    const std::string root = JBX_CONTENT_PACK_DIR;
    dvd_files_reset();
    ASSERT_EQ(dvd_files_set_root((root + "/files").c_str(), (root + "/sys/fst.bin").c_str()), 0);
    testing::internal::CaptureStdout();
    KyDataInit();
    KyAramInit();
    KyWinInit();
    testing::internal::GetCapturedStdout();
    done = true;
}

class Actors : public testing::Test {
  protected:
    void SetUp() override {
        Boot();
        memset(&KyPadState, 0, sizeof KyPadState);
        for (int i = 0; i < 4; ++i)
            GwPlayerConf[i] = {static_cast<int16_t>(i), static_cast<int16_t>(i), 0, 0, 0};
        ActorReset();
        map_ = std::make_unique<ColTestModel>(std::vector<ColTestMesh>{col_floor(0, 2000)});
        testing::internal::CaptureStdout();
        man_ = ActorManInit();
        testing::internal::GetCapturedStdout();
        ASSERT_NE(man_, nullptr);
        Ky3DCameraPosSet(1, 0, 0, -100, 0, 1, 0, 0, 0, 0);
    }
    void TearDown() override {
        // What the overlay kill does: actors, then the characters' models and motions.
        ActorFree();
        testing::internal::CaptureStdout();
        CharModelKill(-1);
        testing::internal::GetCapturedStdout();
        if (man_)
            KyPrcTerminate(man_);
        KyWinAllKill();
        KyPrcRunAll(1);
        map_.reset();
        KyMemDirectFreeNum(HEAP_HEAP, OM_OVL_TAG);
        KyMemDirectFreeNum(HEAP_MODEL, OM_OVL_TAG);
    }
    void Map(int32_t objects = 16) { ActorColMapInit(&map_->id, 1, objects); }
    // An actor of height 120 and radius 40 standing at x on the floor, settled.
    ActorWork* Actor(int16_t player, float x, uint32_t abilities = 0x3F) {
        ActorHitBoxParam p{120.0f, 40.0f, 0, 0, nullptr, 0, 0, nullptr};
        ActorWork* a = ActorCreateWithCol(player, &p, 0, 1, abilities, nullptr);
        if (a) {
            Vec3 foot{x, 0.0f, 0.0f};
            ActorPosSet(a, &foot);
        }
        return a;
    }
    // Actor(player, x) after it has settled on the floor for a few frames.
    ActorWork* Settled(int16_t player = 0, float x = 0.0f) {
        ActorWork* a = Actor(player, x);
        Frames(3);
        return a;
    }
    // A pressed on this frame and let go on the next.
    static void JumpPress(ActorWork* a) {
        ActorPadSet(a, 0, 0, kA, kA);
        Frames(1);
        ActorPadSet(a, 0, 0, 0, 0);
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i)
            ActorExec();
    }
    std::unique_ptr<ColTestModel> map_;
    KYPROCESS* man_ = nullptr;
};

// Records the body velocity the stick gave, then walks as usual.
Vec3 g_vel;
// Records the vertical speed a jump frame leaves.
float g_vy;
void RecordJump(ActorWork* a) {
    ActorStateJump(a);
    g_vy = a->body->vy;
}
void RecordWalk(ActorWork* a) {
    g_vel = a->body->vel;
    ActorStateWalk(a);
}

TEST_F(Actors, TakeOffSpeeds) {
    EXPECT_NEAR(ActorJumpSpeed(150.0f, 25000.0f), 2814.6f, 0.05f);
    EXPECT_NEAR(ActorJumpSpeed(150.0f, 4000.0f), 1173.0f, 0.05f);
    EXPECT_EQ(ActorJumpSpeed(0.0f, 25000.0f), 0.0f);
}

TEST_F(Actors, CreateRefusals) {
    EXPECT_EQ(Actor(0, 0), nullptr); // no map collision yet
    Map();
    // A player without a character (as after the title) gets none, with a report.
    GwPlayerConf[1].character = -1;
    std::string out = col_stdout([&] { EXPECT_EQ(Actor(1, 0), nullptr); });
    EXPECT_EQ(col_count(out, "( actor.c : ActorCreate ) | player 1 has no character (-1)\n"), 1)
        << out;
    GwPlayerConf[1].character = 14;
    EXPECT_EQ(Actor(1, 0), nullptr);
    GwPlayerConf[1].character = 1;
    EXPECT_EQ(Actor(4, 0), nullptr);
    EXPECT_EQ(Actor(-1, 0), nullptr);
    for (int16_t p = 0; p < 4; ++p) {
        ActorWork* a = Actor(p, p * 200.0f);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a, &ActorMod.actors[p]);
        EXPECT_EQ(a->body->slot, p);
        EXPECT_EQ(a->body->gravity, 150.0f);
        EXPECT_EQ(a->character, static_cast<uint16_t>(p));
        EXPECT_EQ(a->object->prio, static_cast<uint16_t>(p));
        EXPECT_EQ(ColObjGet(p)->cb1, ActorContact);
        EXPECT_EQ(ColObjGet(p)->mapCb, ActorColMapCB);
        EXPECT_EQ(ColObjGet(p)->user, a->body);
        // The character's model with its 16 motions in the object's slots.
        EXPECT_GE(a->body->model, 0);
        for (int m = 0; m < 16; ++m)
            EXPECT_GE(a->object->motion[m], 0) << m;
        EXPECT_EQ(Ky3DModel[a->body->model].camBit, 1);
    }
    EXPECT_EQ(Actor(0, 0), nullptr); // a fifth
}

TEST_F(Actors, ResetAndFreeWithoutActors) {
    ActorReset();
    ActorExec();
    ActorFree();
    ActorFree();
    ActorReset();
    // They reset and kill the collision manager too.
    Map();
    ASSERT_EQ(ColReadyCheck(), 1);
    ActorReset();
    EXPECT_EQ(ColReadyCheck(), 0);
    testing::internal::CaptureStdout();
    KYPROCESS* again = ActorManInit();
    testing::internal::GetCapturedStdout();
    Map();
    ActorFree();
    KyPrcTerminate(again);
    EXPECT_EQ(ColReadyCheck(), 0);
    EXPECT_EQ(ColObjGet(0), nullptr);
    EXPECT_EQ(ActorMod.actors, nullptr);
}

TEST_F(Actors, StandsOnTheFloorAtItsFoot) {
    Map();
    ActorWork* a = Actor(0, 0);
    ASSERT_NE(a, nullptr);
    Frames(10);
    Vec3 foot;
    ActorFootPosGet(a->body, &foot);
    EXPECT_NEAR(foot.y, 0.0f, 0.01f);
    EXPECT_NEAR(a->body->pos.y, 40.0f, 0.01f); // the sphere's centre: the radius up
    EXPECT_TRUE(ActorOnGround(a->body));
    EXPECT_EQ(a->state, 0);
    EXPECT_EQ(a->motionCode, 0);
    int16_t model = -2;
    EXPECT_EQ(ActorContactModelGet(a->body, &model), 1);
    EXPECT_EQ(model, 0);
}

TEST_F(Actors, FootOffsetByVariant) {
    Map();
    ActorWork* a = Actor(0, 0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(ActorFootOffset(a->body), 40.0f);
    ActorSolverCylinderSet();
    EXPECT_EQ(ActorFootOffset(a->body), 60.0f);
    ActorSolverSphereSet();
    EXPECT_EQ(ActorFootOffset(a->body), 40.0f);
}

TEST_F(Actors, StickThroughTheCamera) {
    Map();
    ActorWork* a = Actor(0, 0);
    ASSERT_NE(a, nullptr);
    Frames(5);
    ActorStateFunc funcs[ACTOR_STATE_NUM] = {RecordWalk};
    ActorStateFuncSet(a, funcs);
    EXPECT_EQ(a->stateTable[1], ActorStateJump); // the others stay
    Vec3 before = a->body->pos;
    ActorPadSet(a, 56, 0, 0, 0);
    Frames(1);
    EXPECT_NEAR(a->body->yaw, -90.0f, 1e-4f);
    EXPECT_NEAR(g_vel.x, 0.0f, 1e-6f);
    EXPECT_NEAR(g_vel.z, 10.0f, 1e-3f);
    EXPECT_EQ(a->motionCode, 2); // run
    EXPECT_NEAR(a->body->pos.x - before.x, -10.0f, 1e-3f);
    // Facing kept: the speed still follows the stick.
    ActorCtrlFlagSet(a, ACTOR_CTRL_KEEP_YAW);
    ActorPadSet(a, 0, 28, 0, 0);
    Frames(1);
    EXPECT_NEAR(a->body->yaw, -90.0f, 1e-4f);
    EXPECT_NEAR(g_vel.z, 5.0f, 1e-3f);
}

TEST_F(Actors, WalkRunIdleThresholds) {
    Map();
    ActorWork* a = Settled();
    ASSERT_NE(a, nullptr);
    struct Case {
        Vec3 vel;
        uint16_t motion;
    } cases[] = {{{3, 0, 4}, 1},       // exactly 25 walks
                 {{3, 0, 4.0001f}, 2}, // above runs
                 {{0, 0, 0.0316f}, 0}, // below 0.001 idles
                 {{0, 0, 0.0317f}, 1},
                 {{0, 0, 0}, 0}};
    for (const Case& c : cases) {
        a->body->vel = c.vel;
        ActorStateWalk(a);
        EXPECT_EQ(a->motionCode, c.motion) << c.vel.z;
    }
}

TEST_F(Actors, StateRequestsAndSets) {
    Map();
    ActorWork* a = Actor(0, 0);
    ASSERT_NE(a, nullptr);
    a->state = 1;
    EXPECT_EQ(ActorStateRequest(a, 3), 0);
    EXPECT_EQ(ActorStateRequest(a, 4), 1);
    EXPECT_EQ(a->state, 4);
    EXPECT_EQ(ActorStateRequest(a, 5), 0); // from 4
    a->state = 0;
    EXPECT_EQ(ActorStateRequest(a, 4), 0);
    EXPECT_EQ(ActorStateRequest(a, 3), 1);
    EXPECT_EQ(ActorStateSet(a, 3), 0); // already
    a->reaction = ACTOR_REACT_ACTIVE;
    EXPECT_EQ(ActorStateSet(a, 0), 0);
    a->reaction = ACTOR_REACT_NONE;
    EXPECT_EQ(ActorStateSet(a, 18), 0); // past the table
    EXPECT_EQ(ActorStateSet(a, -1), 0);
}

TEST_F(Actors, JumpRiseByHoldingA) {
    Map();
    ActorWork* a = Settled();
    ASSERT_NE(a, nullptr);
    const float high = ActorJumpSpeed(150.0f, 25000.0f);
    // Pressed and let go at once: the first rising frame takes the low speed.
    ActorPadSet(a, 0, 0, kA, kA);
    Frames(1);
    EXPECT_EQ(a->state, 1);
    ActorPadSet(a, 0, 0, 0, kA);
    Frames(1); // take-off
    EXPECT_EQ(a->phase, 1);
    ActorPadSet(a, 0, 0, 0, 0);
    ActorStateFunc funcs[ACTOR_STATE_NUM] = {nullptr, RecordJump};
    ActorStateFuncSet(a, funcs);
    Frames(1);
    EXPECT_NEAR(g_vy, ActorJumpSpeed(150.0f, 4000.0f), 0.01f);
    EXPECT_EQ(a->phase, 2);
    Frames(200);
    EXPECT_EQ(a->state, 0);
    // Held: ten rising frames at the full speed less gravity each, then the air phase.
    ActorPadSet(a, 0, 0, kA, kA);
    Frames(1);
    ActorPadSet(a, 0, 0, 0, kA);
    Frames(1);
    for (int t = 1; t <= 9; ++t) {
        Frames(1);
        EXPECT_NEAR(g_vy, high - 150.0f * t, 0.01f) << t;
        EXPECT_EQ(a->phase, 1);
    }
    Frames(1);
    EXPECT_EQ(a->phase, 2);
}

TEST_F(Actors, FastLandingSkipsTheLandingMotion) {
    Map();
    ActorWork* a = Settled();
    ASSERT_NE(a, nullptr);
    JumpPress(a);
    int frames = 0;
    bool landingPhase = false;
    while (a->state == 1 && frames < 300) {
        ActorPadSet(a, 0, 100, 0, 0); // past the slow limit
        Frames(1);
        landingPhase |= a->phase == 3;
        ++frames;
    }
    EXPECT_EQ(a->state, 0);
    EXPECT_FALSE(landingPhase);
    EXPECT_NE(a->motionCode, 4);
}

TEST_F(Actors, SlowLandingHoldsTheLocks) {
    Map();
    ActorWork* a = Settled();
    ASSERT_NE(a, nullptr);
    JumpPress(a);
    int frames = 0;
    while (a->phase != 3 && frames++ < 300)
        Frames(1);
    ASSERT_EQ(a->phase, 3);
    EXPECT_EQ(a->motionCode, 4);
    EXPECT_EQ(a->control & ACTOR_CTRL_LOCKS, ACTOR_CTRL_LOCKS);
    Frames(20);
    EXPECT_EQ(a->state, 0);
    EXPECT_EQ(a->control & ACTOR_CTRL_LOCKS, 0);
}

ColPairInfo Info(uint8_t owner, Vec3 pos, int32_t user1 = 0, int32_t user2 = 0) {
    ColPairInfo i{};
    i.owner = owner;
    i.user1 = user1;
    i.user2 = user2;
    i.pos = pos;
    return i;
}

TEST_F(Actors, BoxesStrikeOthersNeverTheirOwner) {
    Map();
    ActorWork* a = Actor(0, 0);
    ActorWork* b = Actor(1, 100);
    ASSERT_TRUE(a && b);
    // A's kind-2 box against A itself and against B.
    ColPairInfo own = Info(0, {0, 60, 0}), box = Info(5, {50, 60, 0}, 256 + 0, 2);
    EXPECT_EQ(ActorContact(&own, &box), 0);
    EXPECT_EQ(a->reaction, 0);
    ColPairInfo other = Info(1, {100, 60, 0});
    EXPECT_EQ(ActorContact(&other, &box), 0);
    EXPECT_EQ(b->reaction, ACTOR_REACT_KNOCK);
    EXPECT_NEAR(b->reactionYaw, 90.0f, 1e-3f); // from the box towards B: +x
    EXPECT_EQ(b->blinkCount, 90.0f);
    EXPECT_EQ(a->hitFlags & 0x8, 0x8);
    EXPECT_EQ(b->hitFlags & 0x40, 0x40);
    // Already reacting: refused, nobody's flags change.
    a->hitFlags = b->hitFlags = 0;
    EXPECT_EQ(ActorContact(&other, &box), 0);
    EXPECT_EQ(a->hitFlags, 0);
    // A box whose owner is no actor slot, and kinds past 4, do nothing.
    b->reaction = 0;
    ColPairInfo stray = Info(6, {50, 60, 0}, 256 + 9, 2), odd = Info(1, {50, 60, 0}, 0, 5);
    EXPECT_EQ(ActorContact(&other, &stray), 0);
    EXPECT_EQ(ActorContact(&other, &odd), 0);
    EXPECT_EQ(b->reaction, 0);
}

TEST_F(Actors, StompSquashesUnlessFast) {
    Map();
    ActorWork* a = Actor(0, 0);
    ActorWork* b = Actor(1, 300);
    ASSERT_TRUE(a && b);
    b->status |= ACTOR_STAT_AIRBORNE;
    b->body->vy = -500.0f;
    ColPairInfo below = Info(0, {0, 60, 0}), above = Info(1, {0, 180, 0});
    a->body->vy = -1001.0f;
    EXPECT_EQ(ActorContact(&below, &above), 1);
    EXPECT_EQ(a->reaction, 0);
    EXPECT_EQ(a->hitFlags & 0x7, 0x4);
    a->hitFlags = 0;
    a->body->vy = -100.0f;
    EXPECT_EQ(ActorContact(&below, &above), 1);
    EXPECT_EQ(a->reaction, ACTOR_REACT_SQUASH);
    EXPECT_EQ(a->hitFlags & 0x7, 0x1);
    // The one above bounces off with the stomp speed, turned and pushed.
    b->hitFlags = 0;
    above.motion = {0, -10, 8};
    EXPECT_EQ(ActorContact(&above, &below), 1);
    EXPECT_NEAR(b->body->vy, ActorJumpSpeed(150.0f, 15000.0f), 0.01f);
    EXPECT_EQ(b->status & ACTOR_STAT_BOUNCE, ACTOR_STAT_BOUNCE);
    EXPECT_EQ(b->hitFlags & 0x2, 0x2);
    EXPECT_NEAR(PSVECMag(&b->body->push), std::sqrt(164.0f) * 0.5f, 1e-3f);
}

TEST_F(Actors, SideBySideBothGiveWay) {
    Map();
    ActorWork* a = Actor(0, 0);
    ActorWork* b = Actor(1, 80);
    ASSERT_TRUE(a && b);
    ColPairInfo left = Info(0, {0, 60, 0}), right = Info(1, {80, 60, 0});
    left.motion = {10, -2, 0};
    right.motion = {-4, 0, 6};
    EXPECT_EQ(ActorContact(&left, &right), 1);
    EXPECT_NEAR(left.motion.x, 1.8f, 1e-6f);
    EXPECT_EQ(left.motion.y, -2.0f);
    EXPECT_NEAR(left.motion.z, 1.8f, 1e-6f);
}

TEST_F(Actors, GroundActionKnocksTheNeighbour) {
    Map();
    ActorWork* a = Actor(0, 0);
    ActorWork* b = Actor(1, 120);
    ASSERT_TRUE(a && b);
    a->body->yaw = 90.0f; // facing B
    Frames(3);
    ActorPadSet(a, 0, 0, kB, kB);
    Frames(1);
    ActorPadSet(a, 0, 0, 0, 0);
    EXPECT_EQ(a->state, 3);
    bool knocked = false, flagged = false;
    for (int i = 0; i < 25 && !knocked; ++i) {
        Frames(1);
        flagged |= (a->hitFlags & 0x8) != 0;
        knocked |= b->state == 6;
    }
    EXPECT_TRUE(knocked);
    EXPECT_TRUE(flagged);
    EXPECT_EQ(a->reaction, 0); // its own box left it alone
    Frames(60);
    EXPECT_EQ(b->state, 0);
    EXPECT_EQ(b->reaction, ACTOR_REACT_BLINK);
    EXPECT_EQ(ActorMod.hitBox[0], nullptr);
}

TEST_F(Actors, CollisionFlagAccessKeepsTheManagersBits) {
    Map();
    ActorWork* a = Actor(0, 0);
    ASSERT_NE(a, nullptr);
    ColObj* o = ColObjGet(0);
    uint32_t before = o->flags;
    ActorColFlagReset(a->body, 0xFFFFFFFFu);
    EXPECT_EQ(o->flags, before & ~0x0100FFFEu);
    ActorColFlagSet(a->body, 0xFFFFFFFFu);
    EXPECT_EQ(o->flags, (before & ~0x0100FFFEu) | 0x0100FFFEu);
    EXPECT_EQ(ActorColFlagGet(a->body, 0x1), 0x1u);
}

TEST_F(Actors, PadSetKeepsStartAndZ) {
    Map();
    ActorWork* a = Actor(2, 0);
    ASSERT_NE(a, nullptr);
    KyPadState.held[2] = 0x1010 | 0x0100;
    KyPadState.pressed[2] = 0x1000;
    ActorPadSet(a, -20, 30, 0x0200, 0x0210);
    EXPECT_EQ(KyPadState.held[2], 0x1010 | 0x0200);
    EXPECT_EQ(KyPadState.pressed[2], 0x1000 | 0x0200);
    EXPECT_EQ(KyPadState.stickX[2], -20);
    EXPECT_EQ(KyPadState.stickY[2], 30);
}

TEST_F(Actors, StompSquashHalvesAndSpringsBack) {
    Map();
    ActorWork* a = Settled();
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(ActorReactionRequest(a, ACTOR_REACT_SQUASH, 0.0f, -1.0f), 1);
    EXPECT_EQ(a->blinkCount, 90.0f); // a negative count blinks 90 frames
    EXPECT_EQ(ActorReactionRequest(a, ACTOR_REACT_KNOCK, 0.0f, 10.0f), 0); // one at a time
    a->body->vy = 500.0f;
    Frames(1);
    EXPECT_EQ(a->state, 8);
    EXPECT_LE(a->body->vy, 0.0f); // the rise was cut
    EXPECT_EQ(a->reaction, ACTOR_REACT_ACTIVE);
    EXPECT_EQ(ColObjGet(0)->height, 60.0f);
    EXPECT_EQ(a->savedHeight, 120.0f);
    Frames(10);
    EXPECT_EQ(a->state, 0);
    EXPECT_EQ(a->reaction, ACTOR_REACT_BLINK);
    EXPECT_EQ(a->squashCount, 90.0f);
    EXPECT_TRUE(a->status & ACTOR_STAT_SQUASHED);
    Frames(95); // the blinking ends first, then the count runs out
    EXPECT_EQ(a->reaction, 0);
    EXPECT_TRUE(a->status & ACTOR_STAT_SQUASHED);
    Frames(25);
    EXPECT_FALSE(a->status & ACTOR_STAT_SQUASHED);
    EXPECT_EQ(ColObjGet(0)->height, 120.0f);
    EXPECT_EQ(a->squashCount, 0.0f);
}

TEST_F(Actors, CrushLeavesThePairPassAWhile) {
    Map();
    ActorWork* a = Settled();
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(ActorReactionRequest(a, ACTOR_REACT_CRUSH, 0.0f, 90.0f), 1);
    Frames(1);
    EXPECT_EQ(a->state, 9);
    EXPECT_TRUE(ColObjGet(0)->flags & 0x4);
    EXPECT_EQ(a->status & ACTOR_STAT_LOCKS_HELD, ACTOR_STAT_LOCKS_HELD);
    // 5 flattening frames, then 120 flat ones; then it blinks for 100 with the pairs back.
    Frames(5 + 1 + 120);
    EXPECT_TRUE(ColObjGet(0)->flags & 0x4);
    Frames(2);
    EXPECT_FALSE(ColObjGet(0)->flags & 0x4);
    EXPECT_EQ(a->phase, 3);
    Frames(102);
    EXPECT_EQ(a->state, 0);
    EXPECT_EQ(a->reaction, ACTOR_REACT_BLINK);
    EXPECT_EQ(a->status & ACTOR_STAT_LOCKS_HELD, 0);
    EXPECT_EQ(a->control & ACTOR_CTRL_LOCKS, 0);
}

TEST_F(Actors, RumbleObjectEndsOnRequest) {
    Map();
    ActorWork* a = Actor(0, 0);
    ASSERT_NE(a, nullptr);
    auto* m = static_cast<OMOBJMAN*>(man_->user);
    int16_t before = m->objNum;
    ActorRumbleObjCreate(a);
    EXPECT_EQ(m->objNum, before + 1);
    OMOBJECT* rumble = nullptr;
    for (int16_t i = 0; i < m->objMax; ++i)
        if (!(m->objects[i].stat & OM_STAT_FREE) && m->objects[i].prio == 3000)
            rumble = &m->objects[i];
    ASSERT_NE(rumble, nullptr);
    ASSERT_NE(rumble->func, nullptr);
    EXPECT_EQ(rumble->mdlcnt, 0);
    a->hitFlags = 0x8;
    rumble->func(rumble);
    EXPECT_EQ(m->objNum, before + 1);
    ActorRumbleObjEnd(a);
    rumble->func(rumble);
    EXPECT_EQ(a->control & ACTOR_CTRL_RUMBLE_END, 0);
    EXPECT_EQ(m->objNum, before);
}

TEST_F(Actors, CallersMotionListIsReadNotWritten) {
    Map();
    // Longer than the object's 32 motion slots, with the landing motion the service swaps.
    uint32_t list[41];
    for (int i = 0; i < 40; ++i)
        list[i] = i == 4 ? 0x930004 : 0x930000 + i;
    list[40] = 0;
    ActorHitBoxParam p{120.0f, 40.0f, 0, 0, nullptr, 0, 0, nullptr};
    ActorWork* a = ActorCreateWithCol(0, &p, 0, 1, 0x3F, list);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(list[4], 0x930004u);
    EXPECT_EQ(a->object->mtncnt, 32);
}

TEST_F(Actors, PadPortOutsideThePadsIsIdle) {
    Map();
    GwPlayerConf[1].padPort = 7;
    ActorWork* a = Settled(1);
    ASSERT_NE(a, nullptr);
    KYPADSTATE before = KyPadState;
    ActorPadSet(a, 50, 50, kA, kA);
    EXPECT_EQ(memcmp(&before, &KyPadState, sizeof before), 0);
    memset(&KyPadState, 0x7F, sizeof KyPadState); // every real port pushed and pressed
    Frames(2);
    EXPECT_EQ(a->state, 0);
    EXPECT_EQ(a->motionCode, 0);
}

TEST_F(Actors, PoundHangsThenDropsWithItsBox) {
    Map();
    ActorWork* a = Settled();
    ASSERT_NE(a, nullptr);
    JumpPress(a);
    Frames(2); // take-off, then A is up: the low rise, in the air
    ASSERT_EQ(a->state, 1);
    ASSERT_EQ(a->phase, 2);
    ActorPadSet(a, 0, 0, kA, kA);
    Frames(1);
    ActorPadSet(a, 0, 0, 0, 0);
    ASSERT_EQ(a->state, 5);
    Frames(2);
    float y = a->body->pos.y;
    for (int i = 0; i < 19; ++i) { // 20 frames in all
        Frames(1);
        EXPECT_NEAR(a->body->pos.y, y, 1e-3f) << i; // hangs
        EXPECT_EQ(ActorMod.hitBox[0], nullptr);
    }
    Frames(1);
    ASSERT_NE(ActorMod.hitBox[0], nullptr);
    EXPECT_EQ(ActorMod.hitBox[0]->user2, 4);
    EXPECT_EQ(ColObjGet(ActorMod.hitBox[0]->slot)->radius, 80.0f);
    bool landed = false;
    for (int i = 0; i < 60 && !landed; ++i) {
        Frames(1);
        landed = (a->hitFlags & 0x200) != 0;
    }
    ASSERT_TRUE(landed);
    EXPECT_EQ(a->phase, 3);
    EXPECT_EQ(a->motionCode, 8);
    EXPECT_EQ(ActorMod.hitBox[0], nullptr);
    EXPECT_FALSE(ColObjGet(4)->flags & 1); // the box's collision object is free again
    Frames(45);
    EXPECT_EQ(a->state, 0);
    EXPECT_EQ(a->control & ACTOR_CTRL_LOCKS, 0);
}

} // namespace
