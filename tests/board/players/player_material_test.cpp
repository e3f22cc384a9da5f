// The saved material table and the eye-only mask of a player's model.
#include "src/board/scene/model.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/scene3d/vxm_data.h"
#include "tests/board/players/player_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
using BoardPlayerMaterial = BoardPlayerScene;

uint32_t bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

TEST_F(BoardPlayerMaterial, TheEyeOnlyMaskSparesTheCharactersEyesAndTheCopyUndoesIt) {
    start(tb_line(1, 0));
    struct Case {
        int character;
        bool eyeKept; // material 0 shows the texture "eye1"
    };
    for (const Case& c : {Case{0, true}, Case{3, true}, Case{2, false}, Case{9, false}}) {
        SCOPED_TRACE(c.character);
        GwPlayer[1].flag1 = static_cast<uint16_t>(c.character << 3);
        const int16_t h = tqModelCreate(TB_EYES, nullptr, 0);
        tqModelKill(tqPlayerGet(1)->model);
        tqPlayerGet(1)->model = h;
        tqPlayerMatCopy(1);
        ASSERT_NE(tqPlayerGet(1)->matCopy, nullptr);
        VXMMaterial* m = Ky3DModel[tqModelIdGet(h)].vxm->material;
        tqPlayerMatEyeOnly(1, 1);
        const VXMMaterial& eye = m[0];
        const VXMMaterial& skin = m[1];
        EXPECT_EQ(skin.matBytes[0], 1);
        EXPECT_EQ(skin.matBytes[1], 0);
        EXPECT_EQ(skin.matBytes[2], 0);
        EXPECT_EQ(bits(skin.shininess), bits(3.0f) & 0x00FFFFFFu);
        EXPECT_EQ(eye.matBytes[2], c.eyeKept ? 3 : 0);
        EXPECT_EQ(bits(eye.shininess), c.eyeKept ? bits(3.0f) : bits(3.0f) & 0x00FFFFFFu);
        tqPlayerMatEyeOnly(1, 0);
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(m[k].matBytes[1], 2) << k;
            EXPECT_EQ(m[k].matBytes[2], 3) << k;
            EXPECT_EQ(m[k].shininess, 3.0f) << k;
        }
    }
}
} // namespace
