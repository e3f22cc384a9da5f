// The dice capsules: kinds 0, 1, 2, 3 and 7 fly a small model into their user with a
// trail of sparkles and then leave a dice selector for the next roll; kind 4 leaves the
// selector that makes the roll a ride.
#include "src/board/capsules/capsule_kinds.h"
#include "src/board/capsules/capsule_kinds_internal.h"
#include "src/board/capsules/fx/capsule_fx.h"

#include "src/board/host/host_scripts.h"
#include "src/board/players/players.h"
#include "src/board/scene/audio.h"
#include "src/board/scene/model.h"
#include "src/game/gamework.h"
#include "src/game/sysobj.h"

#include <algorithm>

using namespace capsule_kinds;

namespace {

enum : int32_t { kRideSelector = 5 };

struct DiceKind {
    int32_t kind;
    uint32_t model;
    int32_t sound;
    int32_t selector;
};
constexpr DiceKind kDice[] = {
    {0, 0xC0044, 1040, 1}, {1, 0xC0045, 1040, 2}, {2, 0xC0047, 1040, 3},
    {3, 0xC0048, 1040, 4}, {7, 0xC0046, 1041, 6},
};
constexpr float kHeight = 250.0f;

const DiceKind* dice_of(int32_t kind) {
    for (const DiceKind& d : kDice)
        if (d.kind == kind)
            return &d;
    return nullptr;
}

// Bits 0-9 of the first flag word stay; bits 10-15 take the selector.
void selector_store(int32_t player, int32_t selector) {
    if (player < 0 || player > 3)
        return;
    GwPlayer[player].flag1 =
        static_cast<uint16_t>((GwPlayer[player].flag1 & 0x3FF) | (selector & 0x3F) << 10);
}

uint8_t byte_of(float v) {
    return static_cast<uint8_t>(static_cast<int32_t>(v));
}

void dice_proc(void) {
    CapsuleEffectWork* w = self_work();
    const DiceKind* d = dice_of(w->kind);
    if (!d) {
        KyPrcEnd();
        return;
    }
    tqCapsuleWorkDirWait(w);
    w->detach[kDetachDrift] = tqFxDriftCreate();
    OMOBJECT* burst = tqFxBurstCreate();
    w->detach[kDetachBurst] = burst;
    if (burst) {
        tqFxFlags2Set(burst, 1);
        // Kind 7's sparkles are blended by alpha instead of added.
        if (d->kind == 7)
            tqFxBlendSet2(burst, 0);
    }
    Vec3 p;
    tqPlayerPosGet(w->user, &p);
    const auto model =
        static_cast<int16_t>(tqCapsuleWorkModelAdd(&w->area, d->model, nullptr, 0, 0, 0));
    tqModelPosSet(model, p.x, p.y + kHeight, p.z);
    tqModelScaleSet(model, 1.0f, 1.0f, 1.0f);
    tqModelDispSet(model, 0);

    show_open_wait(w->user, d->kind);
    tqModelDispSet(model, 1);
    effect_model_set(w, model);
    copy_obj_add(w, tqCapsuleSparkleObj);

    for (int32_t i = 0; i < 30; ++i) {
        const float s = 1.0f + sind(static_cast<float>(i) / 30.0f * 180.0f);
        tqModelScaleSet(model, s, s, s);
        KyPrcYield();
    }
    tqCapsuleCoinBonus(w->user, d->kind, 0);
    // The bob lasts while the bonus coins still fall.
    for (int32_t i = 0; i < 60 || !tqCapsuleCoinShowerIdle(w->user); ++i) {
        tqPlayerPosGet(w->user, &p);
        tqModelPosSet(model, p.x, p.y + kHeight + 10.0f * sind(static_cast<float>(i) / 60.0f * 360.0f),
                      p.z);
        KyPrcYield();
    }
    for (int32_t i = 1; i <= 10; ++i) {
        tqPlayerPosGet(w->user, &p);
        Vec3 m;
        tqModelPosGet(model, &m);
        m.y += static_cast<float>(i) / 10.0f * (p.y + kHeight - m.y);
        tqModelPosSetV(model, &m);
        KyPrcYield();
    }
    tqSePlay(d->sound);
    for (int32_t i = 0; i < 90; ++i) {
        const float e = 1.0f - static_cast<float>(i) / 90.0f;
        const float f = sind(e * e * 180.0f);
        tqPlayerPosGet(w->user, &p);
        tqModelPosSet(model, p.x + 150.0f * f * cosd(720.0f * e), p.y + 200.0f * e * e + 50.0f,
                      p.z + 150.0f * f * sind(720.0f * e));
        tqModelScaleSet(model, e, e, e);
        KyPrcYield();
    }
    selector_store(w->user, d->selector);
    if (d->kind == 3)
        tqPlayerMetalSet(w->user, 1);
    omPlayerRumble(w->user, 20, 4, 4);
    if (d->kind == 3)
        tqSePlay(1073);
    else
        frames_wait(5);
    while (burst && tqFxCountGet(burst) > 0)
        KyPrcYield();
    KyPrcEnd();
}

} // namespace

