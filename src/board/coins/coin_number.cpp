// Floating coin numbers: a coin, a sign and up to three digits that grow over an anchor,
// spread into a row, wait, and float away (gains up, losses down) while they fade. The
// entries are drawn at depth 800 facing the camera, sized as at their true depth.
#include "src/board/coins/coin_internal.h"

#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/scene/audio.h"
#include "src/board/scene/camera.h"

#include <algorithm>

namespace {
struct Layout {
    Vec3 offset;
    Vec3 scale;
    float yaw;
};
static_assert(sizeof(Layout) == 28);

constexpr int32_t kEntries = 5;
constexpr uint16_t kPriority = 261;
constexpr float kDepth = 800.0f;
constexpr float kStep = 120.00001f;

OMOBJECT* s_slots[TQ_COIN_NUM_SLOTS + 1];

// Work words: 0 bit 0 kill, bit 1 negative, bits 2-4 phase; 1 count | slot << 16;
// 2 delay | timer << 16; 3 length.
uint32_t& w0(OMOBJECT* o) {
    return reinterpret_cast<uint32_t&>(o->work[0]);
}
int32_t count_of(OMOBJECT* o) {
    return static_cast<int32_t>(o->work[1] & 0xFF);
}
int32_t slot_of(OMOBJECT* o) {
    return static_cast<int32_t>(static_cast<uint32_t>(o->work[1]) >> 16);
}
int32_t phase_of(OMOBJECT* o) {
    return static_cast<int32_t>((w0(o) >> 2) & 7);
}
void phase_set(OMOBJECT* o, uint32_t phase) {
    w0(o) = (w0(o) & ~0x1Cu) | (phase << 2);
}
bool negative(OMOBJECT* o) {
    return (w0(o) & 2) != 0;
}
int16_t delay_of(OMOBJECT* o) {
    return static_cast<int16_t>(o->work[2] & 0xFFFF);
}
void delay_set(OMOBJECT* o, int16_t d) {
    o->work[2] = static_cast<int32_t>((o->work[2] & 0xFFFF0000u) | static_cast<uint16_t>(d));
}
uint16_t timer_of(OMOBJECT* o) {
    return static_cast<uint16_t>(static_cast<uint32_t>(o->work[2]) >> 16);
}
void timer_set(OMOBJECT* o, uint32_t t) {
    o->work[2] = static_cast<int32_t>((o->work[2] & 0xFFFFu) | (t & 0xFFFF) << 16);
}
uint16_t length_of(OMOBJECT* o) {
    return static_cast<uint16_t>(o->work[3] & 0xFFFF);
}
void length_set(OMOBJECT* o, uint32_t n) {
    o->work[3] = static_cast<int32_t>(n & 0xFFFF);
}
Layout* layout_of(OMOBJECT* o) {
    return static_cast<Layout*>(o->data);
}
uint16_t handle_of(OMOBJECT* o, int32_t i) {
    return static_cast<uint16_t>(o->model[i]);
}

void record_set(Layout* r, float s, float yaw) {
    r->offset = {0, 0, 0};
    r->scale = {s, s, s};
    r->yaw = yaw;
}

void grow(OMOBJECT* o) {
    Layout* rec = layout_of(o);
    float t = static_cast<float>(timer_of(o));
    float s = tqSinD(t), spin = 405.0f * s;
    o->rot[0] = spin;
    record_set(&rec[0], s, spin);
    if (t <= 89.0f) {
        timer_set(o, static_cast<uint32_t>(t + 6.0f));
        return;
    }
    phase_set(o, 1);
    timer_set(o, 0);
    length_set(o, 30);
    for (int32_t i = 1; i < count_of(o); ++i)
        record_set(&rec[i], s, spin);
}

void spread(OMOBJECT* o) {
    Layout* rec = layout_of(o);
    int32_t n = count_of(o);
    float r = static_cast<float>(timer_of(o)) / static_cast<float>(length_of(o));
    float s = tqSinD(r * 90.0f);
    float spin = s * 315.0f + 45.0f;
    o->rot[0] = spin;
    float a = r * (static_cast<float>(n - 1) * 30.0f + 180.0f);
    float x = static_cast<float>(n - 1) * kStep * -0.5f;
    for (int32_t i = 0; i < n; ++i) {
        rec[i].offset = {x * s, 200.0f * std::max(0.0f, tqSinD(a)), 0.0f};
        rec[i].yaw = spin;
        x += kStep;
        a -= 30.0f;
    }
    timer_set(o, timer_of(o) + 1u);
    if (timer_of(o) > length_of(o)) {
        phase_set(o, 3);
        length_set(o, 24);
        delay_set(o, 30);
        timer_set(o, 0);
    }
}

void fade(OMOBJECT* o) {
    Layout* rec = layout_of(o);
    int32_t n = count_of(o);
    float r = static_cast<float>(timer_of(o)) / static_cast<float>(length_of(o));
    float spin = tqSinD(r * 90.0f) * 270.0f + 90.0f;
    o->rot[0] = spin;
    for (int32_t i = 0; i < n; ++i) {
        float g = r * (static_cast<float>(n - 1) * 30.0f + 90.0f) - 30.0f * static_cast<float>(i);
        g = std::clamp(g, 0.0f, 90.0f);
        rec[i].offset.y = tqSinD(g) * (negative(o) ? -100.0f : 100.0f);
        rec[i].yaw = spin;
        tqCoinEffScaleSet(handle_of(o, i), tqCosD(g));
    }
    timer_set(o, timer_of(o) + 1u);
    if (timer_of(o) > length_of(o)) {
        for (int32_t i = 0; i < n; ++i)
            tqCoinEffDispSet(handle_of(o, i), 0);
        w0(o) |= 1;
    }
}

void layout_run(OMOBJECT* o) {
    float cam[3];
    tqCameraRotGet(cam);
    float a = cam[1];
    Mtx34 turn;
    tqMtxRotAxisD(turn, 'y', a);
    Layout* rec = layout_of(o);
    for (int32_t i = 0; i < count_of(o); ++i) {
        uint16_t h = handle_of(o, i);
        Vec3 off;
        PSMTXMultVec(turn, &rec[i].offset, &off);
        Vec3 world{o->trans[0] + off.x, o->trans[1] + off.y, o->trans[2] + off.z};
        Vec3 screen;
        tqScreenPosGet(&world, &screen);
        float d = screen.z;
        screen.z = kDepth;
        Vec3 at;
        tqScreenPosToWorld(&screen, &at);
        tqCoinEffPosSetV(h, &at);
        tqCoinEffVelSet(h, 0.0f, rec[i].yaw + a, 0.0f);
        // Less than a unit in front of the camera, or behind it, has no size this frame.
        float k = d >= 1.0f ? kDepth / d : 0.0f;
        tqCoinEffAccelSet(h, rec[i].scale.x * k, rec[i].scale.y * k, rec[i].scale.z * k);
    }
}
} // namespace

