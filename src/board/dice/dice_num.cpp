// The number displays that fly out of the struck blocks: digit models bent from a
// height table of their meshes (the flight's twist, the celebration's sway and hop, the
// spin-out), the sparkles of the doubles bonus, and the screen-facing total of a slot's
// numbers built from coin digits.
#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/coins/coins.h"
#include "src/board/dice/dice_internal.h"
#include "src/board/events/events.h"
#include "src/board/lang.h"
#include "src/board/scene/camera.h"
#include "src/board/scene/eff.h"
#include "src/board/scene/model.h"
#include "src/game/random.h"
#include "src/game/scene.h"
#include "src/game/scene3d/vxm_data.h"

#include "runtime/frame/event_log.h"
#include "runtime/memory/game_heaps.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr uint16_t kNumPri = 258, kSumPri = 0x7E02;
constexpr uint32_t kDigitModel = 0x5000B;
constexpr float kSide = 60.000004f;
constexpr float kDeg = 3.14159265f / 180.0f;

// A vertex of a digit's mesh as loaded, with its height over the mesh from 0 to 1.
struct HeightVtx {
    float x, y, z, h;
};
struct HeightTable {
    int32_t num;
    float* out; // the mesh's vertices, rewritten every frame
    HeightVtx v[1];
};

// The display's fields over its object's words.
typedef uint16_t __attribute__((may_alias)) u16_alias;
typedef int16_t __attribute__((may_alias)) s16_alias;
uint8_t* bytes0(OMOBJECT* o) {
    return reinterpret_cast<uint8_t*>(&o->work[0]);
}
u16_alias& phase(OMOBJECT* o) {
    return reinterpret_cast<u16_alias*>(&o->work[1])[0];
}
s16_alias& counter(OMOBJECT* o) {
    return reinterpret_cast<s16_alias*>(&o->work[1])[1];
}
s16_alias& limit(OMOBJECT* o) {
    return reinterpret_cast<s16_alias*>(&o->work[2])[0];
}
Vec3& start(OMOBJECT* o) {
    return *reinterpret_cast<Vec3*>(o->trans);
}
Vec3& target(OMOBJECT* o) {
    return *reinterpret_cast<Vec3*>(o->rot);
}
Vec3& origin(OMOBJECT* o) {
    return *reinterpret_cast<Vec3*>(o->scale);
}
HeightTable** tables(OMOBJECT* o) {
    return static_cast<HeightTable**>(o->data);
}
int32_t digits(OMOBJECT* o) {
    return (bytes0(o)[0] >> TQ_NUM_DIGITS_SHIFT) & 3;
}

float sin_deg(float d) {
    return std::sin(d * kDeg);
}

// The first mesh of the model's data, or null.
HeightTable* table_build(int16_t model) {
    int16_t eng = tqModelIdGet(model);
    if (eng < 0 || !Ky3DModel || !Ky3DModel[eng].vxm || (Ky3DModel[eng].attr & KY3D_ATTR_HOOKFUNC))
        return nullptr;
    const VXMData* d = Ky3DModel[eng].vxm;
    const VXMMesh* mesh = nullptr;
    for (int32_t i = 0; d->object && i < d->objectNum; ++i)
        if (d->object[i].type == VXM_OBJ_MESH) {
            mesh = &d->object[i].node.mesh;
            break;
        }
    if (!mesh || !mesh->vertex || mesh->vertex->num <= 0 || !mesh->vertex->data)
        return nullptr;
    int32_t n = mesh->vertex->num;
    auto* t = static_cast<HeightTable*>(tqMemAllocZeroH2(
        static_cast<uint32_t>(sizeof(HeightTable) + sizeof(HeightVtx) * (n - 1)),
        Ky3DModel[eng].tag));
    t->num = n;
    t->out = static_cast<float*>(mesh->vertex->data);
    float lo = t->out[1], hi = t->out[1];
    for (int32_t i = 0; i < n; ++i) {
        lo = std::min(lo, t->out[3 * i + 1]);
        hi = std::max(hi, t->out[3 * i + 1]);
    }
    for (int32_t i = 0; i < n; ++i) {
        const float* v = &t->out[3 * i];
        t->v[i] = {v[0], v[1], v[2], hi > lo ? (v[1] - lo) / (hi - lo) : 0.0f};
    }
    return t;
}

