#include "runtime/frame/run_state.h"
#include "runtime/host/host_section.h"

extern "C" {
// The budget comes from this run's command line: a save state from another run must
// not bring its budget along.
JBX_HOST_DATA int32_t jbx_tick_budget = 60;
JBX_HOST_DATA int32_t jbx_no_budget = 0;
uint32_t jbx_tick_count = 0;
}

namespace {
// Frame counters are the port's own: a save-state restore leaves them alone.
JBX_HOST_BSS int32_t s_frames_begun;
JBX_HOST_BSS int32_t s_frames_ended;
} // namespace

extern "C" uint32_t vi_retrace_count(void) { return jbx_tick_count; }

extern "C" void frame_counts_get(int32_t* begun, int32_t* ended) {
    if (begun)
        *begun = s_frames_begun;
    if (ended)
        *ended = s_frames_ended;
}

extern "C" void frame_counts_bump(int32_t begun, int32_t ended) {
    s_frames_begun += begun;
    s_frames_ended += ended;
}
