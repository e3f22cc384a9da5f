// The coins' set-up and kill, their process, and the flying-coin slots: bursts of
// sparkling coins on board effect objects that come and go with use (slots 0-4 stay).
#include "src/board/coins/coin_internal.h"

#include "runtime/memory/game_heaps.h"
#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/lang.h"
#include "src/board/scene/audio.h"
#include "src/board/scene/drawing.h"
#include "src/board/scene/eff.h"
#include "src/board/scene/model.h"
#include "src/game/anm_native.h"
#include "src/game/data.h"
#include "src/game/random.h"
#include "src/game/scene3d/model.h"

#include <cmath>

namespace {
struct FlySlot {
    Vec3 origin;
    int16_t eff; // effect object, 0 none
    int16_t live;
};

constexpr uint32_t kModelNum[TQ_COIN_MODELS] = {
    0x50003, 0x50004, 0x5000B, 0x5000C, 0x5000D, 0x5000E, 0x5000F,
    0x50010, 0x50011, 0x50012, 0x50013, 0x50014, 0x50015, 0x50016,
};
constexpr const char* kObjName[TQ_COIN_MODELS] = {
    "Rcoin-coin", "coin",      "num0-no_0", "num1-no_1", "num2-no_2",
    "num3-no_3",  "num4-no_4", "num5-no_5", "num6-no_6", "num7-no_7",
    "num8-no_8",  "num9-no_9", "plus",      "plus-minus",
};
constexpr uint16_t kHookMask[3] = {1, 2, 4};
constexpr uint16_t kHookLayer[3] = {5, 5, 0};
constexpr uint32_t kSparkNum = 0x50065;
constexpr int16_t kSparkCount = 100;
constexpr int32_t kKeptSlots = 5;
constexpr int32_t kBurstCoins = 20;

constexpr uint8_t kColorSet[4][4] = {
    {220, 220, 64, 120}, {220, 220, 220, 120}, {64, 160, 220, 140}, {220, 140, 140, 140}};
constexpr uint8_t kColorIndex[16] = {0, 1, 0, 1, 0, 1, 0, 1, 0, 0, 2, 3, 2, 3, 2, 3};
constexpr uint8_t kPatternInit[32] = {2, 2, 2, 2, 2, 3, 3, 3, 2, 2, 2, 2, 2, 3, 3, 3,
                                      2, 2, 2, 2, 2, 3, 3, 3, 2, 3, 2, 3, 2, 3, 0, 1};

FlySlot s_fly[TQ_COIN_FLY_SLOTS];
int16_t s_models[TQ_COIN_MODELS] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
VXMObject* s_objects[TQ_COIN_MODELS];
int16_t s_links[2] = {-1, -1};
int16_t s_hooks[3] = {-1, -1, -1};
KYPROCESS* s_proc;
uint8_t s_pattern[32];
bool s_patternReady;

void proc_end(void) {
    s_proc = nullptr;
}
} // namespace

namespace tqcoin {
void fly_reset() {
    for (FlySlot& f : s_fly)
        f = FlySlot{};
}

void fly_kill_all() {
    for (FlySlot& f : s_fly) {
        if (f.eff)
            tqEffKill(f.eff);
        f.eff = 0;
        f.live = 0;
    }
}

void fly_idle_free() {
    for (int32_t i = kKeptSlots; i < TQ_COIN_FLY_SLOTS; ++i)
        if (s_fly[i].eff && s_fly[i].live == 0) {
            tqEffKill(s_fly[i].eff);
            s_fly[i].eff = 0;
        }
}
} // namespace tqcoin

