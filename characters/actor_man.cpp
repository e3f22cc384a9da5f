// The actor service's life cycle: reset and free at every overlay start and kill, the
// object manager and records of a screen that uses actors, the creation of actors with
// their character model and collision object, hit boxes, and the rumble object.
#include "characters/actor_internal.h"

#include "characters/character.h"
#include "runtime/memory/game_heaps.h"
#include "src/game/gamework.h"
#include "src/game/objman.h"
#include "src/game/scene3d/model.h"
#include "src/game/sysobj.h"
#include "src/null/shims_manual.h"

#include <cstring>

namespace {
constexpr uint32_t kTag = 0x10000000;
constexpr uint32_t kInUsePlaced = 0x1000001;
// Room for the motions an actor's object holds, and the list's end.
constexpr int32_t kMotionSlots = 32;

const ActorStateFunc kStates[ACTOR_STATE_NUM] = {
    ActorStateWalk,  ActorStateJump,  ActorStateFall, ActorStateAttack, ActorStateAirAttack,
    ActorStatePound, ActorStateKnock, ActorStateHit,  ActorStateSquash, ActorStateCrush,
    ActorStateEnd,   ActorStateEnd,   ActorStateEnd,  ActorStateEnd,    ActorStateEnd,
    ActorStateEnd,   ActorStateEnd,   ActorStateEnd};

void* Alloc(uint32_t size) {
    void* p = KyMemDirectMallocNum(HEAP_MODEL, size, kTag);
    if (p)
        memset(p, 0, size);
    return p;
}

void ClearModule(void) {
    ActorMod = {};
}

// The collision descriptor of an actor or a hit box on slot n.
void ColStore(int32_t n, const ActorHitBoxParam* p, ColPairCB cb1, ActorBody* body) {
    ColObjDesc d{};
    d.height = p->height;
    d.radius = p->radius;
    d.bounce = 0.2f;
    d.owner = static_cast<uint8_t>(n);
    d.user1 = p->user1;
    d.user2 = p->user2;
    d.mask = -1;
    d.cb1 = cb1;
    d.cb2 = p->cb2;
    d.mapCb = ActorColMapCB;
    d.user = body;
    d.flags = p->flags | kInUsePlaced;
    ColObjSet(&d, n);
    body->user1 = p->user1;
    body->user2 = p->user2;
    body->mapArg = p->mapArg;
    body->mapCb = p->mapCb;
}

// Clears the body of slot n for a new owner.
ActorBody* BodyStart(int32_t n) {
    ActorBody* b = &ActorMod.bodies[n];
    memset(b, 0, sizeof *b);
    b->slot = static_cast<int8_t>(n);
    b->model = -1;
    b->gravity = 150.0f;
    b->contactModel = -1;
    b->contactGroup = -1;
    return b;
}

void RumbleObjFunc(OMOBJECT* o) {
    int32_t n = o->work[0];
    if (!ActorMod.actors || n < 0 || n >= ACTOR_MAX)
        return;
    ActorWork* a = &ActorMod.actors[n];
    if ((a->hitFlags & 0x21F) || a->reaction == ACTOR_REACT_KNOCK ||
        a->reaction == ACTOR_REACT_HIT || a->reaction == ACTOR_REACT_CRUSH)
        omPlayerRumble(a->player, 20, 7, 3);
    if (a->control & ACTOR_CTRL_RUMBLE_END) {
        a->control &= ~ACTOR_CTRL_RUMBLE_END;
        omDelObj(ActorMod.man, o);
    }
}
} // namespace

