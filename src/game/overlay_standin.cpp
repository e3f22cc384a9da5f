// Stand-in for the overlay system until it is built: the history, the pending switch
// and the current overlay are kept, but no overlay process runs, so nothing is ever
// started or ended.
#include "src/game/overlay.h"

#include "src/null/shims_manual.h"

namespace {
OMOVLHIS s_history[OM_OVL_HISTORY];
int32_t s_top = -1;
int32_t s_current = -1;
OMOVLHIS s_pending = {-1, 0, 0};
} // namespace

extern "C" const OMOVLTBL omOvlTbl[] = {{nullptr, 0}};

extern "C" void omOvlSysInit(int16_t, const OMOVLTBL*, int32_t, int32_t first) {
    omOvlCallEx(first, 1, 0, 0);
}

extern "C" void omOvlCallEx(int32_t overlay, int16_t unload, int32_t event, uint32_t status) {
    sdk_report_printf("objman>Call New Ovl %d(%d)\n", overlay, unload);
    if (s_top >= OM_OVL_HISTORY - 1) {
        sdk_report_printf("objman>OVL Call over error\n");
        return;
    }
    s_history[++s_top] = {overlay, event, status};
    s_current = -1;
    s_pending = {overlay, event, status};
}

extern "C" void omOvlJumpEx(int32_t overlay, int16_t, int32_t event, uint32_t status) {
    s_current = -1;
    s_pending = {overlay, event, status};
}

extern "C" void omOvlReturnEx(int16_t levels, int16_t unload) {
    if (s_pending.overlay >= 0)
        return;
    s_top -= levels;
    sdk_report_printf("objman>Ovl Return %d=%d(%d)\n", levels, s_top, unload);
    if (s_top < 0) {
        sdk_report_printf("objman>OVL under error\n");
        s_top = 0;
    }
    s_current = -1;
    s_pending = s_history[s_top];
}

extern "C" void omOvlHisChg(int32_t levels, int32_t overlay, int32_t event, uint32_t status) {
    uint32_t index = static_cast<uint32_t>(s_top - levels);
    if (index >= OM_OVL_HISTORY) {
        sdk_report_printf("objman> omOvlHisChg: overlay 実行履歴の範囲外を変更しようとしました\n");
        return;
    }
    s_history[index] = {overlay, event, status};
}

extern "C" OMOVLHIS* omOvlHisGet(int32_t levels) {
    uint32_t index = static_cast<uint32_t>(s_top - levels);
    if (index >= OM_OVL_HISTORY) {
        sdk_report_printf("objman> omOvlHisGet: overlay 実行履歴の範囲外を参照しようとしました\n");
        return nullptr;
    }
    return &s_history[index];
}

extern "C" int32_t omCurrentOvlGet(void) {
    return s_current;
}
extern "C" int32_t omOvlHisDepthGet(void) {
    return s_top;
}
extern "C" void omOvlHisDepthSet(int32_t depth) {
    s_top = depth;
}
extern "C" int32_t omOvlPendingGet(void) {
    return s_pending.overlay;
}
