// Player movement: the move object that carries a player's model from one point to
// another (a walk, a jump between jump-linked spaces, a climb) and the turn object that
// turns it about y with an eased motion. One of each per player at most.
#include "runtime/frame/event_log.h"
#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/players/player_internal.h"
#include "src/board/players/players.h"
#include "src/board/spaces/spaces.h"

#include "src/game/gamework.h"
#include "src/game/objman.h"

#include <cmath>

namespace {

constexpr double kRadToDeg = 180.0 / 3.14159265358979323846;
constexpr uint32_t kLoop = 0x40000001u;
constexpr uint16_t kMovePrio = 256;

enum : uint8_t {
    MOVE_END = 0x01,
    MOVE_MODE_SHIFT = 1, // bits 1-2
    MOVE_PLAYER_SHIFT = 3, // bits 3-4
};

enum { MODE_WALK = 0, MODE_JUMP = 1, MODE_CLIMB = 2 };

struct move_work {
    Vec3 start;
    Vec3 end;
    uint8_t flags;
    int16_t counter;
    int16_t frames;
};

struct turn_work {
    uint8_t flags; // bit 0 finished
    int8_t player;
    int16_t frames;
    int16_t counter;
    float start;
    float turn; // signed, -180..180
    float target;
};

float wrap360(float a) {
    a = std::fmod(a, 360.0f);
    return a < 0.0f ? a + 360.0f : a;
}

// The step mode between two spaces, from their flag words.
int mode_of(int32_t from, int32_t to) {
    if (from < 0)
        return MODE_WALK;
    const uint32_t a = static_cast<uint16_t>(tqMasuFlagGet(from));
    const uint32_t b = static_cast<uint16_t>(tqMasuFlagGet(to));
    if ((a & 0x0002) && (b & 0x0001))
        return MODE_JUMP;
    if ((a & 0x0008) && (b & 0x0004))
        return MODE_CLIMB;
    return MODE_WALK;
}

void move_done(OMOBJECT* o, int32_t player) {
    GwPlayer[player].moving = 0;
    if (KYPROCESS* man = tqBoardObjManGet())
        omDelObj(man, o);
    if (tqPlayerWork[player].moveObj == o)
        tqPlayerWork[player].moveObj = nullptr;
}

void turn_done(OMOBJECT* o, int32_t player) {
    if (KYPROCESS* man = tqBoardObjManGet())
        omDelObj(man, o);
    if (tqPlayerWork[player].turnObj == o)
        tqPlayerWork[player].turnObj = nullptr;
}

template <typename T> T* work_of(OMOBJECT* o) {
    return static_cast<T*>(o->data);
}

// The object of a slot, made when there is none; null without a board.
template <typename T> OMOBJECT* object_for(OMOBJECT** slot, OMOBJFUNC func) {
    if (*slot)
        return *slot;
    KYPROCESS* man = tqBoardObjManGet();
    if (!man)
        return nullptr;
    OMOBJECT* o = omAddObj(man, kMovePrio, 0, 0, -1, func);
    if (!o)
        return nullptr;
    o->data = tqMemAllocZero(sizeof(T));
    *slot = o;
    return o;
}

} // namespace

