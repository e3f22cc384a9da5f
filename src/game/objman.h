// The object manager: one game process per overlay that, every frame, calls each
// object's function in ascending priority and copies its placement to its first model.
// Everything it allocates carries the overlay tag and goes when the overlay ends.
#pragma once

#include "runtime/memory/process.h"

#include <cstdint>

struct OMOBJECT;
typedef void (*OMOBJFUNC)(OMOBJECT* object);

struct OMOBJECT {
    uint16_t stat;
    int16_t no;    // its own slot
    uint16_t prio; // ordered as a signed number
    int16_t next;  // run order, -1 at the ends
    int16_t prev;
    int16_t nextFree; // while the slot is free
    int16_t group;    // -1 (or any value with bit 15 set): none
    uint16_t groupIdx;
    uint32_t user;
    OMOBJFUNC func;
    float trans[3];
    float rot[3]; // degrees
    float scale[3];
    uint16_t mdlcnt;
    int16_t* model;
    uint16_t mtncnt;
    int16_t* motion;
    int32_t work[4];
    void* data; // freed with the object
};

struct OMOBJGRP {
    uint16_t nextFree;
    uint16_t max;
    uint16_t num;
    int16_t* freeLinks;
    OMOBJECT** members;
};

struct OMOBJMAN {
    int16_t objMax;
    int16_t objNum;
    int16_t nextFree;
    int16_t head;
    int16_t tail;
    OMOBJECT* objects;
    OMOBJGRP* groups;
};

enum : uint16_t {
    OM_STAT_FREE = 0x0001,
    OM_STAT_DEAD = 0x0002,
    OM_STAT_ADDED = 0x0004,
    OM_STAT_NORUN = 0x0008,
    OM_STAT_STOP = 0x0010,
    OM_STAT_NOSTOP = 0x0020,
    OM_STAT_PAUSE = 0x0040,
    OM_STAT_NOPAUSE = 0x0080,
    OM_STAT_NOCOPY = 0x0100,
};

enum {
    OM_GROUP_MAX = 10,
    OM_OBJ_EXTRA = 5, // slots beyond the requested count
    OM_PASS_VISITS_PER_SLOT = 64, // a pass longer than this many visits a slot never ends
    OM_CENSUS_SLOTS = 512,
};

// The tag of everything allocated for the running overlay.
enum : uint32_t { OM_OVL_TAG = 0x10000000u };

extern "C" {
KYPROCESS* omInitObjMan(int16_t count, uint16_t priority);
OMOBJECT* omAddObj(KYPROCESS* man, uint16_t priority, uint16_t mdl, uint16_t mtn, int16_t group,
                   OMOBJFUNC func);
void omDelObj(KYPROCESS* man, OMOBJECT* object);
void omGrpMake(KYPROCESS* man, int16_t group, uint16_t n);
void omGrpMemberAdd(KYPROCESS* man, int16_t group, OMOBJECT* object);
void omGrpMemberDel(KYPROCESS* man, OMOBJECT* object);
OMOBJECT** omGrpMembersGet(KYPROCESS* man, int16_t group);
void omObjPosSet(OMOBJECT* object, float x, float y, float z);
void omObjRotSet(OMOBJECT* object, float x, float y, float z);
void omObjScaleSet(OMOBJECT* object, float x, float y, float z);
void omObjStatSet(OMOBJECT* object, uint16_t bits);
void omObjStatReset(OMOBJECT* object, uint16_t bits);
void omObjAllStop(int32_t on);
void omObjAllPause(int32_t on);
void omCensusCountsGet(int32_t* ran, int32_t* funcnull, int32_t* gated, int32_t* deadlisted);
int32_t omCensusPassGet(void);

// The manager process and its destructor.
void omMain(void);
void omDestroyObjMan(void);
// One pass of a manager over its objects (what omMain does each frame).
void omObjManPass(KYPROCESS* man);
// The manager most recently created and not yet destroyed, or null.
KYPROCESS* omObjManLast(void);
// Forgets the managers whose records the overlay kill is about to free.
void omObjManForgetAll(void);
}
