// Star flights (family K): eight star objects flying in an arc to a player, the stars
// credited on arrival.
#include "src/board/capsules/fx/capsule_fx_internal.h"

#include "src/board/board_math.h"
#include "src/board/coins/coins.h"
#include "src/board/players/players.h"
#include "src/board/stars/stars.h"
#include "src/game/scene3d/motion.h"

namespace {
constexpr int32_t kFlights = 8;

struct StarFlight {
    uint32_t active;
    uint32_t screen;
    int32_t star; // -1 none
    int32_t player;
    int32_t amount;
    int32_t frame;
    int32_t duration;
    float arc;
    float from[3];
    float to[3];
};
static_assert(sizeof(StarFlight) == 56);

struct StarWork {
    int32_t slot;
    StarFlight e[kFlights];
};

StarWork* stars(OMOBJECT* object) {
    return fx::rec<StarWork>(object, tqFxStarFlyObj);
}
} // namespace

extern "C" {
OMOBJECT* tqFxStarFlyCreate(void) {
    int32_t slot = -1;
    OMOBJECT* o = fx::add(TQ_FX_STAR_FLY, tqFxStarFlyObj, sizeof(StarWork), &slot);
    if (!o)
        return nullptr;
    auto* w = static_cast<StarWork*>(o->data);
    w->slot = slot;
    for (StarFlight& e : w->e) {
        e.screen = 1;
        e.player = -1;
        e.star = tqStarObjCreate();
        if (e.star >= 0)
            tqStarObjDispSet(e.star, 0);
    }
    return o;
}

int32_t tqFxStarFlyAdd(OMOBJECT* object, const Vec3* from, const Vec3* to, float scale, float arc,
                       int32_t duration, int32_t player, int32_t amount, int32_t screen) {
    StarWork* w = stars(object);
    StarFlight* e = w ? fx::flight_start(w->e, from, to, arc, duration, player, amount, screen)
                      : nullptr;
    if (!e)
        return -1;
    if (e->star >= 0) {
        tqStarObjDispSet(e->star, 1);
        tqStarObjPosSet(e->star, from);
        tqStarObjVec2Set(e->star, scale, scale, scale);
    }
    return static_cast<int32_t>(e - w->e);
}

int32_t tqFxStarFlyTo(OMOBJECT* object, const Vec3* from, const Vec3* to, int32_t player,
                      int32_t amount) {
    return fx::fly_to(tqFxStarFlyAdd, object, from, to, player, amount);
}

int32_t tqFxStarFlyScreen(OMOBJECT* object, int32_t leftward, int32_t player, int32_t amount) {
    return fx::fly_screen(tqFxStarFlyAdd, object, leftward, 0.15f, player, amount);
}

int32_t tqFxStarFlyCountGet(OMOBJECT* object) {
    StarWork* w = stars(object);
    return w ? fx::flight_count(w->e) : 0;
}

void tqFxStarFlyObj(OMOBJECT* object) {
    auto* w = static_cast<StarWork*>(object->data);
    if (fx::ending(TQ_FX_STAR_FLY, object, w->slot)) {
        for (StarFlight& e : w->e)
            if (e.star >= 0)
                tqStarObjKillReq(e.star);
        fx::end(TQ_FX_STAR_FLY, object, w->slot);
        return;
    }
    for (StarFlight& e : w->e) {
        if (!e.active || e.star < 0)
            continue;
        const float t = static_cast<float>(e.frame) / static_cast<float>(e.duration > 0 ? e.duration : 1);
        Vec3 p = {e.from[0] + (e.to[0] - e.from[0]) * t, e.from[1] + (e.to[1] - e.from[1]) * t,
                  e.from[2] + (e.to[2] - e.from[2]) * t};
        if (e.arc != 0.0f)
            p.y += tqSinD(180.0f * t) * e.arc;
        if (e.screen) {
            const Vec3 s = p;
            Ky3DProjectToWorld(&s, 1, &p);
        }
        tqStarObjPosSet(e.star, &p);
        if (++e.frame < e.duration)
            continue;
        tqStarObjDispSet(e.star, 0);
        e.active = 0;
        if (e.player == -1 || e.amount <= 0)
            continue;
        if (!e.screen) {
            Vec3 q;
            tqPlayerPosGet(e.player, &q);
            q.y += 50.0f;
            tqCoinBurst(&q);
        }
        tqPlayerStarAdd(e.player, e.amount);
    }
}

void tqFxStarFlyRelease(OMOBJECT* object) {
    if (stars(object))
        fx::release(TQ_FX_STAR_FLY, object);
}
}
