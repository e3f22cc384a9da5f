// The minigame sequence slots: eight shows that the main loop runs once a frame, each
// started by type number and freed in the pass in which its exec says it is over.
#include "characters/minigame.h"

#include "characters/mg_seq_banner.h"

#include "runtime/memory/game_heaps.h"
#include "src/game/anm_native.h"
#include "src/game/aram.h"
#include "src/game/game_main.h"
#include "src/game/gamework.h"
#include "src/game/scene.h"
#include "src/game/sprite.h"

#include <cstring>

int32_t MgSeqRetrace;
int32_t MgSeqLang;
uint8_t MgSeqKillFlag;
KYANM* MgSeqBoxAnim[2];

namespace {
MgSeqWork s_work[MGSEQ_MAX];

constexpr uint32_t kOverlayTag = 0x10000000;
constexpr uint32_t kLetterDir = 0x240000;
constexpr uint32_t kIconDir = 0x9B0000;

// The banner type of each minigame category.
constexpr uint8_t kCategoryType[9] = {7, 5, 3, 6, 8, 9, 10, 11, 12};
constexpr uint8_t kNoMinigameType = 7;

constexpr MgSeqType row(float y, uint32_t frames, MgSeqInitFunc init = nullptr,
                        MgSeqExecFunc exec = nullptr) {
    return {init, exec, 292.0f, y, 1.0f, 1.0f, frames, 0};
}

uint8_t current_banner_type() {
    uint16_t mg = static_cast<uint16_t>(GwSystem.mgNo);
    // A row past the table counts as none.
    if (mg == MGTABLE_NO_ROW || mg >= MGTABLE_ROWS)
        return kNoMinigameType;
    uint8_t category = MgTableRowTbl[mg].category;
    return category < sizeof kCategoryType ? kCategoryType[category] : kNoMinigameType;
}
} // namespace

// Rows 2 to 14 are the banners, the winner announcement and the record display.
const MgSeqType MgSeqTypeTbl[MGSEQ_TYPE_MAX] = {
    row(240.0f, 60),
    row(64.0f, 60, MgCountdownInit, MgCountdownExec),
    row(240.0f, 180, MgBannerInit, MgBannerExec),
    row(240.0f, 180, MgBannerInit, MgBannerExec),
    row(240.0f, 180, MgWinnerInit, MgWinnerExec),
    row(240.0f, 180, MgBannerInit, MgBannerExec),
    row(240.0f, 180, MgBannerInit, MgBannerExec),
    row(240.0f, 180, MgBannerInit, MgBannerExec),
    row(240.0f, 180, MgBannerInit, MgBannerExec),
    row(240.0f, 180, MgBannerInit, MgBannerExec),
    row(240.0f, 180, MgBannerInit, MgBannerExec),
    row(240.0f, 180, MgBannerInit, MgBannerExec),
    row(240.0f, 180, MgBannerInit, MgBannerExec),
    row(240.0f, 60, MgTrailInit, MgTrailExec),
    row(240.0f, 180, MgRecordInit, MgRecordExec),
};

extern "C" void MgSeqInit(void) {
    for (MgSeqWork& w : s_work) {
        w.stat = 0;
        w.buffer = nullptr;
    }
    MgSeqKillFlag = 0;
    KyAramDirStore(kLetterDir);
    KyAramDirStore(kIconDir);
    while (KyAramAsyncNumGet() != 0) {
    }
    MgSeqLang = GwCommon.settings & 7;
    MgSeqAnimClear();
}

extern "C" void MgSeqAnimClear(void) {
    MgSeqBoxAnim[0] = MgSeqBoxAnim[1] = nullptr;
}

