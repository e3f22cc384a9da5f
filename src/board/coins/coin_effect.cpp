// Coin effect entries: 64 pools of 64 entries, each pool one tagged heap block made on
// demand in a fixed table, so entries can be had even before the coins are set up.
#include "src/board/coins/coin_internal.h"

#include "runtime/memory/game_heaps.h"
#include "src/board/board.h"

#include <cstdio>
#include <cstring>

namespace {
tqCoinPool* s_pools[TQ_COIN_POOLS];
int32_t s_keep[2] = {-1, -1};
bool s_fullLogged;

constexpr uint32_t kDisplayed = 1 | TQ_COIN_DISP; // camera mask 1, shown

void vec_set(Vec3* v, float x, float y, float z) {
    v->x = x;
    v->y = y;
    v->z = z;
}
} // namespace

namespace tqcoin {
tqCoinEff* entry_of(uint16_t handle, tqCoinPool** pool, int32_t* index) {
    if (!(handle & TQ_COIN_HANDLE) || (handle & 0x8000))
        return nullptr;
    uint32_t p = (handle & 0x3FFFu) >> 6, e = handle & 63u;
    if (p >= TQ_COIN_POOLS || !s_pools[p] || s_pools[p]->flags[e] == 0)
        return nullptr;
    if (pool)
        *pool = s_pools[p];
    if (index)
        *index = static_cast<int32_t>(e);
    return &s_pools[p]->entry[e];
}

int32_t pool_make() {
    for (int32_t i = 0; i < TQ_COIN_POOLS; ++i)
        if (!s_pools[i]) {
            s_pools[i] = static_cast<tqCoinPool*>(tqMemAllocZero(sizeof(tqCoinPool)));
            return i;
        }
    return -1;
}

uint16_t alloc(uint32_t slot, uint8_t style) {
    int32_t p = -1;
    for (int32_t i = 0; i < TQ_COIN_POOLS; ++i) {
        if (!s_pools[i]) {
            s_pools[i] = static_cast<tqCoinPool*>(tqMemAllocZero(sizeof(tqCoinPool)));
            p = i;
            break;
        }
        if (s_pools[i]->used < TQ_COIN_POOL_ENTRIES) {
            p = i;
            break;
        }
    }
    if (p < 0) {
        // Callers stay below the limit; one that does not gets no entry, not a stray write.
        if (!s_fullLogged)
            printf("[COIN] tqCoinEff: all %d entries in use\n", TQ_COIN_POOLS * TQ_COIN_POOL_ENTRIES);
        s_fullLogged = true;
        return TQ_COIN_NONE;
    }
    tqCoinPool* pool = s_pools[p];
    int32_t e = 0;
    while (e < TQ_COIN_POOL_ENTRIES - 1 && pool->flags[e] != 0)
        ++e;
    ++pool->used;
    pool->flags[e] = kDisplayed | (slot << TQ_COIN_SLOT_SHIFT);
    pool->style[e] = style;
    tqCoinEff& c = pool->entry[e];
    memset(&c, 0, sizeof c);
    vec_set(&c.scale, 1.0f, 1.0f, 1.0f);
    c.opacity = 1.0f;
    return static_cast<uint16_t>(TQ_COIN_HANDLE | p << 6 | e);
}

void pools_free_all() {
    for (tqCoinPool*& p : s_pools)
        if (p) {
            KyMemDirectFree(p);
            p = nullptr;
        }
    s_keep[0] = s_keep[1] = -1;
    s_fullLogged = false;
}

void pools_keep_set(int32_t a, int32_t b) {
    s_keep[0] = a;
    s_keep[1] = b;
}

void pools_free_unused() {
    if (s_keep[0] < 0 || s_keep[1] < 0)
        return;
    int32_t last = s_keep[0] > s_keep[1] ? s_keep[0] : s_keep[1];
    for (int32_t i = last + 1; i < TQ_COIN_POOLS; ++i)
        if (s_pools[i] && s_pools[i]->used == 0) {
            KyMemDirectFree(s_pools[i]);
            s_pools[i] = nullptr;
        }
}
} // namespace tqcoin

