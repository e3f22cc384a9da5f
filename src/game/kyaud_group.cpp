// The scene's sound groups: chosen by overlay number at every overlay start, loaded
// through a staging buffer from whichever game heap has room.
#include "src/game/kyaud.h"

#include "runtime/memory/game_heaps.h"
#include "runtime/memory/process.h"
#include "src/game/block_allocator.h"
#include "src/null/sdk_stubs.h"
#include "src/null/shims_manual.h"

#include <initializer_list>

namespace {
enum { DEFAULT_GROUP = 33, POLL_MS = 500 };

// Loads a group through a staging buffer of the heap; answers the load's result.
int32_t load_via(int32_t heap, int16_t group) {
    void* buffer = KyMemDirectMalloc(heap, vrxSysGetSampSize(group));
    const int32_t rc = vrxSysLoadGroup(group, buffer, 0);
    KyMemDirectFree(buffer);
    return rc;
}

const KYAUDSNDGRP* scene_row(int16_t overlay) {
    const KYAUDSNDGRP* row = KyAudSndGrpTbl;
    while (row->overlay != -1 && row->overlay != overlay)
        ++row;
    return row;
}
} // namespace

bool kyaud_stop_for_group_change(int32_t* mus, int32_t* se) {
    vrxMusStopAll(1, 0);
    vrxSeStopAll(1, 0);
    const int64_t start = OSGetTick();
    for (;;) {
        *mus = vrxMusGetNumPlay(1);
        *se = vrxSeGetNumPlay(1);
        if (kyaud_ms_since(start) >= POLL_MS)
            return true;
        if (!*mus && !*se)
            return false;
    }
}

extern "C" {
void KyAudSndGrpSetSet(int16_t overlay) {
    if (overlay == 1)
        return;
    const KYAUDSNDGRP* row = scene_row(overlay);
    sdk_report_printf("SOUND ##########################\n");
    if (row->overlay == -1 || row->group != -1) {
        KyAudSndGrpSet(row->overlay == -1 ? static_cast<int16_t>(DEFAULT_GROUP) : row->group);
        if (row->extraGrp != -1)
            load_via(HEAP_MODEL, row->extraGrp);
    }
    if (row->auxA != KyAudAuxA || row->auxB != KyAudAuxB) {
        vrxSysSetAux(row->auxA, row->auxB);
        sdk_report_printf("Change AUX %d,%d\n", row->auxA, row->auxB);
        KyAudAuxA = row->auxA;
        KyAudAuxB = row->auxB;
        KyPrcYield();
    }
    KyAudSendA = row->sendA;
    KyAudSendB = row->sendB;
    sdk_report_printf("##########################\n");
}

void KyAudSndGrpSet(int16_t group) {
    if (group == KyAudGrpCur)
        return;
    int32_t mus, se;
    if (kyaud_stop_for_group_change(&mus, &se))
        sdk_report_printf("Timed Out! Mus %d:SE %d\n", mus, se);
    sdk_report_printf("GroupSet %d\n", group);
    KyAudGrpCur = group;
    vrxSysDelGroupAll();
    const uint32_t size = vrxSysGetSampSize(group);
    for (int32_t heap : {HEAP_MODEL, HEAP_HEAP, HEAP_DVD}) {
        const int32_t largest = KyMemFreeMaxSizeGet(jbx_heap_handle(heap));
        if (largest > 0 && static_cast<uint32_t>(largest) > size) {
            const int32_t rc = load_via(heap, group);
            if (rc != 0)
                sdk_report_printf("***********GroupSet Error %d\n", rc);
            return;
        }
    }
    sdk_report_printf("Error: Sound GroupSet Error!!\n");
}

void KyAudSndGrpAdd(int16_t group) {
    load_via(HEAP_MODEL, group);
}

void KyAudCommonGrpSet(int16_t group, int32_t flag) {
    int32_t mus, se;
    kyaud_stop_for_group_change(&mus, &se);
    sdk_report_printf("CommonGrpSet %d\n", group);
    if (flag) {
        const int32_t rc = vrxSysDelGroupBase(0);
        if (static_cast<int16_t>(rc) < 0)
            sdk_report_printf("Del Group Error %d\n", rc);
    }
    void* buffer = KyMemDirectMalloc(HEAP_MODEL, vrxSysGetSampSize(group));
    vrxSysLoadGroupBase(group, buffer);
    KyMemDirectFree(buffer);
    KyAudGrpCur = -1;
}
}
