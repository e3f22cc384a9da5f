// The star carry: the user is carried to the first star space, or set down on its own
// space on a board without one, and offered the star there; at 999 stars only the
// message shows.
#include "src/board/board.h"
#include "src/board/players/players.h"
#include "src/board/scene/model.h"
#include "src/game/gamework.h"
#include "tests/board/capsules/capsule_kinds_fixture.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {
using CapsuleStarCarry = CapsuleKindsTest;

TEST_F(CapsuleStarCarry, TheUserIsSetDownOnTheFirstStarSpaceOrItsOwn) {
    tc_start();
    struct Case {
        int32_t starSpace; // 0 none
        int32_t target;
    };
    for (const Case& c : {Case{3, 3}, Case{0, 1}}) {
        SCOPED_TRACE(c.starSpace);
        g_kinds = {};
        g_coin.se.clear();
        std::vector<SpaceFileSpace> s = tkinds_line(4);
        if (c.starSpace) {
            s[static_cast<size_t>(c.starSpace - 1)].type = 7;
            s[3].type = 7;
        }
        tkinds_board(s);
        for (int32_t p = 1; p < 4; ++p)
            GwPlayer[p].space = 2;
        ASSERT_GT(tkinds_run(0, 6), 0);
        EXPECT_EQ(GwPlayer[0].space, c.target);
        EXPECT_EQ(g_kinds.starExecs, (std::vector<std::array<int32_t, 2>>{{0, c.target}}));
        for (int32_t mes : {0x350003, 0x350004, 0x350005})
            EXPECT_EQ(tkinds_windows(mes), 1) << std::hex << mes;
        EXPECT_EQ(g_kinds.cameraSpaces, std::vector<int32_t>{c.target});
        EXPECT_EQ(tc_se_count(1052), 1);
        Vec3 at;
        tqPlayerPosGet(0, &at);
        EXPECT_NEAR(at.x, 100.0f * static_cast<float>(c.target - 1), 1.0f);
    }
}

TEST_F(CapsuleStarCarry, At999StarsOnlyThePhasesMessageShows) {
    tc_start();
    for (uint8_t night : {0, 1}) {
        SCOPED_TRACE(night);
        g_kinds = {};
        tkinds_board(tkinds_line(3));
        tqPlayerStarSet(0, 999);
        GwSystem.phase = static_cast<uint8_t>(night ? GwSystem.phase | TQ_PHASE_NIGHT
                                                    : GwSystem.phase & ~TQ_PHASE_NIGHT);
        ASSERT_GT(tkinds_run(0, 6), 0);
        EXPECT_TRUE(g_kinds.starExecs.empty());
        EXPECT_EQ(tkinds_windows(0x27000A + night), 1);
        EXPECT_EQ(tkinds_windows(0x27000B - night), 0);
    }
}
} // namespace

namespace {
// The live carrier: a plain model with two motions of its own made since `before`
// (live models then), -1 none.
int16_t carrier_model(const std::vector<bool>& before) {
    for (int16_t h = 1; h < TQ_MODEL_MAX; ++h)
        if (const tqModelWork* m = tqModelWorkGet(h);
            m && !before[static_cast<size_t>(h)] && m->character < 0 && m->motion[2] != -1)
            return h;
    return -1;
}

TEST_F(CapsuleStarCarry, TheUserHangsBelowTheCarriersHookByItsCharactersOffsets) {
    tc_start();
    struct Case {
        uint16_t character;
        float below; // under the carrier's origin: the hook's 100 and the vertical offset
        float forward;
    };
    // A character past the table hangs as the first one does.
    for (const Case& c : {Case{2, 220, 80}, Case{15, 230, 30}}) {
        SCOPED_TRACE(c.character);
        g_kinds = {};
        tkinds_board(tkinds_line(3));
        GwPlayer[0].flag1 = static_cast<uint16_t>((GwPlayer[0].flag1 & ~0x78) | c.character << 3);
        std::vector<bool> before(TQ_MODEL_MAX);
        for (int16_t h = 1; h < TQ_MODEL_MAX; ++h)
            before[static_cast<size_t>(h)] = tqModelWorkGet(h) != nullptr;
        CapsuleEffectWork work;
        tqCapsuleWorkInit(&work, 0, 6);
        tc_spawn([&] { tqCapsuleEffectStart(&work, 1); });
        int hung = 0;
        for (int f = 0; f < 4000 && !tc_spawned_done(); ++f) {
            tc_frame(true);
            const int16_t carrier = carrier_model(before);
            if (carrier < 0 || tqPlayerObjTrackGet(0))
                continue;
            Vec3 user, at;
            tqPlayerPosGet(0, &user);
            tqModelPosGet(carrier, &at);
            const float dx = user.x - at.x, dz = user.z - at.z;
            hung += std::fabs(at.y - user.y - c.below) < 0.5f &&
                    std::fabs(std::sqrt(dx * dx + dz * dz) - c.forward) < 0.5f;
        }
        ASSERT_TRUE(tc_spawned_done());
        // The take-off's 90 frames and the descent's 150.
        EXPECT_GE(hung, 240);
    }
}
} // namespace
