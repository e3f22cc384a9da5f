// The pause hooks, the pause lock, who may pause this frame, opening and closing the
// pause screen, the board's freeze, and the settings the pause screen leaves behind.
#include "src/board/board.h"
#include "src/board/board_state.h"
#include "src/board/scene/audio.h"
#include "src/board/scene/drawing.h"
#include "src/board/scene/eff.h"
#include "src/board/screens/pause_panels.h"
#include "src/game/gamework.h"
#include "src/game/kyaud.h"
#include "src/game/mic.h"
#include "src/game/objman.h"
#include "src/game/pad.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/sprite.h"
#include "src/game/wipe.h"

#include <cstdio>

namespace {
constexpr uint32_t kPauseLock = 0x1001F;
constexpr uint16_t kStart = 0x1000;
constexpr uint16_t kComputer = 0x4;

tqPauseHook s_hooks[TQ_PAUSE_HOOKS];
int32_t s_hookCount;
KYPROCESS* s_proc;
int32_t s_player = -1;

bool port_ok(int32_t port) {
    return port >= 0 && port < 4 && KyPadState.error[port] == 0;
}
} // namespace

void tqPauseProc(void);

extern "C" {
int32_t tqPauseHookAdd(tqPauseHook hook) {
    if (s_hookCount >= TQ_PAUSE_HOOKS) {
        std::printf("[PAUSE] tqPauseHookAdd: hook list full (%d)\n", TQ_PAUSE_HOOKS);
        std::fflush(stdout);
        return -1;
    }
    s_hooks[s_hookCount] = hook;
    return s_hookCount++;
}

int32_t tqPauseHookDel(tqPauseHook hook) {
    for (int32_t i = 0; i < s_hookCount; i++) {
        if (s_hooks[i] != hook)
            continue;
        for (int32_t j = i; j + 1 < s_hookCount; j++)
            s_hooks[j] = s_hooks[j + 1];
        s_hooks[--s_hookCount] = nullptr;
        break;
    }
    return s_hookCount;
}

void tqPauseHookCall(int32_t flag) {
    // A hook may remove itself: its successor then sits at the same index.
    for (int32_t i = 0; i < s_hookCount;) {
        tqPauseHook h = s_hooks[i];
        if (h)
            h(flag);
        if (i < s_hookCount && s_hooks[i] == h)
            i++;
    }
}

int32_t tqPauseLockGet(void) {
    return KyFlagCheck(kPauseLock) ? 1 : 0;
}

void tqPauseLockSet(int32_t on) {
    if (on)
        KyFlagSet(kPauseLock);
    else
        KyFlagReset(kPauseLock);
}

void tqPauseInit(void) {
    for (tqPauseHook& h : s_hooks)
        h = nullptr;
    s_hookCount = 0;
    s_proc = nullptr;
    s_player = -1;
    KyPrcPauseGroupA(0);
    Ky3DPauseSet(0);
    KySprPauseSet(0);
}

int32_t tqPauseActive(void) {
    return s_proc ? 1 : 0;
}

KYPROCESS* tqPauseProcGet(void) {
    return s_proc;
}

int32_t tqPausePlayerGet(void) {
    return s_player;
}

int32_t tqPauseCheck(void) {
    if (KyMCWork.mode != 0 || s_proc || KyFlagCheck(kPauseLock) || KyFlagCheck(TQ_FLAG_SCRIPTED))
        return -1;
    if (!tqScreenDimNone() || tqBoardWipeBusy() || KyWipeStatGet())
        return -1;
    bool party = tq_party();
    for (int32_t p = 0; p < 4; p++) {
        int32_t port = GwPlayer[p].padPort;
        if (!port_ok(port))
            continue;
        if (!party && (GwPlayer[p].flag1 & kComputer))
            continue;
        if (KyPadState.pressed[port] & kStart)
            return p;
    }
    return -1;
}

void tqPauseOpen(int32_t player) {
    s_proc = KyPrcChildCreate(tqPauseProc, 8210, 0x3800, 0, tqBoardMainProcGet());
    if (!s_proc)
        return;
    KyPrcSetDestructorOf(s_proc, tqPauseClose);
    s_player = player;
    // It runs on under the process pause.
    KyPrcFlagsSet(s_proc, KYPRC_FLAG_EXEMPT_A | KYPRC_FLAG_EXEMPT_B);
    tqObjStopAll(1);
}

void tqObjStopAll(int32_t flag) {
    if (KYPROCESS* man = tqBoardObjManGet()) {
        auto* m = static_cast<OMOBJMAN*>(man->user);
        for (int16_t i = 0; m && i < m->objMax; i++) {
            OMOBJECT& o = m->objects[i];
            if (o.stat & (OM_STAT_FREE | OM_STAT_NOSTOP))
                continue;
            if (flag)
                o.stat |= OM_STAT_STOP;
            else
                o.stat &= static_cast<uint16_t>(~OM_STAT_STOP);
        }
    }
    if (flag)
        tqBoardStopSet();
    else
        tqBoardStopClear();
    KyPrcPauseGroupA(flag);
    Ky3DPauseSet(static_cast<int16_t>(flag));
    KySprPauseSet(flag);
    KyAudSePauseAll(flag);
    KyAudMusPauseAll(flag);
    tqMusicPauseAll(flag);
}

void tqPauseSettingsStore(void) {
    uint32_t s = GwSystem.settings;
    if (s & 2)
        KyFlagSet(TQ_FLAG_SETTING_1);
    else
        KyFlagReset(TQ_FLAG_SETTING_1);
    if ((s & 0x38) > 0x20)
        s &= ~0x38u;
    if ((s & 0xC0) == 0xC0)
        s &= ~0x80u;
    if ((s & 0x300) == 0x300)
        s &= ~0x200u;
    GwSystem.settings = static_cast<uint16_t>(s);
    uint8_t* b = GwCommon.unk429;
    if (tq_party()) {
        b[0] = static_cast<uint8_t>((b[0] & 0x80) | ((s >> 1) & 0x7F));
        b[1] = static_cast<uint8_t>((b[1] & ~3u) | ((s >> 8) & 3));
    } else {
        b[1] = static_cast<uint8_t>((b[1] & 0x83) | (((s >> 1) & 0x1F) << 2));
        b[2] = static_cast<uint8_t>((b[2] & 0xF0) | ((s >> 6) & 0xF));
    }
}

void tqPauseClose(void) {
    if (!tqBoardClosing()) {
        tqPauseHookCall(1);
        tqObjStopAll(0);
    }
    tqPauseSettingsStore();
    s_player = -1;
    s_proc = nullptr;
}
}