// Every vertex v becomes L v + (U v - L v) h: L bends the foot, U the head.
void deform(HeightTable* t, const Mtx34 lo, const Mtx34 up) {
    if (!t)
        return;
    for (int32_t i = 0; i < t->num; ++i) {
        const HeightVtx& s = t->v[i];
        Vec3 v = {s.x, s.y, s.z}, a, b;
        PSMTXMultVecSR(lo, &v, &a);
        PSMTXMultVecSR(up, &v, &b);
        float* o = &t->out[3 * i];
        o[0] = a.x + (b.x - a.x) * s.h;
        o[1] = a.y + (b.y - a.y) * s.h;
        o[2] = a.z + (b.z - a.z) * s.h;
    }
}

void twist(HeightTable* t, float u) {
    Mtx34 lo, up;
    PSMTXRotRad(lo, 'y', std::max(0.0f, 450.0f * u - 90.0f) * kDeg);
    PSMTXRotRad(up, 'y', std::min(360.0f, 450.0f * u) * kDeg);
    deform(t, lo, up);
}

void sway(HeightTable* t, float u, bool ten) {
    Mtx34 lo, up;
    PSMTXIdentity(lo);
    PSMTXRotRad(up, 'z', sin_deg(720.0f * u) * (ten ? 30.0f : 60.0f) * kDeg);
    deform(t, lo, up);
}

void num_kill(OMOBJECT* o) {
    for (tqDiceSlot& s : tqDiceSlots)
        for (OMOBJECT*& e : s.num)
            if (e == o)
                e = nullptr;
    for (int32_t i = 0; i < 2; ++i)
        if (o->model[i] != -1)
            tqModelKill(o->model[i]);
    omDelObj(tqBoardObjManGet(), o);
}

bool killed(OMOBJECT* o) {
    if ((bytes0(o)[0] & TQ_NUM_KILL) || tqBoardClosing()) {
        num_kill(o);
        return true;
    }
    return false;
}

void height_set(int16_t model, float y) {
    Vec3 p;
    tqModelPosGet(model, &p);
    tqModelPosSet(model, p.x, y, p.z);
}

void flight(OMOBJECT* o) {
    if (killed(o))
        return;
    uint8_t& f = bytes0(o)[0];
    if (!(f & TQ_NUM_MOVING))
        return;
    if (++counter(o) >= limit(o))
        f &= static_cast<uint8_t>(~TQ_NUM_MOVING);
    float t = static_cast<float>(counter(o)) / static_cast<float>(limit(o));
    int32_t n = digits(o);
    for (int32_t i = 0; i < 2; ++i) {
        int16_t m = o->model[i];
        if (m == -1)
            continue;
        twist(tables(o)[i], t);
        Vec3 own = target(o);
        if (n == 2) {
            Mtx34 base;
            tqModelMtxGet(m, base);
            const Vec3 side = {i == 0 ? kSide : -kSide, 0.0f, 0.0f};
            Vec3 d;
            PSMTXMultVecSR(base, &side, &d);
            own = {own.x + d.x, own.y + d.y, own.z + d.z};
        }
        const Vec3& s = start(o);
        Vec3 p = {s.x + (own.x - s.x) * t, s.y + (own.y - s.y) * t, s.z + (own.z - s.z) * t};
        if (!(f & TQ_NUM_FADE))
            p.y += sin_deg(180.0f * t) * 110.0f;
        tqModelPosSetV(m, &p);
        if ((f & TQ_NUM_FADE) && t > 0.3f) {
            float a = 2.5f * (t - 0.3f);
            tqModelFxTv02ParamSet(m, 1, std::min(1.0f, a * a), -1);
        }
    }
}

