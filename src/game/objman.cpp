// The object manager: objects, groups and the per-frame pass.
#include "src/game/objman.h"

#include "characters/minigame.h"
#include "runtime/memory/game_heaps.h"
#include "src/game/kyaud.h"
#include "src/game/objman_census.h"
#include "src/game/overlay.h"
#include "src/game/ovl_module.h"
#include "src/game/scene.h"
#include "src/null/shims_manual.h"

#include <cstring>

namespace {
// The manager most recently created, for omObjAllPause; cleared when it goes.
KYPROCESS* s_last_man;
// The manager whose pass runs, and the index the walk goes on with: a deletion of that
// object during the pass moves it on, so the walk never follows a freed slot's links.
OMOBJMAN* s_walk_man;
int16_t s_walk_next = -1;
int32_t s_counts[4]; // ran, funcnull, gated, deadlisted of the last pass
long s_passes;

OMOBJMAN* manager_of(KYPROCESS* man) {
    return man ? static_cast<OMOBJMAN*>(man->user) : nullptr;
}

bool is_manager(const KYPROCESS* p) {
    return p && p->entry == static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&omMain));
}

void* tagged_alloc(uint32_t size) {
    return KyMemDirectMallocNum(HEAP_HEAP, size, OM_OVL_TAG);
}

bool group_valid(int16_t group) {
    if (group >= 0 && group < OM_GROUP_MAX)
        return true;
    sdk_report_printf("objman> group %d out of range (0..%d)\n", group, OM_GROUP_MAX - 1);
    return false;
}

void group_enter(OMOBJGRP* g, int16_t group, OMOBJECT* o) {
    if (g->num >= g->max)
        return;
    o->group = group;
    o->groupIdx = g->nextFree;
    g->members[o->groupIdx] = o;
    g->nextFree = static_cast<uint16_t>(g->freeLinks[o->groupIdx]);
    ++g->num;
}

void group_leave(OMOBJMAN* m, OMOBJECT* o) {
    // Any value with bit 15 set means none; only real group numbers index the table.
    if (o->group < 0 || o->group >= OM_GROUP_MAX) {
        o->group = -1;
        return;
    }
    OMOBJGRP* g = &m->groups[o->group];
    g->members[o->groupIdx] = nullptr;
    g->freeLinks[o->groupIdx] = static_cast<int16_t>(g->nextFree);
    g->nextFree = o->groupIdx;
    o->group = -1;
    --g->num;
}

void link_in(OMOBJMAN* m, OMOBJECT* o) {
    OMOBJECT* t = m->objects;
    if (m->head < 0) {
        m->head = m->tail = o->no;
        o->next = o->prev = -1;
        return;
    }
    int16_t at = m->tail;
    while (at >= 0 && static_cast<int16_t>(t[at].prio) > static_cast<int16_t>(o->prio))
        at = t[at].prev;
    o->prev = at;
    if (at < 0) {
        o->next = m->head;
        t[m->head].prev = o->no;
        m->head = o->no;
        return;
    }
    o->next = t[at].next;
    t[at].next = o->no;
    if (o->next >= 0)
        t[o->next].prev = o->no;
    else
        m->tail = o->no;
}

void link_out(OMOBJMAN* m, OMOBJECT* o) {
    OMOBJECT* t = m->objects;
    if (o->prev >= 0)
        t[o->prev].next = o->next;
    else
        m->head = o->next;
    if (o->next >= 0)
        t[o->next].prev = o->prev;
    else
        m->tail = o->prev;
    if (m == s_walk_man && s_walk_next == o->no)
        s_walk_next = o->next;
    o->next = o->prev = -1;
}

void stat_change(OMOBJECT* o, uint16_t bits, bool set, const void* caller) {
    uint16_t before = o->stat;
    o->stat = set ? (before | bits) : (before & ~bits);
    if (o->stat != before)
        om_census_stat(o, before, bits, set, caller);
}

