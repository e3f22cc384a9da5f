// The mode-select crowd: two strolling walkers and a peeker that live all the time, and
// the cheer, the runners and the flock that words start; effects that follow their
// model's place on the screen.
#include "src/REL/mdseldll/mdsel.h"

#include "src/game/data.h"
#include "src/game/kyaud.h"
#include "src/game/random.h"
#include "src/game/scene3d/model.h"
#include "src/game/scene3d/motion.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

int16_t MdSelRunnerNum;
int16_t MdSelRunnerSide = 1;
int16_t MdSelRunnersOut;
MDSELWALKER MdSelWalker[2];

namespace {
enum {
    FLYER0 = 0,
    WALKER0 = 30,
    RUNNER0 = 35,
    PEEKER = 44,
    MOT_FLY = 0,
    MOT_IDLE = 30,
    MOT_WALK = 31,
    MOT_CHEER = 32,
};
constexpr uint32_t kLoop = uint32_t{KY3D_ATTR_MOTION_SEL} | KY3D_MOT_LOOP;
constexpr float kDeg = 3.14159265f / 180;

struct Runner {
    float t; // negative while waiting
    Vec3 from, to;
};
Runner s_runner[MDSEL_RUNNERS];

struct Flyer {
    int16_t active;
    float phase, period;
    Vec3 pos;
    float speed, amp, wiggleAmp, wiggle, wigglePeriod, soundDelay;
    int16_t slot;
};
Flyer s_flyer[MDSEL_FLYERS];

struct Peeker {
    float t, span, goalYaw, duck;
};
Peeker s_peek;

float rnd(uint32_t n) {
    return static_cast<float>(KyRandMod(n));
}

int16_t crowd_model(int i) {
    return MdSelCrowdObj ? MdSelCrowdObj->model[i] : int16_t{-1};
}

void shift(int16_t m, int mot, float blend, uint32_t flags) {
    int16_t id = MdSelCrowdObj ? MdSelCrowdObj->motion[mot] : int16_t{-1};
    if (m >= 0 && id >= 0)
        Ky3DMotionShiftSet(m, id, 0, blend, flags);
}

void* read(uint32_t num) {
    return KyDataSelHeapReadNum(num, OM_OVL_TAG, 2);
}

int16_t make(uint32_t num) {
    void* data = read(num);
    int16_t m = data ? Ky3DModelCreate(data) : int16_t{-1};
    if (m >= 0) {
        Ky3DModelCameraSet(m, 1);
        Ky3DModelLayerSet(m, 1);
    }
    return m;
}

int16_t dup(int16_t src) {
    int16_t m = src >= 0 ? Ky3DModelDuplicate(src) : int16_t{-1};
    if (m >= 0) {
        Ky3DModelCameraSet(m, 1);
        Ky3DModelLayerSet(m, 1);
    }
    return m;
}

int16_t motion_of(int16_t m, uint32_t num) {
    void* data = m >= 0 ? read(num) : nullptr;
    return data ? Ky3DModelMotionCreate(m, data) : int16_t{-1};
}

int16_t track_free() {
    for (int16_t i = 0; i < MDSEL_TRACK_SLOTS; ++i)
        if (MdSelTrack[i].model < 0)
            return i;
    return -1;
}

void tracking() {
    for (const MDSELTRACK& s : MdSelTrack) {
        if (s.model < 0 || s.se <= 0)
            continue;
        Vec3 p, screen;
        Ky3DModelPosGet(s.model, &p);
        Ky3DProjectToScreen(&p, 1, &screen);
        KyAudSePanSet(s.se, static_cast<uint8_t>(MdSelTrackPan(screen.x)));
        KyAudSeVolSet(s.se, static_cast<uint8_t>(MdSelTrackVol(p.x)));
    }
}

void walker_state0(MDSELWALKER& w, int16_t m, int idx) {
    w.d = w.mood != 0 ? 60 + rnd(30) : 120 + rnd(100);
    if (w.mood == 2)
        w.mood = static_cast<int16_t>(KyRandMod(2));
    Vec3 p;
    Ky3DModelPosGet(m, &p);
    w.start = w.goal = p;
    float span = idx == 0 ? rnd(200) : rnd(100);
    w.goal.x = p.x > 0 ? -(400 + span) : 400 + span;
    shift(m, MOT_WALK, 8, KY3D_MOT_LOOP);
    w.t = 0;
    w.state = 100;
}

void walker_frame(int idx) {
    MDSELWALKER& w = MdSelWalker[idx];
    int16_t m = crowd_model(WALKER0 + idx);
    if (m < 0)
        return;
    if (w.excite > 0 && ++w.decay >= 180) {
        w.decay = 0;
        --w.excite;
    }
    switch (w.state) {
    case 0:
        walker_state0(w, m, idx);
        break;
    case 100:
        ModModelMoveTo(m, &w.start, &w.goal, w.t, w.d);
        if (w.d <= 100 && KyRandMod(6) == 0)
            ModSePlayAt(m, 980, 16, 100);
        if (++w.t > w.d) {
            w.goalYaw = rnd(360) - 180;
            w.t = 0;
            if (w.mood == 1) {
                w.mood = 2;
                w.state = 0;
            } else {
                w.state = 200;
            }
        }
        break;
    case 200: {
        Vec3 r;
        Ky3DModelRotGet(m, &r);
        Ky3DModelRotSet(m, r.x, (29 * r.y + w.goalYaw) / 30, r.z);
        w.mood = 0;
        if (++w.t > 30) {
            shift(m, MOT_IDLE, 8, KY3D_MOT_LOOP);
            w.t = 0;
            w.d = 120 + KyRandByte();
            w.state = 300;
        }
        break;
    }
    case 300:
        if (++w.t > w.d) {
            w.t = 0;
            if (KyRandMod(2) == 0) {
                w.state = 0;
            } else {
                shift(m, MOT_WALK, 8, KY3D_MOT_LOOP);
                w.goalYaw = rnd(360) - 180;
                w.state = 200;
            }
        }
        break;
    default: // 400, the cheer
        if (++w.t > 20) {
            w.t = 0;
            w.mood = 1;
            w.state = 0;
        }
        break;
    }
}

void peeker_frame() {
    int16_t m = crowd_model(PEEKER);
    if (m < 0)
        return;
    ModModelShow(m, true);
    Vec3 p, r;
    Ky3DModelPosGet(m, &p);
    Ky3DModelRotGet(m, &r);
    float goal = MdSelRunnersOut ? -400.0f : -200.0f;
    p.y = (9 * p.y + goal) / 10;
    if (s_peek.duck != 0)
        p.y = (9 * p.y - 400) / 10;
    if (!MdSelRunnersOut) {
        p.x = MdSelRunnerSide == 1 ? -800.0f : 820.0f;
        p.z = MdSelRunnerSide == 1 ? -100.0f : -120.0f;
    }
    Ky3DModelPosSetV(m, &p);
    float yaw = r.y == s_peek.goalYaw ? r.y : (14 * r.y + s_peek.goalYaw) / 15;
    Ky3DModelRotSet(m, -40, yaw, 0);
    Ky3DModelScaleSet(m, 1.5f, 1.5f, 1.5f);
    if (++s_peek.t > s_peek.span) {
        s_peek.t = 0;
        s_peek.span = 90 + KyRandByte();
        s_peek.goalYaw = rnd(90) - 45;
        s_peek.duck = static_cast<float>(KyRandMod(2));
    }
}

void runners_frame(OMOBJECT* o) {
    bool left = false;
    for (int i = 0; i < MdSelRunnerNum; ++i) {
        Runner& r = s_runner[i];
        int16_t m = o->model[RUNNER0 + i];
        if (r.t > 120)
            continue;
        left = true;
        if (m < 0) {
            r.t += 1;
            continue;
        }
        if (r.t < 0) {
            Ky3DModelPosSet(m, r.from.x, -300, r.from.z);
        } else {
            if (r.t == 0) {
                ModModelShow(m, true);
                ModSePlayAt(m, 1195, 16, -1);
            }
            if (r.t == 115)
                ModSePlayAt(m, 1196, 16, -1);
            float u = r.t / 120;
            Ky3DModelPosSet(m, r.from.x + (r.to.x - r.from.x) * u,
                            1300 * sinf(180 * u * kDeg) - 300, r.from.z + (r.to.z - r.from.z) * u);
            Ky3DModelRotSet(m, -90 + 180 * u, MdSelRunnerSide == 1 ? -90.0f : 90.0f, 0);
        }
        r.t += 1;
        if (r.t > 120) {
            Ky3DModelPosSet(m, r.to.x, -300, r.to.z);
            ModModelShow(m, false);
        }
    }
    if (!left) {
        MdSelRunnersOut = 0;
        o->func = nullptr;
    }
}

void flock_frame(OMOBJECT* o) {
    bool left = false;
    for (int i = 0; i < MDSEL_FLYERS; ++i) {
        Flyer& f = s_flyer[i];
        int16_t m = o->model[FLYER0 + i];
        if (!f.active)
            continue;
        left = true;
        f.pos.x += f.speed;
        f.phase += 1;
        float y = f.pos.y + f.amp * sinf(360 * f.phase / f.period * kDeg);
        if (++f.wiggle >= f.wigglePeriod) {
            f.wiggle = 0;
            f.wiggleAmp = rnd(60);
            f.wigglePeriod = 60 + rnd(120);
        }
        float yaw = 90 + f.wiggleAmp * sinf(360 * f.wiggle / f.wigglePeriod * kDeg);
        if (m >= 0) {
            Ky3DModelPosSet(m, f.pos.x, y, f.pos.z);
            Ky3DModelRotSet(m, 0, yaw, 0);
        }
        // With every tracking slot taken the flyer stays silent.
        if (f.soundDelay > 0 && --f.soundDelay == 0 && m >= 0) {
            f.slot = track_free();
            if (f.slot >= 0)
                MdSelTrack[f.slot] = {m, KyAudSePlay(963)};
        }
        if (f.pos.x > 2000) {
            if (f.slot >= 0) {
                KyAudSeStop(MdSelTrack[f.slot].se);
                MdSelTrack[f.slot] = {-1, -1};
                f.slot = -1;
            }
            ModModelShow(m, false);
            f.active = 0;
        }
    }
    if (!left)
        o->func = nullptr;
}
} // namespace

