#include "tests/board/screens/status_fixture.h"

#include "src/board/board_math.h"
#include "src/board/board_state.h"
#include "src/board/lang.h"
#include "src/game/gamework.h"
#include "tests/board/board_picture_files.h"

int32_t g_starDistance = 9999;
int32_t g_spaceNum = 1;
float g_margin = 0.0f;

extern "C" int32_t __wrap_tqMasuDistType(int32_t, int32_t) {
    return g_starDistance;
}
extern "C" int32_t __wrap_tqMasuNumGet(void) {
    return g_spaceNum;
}
extern "C" float __wrap_widescreen_x_margin(void) {
    return g_margin;
}

void StatusTest::SetUpTestSuite() {
    win_extra_files extra = board_picture_files();
    KyPrcListReset();
    win_content_boot("status_panel", nullptr, &extra);
}

void StatusTest::SetUp() {
    WinTest::SetUp();
    tqSinTblInit();
    tqPauseInit();
    g_starDistance = 9999;
    g_spaceNum = 1;
    g_margin = 0.0f;
    GwSystem = {};
    for (int i = 0; i < 4; i++) {
        GwPlayer[i] = {};
        GwPlayer[i].padPort = static_cast<uint8_t>(i);
        GwPlayer[i].capsule[0] = GwPlayer[i].capsule[1] = GwPlayer[i].capsule[2] = 0xFF;
        GwPlayerConf[i] = {};
        GwPlayerConf[i].character = static_cast<int16_t>(i * 3);
    }
    GwCommon.settings = 0;
}

void StatusTest::TearDown() {
    if (KYPROCESS* p = tqStatusProcGet())
        KyPrcTerminate(p);
    tqStatusKill();
    frames();
    tqSinTblKill();
    WinTest::TearDown();
}

void StatusTest::create(bool party, bool team) {
    GwSystem.mode = static_cast<uint8_t>((party ? TQ_MODE_PARTY : 0) | (team ? TQ_MODE_TEAM : 0));
    tqStatusCreate();
}

const KYSPRITE* StatusTest::member(int32_t panel, int16_t m) {
    return KySprMemberGet(tqStatusPanel[panel].group, m);
}

bool StatusTest::hidden(int32_t panel, int16_t m) {
    const KYSPRITE* s = member(panel, m);
    return !s || (s->attr & KYSPR_ATTR_DISPOFF) != 0;
}

float StatusTest::group_x(int32_t panel) {
    return KySprGrpWork[tqStatusPanel[panel].group].x;
}

float StatusTest::group_y(int32_t panel) {
    return KySprGrpWork[tqStatusPanel[panel].group].y;
}
