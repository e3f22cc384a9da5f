// The single-player minigame markers: five floating tokens of three effects each, moved
// through their rise, sink, collect, burst and lose states by one object apiece, and the
// particle hooks of the single-player scenes.
#include "src/board/solo/solo.h"

#include "src/board/board_math.h"
#include "src/board/board_state.h"
#include "src/board/scene/audio.h"
#include "src/board/scene/eff.h"
#include "src/game/objman.h"
#include "src/game/random.h"
#include "src/game/scene3d/model.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/sysobj.h"

#include <cmath>
#include <cstring>

namespace {
constexpr uint16_t kMarkerPri = 0x200C;
constexpr int8_t kCell[12] = {-1, 0, 1, 2, 6, 7, 3, 5, 8, 9, 10, 11};

float frand(void) {
    return static_cast<float>(tqRand(0x10000000)) * (1.0f / 268435456.0f);
}

void eff_show(int16_t id, bool on) {
    if (id < 0)
        return;
    if (on)
        Ky3DModelAttrReset(id, KY3D_ATTR_DISPOFF);
    else
        Ky3DModelAttrSet(id, KY3D_ATTR_DISPOFF);
}

void eff_place(int16_t id, uint16_t mask, uint16_t layer) {
    if (id < 0)
        return;
    Ky3DModelCameraSet(id, mask);
    Ky3DModelLayerSet(id, layer);
}

tqSoloMarker* marker_of(const tqEffWork* w) {
    if (!w || w->user0 < 0 || w->user0 >= TQ_SOLO_MARKERS)
        return nullptr;
    tqSoloMarker& m = tqSolo.marker[w->user0];
    return m.inUse ? &m : nullptr;
}

void rumble(int32_t on, int32_t off) {
    omPlayerRumble(tq_solo_player(), 20, static_cast<int16_t>(on), static_cast<int16_t>(off));
}

// A particle that flies out of the centre: direction and speed, a start delay, a life.
void burst_start(tqEffParticle& p, float speed, float size, int16_t delayMax, int16_t life) {
    const float a = 360.0f * frand();
    p.a = {tqCosD(a) * speed, tqSinD(a) * speed, 0.0f};
    p.rot[2] = static_cast<float>(tqRand(360));
    p.color[0] = p.color[1] = 0xC0;
    p.color[2] = p.color[3] = 0xFF;
    p.reserved = static_cast<int16_t>(1 + tqRand(static_cast<uint32_t>(delayMax)));
    p.live = life;
    p.age = 0;
    p.v1 = size;
    p.size = 0.0f;
    p.pos = {0.0f, 0.0f, 0.0f};
}

// One frame of the burst particles; false once none lives.
bool burst_step(tqEffWork* w, float scale) {
    bool alive = false;
    for (int32_t i = 0; i < w->count; ++i) {
        tqEffParticle& p = w->particles[i];
        if (p.live <= 0)
            continue;
        alive = true;
        if (p.reserved > 0) {
            if (--p.reserved == 0)
                p.size = p.v1 * scale;
            continue;
        }
        p.pos.x += p.a.x / 60.0f;
        p.pos.y += p.a.y / 60.0f;
        p.pos.z += p.a.z / 60.0f;
        if (p.live <= 20)
            p.color[3] = static_cast<uint8_t>(static_cast<float>(p.live) / 20.0f * 255.0f);
        if (--p.live == 0)
            p.size = 0.0f;
    }
    return alive;
}

void burst_hook(tqEffWork* w, int32_t frame, float speedBase, float speedRange, float scale,
                bool ring) {
    if (frame == 0)
        for (int32_t i = 0; i < w->count; ++i) {
            tqEffParticle& p = w->particles[i];
            burst_start(p, speedBase + speedRange * frand(), 100.0f + 10.0f * frand(), 6,
                        static_cast<int16_t>(ring ? 30 : 30 + 30 * frand()));
        }
    if (!burst_step(w, scale))
        eff_show(w->model, false);
}

// The firework bursts: groups of particles start frame by frame, renew for 30 frames.
void firework(tqEffWork* w, int32_t frame, int32_t group, bool second) {
    if (frame == 0)
        for (int32_t i = 0; i < w->count; ++i) {
            w->particles[i].live = 0;
            w->particles[i].reserved = static_cast<int16_t>(1 + i / group);
            w->particles[i].size = 0.0f;
        }
    bool alive = false;
    for (int32_t i = 0; i < w->count; ++i) {
        tqEffParticle& p = w->particles[i];
        if (p.reserved > 0 && --p.reserved == 0) {
            p.rot[0] = 360.0f * frand();
            p.rot[1] = 360.0f * frand();
            p.rot[2] = 360.0f * frand();
            if (second) {
                p.color[0] = static_cast<uint8_t>(128 + 127 * frand());
                p.color[1] = p.color[2] = 255;
            } else {
                p.color[0] = p.color[1] = p.color[2] = static_cast<uint8_t>(160 + 95 * frand());
            }
            p.color[3] = 255;
            const float yaw = 360.0f * frand();
            const float up = (tqRand(2) ? 1.0f : -1.0f) * (1.0f - tqSinD(90.0f * frand()));
            const float flat = std::sqrt(std::fmax(0.0f, 1.0f - up * up));
            const float speed = second ? 1.3333335f + 1.2f * frand() * 100.0f / 60.0f
                                       : 2.5000002f + 1.5f * frand() * 100.0f / 60.0f;
            p.a = {tqCosD(yaw) * flat * speed, up * speed, tqSinD(yaw) * flat * speed};
            p.pos = {0.0f, 0.0f, 0.0f};
            p.live = static_cast<int16_t>(second ? 16 : 20);
            p.age = p.live;
            p.size = second ? 20.0f : 30.0f;
            p.v2 = 0.0f;
        }
        if (p.live <= 0)
            continue;
        alive = true;
        p.a.x *= 0.95f;
        p.a.y *= 0.95f;
        p.a.z *= 0.95f;
        p.v2 += p.a.y;
        if (p.v2 > 50.0f * p.size / 30.0f)
            p.a.y -= 0.7f / 60.0f;
        p.pos.x += p.a.x;
        p.pos.y += p.a.y;
        p.pos.z += p.a.z;
        p.color[3] = static_cast<uint8_t>(255.0f * static_cast<float>(p.live) / p.age);
        if (--p.live == 0) {
            p.size = 0.0f;
            if (frame < 30)
                p.reserved = 1;
            else
                continue;
        }
    }
    if (!alive && frame >= 30)
        eff_show(w->model, false);
}
} // namespace

