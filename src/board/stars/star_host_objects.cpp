// The star host's small objects: a turn on the spot, the walk back to its standing point,
// the camera distance eased to a value, and one step of its own walk.
#include "src/board/stars/star_host.h"

#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/players/players.h"
#include "src/board/scene/camera.h"
#include "src/board/spaces/spaces.h"
#include "src/game/objman.h"

#include <cmath>

namespace {
constexpr uint16_t kPrio = 256;
const float kTurnFactor[2] = {1.3f, 1.8f};

struct TurnWork {
    float target;
    float start;
    float delta;
    int32_t frames;
    int32_t t;
    int32_t started;
};

struct ReturnWork {
    Vec3 from;
    Vec3 to;
    int32_t t;
    int32_t started;
    TurnWork turn; // the turn to angle 0 once the walk is over
    int32_t turning;
};

struct ZoomWork {
    float from;
    float to;
    int32_t t;
    int32_t started;
};

struct WalkWork {
    int32_t space;
    int32_t leap;
    int32_t phase;
    int32_t frames;
    int32_t count;
    int32_t total;
    float angle;
    Vec3 from;
    Vec3 to;
    int32_t started;
};

template <typename T>
OMOBJECT* create(OMOBJFUNC func) {
    KYPROCESS* man = tqBoardObjManGet();
    if (!man)
        return nullptr;
    OMOBJECT* o = omAddObj(man, kPrio, 0, 0, -1, func);
    if (!o)
        return nullptr;
    o->data = tqMemAllocZero(sizeof(T));
    return o;
}

template <typename T>
T* work_of(OMOBJECT* o) {
    return static_cast<T*>(o->data);
}

void remove(OMOBJECT* o, OMOBJECT** slot) {
    if (slot && *slot == o)
        *slot = nullptr;
    omDelObj(tqBoardObjManGet(), o);
}

// One frame of a turn; true at its end.
bool turn_step(StarHostWork* h, TurnWork* w) {
    if (!w->started) {
        w->started = 1;
        w->start = h->rot.y;
        w->delta = tqAngleDiff(w->target, h->rot.y);
        const float a = std::fabs(w->delta);
        w->frames = static_cast<int32_t>((a / 180.0f * kTurnFactor[tqStarHostPhase()] + 0.7f) *
                                         15.0f);
        if (w->frames < 1)
            w->frames = 1;
        tqStarHostMotionShift(a > 4.0f ? TQ_SH_WALK : TQ_SH_IDLE);
    }
    ++w->t;
    const float e = tqSinD(static_cast<float>(w->t) / static_cast<float>(w->frames) * 180.0f +
                           270.0f) * 0.5f + 0.5f;
    h->rot.y = w->start + w->delta * e;
    tqStarHostModelPlace();
    tqStarHostSeCue();
    if (w->t < w->frames)
        return false;
    tqStarHostMotionShift(TQ_SH_IDLE);
    return true;
}
} // namespace