extern "C" {

const uint32_t ActorDefaultMotions[17] = {
    0x930000, 0x930001, 0x930002, 0x930003, 0x930075, 0x930005, 0x930038, 0x930008, 0x93000a,
    0x930009, 0x93000f, 0x930010, 0x930011, 0x930012, 0x930016, 0x930016, 0};

void ActorReset(void) {
    ClearModule();
    ColManInit();
}

void ActorFree(void) {
    if (ActorMod.actors)
        KyMemDirectFree(ActorMod.actors);
    if (ActorMod.bodies)
        KyMemDirectFree(ActorMod.bodies);
    ClearModule();
    ColManKill();
}

KYPROCESS* ActorManInit(void) {
    ActorMod.man = omInitObjMan(256, 1000);
    if (ActorMod.man)
        omSysObjSetup(ActorMod.man);
    // A second set-up in one screen starts from fresh records.
    if (ActorMod.actors)
        KyMemDirectFree(ActorMod.actors);
    if (ActorMod.bodies)
        KyMemDirectFree(ActorMod.bodies);
    ActorMod.actors = static_cast<ActorWork*>(Alloc(ACTOR_MAX * sizeof(ActorWork)));
    ActorMod.bodies = static_cast<ActorBody*>(Alloc(ACTOR_BODY_MAX * sizeof(ActorBody)));
    for (auto& cell : ActorMod.hitBox)
        cell = nullptr;
    ActorMod.cylinder = 0;
    return ActorMod.man;
}

void ActorColMapInit(const int16_t* models, int16_t num, int32_t objNum) {
    ColMapInit(models, num, objNum);
}

ActorWork* ActorCreate(int16_t player, uint32_t variant, int16_t cameraMask, uint32_t abilities,
                       const uint32_t* motions) {
    if (!ColReadyCheck() || !ActorMod.actors || !ActorMod.bodies || !ActorMod.man)
        return nullptr;
    // The player's configuration names the character: after the title it can still be -1.
    if (player < 0 || player >= 4)
        return nullptr;
    const GWPLAYERCONF& conf = GwPlayerConf[player];
    if (conf.character < 0 || conf.character >= 14) {
        sdk_report_printf("( actor.c : ActorCreate ) | player %d has no character (%d)\n", player,
                          conf.character);
        return nullptr;
    }
    int32_t n = 0;
    for (; n < ACTOR_MAX; ++n) {
        const ColObj* o = ColObjGet(n);
        if (o && !(o->flags & 1))
            break;
    }
    if (n == ACTOR_MAX)
        return nullptr;
    OMOBJECT* obj =
        omAddObj(ActorMod.man, static_cast<uint16_t>(player), 1, kMotionSlots, -1, nullptr);
    if (!obj)
        return nullptr;
    ColObjGet(n)->flags |= kInUsePlaced;
    ActorBody* body = BodyStart(n);
    ActorWork* a = &ActorMod.actors[n];
    memset(a, 0, sizeof *a);
    a->object = obj;
    a->player = player;
    a->character = static_cast<uint16_t>(conf.character);
    a->padPort = static_cast<int8_t>(conf.padPort);
    a->cameraMask = cameraMask;
    a->abilities = abilities;
    a->body = body;
    memcpy(a->stateTable, kStates, sizeof kStates);
    // The object's 32 motion slots take the list up to its end or its 32nd entry.
    uint32_t list[kMotionSlots + 1];
    const uint32_t* from = motions ? motions : ActorDefaultMotions;
    int32_t k = 0;
    for (; k < kMotionSlots && from[k]; ++k)
        list[k] = from[k];
    list[k] = 0;
    int16_t ch = conf.character;
    body->model = CharModelCreateWithMotions(ch, static_cast<uint16_t>(variant), list, obj->motion);
    if (body->model >= 0) {
        auto m = static_cast<int16_t>(body->model);
        Ky3DModelAttrSet(m, 0x40000001);
        CharMotionSetEyes(ch, obj->motion[0]);
        Ky3DModelCameraSet(m, static_cast<uint16_t>(cameraMask));
    }
    return a;
}

ActorWork* ActorCreateWithColEx(int16_t player, const ActorHitBoxParam* col, uint32_t variant,
                                int16_t cameraMask, uint32_t abilities, const uint32_t* motions,
                                int32_t options) {
    if (!col)
        return nullptr;
    // The landing motion 0x930004 is always taken from 0x930075; the caller's list stays.
    uint32_t list[kMotionSlots + 1];
    const uint32_t* from = motions ? motions : ActorDefaultMotions;
    int32_t k = 0;
    for (; k < kMotionSlots && from[k]; ++k)
        list[k] = from[k] == 0x930004 ? 0x930075 : from[k];
    list[k] = 0;
    ActorWork* a = ActorCreate(player, variant, cameraMask, abilities, list);
    if (!a)
        return nullptr;
    ColStore(a->body->slot, col, ActorContact, a->body);
    if (options & 1)
        a->stateTable[1] = ActorStateJumpAlt;
    return a;
}

ActorWork* ActorCreateWithCol(int16_t player, const ActorHitBoxParam* col, uint32_t variant,
                              int16_t cameraMask, uint32_t abilities, const uint32_t* motions) {
    return ActorCreateWithColEx(player, col, variant, cameraMask, abilities, motions, 0);
}

void ActorStateFuncSet(ActorWork* actor, ActorStateFunc const* funcs) {
    if (!actor || !funcs)
        return;
    for (int32_t i = 0; i < ACTOR_STATE_NUM; ++i)
        if (funcs[i])
            actor->stateTable[i] = funcs[i];
}

ActorBody* ActorHitBoxCreate(const ActorHitBoxParam* param) {
    if (!param || !ActorMod.bodies)
        return nullptr;
    for (int32_t n = ACTOR_MAX; n < ACTOR_BODY_MAX; ++n) {
        ColObj* o = ColObjGet(n);
        if (!o)
            break;
        if (o->flags & 1)
            continue;
        ActorBody* b = BodyStart(n);
        ColStore(n, param, nullptr, b);
        return b;
    }
    return nullptr;
}

void ActorRumbleObjCreate(ActorWork* actor) {
    if (!actor || !ActorMod.man || !ActorMod.actors)
        return;
    if (OMOBJECT* o = omAddObj(ActorMod.man, 3000, 0, 0, -1, RumbleObjFunc))
        o->work[0] = static_cast<int32_t>(actor - ActorMod.actors);
}

void ActorRumbleObjEnd(ActorWork* actor) {
    if (actor)
        actor->control |= ACTOR_CTRL_RUMBLE_END;
}

} // extern "C"
