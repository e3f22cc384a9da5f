// Sound effects with the game's default volume and pan, delayed effects and the control
// of playing effects by handle.
#include "src/game/kyaud.h"

#include "runtime/memory/game_heaps.h"
#include "runtime/memory/process.h"
#include "src/game/overlay.h"
#include "src/null/shims_manual.h"

#include <cstring>

namespace {
// What a delay process plays; the process's user data.
struct KYAUDSEDELAY {
    int32_t id;
    vrxSeParam param;
    int16_t delay; // waited as an unsigned count
};

vrxSeParam vol_pan(uint32_t flags, uint8_t vol, uint8_t pan) {
    vrxSeParam p{};
    p.flags = flags;
    p.volume = static_cast<int8_t>(vol);
    p.pan = static_cast<int8_t>(pan);
    return p;
}

vrxSeParam at(uint32_t flags, const float* pos) {
    vrxSeParam p{};
    p.flags = flags;
    if (pos) {
        p.x = pos[0];
        p.y = pos[1];
        p.z = pos[2];
    }
    return p;
}

void KyAudSeDelayProc(void) {
    auto* block = static_cast<KYAUDSEDELAY*>(KyPrcSelf()->user);
    const uint32_t delay = static_cast<uint16_t>(block->delay);
    uint32_t waited = 0;
    while (waited < delay && !kyaud_off()) {
        KyPrcYield();
        ++waited;
    }
    if (waited >= delay)
        kyaud_se_start(block->id, &block->param);
    KyMemDirectFree(block);
    KyPrcEnd();
}

void set_param(int32_t handle, const vrxSeParam& p) {
    if (!kyaud_off())
        vrxSeSetParam(handle, &p);
}
} // namespace

int32_t kyaud_se_start(int32_t id, const vrxSeParam* param) {
    // A minigame being left from its pause plays no more effects, delayed ones included.
    if (omSysExitReq)
        return 0;
    const int32_t rc = vrxSePlay(id, param);
    if (rc < 0)
        sdk_report_printf("#########SE Entry Error<SE %d:ErrorNo %d>\n", id, rc);
    return rc;
}

void kyaud_se_delay(int32_t id, const vrxSeParam* param, int16_t frames) {
    if (frames == 0) {
        kyaud_se_start(id, param);
        return;
    }
    auto* block = static_cast<KYAUDSEDELAY*>(KyMemDirectMalloc(HEAP_HEAP, sizeof(KYAUDSEDELAY)));
    if (!block)
        return;
    KYPROCESS* p = KyPrcCreate(KyAudSeDelayProc, 1, 0x900, 0);
    if (!p) {
        KyMemDirectFree(block);
        return;
    }
    block->id = id;
    block->param = *param;
    block->delay = frames;
    p->user = block;
}

extern "C" {
int32_t KyAudSePlay(int32_t id) {
    if (kyaud_off_or_wiping_out())
        return 0;
    const vrxSeParam p = vol_pan(0x3, KYAUD_VOL_STD, KYAUD_PAN_STD);
    return kyaud_se_start(id, &p);
}

int32_t KyAudSePlayVolPan(int32_t id, uint8_t vol, uint8_t pan) {
    if (kyaud_off())
        return 0;
    const vrxSeParam p = vol_pan(0x3, vol, pan);
    return kyaud_se_start(id, &p);
}

int32_t KyAudSePlayVol(int32_t id, uint8_t vol) {
    return KyAudSePlayVolPan(id, vol, KYAUD_PAN_STD);
}

int32_t KyAudSePlayPan(int32_t id, uint8_t pan) {
    if (kyaud_off())
        return 0;
    const vrxSeParam p = vol_pan(0x2, 0, pan);
    return kyaud_se_start(id, &p);
}

int32_t KyAudSePlayPos(int32_t id, const float* pos) {
    if (kyaud_off_or_wiping_out())
        return 0;
    const vrxSeParam p = at(0x40, pos);
    return kyaud_se_start(id, &p);
}

void KyAudSePlayVolPanDelay(int32_t id, uint8_t vol, uint8_t pan, int16_t frames) {
    if (kyaud_off())
        return;
    const vrxSeParam p = vol_pan(0x3, vol, pan);
    kyaud_se_delay(id, &p, frames);
}

void KyAudSePlayDelay(int32_t id, int16_t frames) {
    KyAudSePlayVolPanDelay(id, KYAUD_VOL_STD, KYAUD_PAN_STD, frames);
}

void KyAudSePlayVolDelay(int32_t id, uint8_t vol, int16_t frames) {
    KyAudSePlayVolPanDelay(id, vol, KYAUD_PAN_STD, frames);
}

void KyAudSePlayPanDelay(int32_t id, uint8_t pan, int16_t frames) {
    KyAudSePlayVolPanDelay(id, KYAUD_VOL_STD, pan, frames);
}

void KyAudSeStop(int32_t handle) {
    vrxSeStop(handle, 0);
}

void KyAudSeFadeOut(int32_t handle, int32_t speed) {
    vrxSeStop(handle, speed);
}

void KyAudSePanSet(int32_t handle, uint8_t pan) {
    if (omSysExitReq)
        return;
    set_param(handle, vol_pan(0x2, 0, pan));
}

void KyAudSeVolSet(int32_t handle, uint8_t vol) {
    if (omSysExitReq)
        return;
    set_param(handle, vol_pan(0x1, vol, 0));
}

void KyAudSePitchSet(int32_t handle, int16_t pitch) {
    vrxSeParam p{};
    p.flags = 0x4;
    p.pitch = pitch;
    set_param(handle, p);
}

void KyAudSePosSet(int32_t handle, const float* pos) {
    if (omSysExitReq)
        return;
    set_param(handle, at(0x40, pos));
}

void KyAudSePauseAll(int32_t pause) {
    vrxSePauseAll(static_cast<uint32_t>(pause), 100);
}

int32_t KyAudSeStateGet(int32_t handle) {
    return vrxSeGetState(handle);
}
}