void celebrate(OMOBJECT* o) {
    if (killed(o))
        return;
    uint8_t& f = bytes0(o)[0];
    if (!(f & TQ_NUM_MOVING))
        return;
    float t = static_cast<float>(counter(o)) / static_cast<float>(limit(o));
    float ground = target(o).y, y, g;
    bool hop = phase(o) == 1;
    for (int32_t i = 0; i < 2; ++i)
        if (o->model[i] != -1) {
            if (hop)
                twist(tables(o)[i], t);
            else
                sway(tables(o)[i], t, bytes0(o)[1] == 10);
        }
    if (!hop) {
        y = ground;
        g = (2.0f * t - std::floor(2.0f * t)) * 360.0f;
    } else {
        y = ground + 2.0f * sin_deg(180.0f * t) * 100.0f;
        g = t * 360.0f;
    }
    if (++counter(o) > limit(o)) {
        if (f & TQ_NUM_CELEBRATE) {
            phase(o) = hop ? 0 : 1;
            counter(o) = 0;
            limit(o) = hop ? 120 : 45;
        } else {
            f &= static_cast<uint8_t>(~(TQ_NUM_MOVING | TQ_NUM_CELEBRATE));
        }
    }
    for (int32_t i = 0; i < 2; ++i)
        if (o->model[i] != -1) {
            height_set(o->model[i], y);
            tqModelFxTv02ParamSet(o->model[i], 1, std::fabs(sin_deg(g)) * 0.4f, -1);
        }
    if (o->model[2] != -1)
        if (tqEffWork* w = tqEffWorkGet(o->model[2])) {
            float above = y - ground;
            memcpy(w->user, &above, sizeof above);
        }
}

void spin_out(OMOBJECT* o) {
    if (counter(o) > limit(o))
        bytes0(o)[0] |= TQ_NUM_KILL;
    if (killed(o))
        return;
    float t = static_cast<float>(counter(o)) / static_cast<float>(limit(o));
    ++counter(o);
    float s = sin_deg(270.0f * t);
    for (int32_t i = 0; i < 2; ++i)
        if (o->model[i] != -1) {
            tqModelScaleSet(o->model[i], 1.0f + s, 1.0f - s, 1.0f);
            height_set(o->model[i], target(o).y + 100.0f * t);
        }
}

// The total display: anchor and offset over position and scale, the depth in the
// rotation's z, flags and total in the first two bytes of work[0].
void sum_func(OMOBJECT* o) {
    uint8_t* b = bytes0(o);
    if ((b[0] & 0x01) || tqBoardClosing()) {
        for (uint16_t i = 0; i < 20; ++i)
            tqCoinEffFree(static_cast<uint16_t>(o->model[i]));
        omDelObj(tqBoardObjManGet(), o);
        return;
    }
    if (tqBoardStopCheck())
        return;
    const Vec3& anchor = start(o);
    const Vec3& off = origin(o);
    Vec3 at = {anchor.x + off.x, anchor.y + off.y, anchor.z + off.z}, s;
    tqScreenPosGetEx(&at, 1, &s);
    float z = o->rot[2];
    float f0 = Ky3DCamera[0].fov, f2 = Ky3DCamera[2].fov;
    float t2 = std::tan(f2 * 0.5f * kDeg);
    float d = -z * t2;
    Vec3 p = {1.2f * d * s.x, d * s.y, z};
    float rot[3];
    tqCameraRotGet(rot);
    for (uint16_t i = 0; i < 20; ++i)
        tqCoinEffDispSet(static_cast<uint16_t>(o->model[i]), 0);
    if (!(b[0] & 0x02))
        return;
    float r = t2 / std::tan(f0 * 0.5f * kDeg);
    int32_t n = b[1];
    auto show = [&](int32_t entry, float x) {
        auto h = static_cast<uint16_t>(o->model[entry]);
        tqCoinEffDispSet(h, 1);
        tqCoinEffPosSet(h, x, p.y, p.z);
        tqCoinEffVelSet(h, -rot[0], 0.0f, 0.0f);
        tqCoinEffAccelSet(h, r, r, r);
    };
    if (n >= 10) {
        show(n / 10, p.x - kSide * r);
        show(10 + n % 10, p.x + kSide * r);
    } else {
        show(10 + n % 10, p.x);
    }
}

