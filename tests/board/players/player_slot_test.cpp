// Standing slots: who stands where on a shared space, the players making room for one
// who arrives, the slot walk, and the models kept in their space's frame.
#include "src/board/board_math.h"
#include "src/game/objman.h"
#include "tests/board/players/player_fixture.h"

#include <gtest/gtest.h>

namespace {
class BoardPlayerSlot : public BoardPlayerScene {
  protected:
    // Players on spaces with queue slots, all tracking and placed at once.
    void stand(const int spaces[4], const int queues[4]) {
        for (int i = 0; i < 4; ++i) {
            GwPlayer[i].space = GwPlayer[i].stepDest = static_cast<int16_t>(spaces[i]);
            GwPlayer[i].queueSlot = static_cast<uint16_t>(queues[i]);
        }
        tqPlayerDispAll(1);
        const int16_t none[4] = {-1, -1, -1, -1};
        tqPlayerSlotUpdate(none, 1);
    }
    static Vec3 side(int space, int n) {
        Vec3 p;
        tqMasuSlotPosGet(space, n, &p);
        return p;
    }
    static void expect_at(int player, const Vec3& p) {
        SCOPED_TRACE(player);
        tb_expect_vec(pos(player), p.x, p.y, p.z, 0.01f);
    }
};

TEST_F(BoardPlayerSlot, QueueFirstPutsOnePlayerFirstAndTheOthersInIndexOrder) {
    start(tb_line(2, 400));
    tqPlayerQueueFirst(2);
    const int want[4] = {1, 2, 0, 3};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(GwPlayer[i].queueSlot, want[i]) << i;
}

TEST_F(BoardPlayerSlot, PlayersSharingASpaceStandByTheirQueueSlots) {
    start(tb_line(2, 400));
    const int spaces[4] = {1, 1, 1, 2}, queues[4] = {2, 0, 1, 3};
    for (int i = 0; i < 4; ++i) {
        GwPlayer[i].space = static_cast<int16_t>(spaces[i]);
        GwPlayer[i].queueSlot = static_cast<uint16_t>(queues[i]);
    }
    tqPlayerPosInitAll();
    expect_at(1, space_pos(1));
    expect_at(2, side(1, 0));
    expect_at(0, side(1, 1));
    expect_at(3, space_pos(2));
    const int slots[4] = {2, 0, 1, 0};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(tqPlayerSlotNoGet(i), slots[i]) << i;

    // Looking at the space around player 0 puts it at the centre, the others after it.
    tqPlayerSpaceLook(0, 1, 1);
    expect_at(0, space_pos(1));
    expect_at(1, side(1, 0));
    expect_at(2, side(1, 1));
}

TEST_F(BoardPlayerSlot, ASlotWalkTakes13FramesOfMovementAnd9OfTurningBack) {
    start(tb_line(2, 400));
    const int spaces[4] = {1, 2, 2, 2}, queues[4] = {0, 1, 2, 3};
    stand(spaces, queues);
    const Vec3 target = side(1, 2);
    tqPlayerSlotMove(0, 1, 3);
    EXPECT_EQ(GwPlayer[0].moving, 1);
    const float yaw = tqPlayerRotYGet(0);
    EXPECT_NE(yaw, 0.0f); // facing the side position
    frames(12);
    EXPECT_EQ(tqPlayerObjStateGet(0), 1);
    const Vec3 at = pos(0);
    EXPECT_GT(tqDistXZ(&at, &target), 1.0f);
    frames(1);
    expect_at(0, target);
    frames(1);
    EXPECT_EQ(tqPlayerObjStateGet(0), 2);
    EXPECT_EQ(tqPlayerMotionGet(0), 1);
    EXPECT_EQ(tqPlayerRotYGet(0), yaw);
    frames(8);
    EXPECT_NEAR(tqAngleDiff(tqPlayerRotYGet(0), 0.0f), 0.0f, 0.01f);
    frames(1);
    EXPECT_EQ(tqPlayerObjStateGet(0), 2);
    EXPECT_EQ(GwPlayer[0].moving, 1);
    frames(1);
    EXPECT_EQ(tqPlayerObjStateGet(0), 0);
    EXPECT_EQ(tqPlayerRotYGet(0), 0.0f);
    EXPECT_EQ(GwPlayer[0].moving, 0);
    EXPECT_TRUE(tqPlayerSlotIdleAll());
    frames(3);
    expect_at(0, target);
}

TEST_F(BoardPlayerSlot, PlayersMakeRoomForOneWhoArrivesButAHeldOneStays) {
    for (bool hold : {false, true}) {
        SCOPED_TRACE(hold);
        start(tb_line(2, 400));
        const int spaces[4] = {1, 1, 1, 2}, queues[4] = {0, 1, 2, 3};
        stand(spaces, queues);
        expect_at(0, space_pos(1));
        tqPlayerObjSlotEnable(1, hold ? 0 : 1);
        GwPlayer[3].stepStart = 2;
        tqPlayerStepTo(3, 1, 0);
        frames(30);
        expect_at(0, side(1, 0));
        expect_at(1, hold ? side(1, 0) : side(1, 1));
        expect_at(2, side(1, 2));
        expect_at(3, space_pos(1));
        EXPECT_TRUE(tqPlayerSlotIdleAll());
        tqPlayerKill();
        tqMasuKill();
        for (TQPLAYERWORK& w : tqPlayerWork)
            if (w.playerObj)
                omDelObj(tb_scene_man(), w.playerObj);
    }
}

TEST_F(BoardPlayerSlot, APlayerRidesAlongWhenItsSpaceMoves) {
    start(tb_line(2, 400));
    const int spaces[4] = {1, 1, 2, 2}, queues[4] = {0, 1, 2, 3};
    stand(spaces, queues);
    frames(1);
    const Vec3 before = pos(1);
    tqMasuPosSet(1, 50, 30, -70);
    frames(1);
    expect_at(0, space_pos(1));
    tb_expect_vec(pos(1), before.x + 50, before.y + 30, before.z - 70, 0.01f);
    expect_at(2, space_pos(2));
}

TEST_F(BoardPlayerSlot, APlayerWithNoSpaceIsNeverPlacedNorShown) {
    start(tb_line(2, 400), 0); // a solo game: players 1-3 have no space
    EXPECT_EQ(GwPlayer[2].space, 0);
    const Vec3 away = {999, 0, 999};
    tqPlayerPosSetV(2, &away);
    tqPlayerDispAll(1);
    tqPlayerPosInitAll();
    tqPlayerSpaceLook(-1, 1, 1);
    frames(3);
    expect_at(2, away);
    tqPlayerDispSet(2, 1);
    EXPECT_EQ(tqPlayerDispGet(2), 0);
    tqPlayerDispSet(0, 1);
    EXPECT_EQ(tqPlayerDispGet(0), 1);
}
} // namespace