extern "C" {
OMOBJECT* tqStarHostTurnCreate(float angle) {
    StarHostWork* h = tqStarHostWorkGet();
    if (!h)
        return nullptr;
    OMOBJECT* o = create<TurnWork>(tqStarHostTurnFunc);
    if (!o)
        return nullptr;
    work_of<TurnWork>(o)->target = angle;
    h->moveObj = o;
    return o;
}

void tqStarHostTurnFunc(OMOBJECT* o) {
    StarHostWork* h = tqStarHostWorkGet();
    if (tqBoardClosing() || !h || turn_step(h, work_of<TurnWork>(o)))
        remove(o, h ? &h->moveObj : nullptr);
}

OMOBJECT* tqStarHostReturnCreate(void) {
    StarHostWork* h = tqStarHostWorkGet();
    if (!h)
        return nullptr;
    OMOBJECT* o = create<ReturnWork>(tqStarHostReturnFunc);
    if (o)
        h->moveObj = o;
    return o;
}

void tqStarHostReturnFunc(OMOBJECT* o) {
    StarHostWork* h = tqStarHostWorkGet();
    if (tqBoardClosing() || !h) {
        remove(o, h ? &h->moveObj : nullptr);
        return;
    }
    ReturnWork* w = work_of<ReturnWork>(o);
    if (!w->started) {
        w->started = 1;
        w->from = h->pos;
        const Vec3 rot = h->rot;
        tqStarHostFace();
        w->to = h->pos;
        h->pos = w->from;
        h->rot = rot;
        tqStarHostModelPlace();
        tqStarHostMotionShift(TQ_SH_WALK);
    }
    if (!w->turning) {
        ++w->t;
        const float t = static_cast<float>(w->t) / 30.0f;
        h->pos = {w->from.x + (w->to.x - w->from.x) * t, w->from.y + (w->to.y - w->from.y) * t,
                  w->from.z + (w->to.z - w->from.z) * t};
        tqStarHostModelPlace();
        tqStarHostSeCue();
        if (w->t >= 30) {
            w->turning = 1;
            w->turn.target = 0.0f;
        }
        return;
    }
    if (turn_step(h, &w->turn))
        remove(o, &h->moveObj);
}

OMOBJECT* tqStarHostZoomCreate(float distance) {
    StarHostWork* h = tqStarHostWorkGet();
    if (!h)
        return nullptr;
    OMOBJECT* o = create<ZoomWork>(tqStarHostZoomFunc);
    if (!o)
        return nullptr;
    work_of<ZoomWork>(o)->to = distance;
    h->zoomObj = o;
    return o;
}

void tqStarHostZoomFunc(OMOBJECT* o) {
    StarHostWork* h = tqStarHostWorkGet();
    ZoomWork* w = work_of<ZoomWork>(o);
    if (tqBoardClosing() || !h) {
        remove(o, h ? &h->zoomObj : nullptr);
        return;
    }
    if (!w->started) {
        w->started = 1;
        w->from = tqCameraZoomGet();
    }
    ++w->t;
    tqCameraZoomSet(w->from + (w->to - w->from) * static_cast<float>(w->t) / 21.0f);
    if (w->t >= 21)
        remove(o, &h->zoomObj);
}

OMOBJECT* tqStarHostWalkCreate(int32_t space, int32_t leap) {
    StarHostWork* h = tqStarHostWorkGet();
    if (!h)
        return nullptr;
    OMOBJECT* o = create<WalkWork>(tqStarHostWalkFunc);
    if (!o)
        return nullptr;
    WalkWork* w = work_of<WalkWork>(o);
    w->space = space;
    w->leap = leap;
    h->leap = leap;
    h->moveObj = o;
    return o;
}

void tqStarHostWalkFunc(OMOBJECT* o) {
    StarHostWork* h = tqStarHostWorkGet();
    if (tqBoardClosing() || !h) {
        remove(o, h ? &h->moveObj : nullptr);
        return;
    }
    WalkWork* w = work_of<WalkWork>(o);
    const int32_t v = tqStarHostPhase();
    if (!w->started) {
        w->started = 1;
        w->from = h->pos;
        tqMasuPosGet(w->space, &w->to);
        const float dx = w->to.x - w->from.x, dy = w->to.y - w->from.y,
                    dz = w->to.z - w->from.z;
        const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
        w->frames = static_cast<int32_t>(v ? d * 1.6666666f / 16.666666f : d / 16.666666f);
        if (w->frames < 1)
            w->frames = 1;
        w->angle = std::atan2(dx, dz) * 180.0f / static_cast<float>(M_PI);
        tqStarHostMotionShift(w->leap ? TQ_SH_TAKEOFF : TQ_SH_WALK);
    }
    ++w->count;
    ++w->total;
    const float k = w->total / 6.0f < 1.0f ? w->total / 6.0f : 1.0f;
    h->rot.y = tqAngleLerp(h->rot.y, w->angle, k * 0.15f);
    const float t = static_cast<float>(w->count) / static_cast<float>(w->frames);
    bool end = false;
    auto along = [&](float lift) {
        h->pos = {w->from.x + (w->to.x - w->from.x) * t,
                  w->from.y + (w->to.y - w->from.y) * t + lift,
                  w->from.z + (w->to.z - w->from.z) * t};
    };
    if (!w->leap) {
        along(0.0f);
        end = w->count >= w->frames;
    } else if (w->phase == 0) {
        if (tqStarHostMotionDone()) {
            tqStarHostMotionShift(TQ_SH_AIR);
            w->frames = 35;
            w->count = 0;
            w->phase = 1;
        }
    } else if (w->phase == 1 || w->phase == 2) {
        along(tqSinD(t * 180.0f) * 400.0f);
        if (w->phase == 1 && w->count >= w->frames - 5) {
            tqStarHostMotionShift(TQ_SH_LAND);
            w->phase = 2;
        }
        if (w->count >= w->frames) {
            if (v)
                tqCameraExtraSet(12, 100.0f);
            w->phase = 3;
        }
    } else {
        end = tqStarHostMotionDone();
    }
    tqStarHostModelPlace();
    tqDiceCounterPosSet(h->diceObj, &h->pos);
    tqStarHostSeCue();
    if (end)
        remove(o, &h->moveObj);
}
}