// Sets or clears a bit on every used, unexempt slot of a manager.
void mark_all(OMOBJMAN* m, uint16_t bit, uint16_t exempt, int32_t on) {
    if (!m)
        return;
    for (int16_t i = 0; i < m->objMax; ++i) {
        OMOBJECT* o = &m->objects[i];
        if (o->stat & exempt)
            continue;
        if (on)
            o->stat |= bit;
        else
            o->stat &= ~bit;
    }
}
} // namespace

extern "C" KYPROCESS* omInitObjMan(int16_t count, uint16_t priority) {
    sdk_report_printf("objman>InitObjMan start\n");
    int16_t objMax = static_cast<int16_t>(count + OM_OBJ_EXTRA);
    om_census_init(objMax, priority);
    omSysExitReq = 0;
    KyAudSndOff = 0;
    KYPROCESS* p = KyPrcChildCreate(omMain, priority, 0x6000, 0, omOvlProcGet());
    if (!p)
        return nullptr;
    KyPrcFlagsSet(p, KYPRC_FLAG_EXEMPT_A | KYPRC_FLAG_EXEMPT_B);
    KyPrcSetDestructorOf(p, omDestroyObjMan);
    auto* m = static_cast<OMOBJMAN*>(tagged_alloc(sizeof(OMOBJMAN)));
    auto* objects =
        static_cast<OMOBJECT*>(tagged_alloc(sizeof(OMOBJECT) * (objMax > 0 ? objMax : 0)));
    auto* groups = static_cast<OMOBJGRP*>(tagged_alloc(sizeof(OMOBJGRP) * OM_GROUP_MAX));
    if (!m || !objects || !groups || objMax <= 0) {
        sdk_report_printf("objman>InitObjMan: no memory for %d objects\n", objMax);
        KyMemDirectFree(m);
        KyMemDirectFree(objects);
        KyMemDirectFree(groups);
        KyPrcTerminate(p);
        return nullptr;
    }
    p->user = m;
    m->objMax = objMax;
    m->objNum = 0;
    m->nextFree = 0;
    m->head = m->tail = -1;
    m->objects = objects;
    m->groups = groups;
    for (int16_t i = 0; i < objMax; ++i) {
        OMOBJECT* o = &objects[i];
        memset(o, 0, sizeof *o);
        o->stat = OM_STAT_FREE;
        o->no = i;
        o->prio = 0xFFFF;
        o->next = o->prev = -1;
        o->group = -1;
        o->scale[0] = o->scale[1] = o->scale[2] = 1.0f;
        o->nextFree = static_cast<int16_t>(i + 1);
    }
    memset(groups, 0, sizeof(OMOBJGRP) * OM_GROUP_MAX);
    s_last_man = p;
    sdk_report_printf("objman>InitObjMan end\n");
    KyPrcPauseGroupB(0);
    MgSeqAnimClear();
    return p;
}

extern "C" OMOBJECT* omAddObj(KYPROCESS* man, uint16_t priority, uint16_t mdl, uint16_t mtn,
                              int16_t group, OMOBJFUNC func) {
    OMOBJMAN* m = manager_of(man);
    if (!m) // a manager whose overlay has ended
        return nullptr;
    if (m->objNum >= m->objMax) {
        sdk_report_printf("Error: ObjMax Over!\n");
        om_census_add_failed(m->objMax, priority, func);
        return nullptr;
    }
    OMOBJECT* o = &m->objects[m->nextFree];
    int16_t nextFree = o->nextFree;
    o->prio = priority;
    link_in(m, o);
    o->model = mdl > 0 ? static_cast<int16_t*>(tagged_alloc(sizeof(int16_t) * mdl)) : nullptr;
    o->mdlcnt = o->model ? mdl : 0;
    for (uint16_t i = 0; i < o->mdlcnt; ++i)
        o->model[i] = -1;
    o->motion = mtn > 0 ? static_cast<int16_t*>(tagged_alloc(sizeof(int16_t) * mtn)) : nullptr;
    o->mtncnt = o->motion ? mtn : 0;
    o->group = -1;
    o->groupIdx = 0;
    if (group < 0)
        o->group = group;
    else if (group_valid(group))
        group_enter(&m->groups[group], group, o);
    o->stat = OM_STAT_ADDED;
    o->user = 0;
    o->func = func;
    memset(o->work, 0, sizeof o->work);
    o->data = nullptr;
    for (int i = 0; i < 3; ++i) {
        o->trans[i] = o->rot[i] = 0.0f;
        o->scale[i] = 1.0f;
    }
    m->nextFree = nextFree;
    ++m->objNum;
    om_census_add(o, mdl, mtn, group);
    return o;
}

