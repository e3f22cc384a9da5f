#include "tests/board/screens/menu_fixture.h"

#include "src/board/board_state.h"
#include "src/board/scene/model.h"
#include "src/board/screens/menus.h"
#include "src/game/data.h"
#include "src/game/esprite.h"
#include "src/game/objman.h"
#include "src/game/pad.h"
#include "src/game/scene3d/scene_state.h"

#include <cstring>

// The object manager walks on only while an overlay runs; the board map's number stands in.
extern "C" int32_t __wrap_omCurrentOvlGet(void) {
    return 123;
}

void MenuTest::SetUp() {
    StatusTest::SetUp();
    Ky3DInit();
    KyESprInit();
    std::memset(&KyPadState, 0, sizeof KyPadState);
    man_ = omInitObjMan(32, 100);
    ASSERT_NE(man_, nullptr);
    tqBoard.objMan = man_;
    tqModelInit();
}

void MenuTest::TearDown() {
    if (KYPROCESS* p = tqFxPoolProcGet())
        KyPrcTerminate(p);
    frames();
    tqModelKillAll();
    KyDataCloseAll(); // the archives each test opened
    tqBoard.objMan = nullptr;
    KyPrcTerminate(man_);
    frames();
    StatusTest::TearDown();
}

const KYSPRITE* MenuTest::esprite(int32_t slot) {
    if (slot < 0 || slot >= KYESPR_MAX || KyESprSlot[slot].cache < 0)
        return nullptr;
    return KySprMemberGet(KyESprGrp, KyESprSlot[slot].member);
}

int MenuTest::models_in_use() {
    int n = 0;
    for (int16_t h = 1; h < TQ_MODEL_MAX; h++)
        if (tq_model_live(h))
            n++;
    return n;
}
