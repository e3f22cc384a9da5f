// The select menu's entry and set-up (the object manager, four cameras in the screen's
// quarters, the lights), the menu's first frame, the page step and the players' groups.
#include "src/REL/selmenudll/selmenu.h"

#include "characters/minigame.h"
#include "runtime/memory/game_heaps.h"
#include "src/null/shims_manual.h"
#include "src/REL/module_entries.h"
#include "src/game/block_allocator.h"
#include "src/game/gamework.h"
#include "src/game/ovl_module.h"
#include "src/game/pad.h"
#include "src/game/random.h"
#include "src/game/scene3d/camera.h"
#include "src/game/scene3d/draw.h"
#include "src/game/scene3d/light.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/sysobj.h"
#include "src/game/wipe.h"

#include <cstdio>
#include <cstring>

SMPLAYER SMPlayer[4];
int16_t SMPage = -1;
int16_t SMCursor;
int16_t SMPageCursor[SM_PAGES];
int16_t SMCharUsed[SM_CHARS];
int16_t SMDecided[4];
int16_t SMCharModel[SM_CHARS];
int16_t SMPlayerCursor, SMPlayerEdit, SMPlayerField;
int16_t SMSoundField, SMSoundDataNo, SMSoundValue;
int32_t SMLastOvl = -1;

namespace {
KYPROCESS* s_objman;
uint8_t s_dir_prev[4];
uint8_t s_dir_edge[4];

typedef void (*SMCtor)(void);
const SMCtor kCtors[] = {nullptr};
const SMCtor kDtors[] = {nullptr};

void run_list(const SMCtor* list) {
    for (; *list; ++list)
        (*list)();
}

void random_func(OMOBJECT*) {
    KyRandByte();
}

int16_t first_enabled(int16_t page) {
    for (int16_t i = 0; i < SM_PAGE_ROWS; ++i)
        if (SMRowTbl[page * SM_PAGE_ROWS + i].enabled)
            return i;
    return -1;
}

bool page_has_rows(int16_t page) {
    return first_enabled(page) >= 0;
}

void setup_cameras() {
    Ky3DCameraCreate(0xF);
    OMCAMERAVIEW view = {{0, 50, 0}, {-20, 0, 0}, 500};
    omCameraViewSet(0xF, &view);
    for (int i = 0; i < 4; ++i) {
        uint16_t mask = static_cast<uint16_t>(1u << i);
        Ky3DCameraPerspectiveSet(mask, 45, 20, 25000, 1.3333334f);
        Ky3DCameraViewportSet(mask, static_cast<float>((i & 1) * 320),
                              static_cast<float>((i >> 1) * 240), 320, 240, 0, 1);
    }
}
} // namespace

extern "C" {

void SMObjectSetup(void) {
    sdk_report_printf("ObjectSetup:%08x\n",
                      static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&SMObjectSetup)));
    printf("\n\n\n******* SMObjectSetup *********\n");
    printf("SMOBJECTSETUP\n");
    s_objman = omInitObjMan(50, 0x2000);
    // A character outside the menu's range (-1 after the title) would index its tables.
    for (const GWPLAYERCONF& conf : GwPlayerConf)
        if (conf.character < 0 || conf.character >= SM_CHARS) {
            for (int16_t p = 0; p < 4; ++p)
                GwPlayerConf[p].character = p;
            break;
        }
    omAddObj(s_objman, 100, 0, 0, -1, SMinit);
    if (OMOBJECT* view = omAddObj(s_objman, 32730, 0, 0, -1, omCameraViewObjFunc))
        view->work[0] = 4;
    omAddObj(s_objman, 100, 0, 0, -1, random_func);
    setup_cameras();
    Ky3DGLightCreate(0, 0, 100, 0, 0, -1, 255, 255, 255);
    const Vec3 pos = {0, 0, 200}, dir = {0, 0, -1};
    const uint8_t white[3] = {255, 255, 255}, ambient[3] = {64, 64, 64};
    Ky3DSceneLightSet(&pos, &dir, white, ambient, white);
    KyWipeCreate(1, 0, 5);
    GwSystem.unk03A = -1;
    KyFlagReset(0x10000);
    GwSystem.turn = 1;
    GwSystem.lastTurn = 20;
    KyMemHeapDump(jbx_heap_handle(HEAP_MODEL), -1);
}

