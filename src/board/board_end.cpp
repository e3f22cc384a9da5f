// The end watcher and the board's allocation shortcuts. A board never kills itself from
// inside its turn loop: whoever wants it to end asks, and this top-level process closes
// it once no wipe or ARAM transfer is under way.
#include "src/board/board.h"

#include "runtime/memory/game_heaps.h"
#include "src/board/screens/pause_panels.h"
#include "src/game/aram.h"
#include "src/game/fault.h"
#include "src/game/overlay.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/sprite.h"
#include "src/game/sysobj.h"
#include "src/game/wipe.h"
#include "src/null/sdk_stubs.h"

#include <cstring>

namespace {
bool s_request;
bool s_closing;
KYPROCESS* s_watcher;

void* alloc_or_fatal(const char* who, int32_t heap, uint32_t size, uint32_t tag) {
    void* p = KyMemDirectMallocNum(heap, size, tag);
    if (!p)
        OSPanic("board_end", __LINE__, "%s: no block of %u bytes in heap %d\n", who, size, heap);
    return p;
}

void* alloc_zero(const char* who, int32_t heap, uint32_t size, uint32_t tag) {
    void* p = alloc_or_fatal(who, heap, size, tag);
    memset(p, 0, size);
    return p;
}

void* alloc_flush(const char* who, int32_t heap, uint32_t size, uint32_t tag) {
    void* p = alloc_or_fatal(who, heap, size, tag);
    DCFlushRange(p, size);
    return p;
}

// Every object the pause stopped runs once more, sees the closing flag and goes.
void release_stopped_objects(KYPROCESS* man) {
    KyPrcFlagsClear(man, KYPRC_FLAG_PAUSED_B);
    if (auto* m = static_cast<OMOBJMAN*>(man->user))
        for (int16_t i = 0; i < m->objMax; ++i) {
            OMOBJECT* o = &m->objects[i];
            if (!(o->stat & (OM_STAT_FREE | OM_STAT_NOSTOP)))
                omObjStatReset(o, OM_STAT_STOP);
        }
    tqBoardStopClear();
}
} // namespace

extern "C" {
void tqBoardEndWatchCreate(void) {
    s_request = false;
    s_closing = false;
    s_watcher = KyPrcCreate(tqBoardEndWatchProc, 8211, 8192, 0);
    if (!s_watcher)
        return;
    KyPrcFlagsSet(s_watcher, KYPRC_FLAG_EXEMPT_A | KYPRC_FLAG_EXEMPT_B);
    KyPrcSetDestructorOf(s_watcher, tqBoardEndWatchEnd);
}

void tqBoardEndWatchProc(void) {
    while (!s_request && !omSysExitReq) {
        int32_t player = tqPauseCheck();
        if (player >= 0)
            tqPauseOpen(player);
        KyPrcYield();
    }
    s_closing = true;
    while (KyWipeStatGet())
        KyPrcYield();
    while (KyAramAsyncNumGet())
        KyPrcYield();
    KYPROCESS* man = tqBoardObjManGet();
    if (man)
        release_stopped_objects(man);
    KyPrcYield();
    omSysPauseCtrl(0);
    KyPrcPauseGroupA(0);
    Ky3DPauseSet(0);
    KySprPauseSet(0);
    // The manager may have gone meanwhile (an overlay switch from elsewhere).
    man = tqBoardObjManGet();
    if (man)
        KyPrcTerminate(man);
    KyPrcEnd();
}

void tqBoardEndWatchEnd(void) {
    if (s_watcher == KyPrcSelf())
        s_watcher = nullptr;
}

void tqBoardEndRequest(void) {
    s_request = true;
}

int32_t tqBoardClosing(void) {
    return s_closing ? 1 : 0;
}

KYPROCESS* tqBoardEndWatchGet(void) {
    return s_watcher;
}

void* tqMemAllocZero(uint32_t size) {
    return alloc_zero("tqMemAllocZero", HEAP_HEAP, size, TQ_MEM_TAG);
}
void* tqMemAllocZeroH2(uint32_t size, uint32_t tag) {
    return alloc_zero("tqMemAllocZeroH2", HEAP_MODEL, size, tag);
}
void* tqMemAllocFlush(uint32_t size) {
    return alloc_flush("tqMemAllocFlush", HEAP_HEAP, size, TQ_MEM_TAG);
}
void* tqMemAllocFlushH2(uint32_t size) {
    return alloc_flush("tqMemAllocFlushH2", HEAP_MODEL, size, TQ_MEM_TAG);
}
void* tqMemAllocFlushH2Tag(uint32_t size, uint32_t tag) {
    return alloc_flush("tqMemAllocFlushH2Tag", HEAP_MODEL, size, tag);
}
}