extern "C" {
float tqSoloAbs(float x) {
    return x < 0.0f ? -x : x;
}

int32_t tqSoloMarkerCell(int32_t type) {
    return type >= 0 && type < 12 ? kCell[type] : -1;
}

int16_t tqSoloEffMake(int32_t sheet, int16_t count,
                      void (*hook)(KY3DMODEL*, tqEffWork*, Mtx34, int32_t), const Vec3* pos) {
    if (sheet < 0 || sheet > 3)
        return -1;
    const int16_t id = tqEffCreate(tqSolo.anim[sheet], count);
    if (id < 0)
        return -1;
    tqEffHookSet(id, hook);
    if (pos)
        tqEffPosSet(id, pos->x, pos->y, pos->z);
    eff_show(id, false);
    return id;
}

void tqSoloMarkerRingClear(void) {
    tqSolo.ringPos = 0;
    memset(tqSolo.ring, 0, sizeof tqSolo.ring);
}

void tqSoloMarkerRingPush(int32_t type) {
    tqSolo.ringPos %= TQ_SOLO_MARKERS;
    tqSolo.ring[tqSolo.ringPos] = static_cast<uint8_t>(type);
    tqSolo.ringPos = static_cast<uint8_t>((tqSolo.ringPos + 1) % TQ_SOLO_MARKERS);
}

void tqSoloMarkerInit(void) {
    KYPROCESS* man = tqBoardObjManGet();
    for (int32_t i = 0; i < TQ_SOLO_MARKERS; ++i) {
        tqSoloMarker& m = tqSolo.marker[i];
        m = {};
        m.number = static_cast<int16_t>(i + 1);
        m.se = -1;
        m.eff[0] = tqSoloEffMake(0, 1, tqSoloMarkerEffMain, nullptr);
        m.eff[1] = tqSoloEffMake(1, 20, tqSoloMarkerEffSparkle, nullptr);
        m.eff[2] = tqSoloEffMake(2, 100, tqSoloEffBurst, nullptr);
        for (int16_t e : m.eff)
            if (tqEffWork* w = tqEffWorkGet(e))
                w->user0 = static_cast<int16_t>(i);
        m.obj = man ? omAddObj(man, kMarkerPri, 0, 0, -1, tqSoloMarkerObj) : nullptr;
        if (m.obj)
            m.obj->work[0] = i;
    }
}

void tqSoloMarkerKill(void) {
    for (int16_t n = 1; n <= TQ_SOLO_MARKERS; ++n)
        if (tqSolo.marker[n - 1].inUse)
            tqSoloMarkerFree(n);
    // The board's kill takes the objects and models; the records forget them.
    for (tqSoloMarker& m : tqSolo.marker) {
        for (int16_t& e : m.eff) {
            eff_show(e, false);
            e = -1;
        }
        m.obj = nullptr;
    }
}

tqSoloMarker* tqSoloMarkerGet(int16_t number) {
    if (number < 1 || number > TQ_SOLO_MARKERS)
        return nullptr;
    return &tqSolo.marker[number - 1];
}

int16_t tqSoloMarkerAdd(const Vec3* pos, int16_t type) {
    for (int16_t n = 1; n <= TQ_SOLO_MARKERS; ++n) {
        tqSoloMarker& m = tqSolo.marker[n - 1];
        // Without its object (the mode not built) a marker would never move on.
        if (m.inUse || !m.obj)
            continue;
        m.inUse = 1;
        m.eff1On = m.eff2On = 1;
        m.type = type;
        m.number = n;
        m.state = TQ_MARKER_IDLE;
        m.pos = pos ? *pos : Vec3{0.0f, 0.0f, 0.0f};
        m.base = m.pos;
        m.rot = {0.0f, 0.0f, 0.0f};
        m.scale = {1.0f, 1.0f, 1.0f};
        m.spin = 0.0f;
        m.alpha = 1.0f;
        m.grey = 0.0f;
        m.fade = 1.0f;
        m.particles = 1;
        m.counter = m.count = 0;
        m.se = -1;
        eff_show(m.eff[0], true);
        eff_show(m.eff[1], true);
        if (tqEffWork* w = tqEffWorkGet(m.eff[0]))
            w->frame = 0;
        for (int16_t e : m.eff)
            eff_place(e, 1, 5);
        return n;
    }
    // Five markers are all a scene has; a sixth is refused.
    return -1;
}

void tqSoloMarkerFree(int16_t number) {
    tqSoloMarker* m = tqSoloMarkerGet(number);
    if (!m)
        return;
    m->inUse = 0;
    m->state = TQ_MARKER_IDLE;
    for (int16_t e : m->eff)
        eff_show(e, false);
}

void tqSoloMarkerStateSet(int16_t number, int16_t state, int16_t count) {
    tqSoloMarker* m = tqSoloMarkerGet(number);
    if (!m)
        return;
    m->state = state;
    m->base = m->pos;
    m->counter = 0;
    m->count = count;
}

void tqSoloMarkerPop(int16_t number, int32_t big) {
    tqSoloMarker* m = tqSoloMarkerGet(number);
    if (!m)
        return;
    tqSoloMarkerStateSet(number, TQ_MARKER_BURST, 30);
    m->rot = {0.0f, 0.0f, 0.0f};
    m->spin = 0.0f;
    if (m->eff[2] >= 0) {
        tqEffPosSet(m->eff[2], m->pos.x, m->pos.y, m->pos.z);
        if (tqEffWork* w = tqEffWorkGet(m->eff[2]))
            w->frame = 0;
        eff_show(m->eff[2], true);
    }
    for (int16_t e : m->eff)
        eff_place(e, 2, 7);
    if (big) {
        tqSePlay(1546);
        rumble(20, 0);
    } else {
        tqSePlay(1544);
        rumble(7, 3);
    }
}

void tqSoloMarkerObj(OMOBJECT* o) {
    if (tqBoardClosing()) {
        omDelObj(tqBoardObjManGet(), o);
        return;
    }
    const int32_t i = o->work[0];
    if (i < 0 || i >= TQ_SOLO_MARKERS)
        return;
    tqSoloMarker& m = tqSolo.marker[i];
    if (!m.inUse)
        return;
    eff_show(m.eff[0], m.eff1On != 0);
    eff_show(m.eff[1], m.eff1On && m.eff2On);
    const float t = m.count > 0 ? static_cast<float>(m.counter) / m.count : 1.0f;
    const bool past = m.counter + 1 > m.count;
    switch (m.state) {
    case TQ_MARKER_RISE:
        m.scale.x = m.scale.y = m.alpha = t;
        m.pos.y = m.base.y + 2.0f * 100.0f * tqSinD(90.0f * t);
        break;
    case TQ_MARKER_SINK:
        m.spin += 0.2f;
        m.alpha = 1.0f - t;
        m.scale.x = m.scale.y = tqCosD(90.0f * t);
        m.pos.y = m.base.y + 2.0f * 100.0f * tqSinD(90.0f * (1.0f - t));
        break;
    case TQ_MARKER_COLLECT: {
        m.spin += 0.2f;
        m.grey = t;
        m.alpha = 1.0f - t;
        Vec3 s, corner;
        tqScreenPosGet(&m.base, &s);
        const Vec3 at = {114.0f, 80.0f, s.z};
        tqScreenPosToWorld(&at, &corner);
        m.pos = {m.base.x + (corner.x - m.base.x) * t, m.base.y + (corner.y - m.base.y) * t,
                 m.base.z + (corner.z - m.base.z) * t};
        if (m.counter == m.count - 12)
            m.particles = 0;
        break;
    }
    case TQ_MARKER_BURST:
        m.scale.x = m.scale.y = 1.0f + 4.0f * tqSinD(90.0f * t);
        m.fade = 1.0f - t;
        break;
    case TQ_MARKER_LOSE:
        m.scale.x = m.scale.y = 1.0f + 1.5f * tqSinD(90.0f * t) + 0.5f * tqSinD(1440.0f * t);
        m.alpha = 1.0f - t;
        m.spin += 0.4f;
        m.grey = t;
        if (m.counter == m.count - 12)
            m.particles = 0;
        break;
    default:
        break;
    }
    if (m.state != TQ_MARKER_IDLE) {
        ++m.counter;
        if (past) {
            switch (m.state) {
            case TQ_MARKER_COLLECT:
                tqSoloMarkerPop(m.number, 0);
                break;
            case TQ_MARKER_LOSE:
                tqSoloMarkerPop(m.number, 1);
                if (m.se >= 0)
                    tqSeStop(m.se);
                m.se = -1;
                break;
            case TQ_MARKER_BURST:
                m.state = TQ_MARKER_IDLE;
                eff_show(m.eff[0], false);
                m.eff1On = 0;
                if (tqEffWork* w = tqEffWorkGet(m.eff[0]))
                    w->blend = 0;
                break;
            default:
                m.state = TQ_MARKER_IDLE;
                break;
            }
        }
    }
    m.rot.y += m.spin;
}

void tqSoloMarkerEffMain(KY3DMODEL*, tqEffWork* w, Mtx34, int32_t frame) {
    tqSoloMarker* m = marker_of(w);
    if (!m || w->count < 1)
        return;
    tqEffParticle& p = w->particles[0];
    if (frame == 0) {
        p.size = 120.0f;
        p.age = 0;
        w->colorIn[0] = 8;
        w->colorIn[1] = 12;
        w->colorIn[2] = 2;
        w->colorIn[3] = 15;
        w->reg1 = {255, 255, 255, 255};
    }
    Ky3DModelPosSetV(w->model, &m->pos);
    Ky3DModelScaleSet(w->model, m->scale.x, m->scale.y, 1.0f);
    p.pos = {0.0f, 0.0f, 0.0f};
    p.rot[2] = m->rot.y;
    const int32_t cell = tqSoloMarkerCell(m->type);
    p.bank = static_cast<int16_t>(cell < 0 ? 0 : cell);
    p.color[3] = static_cast<uint8_t>(m->fade * 255.0f);
    const uint8_t g = static_cast<uint8_t>((1.0f - m->grey) * 255.0f);
    w->reg1 = {g, g, g, 255};
    if (cell < 0) {
        p.size = 0.0f;
        return;
    }
    if (!Ky3DPauseF) {
        p.size = (120.0f + 0.1f * 100.0f * tqSinD(4.0f * p.age)) * m->alpha;
        ++p.age;
    }
}

void tqSoloMarkerEffSparkle(KY3DMODEL*, tqEffWork* w, Mtx34, int32_t frame) {
    tqSoloMarker* m = marker_of(w);
    if (!m)
        return;
    Ky3DModelPosSetV(w->model, &m->pos);
    if (frame == 0)
        for (int32_t i = 0; i < w->count; ++i) {
            tqEffParticle& p = w->particles[i];
            p.reserved = static_cast<int16_t>(1 + tqRand(30));
            p.live = 30;
            p.size = 0.0f;
        }
    bool alive = false;
    for (int32_t i = 0; i < w->count; ++i) {
        tqEffParticle& p = w->particles[i];
        if (p.live <= 0)
            continue;
        alive = true;
        if (p.reserved > 0) {
            if (--p.reserved > 0)
                continue;
            p.size = 30.0f + 10.0f * frand();
            p.rot[2] = static_cast<float>(tqRand(360));
            p.color[0] = p.color[1] = 0xC0;
            p.color[2] = p.color[3] = 0xFF;
            p.pos = {0.0f, 0.0f, 0.0f};
            p.a = {0.0f, 0.0f, 0.0f};
            p.live = 30;
        }
        p.a.y -= 16.333334f;
        p.pos.y += p.a.y / 60.0f;
        p.rot[2] += 10.0f;
        if (p.live <= 20)
            p.color[3] = static_cast<uint8_t>(static_cast<float>(p.live) / 20.0f * 255.0f);
        if (--p.live == 0) {
            if (m->particles) {
                p.live = 30;
                p.color[3] = 255;
                p.pos = {0.0f, 0.0f, 0.0f};
                p.a = {0.0f, 0.0f, 0.0f};
            } else {
                p.size = 0.0f;
            }
        }
    }
    if (!alive) {
        eff_show(w->model, false);
        m->eff2On = 0;
    }
}

void tqSoloEffBurst(KY3DMODEL*, tqEffWork* w, Mtx34, int32_t frame) {
    burst_hook(w, frame, 1000.0f, 2000.0f, 1.0f, false);
}

void tqSoloEffRing(KY3DMODEL*, tqEffWork* w, Mtx34, int32_t frame) {
    burst_hook(w, frame, 100.0f, 100.0f, 0.5f, true);
}

void tqSoloEffFirework(KY3DMODEL*, tqEffWork* w, Mtx34, int32_t frame) {
    firework(w, frame, 8, false);
}

void tqSoloEffFirework2(KY3DMODEL*, tqEffWork* w, Mtx34, int32_t frame) {
    firework(w, frame, 4, true);
}
}