extern "C" {
tqCoinPool** tqCoinPoolTableGet(void) {
    return s_pools;
}

uint16_t tqCoinEffAllocRcoin(void) {
    return tqcoin::alloc(0, 0);
}

uint16_t tqCoinEffAlloc(void) {
    return tqcoin::alloc(1, 0);
}

// A picture or sign past the models would name a slot that has none.
uint16_t tqCoinEffAllocNum(uint32_t picture, uint8_t style) {
    return picture <= 11 ? tqcoin::alloc(2 + picture, style) : static_cast<uint16_t>(TQ_COIN_NONE);
}

uint16_t tqCoinEffAllocSign(uint32_t sign, uint8_t style) {
    return sign <= 1 ? tqcoin::alloc(12 + sign, style) : static_cast<uint16_t>(TQ_COIN_NONE);
}

void tqCoinEffStyleSet(uint16_t handle, uint8_t style) {
    tqCoinPool* pool;
    int32_t e;
    if (tqcoin::entry_of(handle, &pool, &e))
        pool->style[e] = style;
}

void tqCoinEffFree(uint16_t handle) {
    tqCoinPool* pool;
    int32_t e;
    if (!tqcoin::entry_of(handle, &pool, &e))
        return;
    pool->flags[e] = 0;
    --pool->used;
}

void tqCoinEffBurstFree(uint16_t handle) {
    tqCoinEff* c = tqcoin::entry_of(handle);
    if (!c)
        return;
    Vec3 pos = c->pos;
    tqCoinBurst(&pos);
    tqCoinEffFree(handle);
}

tqCoinEff* tqCoinEffGet(uint16_t handle) {
    return tqcoin::entry_of(handle);
}

void tqCoinEffPosSet(uint16_t handle, float x, float y, float z) {
    if (tqCoinEff* c = tqcoin::entry_of(handle))
        vec_set(&c->pos, x, y, z);
}

void tqCoinEffPosSetV(uint16_t handle, const Vec3* pos) {
    if (tqCoinEff* c = tqcoin::entry_of(handle))
        c->pos = *pos;
}

void tqCoinEffPosGet(uint16_t handle, Vec3* out) {
    tqCoinEff* c = tqcoin::entry_of(handle);
    *out = c ? c->pos : Vec3{0, 0, 0};
}

void tqCoinEffVelSet(uint16_t handle, float x, float y, float z) {
    if (tqCoinEff* c = tqcoin::entry_of(handle))
        vec_set(&c->rot, x, y, z);
}

void tqCoinEffVelSetV(uint16_t handle, const Vec3* rot) {
    if (tqCoinEff* c = tqcoin::entry_of(handle))
        c->rot = *rot;
}

void tqCoinEffVelGet(uint16_t handle, Vec3* out) {
    tqCoinEff* c = tqcoin::entry_of(handle);
    *out = c ? c->rot : Vec3{0, 0, 0};
}

void tqCoinEffAccelSet(uint16_t handle, float x, float y, float z) {
    if (tqCoinEff* c = tqcoin::entry_of(handle))
        vec_set(&c->scale, x, y, z);
}

void tqCoinEffAccelSetV(uint16_t handle, const Vec3* scale) {
    if (tqCoinEff* c = tqcoin::entry_of(handle))
        c->scale = *scale;
}

void tqCoinEffAccelGet(uint16_t handle, Vec3* out) {
    tqCoinEff* c = tqcoin::entry_of(handle);
    *out = c ? c->scale : Vec3{0, 0, 0};
}

void tqCoinEffScaleSet(uint16_t handle, float opacity) {
    if (tqCoinEff* c = tqcoin::entry_of(handle))
        c->opacity = opacity;
}

float tqCoinEffScaleGet(uint16_t handle) {
    tqCoinEff* c = tqcoin::entry_of(handle);
    return c ? c->opacity : 0.0f;
}

void tqCoinEffDispSet(uint16_t handle, int32_t on) {
    tqCoinPool* pool;
    int32_t e;
    if (!tqcoin::entry_of(handle, &pool, &e))
        return;
    if (on)
        pool->flags[e] |= TQ_COIN_DISP;
    else
        pool->flags[e] &= ~TQ_COIN_DISP;
}

int32_t tqCoinEffDispGet(uint16_t handle) {
    tqCoinPool* pool;
    int32_t e;
    if (!tqcoin::entry_of(handle, &pool, &e))
        return 0;
    return (pool->flags[e] & TQ_COIN_DISP) ? 1 : 0;
}

void tqCoinEffCameraSet(uint16_t handle, int16_t mask) {
    tqCoinPool* pool;
    int32_t e;
    if (tqcoin::entry_of(handle, &pool, &e))
        pool->flags[e] = (pool->flags[e] & ~TQ_COIN_CAMERA_MASK) | static_cast<uint16_t>(mask);
}
}