namespace tqcoin {
void num_reset() {
    for (OMOBJECT*& o : s_slots)
        o = nullptr;
}
} // namespace tqcoin

extern "C" {
OMOBJECT* tqCoinNumObjGet(int32_t slot) {
    return slot >= 1 && slot <= TQ_COIN_NUM_SLOTS ? s_slots[slot] : nullptr;
}

int32_t tqCoinNumCreate(const Vec3* anchor, int32_t amount, int32_t sign, int32_t sound) {
    int32_t slot = 0;
    for (int32_t i = 1; i <= TQ_COIN_NUM_SLOTS && !slot; ++i)
        if (!s_slots[i])
            slot = i;
    KYPROCESS* man = tqBoardObjManGet();
    if (!slot || !man)
        return -1;
    OMOBJECT* o = omAddObj(man, kPriority, kEntries, 0, -1, tqCoinNumObj);
    if (!o)
        return -1;
    o->data = tqMemAllocZero(sizeof(Layout) * kEntries);
    omObjStatSet(o, OM_STAT_NOCOPY);
    s_slots[slot] = o;

    int32_t n = std::clamp(amount, -999, 999);
    bool neg = n < 0 || (n == 0 && sign < 0);
    uint8_t style = neg ? 2 : 1;
    uint16_t h[kEntries] = {TQ_COIN_NONE, TQ_COIN_NONE, TQ_COIN_NONE, TQ_COIN_NONE, TQ_COIN_NONE};
    int32_t count = 0;
    h[count++] = tqCoinEffAllocRcoin();
    h[count++] = tqCoinEffAllocSign(neg ? 1 : 0, style);
    int32_t m = n < 0 ? -n : n;
    int32_t digits[3], nd = 0;
    do {
        digits[nd++] = m % 10;
        m /= 10;
    } while (m);
    while (nd)
        h[count++] = tqCoinEffAllocNum(static_cast<uint32_t>(digits[--nd]), style);

    o->work[0] = neg ? 2 : 0;
    o->work[1] = count | slot << 16;
    o->work[2] = 0;
    o->work[3] = 0;
    o->trans[0] = anchor->x;
    o->trans[1] = anchor->y;
    o->trans[2] = anchor->z;
    o->rot[0] = 0.0f;
    Layout* rec = layout_of(o);
    for (int32_t i = 0; i < kEntries; ++i) {
        o->model[i] = static_cast<int16_t>(h[i]);
        tqCoinEffCameraSet(h[i], 2);
        record_set(&rec[i], 0.001f, 0.0f);
    }
    layout_run(o);
    if (sound)
        tqSePlay(neg ? 1128 : 1127);
    return slot;
}

int32_t tqCoinNumCreateSe(const Vec3* anchor, int32_t amount, int32_t sound) {
    return tqCoinNumCreate(anchor, amount, 1, sound);
}

int32_t tqCoinNumCreateDefault(const Vec3* anchor, int32_t amount) {
    return tqCoinNumCreate(anchor, amount, 1, 1);
}

void tqCoinNumKill(uint16_t slot) {
    if (slot >= 1 && slot <= TQ_COIN_NUM_SLOTS && s_slots[slot])
        w0(s_slots[slot]) |= 1;
}

int32_t tqCoinNumDone(uint16_t slot) {
    return slot < 1 || slot > TQ_COIN_NUM_SLOTS || !s_slots[slot];
}

void tqCoinNumObj(OMOBJECT* o) {
    if ((w0(o) & 1) || tqBoardClosing()) {
        for (int32_t i = 0; i < kEntries; ++i) {
            uint16_t h = handle_of(o, i);
            if (!(h & 0x8000))
                tqCoinEffFree(h);
            o->model[i] = static_cast<int16_t>(TQ_COIN_NONE);
        }
        int32_t slot = slot_of(o);
        if (slot >= 1 && slot <= TQ_COIN_NUM_SLOTS && s_slots[slot] == o)
            s_slots[slot] = nullptr;
        omDelObj(tqBoardObjManGet(), o);
        return;
    }
    if (delay_of(o) > 0) {
        delay_set(o, static_cast<int16_t>(delay_of(o) - 1));
    } else {
        switch (phase_of(o)) {
        case 0:
            grow(o);
            break;
        case 1:
            spread(o);
            break;
        case 3:
            fade(o);
            break;
        default:
            break;
        }
    }
    layout_run(o);
}
}
