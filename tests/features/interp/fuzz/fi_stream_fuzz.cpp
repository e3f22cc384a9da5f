// A recorded tick's command bytes come from game code: any bytes must walk or fail
// without reading past the stream, and a tick that walks must rebuild without writing past
// the copy.
#include "tests/features/interp/fi_stream.h"

#include "features/interp/interp.h"

#include <cstdlib>

namespace {

uint32_t record_and_seal(const uint8_t* data, size_t size, uint32_t tags) {
    uint8_t desc[JBX_FI_ATTRS], count[JBX_FI_FORMATS][JBX_FI_ATTRS],
        type[JBX_FI_FORMATS][JBX_FI_ATTRS];
    fi_test::position_format(desc, count, type);
    jbx_fi_tick_record* r = &g_fi.records[jbx_fi_begin_recording(desc, count, type)];
    // Two chunks, with an event between them that may fall inside a command.
    const size_t half = size / 2;
    jbx_fi_capture_chunk(data, half, nullptr);
    jbx_fi_record_depth_event(0, 0);
    jbx_fi_capture_chunk(data + half, size - half, nullptr);
    jbx_fi_set_camera(0);
    jbx_fi_set_model(1);
    for (uint32_t i = 0; i < tags; ++i)
        jbx_fi_tag_position_load();
    jbx_fi_seal_record();
    jbx_fi_snapshot_cameras();
    return r->load_count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    jbx_fi_reset();
    jbx_fi_arm(1);
    if (size > (1u << 20))
        size = 1u << 20;
    const uint32_t loads = record_and_seal(data, size, 0);
    record_and_seal(data, size, loads);
    record_and_seal(data, size, loads);
    const jbx_fi_tick_record* sealed = &g_fi.records[g_fi.sealed];
    const jbx_fi_tick_record* prev = g_fi.previous >= 0 ? &g_fi.records[g_fi.previous] : nullptr;
    for (double alpha : {0.0, 0.7}) {
        const uint32_t n = jbx_fi_build_frame(sealed, prev, 1, alpha);
        if (n > sealed->length)
            abort();
    }
    jbx_fi_arm(0);
    return 0;
}