extern "C" {
void tqCoinInit(void) {
    tqcoin::num_reset();
    tqcoin::fly_reset();
    for (int32_t i = 0; i < 2; ++i) {
        s_links[i] = tqModelCreate(tqDataNumMap(kModelNum[i]), nullptr, 1);
        tqModelDispSet(s_links[i], 0);
    }
    for (int32_t s = 0; s < TQ_COIN_MODELS; ++s) {
        s_models[s] = tqModelCreate(tqDataNumMap(kModelNum[s]), nullptr, 0);
        s_objects[s] = Ky3DModelObjPtrGet(tqModelIdGet(s_models[s]), kObjName[s]);
        tqModelDispSet(s_models[s], 0);
        if (s >= 2) {
            tqModelMotionSet(s_models[s], 0, 0);
            tqModelMotionTimeSet(s_models[s], 0.5f);
            tqModelMotionSpeedSet(s_models[s], 0.0f);
        }
    }
    // A table left by a board that was never killed points into freed memory.
    tqCoinPool** pools = tqCoinPoolTableGet();
    for (int32_t i = 0; i < TQ_COIN_POOLS; ++i)
        pools[i] = nullptr;
    tqcoin::pools_keep_set(-1, -1);
    for (int32_t h = 0; h < 3; ++h) {
        s_hooks[h] = Ky3DHookFuncCreate(tqCoinEffDraw);
        if (s_hooks[h] >= 0) {
            Ky3DModelCameraSet(s_hooks[h], kHookMask[h]);
            Ky3DModelLayerSet(s_hooks[h], kHookLayer[h]);
        }
    }
    s_proc = KyPrcChildCreate(tqCoinProc, 8206, 8192, 0, tqBoardMainProcGet());
    if (s_proc)
        KyPrcSetDestructorOf(s_proc, proc_end);
}

void tqCoinKill(void) {
    for (int16_t& h : s_hooks) {
        if (h >= 0)
            Ky3DModelKill(h);
        h = -1;
    }
    tqcoin::pools_free_all();
    for (int32_t s = 0; s < TQ_COIN_MODELS; ++s) {
        if (s_models[s] >= 0)
            tqModelKill(s_models[s]);
        s_models[s] = -1;
        s_objects[s] = nullptr;
    }
    tqcoin::fly_kill_all();
    for (int16_t& l : s_links) {
        if (l >= 0)
            tqModelKill(l);
        l = -1;
    }
    if (s_proc) {
        KYPROCESS* p = s_proc;
        s_proc = nullptr;
        KyPrcTerminate(p);
    }
}

void tqCoinProc(void) {
    static const Vec3 origin{0, 0, 0};
    for (int32_t i = 0; i < kKeptSlots; ++i)
        tqCoinFlySet(i, &origin);
    int32_t a = tqcoin::pool_make();
    int32_t b = tqcoin::pool_make();
    tqcoin::pools_keep_set(a, b);
    for (;;) {
        tqcoin::fly_idle_free();
        tqcoin::pools_free_unused();
        KyPrcYield();
    }
}

int16_t tqCoinModelGet(int32_t slot) {
    return slot >= 0 && slot < TQ_COIN_MODELS ? s_models[slot] : -1;
}

VXMObject* tqCoinModelObjGet(int32_t slot) {
    return slot >= 0 && slot < TQ_COIN_MODELS ? s_objects[slot] : nullptr;
}

int16_t tqCoinFlyEffGet(int32_t slot) {
    return slot >= 0 && slot < TQ_COIN_FLY_SLOTS ? s_fly[slot].eff : 0;
}

int16_t tqCoinFlyLiveGet(int32_t slot) {
    return slot >= 0 && slot < TQ_COIN_FLY_SLOTS ? s_fly[slot].live : 0;
}

void tqCoinFlyOriginGet(int32_t slot, Vec3* out) {
    *out = slot >= 0 && slot < TQ_COIN_FLY_SLOTS ? s_fly[slot].origin : Vec3{0, 0, 0};
}

void tqCoinFlySet(int32_t slot, const Vec3* pos) {
    if (slot < 0 || slot >= TQ_COIN_FLY_SLOTS)
        return;
    FlySlot& f = s_fly[slot];
    if (f.eff) {
        if (f.live != 0)
            return;
        f.origin = *pos;
        Ky3DModelPosSetV(f.eff, pos);
        return;
    }
    void* data = KyDataSelHeapReadNum(tqDataNumMap(kSparkNum), TQ_MEM_TAG, HEAP_MODEL);
    KYANM* anim = data ? KySprAnimRead(data) : nullptr;
    int16_t id = tqEffCreate(anim, kSparkCount);
    tqEffWork* w = id > 0 ? tqEffWorkGet(id) : nullptr;
    if (!w) {
        // Id 0 means none in the slot table.
        if (id == 0)
            tqEffKill(id);
        else if (anim)
            KySprAnimKill(anim);
        return;
    }
    f.eff = id;
    tqEffHookSet(id, tqCoinFlyExec);
    Ky3DModelLayerSet(id, 5);
    f.origin = *pos;
    Ky3DModelPosSetV(id, pos);
    f.live = 0;
    for (int16_t i = 0; i < w->count; ++i) {
        tqEffParticle& p = w->particles[i];
        p.age = 0;
        p.size = 0.0f;
        p.color[3] = 0;
    }
    w->blend = 1;
    w->user1 = static_cast<int16_t>(slot);
}

void tqCoinBurst(const Vec3* pos) {
    tqSePlay(7);
    int32_t slot = -1;
    for (int32_t i = 0; i < TQ_COIN_FLY_SLOTS; ++i) {
        const FlySlot& f = s_fly[i];
        if (!f.eff || f.live == 0 ||
            (f.live <= 80 && std::fabs(f.origin.x - pos->x) < 300.0f &&
             std::fabs(f.origin.y - pos->y) < 300.0f && std::fabs(f.origin.z - pos->z) < 300.0f)) {
            slot = i;
            break;
        }
    }
    if (slot < 0)
        return;
    if (!s_patternReady) {
        for (int32_t i = 0; i < 32; ++i)
            s_pattern[i] = kPatternInit[i];
        s_patternReady = true;
    }
    tqCoinFlySet(slot, pos);
    FlySlot& f = s_fly[slot];
    tqEffWork* w = tqEffWorkGet(f.eff);
    if (!w)
        return;
    Vec3 offset{pos->x - f.origin.x, pos->y - f.origin.y, pos->z - f.origin.z};
    f.live = static_cast<int16_t>(f.live + kBurstCoins);
    int32_t made = 0;
    for (int16_t i = 0; i < w->count && made < kBurstCoins; ++i) {
        tqEffParticle& p = w->particles[i];
        if (p.age != 0)
            continue;
        ++made;
        const uint8_t* set = kColorSet[kColorIndex[tqRand(16)]];
        for (int32_t c = 0; c < 4; ++c)
            p.color[c] = static_cast<uint8_t>(set[c] + tqRand(20));
        p.bank = s_pattern[tqRand(32)];
        float r1 = KyRandF(), r2 = KyRandF(), r3 = KyRandF(), r4 = KyRandF();
        float r5 = KyRandF(), r6 = KyRandF(), r7 = KyRandF(), r8 = KyRandF();
        float az = r1 * 360.0f;
        float k = r2 * 1.7f - 0.7f;
        float el = k * std::fabs(k) * 90.0f;
        Vec3 dir{tqCosD(el) * tqSinD(az), tqSinD(el), tqCosD(el) * tqCosD(az)};
        float dist = r3 * 0.5f * 100.0f;
        p.pos = {dir.x * dist + offset.x, dir.y * dist + offset.y, dir.z * dist + offset.z};
        float speed = (r4 * 4.0f * 100.0f + 300.0f) * (1.0f / 60.0f);
        p.a = {dir.x * speed, dir.y * speed, dir.z * speed};
        p.v1 = (r5 * 0.3f + 0.2f) * 0.7f * 100.0f * (1.0f / 60.0f);
        p.v2 = az + 90.0f;
        p.size = (r6 * 0.5f + 0.5f) * 70.0f;
        p.b.x = -1.3f;
        p.rot[2] = r7 * 360.0f;
        p.v3 = r8 * 20.0f - 10.0f;
        p.age = static_cast<int16_t>(tqRand(10) + 20);
        p.b.y = 0.44444448f;
        p.b.z = 0.92f;
    }
}

void tqCoinBurstModel(int16_t model) {
    Vec3 pos;
    tqModelPosGet(model, &pos);
    tqCoinBurst(&pos);
    tqModelKill(model);
}

void tqCoinFlyExec(KY3DMODEL*, tqEffWork* work, Mtx34, int32_t) {
    int16_t live = 0;
    for (int16_t i = 0; i < work->count; ++i) {
        tqEffParticle& p = work->particles[i];
        if (p.age == 0)
            continue;
        float drag = p.b.z;
        p.a.x *= drag;
        p.a.y *= drag;
        p.a.z *= drag;
        p.pos.x += p.a.x;
        p.pos.y += p.a.y;
        p.pos.z += p.a.z;
        p.a.y += p.b.y;
        p.a.x += tqSinD(p.v2) * p.v1;
        p.a.z += tqCosD(p.v2) * p.v1;
        p.v1 += 0.02777778f;
        p.v2 += 5.0f;
        p.size += p.b.x;
        p.rot[2] += p.v3;
        --p.age;
        if (p.age <= 9)
            p.color[3] = static_cast<uint8_t>(static_cast<float>(p.color[3]) * 0.8f);
        if (p.age == 0) {
            p.color[3] = 0;
            p.size = 0.0f;
        } else {
            ++live;
        }
    }
    int16_t slot = work->user1;
    if (slot >= 0 && slot < TQ_COIN_FLY_SLOTS)
        s_fly[slot].live = live;
}
}