extern "C" {
int32_t MdSelTrackPan(float screenX) {
    int32_t pan = 64 + static_cast<int32_t>(32 * (screenX - 288) / 288);
    return std::clamp(pan, 32, 96);
}

int32_t MdSelTrackVol(float worldX) {
    float x = fabsf(worldX);
    if (x < 1500)
        return 127;
    return std::clamp(static_cast<int32_t>(127 - 127 * (x - 1500) / 500), 0, 127);
}

void MdSelCrowdSetup(OMOBJECT* o) {
    for (uint16_t i = 0; i < o->mtncnt; ++i)
        o->motion[i] = -1;
    o->model[FLYER0] = make(0x990011);
    o->motion[MOT_FLY] = motion_of(o->model[FLYER0], 0x990012);
    for (int i = 1; i < MDSEL_FLYERS; ++i)
        o->model[FLYER0 + i] = dup(o->model[FLYER0]);
    for (int i = 0; i < MDSEL_FLYERS; ++i) {
        int16_t m = o->model[FLYER0 + i];
        s_flyer[i] = {};
        s_flyer[i].slot = -1;
        if (m < 0)
            continue;
        Ky3DModelPosSet(m, rnd(1000) - 500, rnd(1000), -rnd(1000));
        ModModelShow(m, false);
        if (o->motion[MOT_FLY] >= 0)
            Ky3DMotionSet(m, o->motion[MOT_FLY]);
        Ky3DModelAttrSet(m, kLoop);
    }
    int16_t w0 = o->model[WALKER0] = make(0x99000B);
    o->motion[MOT_IDLE] = motion_of(w0, 0x99000C);
    o->motion[MOT_WALK] = motion_of(w0, 0x99000D);
    o->motion[MOT_CHEER] = motion_of(w0, 0x99000E);
    o->model[WALKER0 + 1] = dup(w0);
    for (int i = 0; i < 2; ++i) {
        int16_t m = o->model[WALKER0 + i];
        MdSelWalker[i] = {};
        if (m < 0)
            continue;
        Ky3DModelPosSet(m, rnd(1000) - 500, 0, i == 0 ? -350.0f : -50.0f);
        Ky3DModelScaleSet(m, 1.5f, 1.5f, 1.5f);
        if (o->motion[MOT_IDLE] >= 0)
            Ky3DMotionSet(m, o->motion[MOT_IDLE]);
        Ky3DModelAttrSet(m, kLoop);
    }
    int16_t r0 = o->model[RUNNER0] = make(0x99000F);
    int16_t rm = motion_of(r0, 0x990010);
    for (int i = 0; i < 10; ++i) {
        int16_t m = i == 0 ? r0 : dup(r0);
        o->model[RUNNER0 + i] = m;
        o->motion[RUNNER0 + i] = rm;
        if (m < 0)
            continue;
        if (rm >= 0)
            Ky3DMotionSet(m, rm);
        Ky3DModelAttrSet(m, kLoop);
        Ky3DModelPosSet(m, 0, 500, 0);
        Ky3DModelScaleSet(m, 1.5f, 1.5f, 1.5f);
        ModModelShow(m, false);
    }
    MdSelRunnerSide = 1;
    MdSelRunnerNum = 0;
    MdSelRunnersOut = 0;
    s_peek = {0, 90, 0, 0};
    o->func = nullptr;
}

void MdSelCrowdWatch(OMOBJECT*) {
    tracking();
    if (!MdSelCrowdObj || MdSelCrowdObj->model[WALKER0] < 0)
        return;
    walker_frame(0);
    walker_frame(1);
    peeker_frame();
}

void MdSelReactCheer(void) {
    for (int i = 0; i < 2; ++i) {
        MDSELWALKER& w = MdSelWalker[i];
        int16_t m = crowd_model(WALKER0 + i);
        w.state = 400;
        w.t = 0;
        w.excite = static_cast<int16_t>(std::min(30, w.excite + 1));
        int32_t voice = w.excite <= 5 ? 981 : w.excite <= 10 ? 982 : 983;
        ModSePlayAt(m, voice, 16, 100);
        shift(m, MOT_CHEER, 10, KY3D_MOT_LOOP);
    }
}

void MdSelReactRunners(void) {
    MdSelRunnerNum = static_cast<int16_t>(1 + KyRandByte() % 8);
    MdSelRunnerSide = static_cast<int16_t>(MdSelRunnerSide ^ 1);
    for (int i = 0; i < MdSelRunnerNum; ++i) {
        Runner& r = s_runner[i];
        Vec3 far{750 + rnd(100), 0, -200 + rnd(100)}, near{-800, 0, -100};
        r.from = MdSelRunnerSide == 1 ? far : near;
        r.to = MdSelRunnerSide == 1 ? near : far;
        r.t = -(20 + 5 * static_cast<float>(i) + rnd(3));
    }
    MdSelRunnersOut = 1;
    MdSelCrowdObj->func = runners_frame;
}

void MdSelReactFlock(void) {
    for (int i = 0; i < MDSEL_FLYERS; ++i) {
        Flyer& f = s_flyer[i];
        f.active = 1;
        f.pos = {-2000 - rnd(500), 700 + rnd(200), rnd(3000) - 500};
        f.speed = 5 + static_cast<float>(i % 10);
        f.amp = 100 + rnd(200);
        f.period = 120 + rnd(120);
        f.phase = 0;
        f.wiggleAmp = rnd(60);
        f.wigglePeriod = 60 + rnd(120);
        f.wiggle = 0;
        f.soundDelay = static_cast<float>(KyRandByte() % 10);
        f.slot = -1;
        ModModelShow(crowd_model(FLYER0 + i), true);
    }
    MdSelCrowdObj->func = flock_frame;
}
}