extern "C" uint16_t MgSeqCreate(int32_t type, ...) {
    if (type < 0 || type >= MGSEQ_TYPE_MAX)
        return MGSEQ_NONE;
    if (type == 2)
        type = current_banner_type();
    uint16_t slot = 0;
    while (slot < MGSEQ_MAX && s_work[slot].stat != 0)
        ++slot;
    if (slot == MGSEQ_MAX)
        return MGSEQ_NONE;
    MgSeqWork& w = s_work[slot];
    const MgSeqType& t = MgSeqTypeTbl[type];
    MgSeqLang = GwCommon.settings & 7;
    w.stat = MGSEQ_STAT_BUSY;
    if (w.buffer)
        KyMemDirectFree(w.buffer);
    w.buffer = nullptr;
    w.type = static_cast<uint8_t>(type);
    w.frame = 0;
    w.x = t.x;
    w.y = t.y;
    w.scaleX = t.scaleX;
    w.scaleY = t.scaleY;
    w.workByte2 = 0xFF;
    w.frames = static_cast<uint16_t>(t.frames);
    w.time = 0.0f;
    w.work0 = 0;
    w.workValue = 0.0f;
    w.value = 0;
    w.phase = 0;
    w.spare = 0;
    w.memberNum = 0;
    w.command = 0;
    w.param = 0;
    for (int16_t& g : w.grp)
        g = -1;
    for (int16_t& s : w.spr)
        s = -1;
    if (!t.init)
        return slot;
    va_list args;
    va_start(args, type);
    int32_t ok = t.init(&w, args);
    va_end(args);
    if (ok)
        return slot;
    w.stat = 0;
    return MGSEQ_NONE;
}

extern "C" void MgSeqExec(void) {
    MgSeqRetrace = KyRetraceRateGet();
    // An overlay kill must still free the slots: their sprites die with the overlay.
    if (Ky3DPauseF && !MgSeqKillFlag)
        return;
    for (MgSeqWork& w : s_work) {
        if (w.stat == 0)
            continue;
        MgSeqExecFunc exec = w.execOverride ? w.execOverride : MgSeqTypeTbl[w.type].exec;
        if (!exec) {
            // Nothing would ever end it, and its caller waits for it.
            MgSeqSprKill(&w);
            w.stat = 0;
        } else if (!exec(&w)) {
            w.stat = 0;
        }
    }
}

extern "C" void MgSeqKillAll(void) {
    MgSeqKillFlag = 1;
    MgSeqExec();
    MgSeqKillFlag = 0;
}

extern "C" MgSeqWork* MgSeqGet(uint16_t slot) {
    return slot < MGSEQ_MAX ? &s_work[slot] : nullptr;
}

extern "C" uint8_t MgSeqStatGet(uint16_t slot) {
    if (slot & MGSEQ_ALL) {
        uint8_t all = 0;
        for (const MgSeqWork& w : s_work)
            all |= w.stat;
        return all;
    }
    return slot < MGSEQ_MAX ? s_work[slot].stat : 0;
}

extern "C" void MgSeqPosSet(uint16_t slot, float x, float y) {
    if (slot >= MGSEQ_MAX)
        return;
    s_work[slot].x = x;
    s_work[slot].y = y;
}

extern "C" void MgSeqParamSet(uint16_t slot, uint16_t command, int16_t param) {
    if (slot >= MGSEQ_MAX)
        return;
    s_work[slot].command = command;
    s_work[slot].param = param;
}

extern "C" void MgSeqEnd(uint16_t slot) {
    if (slot < MGSEQ_MAX && s_work[slot].stat != 0)
        s_work[slot].stat = MGSEQ_STAT_ENDED;
}

extern "C" void MgSeqSprKill(MgSeqWork* work) {
    if (!work)
        return;
    for (int16_t g : work->grp)
        if (g >= 0)
            KySprGrpKill(g);
    for (int16_t s : work->spr)
        if (s >= 0)
            KySprKill(s);
}

extern "C" void* MgSeqDataRead(uint32_t num) {
    return KyAramDataRead(num, kOverlayTag, HEAP_HEAP);
}

extern "C" int16_t MgSeqSprCreate(uint32_t num, int16_t pri) {
    void* data = MgSeqDataRead(num);
    if (!data)
        return -1;
    KYANM* anim = KySprAnimRead(data);
    int16_t spr = KySprCreate(anim, pri, 0);
    // A fresh animation has no owner until a sprite takes it.
    if (anim && anim->useNum == 0)
        KySprAnimKill(anim);
    return spr;
}