extern "C" void omDelObj(KYPROCESS* man, OMOBJECT* o) {
    OMOBJMAN* m = manager_of(man);
    if (!m || !o || m->objNum == 0 || o->stat == OM_STAT_FREE)
        return;
    om_census_del(o);
    --m->objNum;
    group_leave(m, o);
    KyMemDirectFree(o->motion);
    KyMemDirectFree(o->model);
    KyMemDirectFree(o->data);
    o->motion = o->model = nullptr;
    o->data = nullptr;
    o->mtncnt = o->mdlcnt = 0;
    o->stat = OM_STAT_FREE;
    link_out(m, o);
    o->nextFree = m->nextFree;
    m->nextFree = o->no;
}

extern "C" void omGrpMake(KYPROCESS* man, int16_t group, uint16_t n) {
    if (!manager_of(man) || !group_valid(group))
        return;
    OMOBJGRP* g = &manager_of(man)->groups[group];
    // The old members leave with the old arrays: their indexes mean nothing in the new ones.
    for (uint16_t i = 0; g->members && i < g->max; ++i)
        if (g->members[i] && g->members[i]->group == group)
            g->members[i]->group = -1;
    KyMemDirectFree(g->members);
    KyMemDirectFree(g->freeLinks);
    g->nextFree = 0;
    g->num = 0;
    g->members = static_cast<OMOBJECT**>(tagged_alloc(sizeof(OMOBJECT*) * n));
    g->freeLinks = static_cast<int16_t*>(tagged_alloc(sizeof(int16_t) * n));
    g->max = g->members && g->freeLinks ? n : 0;
    for (uint16_t i = 0; i < g->max; ++i) {
        g->members[i] = nullptr;
        g->freeLinks[i] = static_cast<int16_t>(i + 1);
    }
}

extern "C" void omGrpMemberAdd(KYPROCESS* man, int16_t group, OMOBJECT* o) {
    if (manager_of(man) && group_valid(group))
        group_enter(&manager_of(man)->groups[group], group, o);
}

extern "C" void omGrpMemberDel(KYPROCESS* man, OMOBJECT* o) {
    if (manager_of(man))
        group_leave(manager_of(man), o);
}

extern "C" OMOBJECT** omGrpMembersGet(KYPROCESS* man, int16_t group) {
    return manager_of(man) && group_valid(group) ? manager_of(man)->groups[group].members : nullptr;
}

extern "C" void omObjPosSet(OMOBJECT* o, float x, float y, float z) {
    o->trans[0] = x, o->trans[1] = y, o->trans[2] = z;
}
extern "C" void omObjRotSet(OMOBJECT* o, float x, float y, float z) {
    o->rot[0] = x, o->rot[1] = y, o->rot[2] = z;
}
extern "C" void omObjScaleSet(OMOBJECT* o, float x, float y, float z) {
    o->scale[0] = x, o->scale[1] = y, o->scale[2] = z;
}

extern "C" void omObjStatSet(OMOBJECT* o, uint16_t bits) {
    stat_change(o, bits, true, __builtin_return_address(0));
}
extern "C" void omObjStatReset(OMOBJECT* o, uint16_t bits) {
    stat_change(o, bits, false, __builtin_return_address(0));
}

extern "C" void omObjAllStop(int32_t on) {
    OMOBJMAN* m = s_walk_man;
    if (!m && is_manager(KyPrcSelf()))
        m = manager_of(KyPrcSelf());
    mark_all(m, OM_STAT_STOP, OM_STAT_FREE | OM_STAT_NOSTOP, on);
}

extern "C" void omObjAllPause(int32_t on) {
    mark_all(manager_of(s_last_man), OM_STAT_PAUSE, OM_STAT_FREE | OM_STAT_NOPAUSE, on);
}