extern "C" {
void tqCapsuleSparkleColor(int32_t kind, uint8_t* out) {
    out[0] = out[1] = out[2] = out[3] = 0;
    switch (kind) {
    case 0: {
        out[0] = out[1] = out[2] = byte_of(rnd() * 63.0f + 192.0f);
        out[3] = byte_of(rnd() * 63.0f + 192.0f);
        break;
    }
    case 1: {
        const float r = rnd();
        out[0] = byte_of(r * 63.0f + 64.0f);
        out[1] = out[2] = byte_of(r * 63.0f + 192.0f);
        out[3] = byte_of(rnd() * 63.0f + 192.0f);
        break;
    }
    case 2:
        tqFxPaletteColor(out, static_cast<int32_t>(tqRand(0x8000)));
        out[3] = byte_of(rnd() * 63.0f + 192.0f);
        break;
    case 3:
        out[0] = out[1] = out[2] = byte_of(rnd() * 63.0f + 128.0f);
        out[3] = byte_of(rnd() * 63.0f + 192.0f);
        break;
    case 7: {
        const float c = rnd() * 32.0f;
        out[0] = byte_of(c + 128.0f);
        out[1] = byte_of(c + 32.0f);
        out[2] = byte_of(c + 128.0f);
        out[3] = byte_of(rnd() * 63.0f + 128.0f);
        break;
    }
    default:
        break;
    }
}

void tqCapsuleSparkleObj(OMOBJECT* object) {
    auto* w = static_cast<CapsuleEffectWork*>(object->data);
    if (tqBoardClosing() || object->work[0] || !w) {
        omDelObj(tqBoardObjManGet(), object);
        return;
    }
    const auto model = static_cast<int16_t>(effect_model_get(w));
    Vec3 at, scale;
    tqModelPosGet(model, &at);
    tqModelScaleGet(model, &scale);
    const float s = std::min(scale.x, 1.0f);
    // The last spawn still happens this frame.
    if (s <= 0.2f)
        object->work[0] = 1;
    uint8_t colour[4];
    tqCapsuleSparkleColor(w->kind, colour);
    OMOBJECT* burst = w->detach[kDetachBurst];
    if (!burst)
        return;
    const auto frames = static_cast<int32_t>(((rnd() - 0.5f) * 3.0f + 0.6f) * 60.0f);
    const float size = (rnd() * 0.1f + 0.2f) * 100.0f * s;
    const int32_t index = tqFxBurstSpawnRand(burst, &at, frames, size, 150.0f * s, 150.0f * s,
                                             50.0f * s, 2, colour);
    if (index >= 0)
        tqFxParticleModeSet(burst, index, 1, static_cast<int32_t>((rnd() - 0.5f) * 20.0f + 80.0f));
}

void tqCapsuleDiceProc(void) {
    dice_proc();
}

void tqCapsuleDice4Proc(void) {
    CapsuleEffectWork* w = self_work();
    tqCapsuleWorkDirWait(w);
    tqCapsuleUseShow(w->user, 4);
    omPlayerRumble(w->user, 20, 4, 4);
    KyPrcSleepTicks(20);
    tqCapsuleCoinBonus(w->user, 4, 1);
    show_end_wait(w->user);
    selector_store(w->user, kRideSelector);
    KyPrcEnd();
}

void tqCapsuleDiceClean(void) {}
void tqCapsuleDice4Clean(void) {}
}