void SMinit(OMOBJECT* object) {
    sdk_report_printf("SMinit:%08x\n",
                      static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&SMinit)));
    omDLLDbgOut();
    Ky3DBGColorSet(0, 0, 0);
    for (int p = 0; p < 4; ++p) {
        const GWPLAYERCONF& c = GwPlayerConf[p];
        SMPlayer[p] = {c.character, c.padPort, c.unk4, c.unk6, c.computer};
    }
    // Each later player that shares an earlier player's character steps down from it to
    // one that no human holds.
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 4; ++j) {
            if (SMPlayer[i].character != SMPlayer[j].character)
                continue;
            bool used[SM_CHARS] = {};
            for (const SMPLAYER& p : SMPlayer)
                if (!p.computer && p.character >= 0 && p.character < SM_CHARS)
                    used[p.character] = true;
            int16_t c = SMPlayer[i].character;
            for (int n = 0; n < SM_CHARS && c >= 0 && c < SM_CHARS && used[c]; ++n)
                c = static_cast<int16_t>(c == 0 ? SM_CHARS - 1 : c - 1);
            SMPlayer[j].character = c;
        }
    SMPage = -1;
    for (int16_t p = 0; p < SM_PAGES; ++p)
        SMPageCursor[p] = first_enabled(p);
    SMPageStep(1);
    if (SMLastOvl != -1)
        for (int16_t r = 0; r < SM_ROWS; ++r)
            if (SMRowTbl[r].enabled && SMRowTbl[r].overlay == SMLastOvl) {
                SMPage = static_cast<int16_t>(r / SM_PAGE_ROWS);
                SMCursor = static_cast<int16_t>(r % SM_PAGE_ROWS);
                SMPageCursor[SMPage] = SMCursor;
                break;
            }
    SMGroupSet();
    object->func = SMPageList;
}

void SMPageStep(int16_t direction) {
    int16_t from = SMPage;
    int16_t page = from;
    for (int n = 0; n < SM_PAGES; ++n) {
        page = static_cast<int16_t>(page + direction);
        if (page < 0)
            page = SM_PAGES - 1;
        else if (page >= SM_PAGES)
            page = 0;
        if (page_has_rows(page))
            break;
    }
    if (from < 0) {
        SMCursor = first_enabled(page);
        SMPageCursor[page] = SMCursor;
    } else {
        SMPageCursor[from] = SMCursor;
        SMCursor = SMPageCursor[page];
    }
    SMPage = page;
}

void SMGroupSet(void) {
    static const int16_t kApart[4] = {0, 1, 2, 3};
    static const int16_t kOneVsThree[4] = {0, 1, 1, 1};
    static const int16_t kPairs[4] = {0, 0, 1, 1};
    if (SMPage < 0 || SMCursor < 0)
        return;
    const int32_t overlay = SMRowTbl[SMPage * SM_PAGE_ROWS + SMCursor].overlay;
    const int16_t* groups = kApart;
    for (int k = 0; k < MGTABLE_ROWS; ++k) {
        const MgTableRow& row = MgTableRowTbl[k];
        if (row.ovl != overlay)
            continue;
        if (row.category == 1)
            groups = kOneVsThree;
        else if (row.category == 2)
            groups = row.flags & 0x20 ? kApart : kPairs;
        else if (row.category == 7 || row.category == 8)
            return;
        break;
    }
    for (int p = 0; p < 4; ++p)
        SMPlayer[p].group = groups[p];
}

void SMPadRead(void) {
    for (int p = 0; p < 4; ++p) {
        uint8_t now = static_cast<uint8_t>((KyPadState.dirRepeat[p] | KyPadState.held[p]) & 0xF);
        s_dir_edge[p] = static_cast<uint8_t>(now & ~s_dir_prev[p]);
        s_dir_prev[p] = now;
    }
}

uint8_t SMDirEdge(int32_t port) {
    return port >= 0 && port < 4 ? s_dir_edge[port] : 0;
}

uint8_t SMDirEdgeAll(void) {
    return static_cast<uint8_t>(s_dir_edge[0] | s_dir_edge[1] | s_dir_edge[2] | s_dir_edge[3]);
}

uint16_t SMBtnAll(void) {
    return static_cast<uint16_t>(KyPadState.pressed[0] | KyPadState.pressed[1] |
                                 KyPadState.pressed[2] | KyPadState.pressed[3]);
}

int32_t selmenuDll_prolog(void) {
    run_list(kCtors);
    SMObjectSetup();
    return 0;
}

int32_t selmenuDll_epilog(void) {
    run_list(kDtors);
    return 0;
}
}
