// Standing slots and the player objects. Players who share a space stand at its centre
// and at its side positions in the order of their queue slots; each player's object keeps
// the standing model in its space's frame, so a player rides along when the space moves,
// and walks the players aside when another one arrives.
#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/players/player_internal.h"
#include "src/board/players/players.h"
#include "src/board/scene/model.h"
#include "src/board/spaces/spaces.h"

#include "src/game/gamework.h"
#include "src/game/objman.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double kRadToDeg = 180.0 / 3.14159265358979323846;
constexpr uint32_t kLoop = 0x40000001u;

enum : uint8_t {
    OBJ_STARTED = 0x01,
    OBJ_REANCHOR = 0x02,
    OBJ_TRACK = 0x04,
    OBJ_HOLD = 0x08,
    OBJ_PLAYER_SHIFT = 4,
    OBJ_STATE_SHIFT = 6,
};

enum { STATE_FOLLOW = 0, STATE_WALK = 1, STATE_TURN = 2, STATE_IDLE = 3 };

struct slot_work {
    uint8_t flags;
    uint8_t distFlag; // set by tqPlayerJump; elsewhere read as a re-place request
    uint8_t anchor;
    uint8_t lastSeen;
    uint8_t counter;
    uint8_t length;
    float yaw;
    float dist;
};

// Whether the player objects follow their spaces.
int32_t s_tracking;

slot_work* work_of(int32_t player) {
    if (!tq_player_ok(player))
        return nullptr;
    OMOBJECT* o = tqPlayerWork[player].playerObj;
    return o ? static_cast<slot_work*>(o->data) : nullptr;
}

int state_of(const slot_work* w) {
    return w->flags >> OBJ_STATE_SHIFT;
}

void state_set(slot_work* w, int state) {
    w->flags = static_cast<uint8_t>((w->flags & 0x3F) | (state << OBJ_STATE_SHIFT));
}

bool tracking(const slot_work* w) {
    return w && (w->flags & OBJ_TRACK);
}

bool held(const slot_work* w) {
    return w && (w->flags & OBJ_HOLD);
}

uint8_t low(int16_t space) {
    return static_cast<uint8_t>(space);
}

// Reads and clears the re-place request.
bool take_replace(slot_work* w) {
    const bool r = w && w->distFlag;
    if (w)
        w->distFlag = 0;
    return r;
}

// The world point of a slot: the centre for 0, side position slot - 1 otherwise; with a
// distance above 0 a side position is pulled to that distance from the centre.
void slot_point(int32_t space, int32_t slot, float dist, Vec3* out) {
    Vec3 centre;
    tqMasuPosGet(space, &centre);
    if (slot <= 0) {
        *out = centre;
        return;
    }
    tqMasuSlotPosGet(space, slot - 1, out);
    if (dist > 0.0f) {
        const Vec3 d = {out->x - centre.x, out->y - centre.y, out->z - centre.z};
        const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        if (len > 0.0f)
            *out = {centre.x + d.x * dist / len, centre.y + d.y * dist / len,
                    centre.z + d.z * dist / len};
    }
}

// Position in a space's own frame of a world point.
void to_anchor(int32_t space, const Vec3* world, Vec3* out) {
    Mtx34 m, inv;
    tqMasuMtxGet(space, m);
    if (!MTXInverse(m, inv)) {
        *out = *world;
        return;
    }
    MTXMultVec(inv, world, out);
}

// Anchors a player's object to a space at a slot where the model stands now: the
// object's position becomes the model's in the space's frame (returned; world in out).
Vec3 anchor_here(int32_t player, int32_t space, int32_t slot, Vec3* world) {
    OMOBJECT* o = tqPlayerWork[player].playerObj;
    static_cast<slot_work*>(o->data)->anchor = low(static_cast<int16_t>(space));
    tqPlayerWork[player].slot = static_cast<int8_t>(slot);
    Vec3 local;
    tqPlayerPosGet(player, world);
    to_anchor(space, world, &local);
    o->trans[0] = local.x;
    o->trans[1] = local.y;
    o->trans[2] = local.z;
    return local;
}