OMOBJECT* sum_of(OMOBJECT* o) {
    return o && o->func == sum_func ? o : nullptr;
}
} // namespace

uint8_t& tq_num_flags(OMOBJECT* o) {
    return bytes0(o)[0];
}
uint8_t tq_num_number(OMOBJECT* o) {
    return bytes0(o)[1];
}
void tq_num_target_get(OMOBJECT* o, Vec3* out) {
    *out = target(o);
}

void tq_num_celebrate(OMOBJECT* o, int16_t sparkle) {
    tq_num_flags(o) |= TQ_NUM_MOVING | TQ_NUM_CELEBRATE;
    phase(o) = 0;
    counter(o) = 0;
    limit(o) = 120;
    o->model[2] = sparkle;
    o->func = celebrate;
}

void tq_num_tv02_clear(OMOBJECT* o) {
    for (int32_t i = 0; i < 2; ++i)
        if (o->model[i] != -1)
            tqModelFxTv02ParamSet(o->model[i], 0, 0.0f, 0);
}

void tq_num_sparkle_drop(OMOBJECT* o) {
    if (o->model[2] != -1)
        tqEffKill(o->model[2]);
    o->model[2] = -1;
}

void tq_num_merge(OMOBJECT* o) {
    tq_num_flags(o) |= TQ_NUM_FADE | TQ_NUM_MOVING;
    counter(o) = 0;
    limit(o) = 30;
    o->func = flight;
    Vec3 t = target(o);
    const Vec3& org = origin(o);
    start(o) = t;
    Vec3 to = {org.x, t.y, org.z};
    if (std::fabs(t.x - org.x) > 25.0f)
        to.y += 50.0f;
    else if (std::fabs(t.z - org.z) > 25.0f)
        to.y -= 50.0f;
    target(o) = to;
}

bool tq_dice_nums_moving(int32_t slot) {
    for (OMOBJECT* o : tqDiceSlots[slot].num)
        if (o && (tq_num_flags(o) & TQ_NUM_MOVING))
            return true;
    return false;
}

