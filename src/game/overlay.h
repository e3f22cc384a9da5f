// The overlay system: numbered game screens, switched by call, jump and return
// through a 16-deep history.
#pragma once

#include <cstdint>

extern "C" {
struct OMOVLHIS {
    int32_t overlay;
    int32_t event;
    uint32_t status;
};

enum { OM_OVL_HISTORY = 16, OM_OVL_COUNT = 131 };

// One row of the overlay table: the module file and a reserved word.
struct OMOVLTBL {
    const char* path;
    uint64_t reserved;
};
extern const OMOVLTBL omOvlTbl[];

// Boot of the overlay system with the first overlay pending.
void omOvlSysInit(int16_t priority, const OMOVLTBL* table, int32_t count, int32_t first);

void omOvlCallEx(int32_t overlay, int16_t unload, int32_t event, uint32_t status);
void omOvlJumpEx(int32_t overlay, int16_t unload, int32_t event, uint32_t status);
void omOvlReturnEx(int16_t levels, int16_t unload);
void omOvlHisChg(int32_t levels, int32_t overlay, int32_t event, uint32_t status);
OMOVLHIS* omOvlHisGet(int32_t levels);
int32_t omCurrentOvlGet(void);
// The history's top index (-1 when empty), and its replacement.
int32_t omOvlHisDepthGet(void);
void omOvlHisDepthSet(int32_t depth);
// The overlay a switch is pending for, -1 when none.
int32_t omOvlPendingGet(void);
}