// The slot of player j on a space: the players named as arriving there stand before it,
// then those on the space with a smaller queue slot.
int32_t slot_on(int32_t j, int32_t space, const int16_t* arriving) {
    int32_t i = 0;
    for (int32_t k = 0; k < 4; ++k) {
        if (k == j)
            continue;
        if (arriving && arriving[k] == space)
            ++i;
        else if (GwPlayer[k].space == space && GwPlayer[k].queueSlot < GwPlayer[j].queueSlot)
            ++i;
    }
    return i;
}

// Puts player j at a slot at once or walks it there when the slot changed or a re-place
// was asked; the recorded slot follows.
void place(int32_t j, int32_t space, int32_t slot, int32_t immediate, bool replace) {
    if (immediate) {
        Vec3 at;
        slot_point(space, slot, 0.0f, &at);
        tqPlayerPosSetV(j, &at);
        tqPlayerSlotSet(j, space, slot);
    } else if (slot != tqPlayerWork[j].slot || replace) {
        tqPlayerSlotMove(j, space, slot);
    }
    tqPlayerWork[j].slot = static_cast<int8_t>(slot);
}

// The players taken by an arrangement around p on a space, p first, the others by queue.
int32_t gather(int32_t p, int32_t space, int32_t out[4]) {
    int32_t n = 0;
    if (tq_player_ok(p))
        out[n++] = p;
    for (int32_t j = 0; j < 4; ++j)
        if (j != p && space != 0 && GwPlayer[j].space == space)
            out[n++] = j;
    std::stable_sort(out + (tq_player_ok(p) ? 1 : 0), out + n, [](int32_t a, int32_t b) {
        return GwPlayer[a].queueSlot < GwPlayer[b].queueSlot;
    });
    for (int32_t k = 0; k < n; ++k)
        if (slot_work* w = work_of(out[k]))
            w->flags = static_cast<uint8_t>((w->flags | OBJ_TRACK) & ~OBJ_HOLD);
    return n;
}

void arrival_watch(int32_t m, slot_work* mw) {
    const uint8_t dest = low(GwPlayer[m].stepDest);
    if (dest == mw->lastSeen)
        return;
    mw->lastSeen = dest;
    int16_t arriving[4] = {-1, -1, -1, -1};
    arriving[m] = GwPlayer[m].stepDest;
    for (int32_t j = 0; j < 4; ++j) {
        slot_work* w = work_of(j);
        if (j == m || !w || GwPlayer[j].space == 0 || !tracking(w) || held(w))
            continue;
        const int32_t space = GwPlayer[j].space;
        const int32_t i = slot_on(j, space, arriving);
        if (take_replace(w) || i != tqPlayerWork[j].slot)
            tqPlayerSlotMove(j, space, i);
        w->lastSeen = low(GwPlayer[j].stepDest);
    }
}

} // namespace

void tq_player_obj_create(int32_t player) {
    KYPROCESS* man = tqBoardObjManGet();
    if (!man || !tq_player_ok(player))
        return;
    OMOBJECT* o = omAddObj(man, 256, 0, 0, -1, tqPlayerObjFunc);
    if (!o)
        return;
    slot_work* w = static_cast<slot_work*>(tqMemAllocZero(sizeof(slot_work)));
    o->data = w;
    w->flags = static_cast<uint8_t>(OBJ_REANCHOR | (player << OBJ_PLAYER_SHIFT));
    w->lastSeen = low(GwPlayer[player].space);
    tqPlayerWork[player].playerObj = o;
}