extern "C" void omCensusCountsGet(int32_t* ran, int32_t* funcnull, int32_t* gated,
                                  int32_t* deadlisted) {
    if (ran)
        *ran = s_counts[0];
    if (funcnull)
        *funcnull = s_counts[1];
    if (gated)
        *gated = s_counts[2];
    if (deadlisted)
        *deadlisted = s_counts[3];
}

extern "C" int32_t omCensusPassGet(void) {
    return static_cast<int32_t>(s_passes);
}

extern "C" void omObjManPass(KYPROCESS* man) {
    OMOBJMAN* m = manager_of(man);
    if (!m)
        return;
    int32_t counts[4] = {};
    OMOBJMAN* outer = s_walk_man;
    int16_t outer_next = s_walk_next;
    s_walk_man = m;
    // An object may delete itself and re-add behind the walk, and then runs again in the
    // same pass; only objects that keep doing so for ever are stopped, far beyond that.
    const int32_t budget = static_cast<int32_t>(m->objMax) * OM_PASS_VISITS_PER_SLOT;
    int32_t visits = 0;
    for (int16_t i = m->head; i >= 0;) {
        if (visits++ == budget) {
            sdk_report_printf("objman>pass stopped after %d visits: objects keep re-adding "
                              "behind the walk\n",
                              budget);
            break;
        }
        OMOBJECT* o = &m->objects[i];
        s_walk_next = o->next;
        if (o->stat & (OM_STAT_FREE | OM_STAT_DEAD)) {
            ++counts[3];
            om_census_verdict(o, OM_VERDICT_DEAD_IN_LIST);
            i = s_walk_next;
            continue;
        }
        if (o->func && !(o->stat & (OM_STAT_NORUN | OM_STAT_STOP | OM_STAT_PAUSE))) {
            ++counts[0];
            om_census_verdict(o, OM_VERDICT_RUN);
            o->func(o);
        } else if (o->func) {
            ++counts[2];
            om_census_verdict(o, OM_VERDICT_GATED);
        } else {
            ++counts[1];
            om_census_verdict(o, OM_VERDICT_FUNC_NULL);
        }
        if (omCurrentOvlGet() < 0 || m->head < 0)
            break;
        if (o->stat & (OM_STAT_FREE | OM_STAT_DEAD)) {
            i = s_walk_next;
            continue;
        }
        if (s_walk_next >= 0 && (m->objects[s_walk_next].stat & (OM_STAT_FREE | OM_STAT_DEAD)))
            s_walk_next = o->next;
        if (!(o->stat & OM_STAT_NOCOPY) && o->model && o->model[0] != -1) {
            Ky3DModelPosSet(o->model[0], o->trans[0], o->trans[1], o->trans[2]);
            Ky3DModelRotSet(o->model[0], o->rot[0], o->rot[1], o->rot[2]);
            Ky3DModelScaleSet(o->model[0], o->scale[0], o->scale[1], o->scale[2]);
        }
        i = s_walk_next;
    }
    s_walk_man = outer;
    s_walk_next = outer_next;
    memcpy(s_counts, counts, sizeof counts);
    ++s_passes;
    om_census_pass(s_passes, counts);
}

extern "C" void omMain(void) {
    omDLLDbgOut();
    for (;;) {
        omObjManPass(KyPrcSelf());
        KyPrcYield();
    }
}

extern "C" void omDestroyObjMan(void) {
    KYPROCESS* self = KyPrcSelf();
    if (OMOBJMAN* m = manager_of(self))
        m->head = -1;
    if (self == s_last_man)
        s_last_man = nullptr;
    sdk_report_printf("objman>Destory ObjMan\n");
}

extern "C" KYPROCESS* omObjManLast(void) {
    return s_last_man;
}

extern "C" void omObjManForgetAll(void) {
    if (KYPROCESS* ovl = omOvlProcGet())
        for (KYPROCESS* c = ovl->child; c; c = c->next_sibling)
            if (is_manager(c))
                c->user = nullptr;
    s_last_man = nullptr;
}