// The bonus sparkles: half the particles at once, then three a frame, drifting up.
void tqDiceNumSparkleHook(KY3DMODEL*, tqEffWork* w, Mtx34, int32_t frame) {
    static constexpr uint8_t kBank[16] = {0, 1, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3};
    static constexpr float kBankSize[4] = {1.0f, 1.0f, 1.0f, 0.6f};
    static constexpr uint8_t kColor[8][3] = {{220, 64, 64},  {64, 220, 64},  {220, 220, 64},
                                             {64, 64, 220},  {220, 64, 220}, {64, 220, 220},
                                             {220, 120, 64}, {64, 120, 220}};
    float height;
    memcpy(&height, w->user, sizeof height);
    int32_t launch = 3;
    if (frame == 0 || w->user0) {
        w->user0 = 0;
        w->frame = 1;
        w->blend = TQ_EFF_BLEND_ADD;
        height = 0.0f;
        memcpy(w->user, &height, sizeof height);
        launch = w->count / 2;
    }
    for (int32_t i = 0; i < w->count && launch > 0; ++i) {
        tqEffParticle& p = w->particles[i];
        if (p.age != 0)
            continue;
        --launch;
        int32_t bank = kBank[tqRand(16)];
        p.bank = static_cast<int16_t>(bank);
        float heading = 360.0f * KyRandF();
        float e = 1.6f * KyRandF() - 0.8f;
        float elev = std::fabs(e) * e * 90.0f;
        Vec3 d = {std::cos(elev * kDeg) * sin_deg(heading), sin_deg(elev),
                  std::cos(elev * kDeg) * std::cos(heading * kDeg)};
        float speed = (200.0f * KyRandF() + 100.0f) / 60.0f;
        p.a = {d.x * speed, d.y * speed, d.z * speed};
        p.pos = {p.a.x * 20.0f, height + p.a.y * 20.0f, p.a.z * 20.0f};
        p.a = {p.a.x * 0.25f, p.a.y * 0.25f, p.a.z * 0.25f};
        p.size = (0.5f * KyRandF() + 0.5f) * 25.0f * kBankSize[bank];
        p.b.x = p.size;
        const uint8_t* c = kColor[tqRand(8)];
        for (int k = 0; k < 3; ++k) {
            float toward = 0.5f * KyRandF() + 0.2f;
            p.color[k] = static_cast<uint8_t>(c[k] + (255.0f - c[k]) * toward);
        }
        p.v2 = static_cast<float>(150 + tqRand(70)); // alpha target
        p.color[3] = 0;
        p.rot[2] = bank <= 2 ? 360.0f * KyRandF() : 0.0f;
        p.age = static_cast<int16_t>(15 + tqRand(15));
    }
    for (int32_t i = 0; i < w->count; ++i) {
        tqEffParticle& p = w->particles[i];
        if (p.age == 0)
            continue;
        p.a = {p.a.x * 0.96f, p.a.y * 0.96f, p.a.z * 0.96f};
        p.pos = {p.pos.x + p.a.x, p.pos.y + p.a.y, p.pos.z + p.a.z};
        p.a.y += 0.08333334f;
        p.size -= 0.4f;
        if (--p.age > 9) {
            float a = p.color[3];
            p.color[3] = static_cast<uint8_t>(std::clamp(a + (p.v2 - a) * 0.2f + 1.0f, 0.0f, 255.0f));
        } else {
            p.size *= 0.7f;
        }
        if (p.age == 0) {
            p.color[3] = 0;
            p.size = 0.0f;
        }
    }
}

