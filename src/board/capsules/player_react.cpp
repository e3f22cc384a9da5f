// Player reactions (a jump in place, a hop, a knock away along an arc that hides the
// player for a while and drops it back from above) and the status panels' pair moves into
// and out of the face-to-face layout.
#include "src/board/capsules/fx/capsule_fx.h"

#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/players/players.h"
#include "src/board/screens/pause_panels.h"
#include "src/board/spaces/spaces.h"
#include "src/game/gamework.h"
#include "src/game/objman.h"

#include "runtime/memory/process.h"

namespace {
enum : int32_t { kAir = 0, kArc = 1, kHidden = 2, kDone = 4 };

struct React {
    int32_t player;
    int32_t state;
    int32_t airMotion;
    int32_t landMotion;
    int32_t airMotionOn;
    int32_t landMotionOn;
    int32_t followSpace;
    float ground;
    float gravity;
    float position[3];
    float velocity[3];
    float arcStart[3];
    float arcControl[3];
    float arcEnd[3];
    float rotation[3];
    int32_t waitFrames;
    int32_t counter;
    float spin;
};
static_assert(sizeof(React) == 9 * 4 + 18 * 4 + 12);

OMOBJECT* s_react[4];

bool valid(int32_t player) {
    return player >= 0 && player < 4;
}

React* react_of(int32_t player) {
    return valid(player) && s_react[player] ? static_cast<React*>(s_react[player]->data)
                                            : nullptr;
}

void pos_set(int32_t player, const float* p) {
    const Vec3 v = {p[0], p[1], p[2]};
    tqPlayerPosSetV(player, &v);
}

float space_y(int32_t player) {
    Vec3 p;
    tqMasuPosGet(GwPlayer[player].space, &p);
    return p.y;
}

void react_obj(OMOBJECT* object) {
    auto* r = static_cast<React*>(object->data);
    const int32_t pl = r->player;
    switch (r->state) {
    case kAir: {
        for (int k = 0; k < 3; ++k)
            r->position[k] += r->velocity[k];
        r->velocity[1] -= r->gravity;
        const float ground = r->followSpace ? space_y(pl) : r->ground;
        if (ground >= r->position[1]) {
            r->position[1] = ground;
            r->state = kDone;
            const bool land = r->landMotionOn && r->landMotion != -1;
            tqPlayerMotionShift(pl, land ? r->landMotion : 1, 0.0f, 8.0f, 0x40000001);
            tqPlayerObjDispSet(pl, 1);
        }
        pos_set(pl, r->position);
        break;
    }
    case kArc: {
        ++r->counter;
        const float t = static_cast<float>(r->counter) / 60.0f;
        float p[3];
        tqBezier2V(t, r->arcStart, r->arcControl, r->arcEnd, p);
        pos_set(pl, p);
        tqPlayerRotSet(pl, r->rotation[0], r->rotation[1] + 720.0f * t * r->spin,
                       r->rotation[2]);
        if (t >= 1.0f) {
            tqPlayerDispSet(pl, 0);
            r->state = kHidden;
            r->counter = 0;
        }
        break;
    }
    case kHidden:
        if (++r->counter >= r->waitFrames) {
            r->position[0] = r->arcControl[0];
            r->position[1] = r->arcStart[1] + 1000.0f;
            r->position[2] = r->arcControl[2];
            pos_set(pl, r->position);
            tqPlayerRotSet(pl, r->rotation[0], r->rotation[1], r->rotation[2]);
            tqPlayerDispSet(pl, 1);
            r->ground = r->arcStart[1];
            r->state = kAir;
            r->counter = 0;
        }
        break;
    default:
        break;
    }
    if (tqBoardClosing() || r->state == kDone || !s_react[pl]) {
        if (s_react[pl] == object)
            s_react[pl] = nullptr;
        omDelObj(tqBoardObjManGet(), object);
    }
}

React* react_new(int32_t player) {
    if (!valid(player))
        return nullptr;
    OMOBJECT* o = omAddObj(tqBoardObjManGet(), 0x8000, 0, 0, -1, react_obj);
    if (!o)
        return nullptr;
    auto* r = static_cast<React*>(tqMemAllocZero(sizeof(React)));
    o->data = r;
    s_react[player] = o;
    r->player = player;
    Vec3 p;
    tqPlayerPosGet(player, &p);
    r->position[0] = p.x;
    r->position[1] = p.y;
    r->position[2] = p.z;
    r->ground = p.y;
    r->gravity = 6.5333333f;
    r->followSpace = 1;
    r->airMotion = r->landMotion = -1;
    return r;
}

void pair_move(int32_t a, int32_t b, const float (&from)[2][2], const float (&to)[2][2],
               int32_t curve, int32_t wait) {
    tqStatusPanelMoveEx(a, from[0], to[0], curve, 30);
    tqStatusPanelMoveEx(b, from[1], to[1], curve, 30);
    if (wait)
        while (!tqStatusPanelIdle(a) || !tqStatusPanelIdle(b))
            KyPrcYield();
}

void shown_or(int32_t player, float x, float y, float* out) {
    out[0] = x;
    out[1] = y;
    if (tqStatusPanelShown(player))
        tqStatusPanelScreenGet(player, &out[0], &out[1]);
}
} // namespace

