// Streams on stream channels: a start on a busy channel restarts it from a process, and
// volume changes longer than a frame fade from a process.
#include "src/game/kyaud.h"

#include "runtime/memory/game_heaps.h"
#include "runtime/memory/process.h"
#include "src/game/overlay.h"
#include "src/null/shims_manual.h"

namespace {
struct KYAUDSTREAMRESTART {
    int32_t channel;
    int32_t stream;
};

struct KYAUDSTREAMFADE {
    uint8_t start;
    uint8_t target;
    int32_t ms;
    int32_t channel;
};

void note_volume(int32_t channel, uint8_t vol) {
    if (channel >= 0 && channel < VRX_STREAM_CHANS)
        KyAudStreamVol[channel] = vol;
}

int32_t play_on(int32_t stream, int32_t channel) {
    vrxStreamParam p{};
    p.flags = 0x200;
    p.channel = static_cast<int8_t>(channel);
    const int32_t rc = vrxStreamPlay(stream, &p);
    note_volume(channel, KYAUD_VOL_STD);
    return rc;
}

void set_volume(int32_t channel, uint8_t vol) {
    vrxStreamParam p{};
    p.flags = 0x1;
    p.volume = static_cast<int8_t>(vol);
    vrxStreamSetParam(channel, &p);
    note_volume(channel, vol);
}

void KyAudStreamRestartProc(void) {
    auto* block = static_cast<KYAUDSTREAMRESTART*>(KyPrcSelf()->user);
    const int64_t start = OSGetTick();
    while (vrxStreamGetState(block->channel) != 0) {
        const uint32_t ms = kyaud_ms_since(start);
        if (ms > 999)
            break;
        if (ms >= 801)
            vrxStreamStop(block->channel, 0);
        KyPrcYield();
    }
    play_on(block->stream, block->channel);
    KyMemDirectFree(block);
    KyPrcEnd();
}

void KyAudStreamVolFadeProc(void) {
    auto* block = static_cast<KYAUDSTREAMFADE*>(KyPrcSelf()->user);
    const float steps = static_cast<float>(block->ms) / 16.666668f;
    const float start = block->start, target = block->target;
    for (int32_t c = 1; static_cast<float>(c) <= steps; ++c) {
        const float t = static_cast<float>(c) / steps;
        set_volume(block->channel, static_cast<uint8_t>((1.0f - t) * start + t * target));
        KyPrcYield();
    }
    set_volume(block->channel, block->target);
    KyMemDirectFree(block);
    KyPrcEnd();
}

template <typename Block> bool start_process(KYPROCESS_FUNC body, const Block& what) {
    auto* block = static_cast<Block*>(KyMemDirectMalloc(HEAP_HEAP, sizeof(Block)));
    if (!block)
        return false;
    KYPROCESS* p = KyPrcCreate(body, 1, 0x900, 0);
    if (!p) {
        KyMemDirectFree(block);
        return false;
    }
    *block = what;
    p->user = block;
    return true;
}
} // namespace

extern "C" {
int32_t KyAudStreamPlay(int16_t id, int16_t channel) {
    if (KyAudMusOff || kyaud_off() || omSysExitReq)
        return -1;
    const int32_t state = vrxStreamGetState(channel);
    // A channel that does not exist is no busy channel: nothing would ever free it.
    if (state == VRX_ERR_CHAN_RANGE)
        return state;
    if (state != 0) {
        vrxStreamStop(channel, 0);
        start_process(KyAudStreamRestartProc, KYAUDSTREAMRESTART{channel, id});
        return channel;
    }
    return play_on(id, channel);
}

int32_t KyAudStreamPlayMain(int16_t id) {
    return KyAudStreamPlay(id, 0);
}

int32_t KyAudStreamPlayMainAlt(int16_t id) {
    return KyAudStreamPlay(id, 0);
}

int32_t KyAudStreamPlaySub(int16_t id) {
    return KyAudStreamPlay(id, 2);
}

void KyAudStreamStop(int32_t channel) {
    if (!KyAudMusOff)
        vrxStreamStop(channel, 0);
}

void KyAudStreamFadeOut(int32_t channel, int32_t speed) {
    if (!KyAudMusOff)
        vrxStreamStop(channel, speed);
}

void KyAudStreamPauseFast(int16_t channel, int32_t flag) {
    vrxStreamPause(channel, flag != 0, 5);
}

void KyAudStreamPause(int16_t channel, int32_t flag, int32_t speed) {
    vrxStreamPause(channel, flag != 0, speed);
}

void KyAudStreamPauseAll(int32_t flag) {
    vrxStreamPauseAll(flag != 0, 5);
}

int32_t KyAudStreamStateGet(int32_t channel) {
    return vrxStreamGetState(channel);
}

void KyAudStreamVolSet(int32_t channel, uint8_t vol, uint32_t ms) {
    if (KyAudMusOff)
        return;
    if (ms <= 16) {
        set_volume(channel, vol);
        return;
    }
    const uint8_t from = channel >= 0 && channel < VRX_STREAM_CHANS ? KyAudStreamVol[channel] : 0;
    start_process(KyAudStreamVolFadeProc,
                  KYAUDSTREAMFADE{from, vol, static_cast<int32_t>(ms), channel});
}

void KyAudStreamVolLRSet(uint8_t vol) {
    AISetStreamVolLeft(vol);
    AISetStreamVolRight(vol);
}

void KyAudStreamPlayStateOff(void) {
    AISetStreamPlayState(0);
}

void KyAudStreamPlayStateOn(void) {
    AISetStreamPlayState(1);
}
}
