// The board players over the real model table, the pack's characters and a small layer
// of spaces: a new party game with characters 0-3 on the start space, the players'
// objects on a fresh object manager.
#pragma once

#include "src/board/board.h"
#include "src/board/players/players.h"
#include "src/board/spaces/spaces.h"
#include "src/game/game_main.h"
#include "src/game/gamework.h"
#include "tests/board/board_scene_fixture.h"
#include "tools/contentpack/space_file.h"

#include <vector>

class BoardPlayerScene : public BoardScene {
  protected:
    // Space 1 is the start space unless the test's spaces say otherwise.
    void start(std::vector<SpaceFileSpace> spaces, uint8_t mode = TQ_MODE_PARTY) {
        bool hasStart = false;
        for (const SpaceFileSpace& s : spaces)
            hasStart = hasStart || (s.flag & 0x8000);
        if (!hasStart)
            spaces[0].flag |= 0x8000;
        testing::internal::CaptureStdout();
        tqMasuInit(0xFFFF0000u);
        const std::vector<uint8_t> file = space_file_encode(spaces);
        const int32_t ok =
            tqMasuDataLoad(file.data(), static_cast<uint32_t>(file.size()), 0xD70000);
        GwSystem.mode = mode;
        for (int i = 0; i < 4; ++i)
            GwPlayerConf[i] = {static_cast<int16_t>(i), static_cast<int16_t>(i), 0, 0, 0};
        KyRetraceRateSet(1); // motions advance a frame a frame
        tqPlayerInit(1);
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(ok, 1);
    }
    void TearDown() override {
        tqPlayerKill();
        tqMasuKill();
        BoardScene::TearDown();
    }
    static void frames(int n) {
        for (int k = 0; k < n; ++k)
            tb_scene_frame();
    }
    static Vec3 pos(int player) {
        Vec3 p;
        tqPlayerPosGet(player, &p);
        return p;
    }
    static void put(int player, int space) {
        const Vec3 at = space_pos(space);
        tqPlayerPosSetV(player, &at);
    }
    static Vec3 space_pos(int space) {
        Vec3 p;
        tqMasuPosGet(space, &p);
        return p;
    }
};

// Spaces 1..n on the x axis, `gap` apart, linked in order.
inline std::vector<SpaceFileSpace> tb_line(int n, float gap) {
    std::vector<SpaceFileSpace> s(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        s[static_cast<size_t>(i)].pos[0] = gap * static_cast<float>(i);
        if (i + 1 < n)
            s[static_cast<size_t>(i)].links = {i + 2};
    }
    return s;
}