extern "C" {
void tqPlayerReactClear(void) {
    for (OMOBJECT*& o : s_react)
        o = nullptr;
}

void tqPlayerReactClear2(void) {
    tqPlayerReactClear();
}

void tqPlayerReactJump(int32_t player, int32_t airMotionOn, int32_t landMotionOn) {
    React* r = react_new(player);
    if (!r)
        return;
    // Without the air motion the jump stays a jump in the air, only without that motion.
    r->airMotion = airMotionOn ? 9 : -1;
    r->landMotion = landMotionOn ? 6 : -1;
    r->airMotionOn = airMotionOn;
    r->landMotionOn = landMotionOn;
    r->velocity[1] = 60.000004f;
    r->state = kAir;
    if (airMotionOn)
        tqPlayerMotionSet(player, 9, 0);
    tqPlayerObjDispSet(player, 0);
}

void tqPlayerReactHop(int32_t player, int32_t landMotionOn) {
    React* r = react_new(player);
    if (!r)
        return;
    r->landMotion = landMotionOn ? 6 : -1;
    r->landMotionOn = landMotionOn;
    r->velocity[1] = 80.0f;
    r->state = kAir;
    tqPlayerObjDispSet(player, 0);
}

void tqPlayerReactKnock(int32_t player, int32_t waitFrames) {
    React* r = react_new(player);
    if (!r)
        return;
    r->airMotion = 9;
    r->landMotion = 6;
    r->airMotionOn = r->landMotionOn = 1;
    r->state = kArc;
    r->velocity[1] = 80.0f;
    for (int k = 0; k < 3; ++k)
        r->arcStart[k] = r->position[k];
    r->arcControl[0] = r->arcStart[0];
    r->arcControl[1] = r->arcStart[1] + 1000.0f;
    r->arcControl[2] = r->arcStart[2];
    Vec3 s;
    tqMasuPosGet(GwPlayer[player].space, &s);
    const float sp[3] = {s.x, s.y, s.z};
    for (int k = 0; k < 3; ++k)
        r->arcEnd[k] = r->arcControl[k] + 4.0f * (r->arcStart[k] - sp[k]);
    r->waitFrames = waitFrames;
    r->counter = 0;
    r->spin = 2.0f * (static_cast<float>(tqRand(0x10000000)) / 268435456.0f - 0.5f);
    Vec3 rot;
    tqPlayerRotGet(player, &rot);
    r->rotation[0] = rot.x;
    r->rotation[1] = rot.y;
    r->rotation[2] = rot.z;
    tqPlayerMotionSet(player, 9, 0);
    tqPlayerObjDispSet(player, 0);
}

void tqPlayerReactGroundSet(int32_t player, float y) {
    if (React* r = react_of(player)) {
        r->ground = y;
        r->followSpace = 0;
    }
}

void tqPlayerReactVelSet(int32_t player, float gravity, const Vec3* velocity) {
    if (React* r = react_of(player)) {
        r->gravity = gravity;
        if (velocity) {
            r->velocity[0] = velocity->x;
            r->velocity[1] = velocity->y;
            r->velocity[2] = velocity->z;
        }
    }
}

int32_t tqPlayerReactDone(int32_t player) {
    React* r = react_of(player);
    return !r || r->state != kAir;
}

void tqPlayerReactSlotClear(int32_t player) {
    if (valid(player))
        s_react[player] = nullptr;
}

void tqStatusPairIn(int32_t a, int32_t b, int32_t wait) {
    float from[2][2];
    shown_or(a, -130.0f, 240.0f, from[0]);
    shown_or(b, 706.0f, 240.0f, from[1]);
    const float to[2][2] = {{130.0f, 240.0f}, {446.0f, 240.0f}};
    pair_move(a, b, from, to, 1, wait);
}

void tqStatusPairOut(int32_t a, int32_t b, int32_t wait) {
    const float from[2][2] = {{130.0f, 240.0f}, {446.0f, 240.0f}};
    const float to[2][2] = {{-130.0f, 240.0f}, {706.0f, 240.0f}};
    pair_move(a, b, from, to, 2, wait);
}

void tqStatusPairInDef(int32_t a, int32_t b, int32_t wait) {
    tqStatusPanelModeSet(a, 0);
    tqStatusPanelModeSet(b, 0);
    float off[2][2], on[2][2];
    for (int32_t slot = 0; slot < 2; ++slot) {
        tqStatusLayoutPos2Get(slot, &off[slot][0], &off[slot][1]);
        tqStatusLayoutPosGet(slot, &on[slot][0], &on[slot][1]);
    }
    pair_move(a, b, off, on, 1, wait);
}

void tqStatusPairOutDef(int32_t a, int32_t b, int32_t wait) {
    float off[2][2], on[2][2];
    for (int32_t slot = 0; slot < 2; ++slot) {
        tqStatusLayoutPos2Get(slot, &off[slot][0], &off[slot][1]);
        tqStatusLayoutPosGet(slot, &on[slot][0], &on[slot][1]);
    }
    pair_move(a, b, on, off, 2, wait);
    if (wait) {
        tqStatusPanelDisp(a, 0);
        tqStatusPanelDisp(b, 0);
    }
}
}