extern "C" {
void tqPlayerMoveFunc(OMOBJECT* o) {
    move_work* w = work_of<move_work>(o);
    const int32_t player = (w->flags >> MOVE_PLAYER_SHIFT) & 3;
    TQPLAYERWORK& rec = tqPlayerWork[player];
    if (tqBoardClosing() || (w->flags & MOVE_END)) {
        move_done(o, player);
        return;
    }
    const int16_t before = w->counter;
    ++w->counter;
    const float t = static_cast<float>(w->counter) / static_cast<float>(w->frames);
    Vec3 p = {w->start.x + (w->end.x - w->start.x) * t, w->start.y + (w->end.y - w->start.y) * t,
              w->start.z + (w->end.z - w->start.z) * t};
    if (rec.stepReport)
        rec.stepLeft = static_cast<int16_t>(w->frames - before - 1);
    if (w->counter < w->frames) {
        if (((w->flags >> MOVE_MODE_SHIFT) & 3) == MODE_JUMP) {
            rec.flags &= static_cast<uint8_t>(~TQ_PLAYER_SETTLED);
            const int32_t arc = w->frames - 2;
            if (w->counter < arc)
                p.y += 200.0f * tqSinD(180.0f * static_cast<float>(w->counter) /
                                       static_cast<float>(arc));
            else
                rec.flags |= TQ_PLAYER_SETTLED;
            tqPlayerPosSetV(player, &p);
            if (w->counter == w->frames - 5)
                tqPlayerMotionShift(player, 5, 2.0f, 2.0f, 0);
        } else {
            tqPlayerPosSetV(player, &p);
        }
        return;
    }
    tqPlayerPosSetV(player, &w->end);
    move_done(o, player);
}

void tqPlayerMoveExec(int32_t player, const Vec3* start, const Vec3* end, int32_t motion,
                      float speed, uint32_t attr, int32_t frames, const Vec3* rot,
                      int32_t wait) {
    if (!tq_player_ok(player))
        return;
    TQPLAYERWORK& rec = tqPlayerWork[player];
    GWPLAYER& gw = GwPlayer[player];
    OMOBJECT* o = object_for<move_work>(&rec.moveObj, tqPlayerMoveFunc);
    if (!o)
        return;
    move_work* w = work_of<move_work>(o);
    w->flags = 0;
    if (start)
        w->start = *start;
    else
        tqPlayerPosGet(player, &w->start);
    int mode = MODE_WALK;
    if (end) {
        w->end = *end;
    } else {
        tqMasuPosGet(gw.stepDest, &w->end);
        mode = mode_of(gw.stepStart, gw.stepDest);
        if (mode != MODE_WALK)
            event_emit("board.step", player, mode == MODE_JUMP ? "jump" : "climb");
    }
    if (motion == 0) {
        switch (mode) {
        case MODE_JUMP:
            rec.walkState = TQ_WALK_JUMP;
            frames = 24;
            tqPlayerMotionShift(player, 4, 6.0f, 2.0f, 0);
            break;
        case MODE_CLIMB: {
            rec.walkState = TQ_WALK_CLIMB;
            tqPlayerMotionShift(player, 14, 0.0f, 4.0f, kLoop);
            Vec3 d = {w->end.x - w->start.x, w->end.y - w->start.y, w->end.z - w->start.z};
            const float dist = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            frames = static_cast<int32_t>(dist / 15.000001f);
            float climbSpeed = 2.0f;
            if (!(w->start.y < w->end.y)) {
                d = {-d.x, -d.y, -d.z};
                climbSpeed = -2.0f;
            }
            tqPlayerMotionSpeedSet(player, climbSpeed);
            tqPlayerRotSet(player, 0.0f,
                           static_cast<float>(std::atan2(d.x, d.z) * kRadToDeg), 0.0f);
            break;
        }
        default:
            rec.walkState = TQ_WALK_WALK;
            tqPlayerMotionShift(player, 3, 0.0f, 4.0f, kLoop);
            break;
        }
    } else {
        tqPlayerMotionShift(player, motion, 0.0f, 4.0f, attr);
    }
    if (!(motion == 0 && mode == MODE_CLIMB)) {
        tqPlayerMotionSpeedSet(player, speed);
        if (rot) {
            tqPlayerRotSetV(player, rot);
        } else {
            const double dx = w->end.x - w->start.x, dz = w->end.z - w->start.z;
            tqPlayerRotYSet(player, wrap360(static_cast<float>(90.0 - std::atan2(dz, dx) * kRadToDeg)));
        }
    }
    if (start)
        tqPlayerPosSetV(player, start);
    // A step of no frames would never end: every step lasts one frame at least.
    if (frames < 1)
        frames = 1;
    w->counter = 0;
    w->frames = static_cast<int16_t>(frames > 0x7FFF ? 0x7FFF : frames);
    w->flags = static_cast<uint8_t>((mode << MOVE_MODE_SHIFT) | (player << MOVE_PLAYER_SHIFT));
    if (rec.stepReport)
        rec.stepLeft = w->frames;
    gw.moving = 1;
    if (wait)
        while (gw.moving)
            KyPrcYield();
    rec.walkState = TQ_WALK_NONE;
    rec.flags |= TQ_PLAYER_SETTLED;
}

void tqPlayerMoveStop(int32_t player) {
    if (tq_player_ok(player) && tqPlayerWork[player].moveObj)
        work_of<move_work>(tqPlayerWork[player].moveObj)->flags |= MOVE_END;
}

void tqPlayerStepTo(int32_t player, int32_t space, int32_t wait) {
    if (!tq_player_ok(player))
        return;
    GwPlayer[player].stepDest = static_cast<int16_t>(space);
    tqPlayerStep(player, wait);
}

void tqPlayerStep(int32_t player, int32_t wait) {
    if (!tq_player_ok(player))
        return;
    tqPlayerWork[player].stepReport = 1;
    tqPlayerMoveExec(player, nullptr, nullptr, 0, 1.0f, kLoop, 20, nullptr, wait);
    tqPlayerWork[player].stepReport = 0;
}

void tqPlayerStepEx(int32_t player, const Vec3* start, const Vec3* end, int32_t frames,
                    const Vec3* rot, int32_t wait) {
    tqPlayerMoveExec(player, start, end, 0, 1.0f, kLoop, frames, rot, wait);
}

void tqPlayerStepToPos(int32_t player, const Vec3* end, int32_t wait) {
    tqPlayerMoveExec(player, nullptr, end, 0, 1.0f, kLoop, 20, nullptr, wait);
}

void tqPlayerStepToSpace(int32_t player, int32_t space, int32_t frames, int32_t wait) {
    if (!tq_player_ok(player))
        return;
    Vec3 end;
    tqMasuPosGet(space, &end);
    tqPlayerWork[player].stepReport = 1;
    tqPlayerMoveExec(player, nullptr, &end, 0, 1.0f, kLoop, frames, nullptr, wait);
    tqPlayerWork[player].stepReport = 0;
}

float tqPlayerStepFramesGet(void) {
    return 20.0f;
}

void tqPlayerTurnFunc(OMOBJECT* o) {
    turn_work* w = work_of<turn_work>(o);
    const int32_t player = w->player & 3;
    if ((w->flags & 1) || tqBoardClosing()) {
        tqPlayerRotYSet(player, w->target);
        turn_done(o, player);
        return;
    }
    const float e = tqSinD(90.0f * static_cast<float>(w->counter) / static_cast<float>(w->frames));
    tqPlayerRotYSet(player, w->start + w->turn * e);
    if (++w->counter >= w->frames) {
        w->flags |= 1;
        tqPlayerMotionSet(player, 1, kLoop);
    }
}

void tqPlayerTurnTo(int32_t player, float angle, int32_t frames) {
    if (!tq_player_ok(player) || frames <= 0)
        return;
    OMOBJECT* o = object_for<turn_work>(&tqPlayerWork[player].turnObj, tqPlayerTurnFunc);
    if (!o)
        return;
    turn_work* w = work_of<turn_work>(o);
    w->flags = 0;
    w->player = static_cast<int8_t>(player);
    w->frames = static_cast<int16_t>(frames > 0x7FFF ? 0x7FFF : frames);
    w->counter = 0;
    w->start = tqPlayerRotYGet(player);
    w->target = angle;
    float d = std::fmod(angle - w->start, 360.0f);
    if (static_cast<int32_t>(d) != 0) {
        if (d < 0.0f)
            d += 360.0f;
        if (d > 180.0f)
            d -= 360.0f;
        w->turn = d;
        tqPlayerMotionShift(player, std::fabs(d) > 5.0f ? 2 : 1, 0.0f, 5.0f, kLoop);
    } else {
        w->turn = 0.0f;
        tqPlayerMotionShift(player, 1, 0.0f, 5.0f, kLoop);
        w->flags |= 1;
    }
}

int32_t tqPlayerTurnDone(int32_t player) {
    return !tq_player_ok(player) || tqPlayerWork[player].turnObj == nullptr;
}

int32_t tqPlayerTurnDoneAll(void) {
    for (const TQPLAYERWORK& w : tqPlayerWork)
        if (w.turnObj)
            return 0;
    return 1;
}
}