extern "C" {
void tqPlayerObjFunc(OMOBJECT* o) {
    slot_work* w = static_cast<slot_work*>(o->data);
    const int32_t m = (w->flags >> OBJ_PLAYER_SHIFT) & 3;
    TQPLAYERWORK& rec = tqPlayerWork[m];
    if (tqBoardClosing()) {
        if (KYPROCESS* man = tqBoardObjManGet())
            omDelObj(man, o);
        if (rec.playerObj == o)
            rec.playerObj = nullptr;
        return;
    }
    GWPLAYER& gw = GwPlayer[m];
    if (gw.space == 0)
        return;
    arrival_watch(m, w);
    if (!(w->flags & OBJ_TRACK) || rec.moveObj) {
        w->flags |= OBJ_REANCHOR;
        state_set(w, STATE_FOLLOW);
        return;
    }
    if (w->flags & OBJ_REANCHOR) {
        w->flags &= static_cast<uint8_t>(~OBJ_REANCHOR);
        w->anchor = low(gw.space);
        w->lastSeen = low(gw.stepDest);
        Vec3 world, local;
        tqPlayerPosGet(m, &world);
        to_anchor(w->anchor, &world, &local);
        local.y = 0.0f;
        rec.anchor = local;
        o->trans[0] = local.x;
        o->trans[1] = local.y;
        o->trans[2] = local.z;
    }
    switch (state_of(w)) {
    case STATE_WALK: {
        if (!(w->flags & OBJ_STARTED)) {
            tqPlayerMotionSet(m, 3, kLoop);
            w->flags |= OBJ_STARTED;
            w->counter = 0;
            w->length = 12;
            o->rot[0] = o->trans[0];
            o->rot[1] = o->trans[1];
            o->rot[2] = o->trans[2];
        }
        Vec3 target = {0.0f, 0.0f, 0.0f};
        if (rec.slot > 0) {
            tqMasuSlotDirGet(w->anchor, rec.slot - 1, &target);
            const float len = std::sqrt(target.x * target.x + target.y * target.y +
                                        target.z * target.z);
            if (w->distFlag && len > 0.0f)
                target = {target.x * w->dist / len, target.y * w->dist / len,
                          target.z * w->dist / len};
        }
        rec.anchor = target;
        if (w->counter <= w->length) {
            const float t = static_cast<float>(w->counter) / static_cast<float>(w->length);
            ++w->counter;
            for (int a = 0; a < 3; ++a) {
                const float to = a == 0 ? target.x : a == 1 ? target.y : target.z;
                o->trans[a] = o->rot[a] + (to - o->rot[a]) * t;
            }
        } else {
            state_set(w, STATE_TURN);
            w->counter = 0;
            w->length = 8;
            o->trans[0] = target.x;
            o->trans[1] = target.y;
            o->trans[2] = target.z;
            tqPlayerIdle(m);
        }
        break;
    }
    case STATE_TURN:
        if (w->counter > w->length) {
            tqPlayerRotYSet(m, 0.0f);
            gw.moving = 0;
            state_set(w, STATE_FOLLOW);
        } else {
            ++w->counter;
            tqPlayerRotYSet(m, tqAngleLerpSin(w->yaw, 0.0f, static_cast<float>(w->counter) /
                                                                static_cast<float>(w->length)));
        }
        break;
    case STATE_IDLE:
        break;
    default:
        o->trans[0] = rec.anchor.x;
        o->trans[1] = rec.anchor.y;
        o->trans[2] = rec.anchor.z;
        break;
    }
    Mtx34 mtx;
    tqMasuMtxGet(w->anchor, mtx);
    const Vec3 local = {o->trans[0], o->trans[1], o->trans[2]};
    Vec3 world;
    MTXMultVec(mtx, &local, &world);
    tqPlayerPosSetV(m, &world);
}

int32_t tqPlayerObjStateGet(int32_t player) {
    const slot_work* w = work_of(player);
    return w ? state_of(w) : -1;
}

void tqPlayerDispSet(int32_t player, int32_t on) {
    const bool show = on && tq_player_ok(player) && GwPlayer[player].space != 0;
    tqModelDispSet(static_cast<int16_t>(tqPlayerModelGet(player)), show ? 1 : 0);
}

void tqPlayerPosInit(int32_t player) {
    if (!tq_player_ok(player) || GwPlayer[player].space == 0)
        return;
    Vec3 at;
    tqMasuPosGet(GwPlayer[player].space, &at);
    tqPlayerPosSetV(player, &at);
    tqPlayerWork[player].slot = 0;
    tqPlayerSlotSet(player, GwPlayer[player].space, 0);
}

void tqPlayerPosInitAll(void) {
    for (int32_t j = 0; j < 4; ++j) {
        const int32_t space = GwPlayer[j].space;
        if (space == 0)
            continue;
        const int32_t i = slot_on(j, space, nullptr);
        Vec3 at;
        slot_point(space, i, 0.0f, &at);
        tqPlayerPosSetV(j, &at);
        tqPlayerWork[j].slot = static_cast<int8_t>(i);
        tqPlayerSlotSet(j, space, i);
    }
}

void tqPlayerSlotSet(int32_t player, int32_t space, int32_t slot) {
    slot_work* w = work_of(player);
    if (!tracking(w))
        return;
    state_set(w, STATE_FOLLOW);
    w->flags &= static_cast<uint8_t>(~OBJ_REANCHOR);
    Vec3 world;
    tqPlayerWork[player].anchor = anchor_here(player, space, slot, &world);
    tqPlayerRotYSet(player, 0.0f);
    w->yaw = 0.0f;
    GwPlayer[player].moving = 0;
}

void tqPlayerSlotMove(int32_t player, int32_t space, int32_t slot) {
    slot_work* w = work_of(player);
    if (!tracking(w))
        return;
    state_set(w, STATE_WALK);
    w->flags &= static_cast<uint8_t>(~OBJ_STARTED);
    Vec3 world;
    anchor_here(player, space, slot, &world);
    GwPlayer[player].moving = 1;
    Vec3 target;
    slot_point(space, slot, w->distFlag ? w->dist : 0.0f, &target);
    float yaw = static_cast<float>(
        90.0 - std::atan2(static_cast<double>(target.z) - world.z,
                          static_cast<double>(target.x) - world.x) * kRadToDeg);
    yaw = std::fmod(yaw, 360.0f);
    if (yaw < 0.0f)
        yaw += 360.0f;
    tqPlayerRotYSet(player, yaw);
    w->yaw = yaw;
}

void tqPlayerSlotUpdate(const int16_t* spaces, int32_t immediate) {
    for (int32_t j = 0; j < 4; ++j) {
        slot_work* w = work_of(j);
        if (w) {
            if (GwPlayer[j].space == 0)
                continue;
            w->lastSeen = low(GwPlayer[j].stepDest);
            if (held(w))
                continue;
        }
        if (spaces[j] >= 0) {
            tqPlayerWork[j].slot = 0;
            tqPlayerSlotSet(j, spaces[j], 0);
            continue;
        }
        if (!tracking(w))
            continue;
        const int32_t space = GwPlayer[j].space;
        place(j, space, slot_on(j, space, spaces), immediate, take_replace(w));
    }
}

void tqPlayerSlotOne(int32_t player, int32_t space, int32_t immediate) {
    int16_t spaces[4] = {-1, -1, -1, -1};
    if (tq_player_ok(player))
        spaces[player] = static_cast<int16_t>(space);
    tqPlayerSlotUpdate(spaces, immediate);
}

void tqPlayerSpaceLook(int32_t player, int32_t space, int32_t immediate) {
    int32_t taken[4];
    const int32_t n = gather(player, space, taken);
    for (int32_t k = 0; k < n; ++k)
        place(taken[k], space, k, immediate, take_replace(work_of(taken[k])));
}

void tqPlayerJump(int32_t player, int32_t space, int32_t immediate, float distance) {
    int32_t taken[4];
    const int32_t n = gather(player, space, taken);
    const bool centre = tq_player_ok(player);
    for (int32_t k = 0; k < n; ++k) {
        slot_work* w = work_of(taken[k]);
        if (w) {
            w->distFlag = 1;
            w->dist = distance;
        }
    }
    for (int32_t k = 0; k < n; ++k) {
        const int32_t j = taken[k];
        // Without a player at the centre the first in queue order takes the last side.
        const int32_t slot = centre ? k : (k == 0 ? n : k);
        if (immediate) {
            Vec3 at;
            slot_point(space, slot, distance, &at);
            tqPlayerPosSetV(j, &at);
            tqPlayerSlotSet(j, space, slot);
        } else {
            tqPlayerSlotMove(j, space, slot);
        }
        tqPlayerWork[j].slot = static_cast<int8_t>(slot);
    }
}

void tqPlayerSlotReset(int32_t player, int32_t space, int32_t immediate) {
    for (int32_t j = 0; j < 4; ++j) {
        slot_work* w = work_of(j);
        if (j == player || GwPlayer[j].space != space || !tracking(w) || held(w))
            continue;
        int32_t i = tq_player_ok(player) ? 1 : 0;
        for (int32_t k = 0; k < 4; ++k)
            if (k != j && GwPlayer[k].space == space &&
                GwPlayer[k].queueSlot < GwPlayer[j].queueSlot)
                ++i;
        place(j, space, i, immediate, take_replace(w));
    }
    if (tq_player_ok(player))
        tqPlayerWork[player].slot = 0;
}

void tqPlayerSlotPosCalc(int32_t space, const int16_t* players, Vec3* out) {
    int32_t group[8];
    int32_t n = 0;
    auto add = [&](int32_t j) {
        for (int32_t k = 0; k < n; ++k)
            if (group[k] == j)
                return;
        group[n++] = j;
    };
    for (int32_t k = 0; k < 4; ++k)
        if (tq_player_ok(players[k]))
            add(players[k]);
    for (int32_t j = 0; j < 4; ++j)
        if (GwPlayer[j].space == space)
            add(j);
    auto key = [](int32_t j) {
        int32_t q = GwPlayer[j].queueSlot;
        if (j == 0 && q != 0 && !tracking(work_of(0)))
            q += 4;
        return q;
    };
    std::stable_sort(group, group + n, [&](int32_t a, int32_t b) { return key(a) < key(b); });
    for (int32_t k = 0; k < 4; ++k) {
        if (!tq_player_ok(players[k]))
            continue;
        for (int32_t s = 0; s < n; ++s)
            if (group[s] == players[k])
                slot_point(space, s, 0.0f, &out[k]);
    }
}

void tqPlayerSlotSnap(int32_t space) {
    if (!s_tracking)
        return;
    for (int32_t j = 0; j < 4; ++j) {
        if (GwPlayer[j].space != space || GwPlayer[j].moving)
            continue;
        Vec3 at;
        slot_point(space, tqPlayerWork[j].slot, 0.0f, &at);
        tqPlayerPosSetV(j, &at);
        tqPlayerSlotSet(j, space, tqPlayerWork[j].slot);
    }
}

int32_t tqPlayerSlotIdleAll(void) {
    for (int32_t j = 0; j < 4; ++j) {
        const slot_work* w = work_of(j);
        if (w && state_of(w) != STATE_FOLLOW)
            return 0;
    }
    return 1;
}

void tqPlayerQueueFirst(int32_t player) {
    uint16_t next = 1;
    for (int32_t j = 0; j < 4; ++j)
        GwPlayer[j].queueSlot = j == player ? 0 : (next++ & 3);
}

void tqPlayerQueueSort(void) {
    for (int32_t j = 0; j < 4; ++j)
        if (slot_work* w = work_of(j))
            w->flags &= static_cast<uint8_t>(~OBJ_HOLD);
    bool done[4] = {};
    for (int32_t j = 0; j < 4; ++j) {
        if (done[j] || GwPlayer[j].space == 0)
            continue;
        int32_t group[4];
        uint16_t queues[4];
        int32_t n = 0;
        for (int32_t k = j; k < 4; ++k)
            if (!done[k] && GwPlayer[k].space == GwPlayer[j].space) {
                done[k] = true;
                queues[n] = GwPlayer[k].queueSlot;
                group[n++] = k;
            }
        // At most four: an insertion sort.
        for (int32_t a = 1; a < n; ++a)
            for (int32_t b = a; b > 0 && queues[b] < queues[b - 1]; --b)
                std::swap(queues[b], queues[b - 1]);
        std::stable_sort(group, group + n, [](int32_t a, int32_t b) {
            return tqPlayerWork[a].slot < tqPlayerWork[b].slot;
        });
        for (int32_t s = 0; s < n; ++s)
            GwPlayer[group[s]].queueSlot = queues[s];
    }
}

void tqPlayerDispAll(int32_t on) {
    for (int32_t j = 0; j < 4; ++j)
        tqPlayerObjDispSet(j, on);
    s_tracking = on ? 1 : 0;
}

void tqPlayerObjDispSet(int32_t player, int32_t on) {
    if (slot_work* w = work_of(player))
        w->flags = static_cast<uint8_t>(on ? (w->flags | OBJ_TRACK) : (w->flags & ~OBJ_TRACK));
}

int32_t tqPlayerObjTrackGet(int32_t player) {
    return tracking(work_of(player)) ? 1 : 0;
}

void tqPlayerObjSlotEnable(int32_t player, int32_t on) {
    if (slot_work* w = work_of(player))
        w->flags = static_cast<uint8_t>(on ? (w->flags & ~OBJ_HOLD) : (w->flags | OBJ_HOLD));
}
}