extern "C" {
OMOBJECT* tqDiceNumCreate(int32_t slot, const Vec3* from, const Vec3* to, int32_t number,
                          int32_t style) {
    (void)slot;
    OMOBJECT* o = omAddObj(tqBoardObjManGet(), kNumPri, 3, 0, -1, flight);
    if (!o)
        return nullptr;
    omObjStatSet(o, OM_STAT_NOCOPY);
    for (int32_t i = 0; i < 3; ++i)
        o->model[i] = -1;
    number = std::clamp(number, 0, 99);
    uint8_t* b = bytes0(o);
    b[0] = TQ_NUM_MOVING;
    b[1] = static_cast<uint8_t>(number);
    b[2] = static_cast<uint8_t>(style);
    phase(o) = 0;
    counter(o) = 0;
    limit(o) = 30;
    o->data = KyMemDirectMallocNum(HEAP_HEAP, 16, TQ_MEM_TAG);
    memset(o->data, 0, 16);
    float cam[3];
    tqCameraRotGet(cam);
    Mtx34 base;
    PSMTXRotRad(base, 'y', cam[1] * kDeg);
    int32_t n = number >= 10 ? 2 : 1;
    for (int32_t i = 0, v = number; i < n; ++i, v /= 10) {
        int16_t m = tqModelCreate(tqDataNumMap(kDigitModel + static_cast<uint32_t>(v % 10)),
                                  nullptr, 0);
        o->model[i] = m;
        tables(o)[i] = table_build(m);
        tqModelPosSetV(m, from);
        tqModelMotionSet(m, 0, 0);
        tqModelMotionSpeedSet(m, 0.0f);
        tqModelMotionTimeSet(m, static_cast<float>(style) + 0.5f);
        tqModelScaleSet(m, 1.0f, 1.0f, 1.0f);
        tqModelMtxSet(m, base);
        tqModelCameraSet(m, 2);
        tqModelLayerSet(m, 4);
        tqModelFxTv02Create(m);
        tqModelFxTv02ParamSet(m, 1, 0.0f, -1);
    }
    b[0] = static_cast<uint8_t>(b[0] | n << TQ_NUM_DIGITS_SHIFT);
    start(o) = origin(o) = *from;
    Vec3 t = to ? *to : *from;
    if (to) {
        if (std::fabs(t.x - from->x) > 25.0f)
            t.y -= 50.0f;
        else if (std::fabs(t.z - from->z) > 25.0f)
            t.y += 50.0f;
    }
    target(o) = t;
    return o;
}

void tqDiceEffKill(int32_t slot) {
    for (OMOBJECT*& o : tqDiceSlots[tq_dice_slot(slot)].num) {
        if (o)
            tq_num_flags(o) |= TQ_NUM_KILL;
        o = nullptr;
    }
}

int32_t tqDiceNumIdle(int32_t slot) {
    if (slot < 0 || slot >= TQ_DICE_SLOTS)
        return 1;
    return tq_dice_nums_moving(slot) ? 0 : 1;
}

void tqDiceNumSpinOut(int32_t slot) {
    for (OMOBJECT* o : tqDiceSlots[tq_dice_slot(slot)].num)
        if (o) {
            counter(o) = 0;
            limit(o) = 30;
            o->func = spin_out;
            event_emit("board.dicespinout", slot, nullptr);
        }
}

OMOBJECT* tqDiceSumCreate(int32_t slot, const Vec3* anchor) {
    tqDiceSlot& s = tqDiceSlots[tq_dice_slot(slot)];
    int32_t first = 0;
    while (first < TQ_DICE_MAX && !s.num[first])
        ++first;
    if (first == TQ_DICE_MAX)
        return nullptr;
    OMOBJECT* f = s.num[first];
    uint8_t total = tq_num_number(f), style = bytes0(f)[2];
    Vec3 at = target(f);
    tq_num_flags(f) |= TQ_NUM_KILL;
    s.num[first] = nullptr;
    for (int32_t i = first + 1; i < TQ_DICE_MAX; ++i)
        if (OMOBJECT* o = s.num[i]) {
            total = static_cast<uint8_t>(total + tq_num_number(o));
            tq_num_flags(o) |= TQ_NUM_KILL;
            s.num[i] = nullptr;
        }
    OMOBJECT* o = omAddObj(tqBoardObjManGet(), kSumPri, 20, 0, -1, sum_func);
    if (!o)
        return nullptr;
    omObjStatSet(o, OM_STAT_NOCOPY);
    uint8_t* b = bytes0(o);
    b[0] = 0x02;
    b[1] = total;
    start(o) = *anchor;
    origin(o) = {at.x - anchor->x, at.y - anchor->y, at.z - anchor->z};
    for (uint16_t i = 0; i < 20; ++i) {
        uint16_t h = tqCoinEffAllocNum(i % 10, style);
        tqCoinEffCameraSet(h, 4);
        tqCoinEffDispSet(h, 0);
        o->model[i] = static_cast<int16_t>(h);
    }
    Vec3 v;
    tqScreenPosGetEx(&at, 1, &v);
    o->rot[2] = v.z;
    return o;
}

void tqDiceSumKill(OMOBJECT* sum) {
    if (sum_of(sum))
        bytes0(sum)[0] |= 0x01;
}

void tqDiceSumDispSet(OMOBJECT* sum, int32_t on) {
    if (!sum_of(sum))
        return;
    uint8_t& f = bytes0(sum)[0];
    f = static_cast<uint8_t>((f & ~0x02) | ((on & 1) << 1));
}

void tqDiceSumNumSet(OMOBJECT* sum, int32_t number) {
    if (sum_of(sum))
        bytes0(sum)[1] = static_cast<uint8_t>(number);
}

void tqDiceSumPosSet(OMOBJECT* sum, const Vec3* pos) {
    if (sum_of(sum))
        start(sum) = *pos;
}

void tqDiceSumOffsetSet(OMOBJECT* sum, const Vec3* offset) {
    if (sum_of(sum))
        origin(sum) = *offset;
}

void tqDiceSumOffsetGet(OMOBJECT* sum, Vec3* out) {
    if (sum_of(sum))
        *out = origin(sum);
}
}
