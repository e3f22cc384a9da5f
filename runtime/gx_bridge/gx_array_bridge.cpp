// Vertex arrays reach the front end with a size: the registry's, the heap block's, or
// one the draws will teach (the begin bridge grows it). The probe shows which path.
#include "runtime/gx_bridge/prism_bridge.h"

#include "features/features.h"
#include "graphics/gx_front/gx.h"
#include "runtime/host/env.h"
#include "runtime/memory/game_heaps.h"
#include "runtime/gx_bridge/gxarray_registry.h"
#include "runtime/host/host_section.h"
#include "src/null/sdk_shim_log.h"

#include <cstdio>

namespace {
constexpr int kLearnedMax = 32;
constexpr int kProbeMax = 4096;

enum { PATH_REGISTRY = 0, PATH_LEARNED = 1, PATH_ZERO = 2, PATH_SPAN = 3 };
const char* const kPathNames[] = {"REGISTRY", "LEARNED", "ZERO", "SPAN"};

struct probe_entry {
    int32_t attr;
    const void* ptr;
    int32_t path;
    uint32_t size;
};

struct bridge_state {
    gx_learned_array learned[kLearnedMax];
    int32_t learned_count;
    bool recording;
    void* dl_buffer;
    int8_t probe_env; // -1 not read
    probe_entry probes[kProbeMax];
    int32_t probe_count;
    bool logged_real, logged_learned;
};
JBX_HOST_DATA bridge_state s_br = {{}, 0, false, nullptr, -1, {}, 0, false, false};

gx_learned_array* learned_entry(uint32_t attr, bool add) {
    for (int i = 0; i < s_br.learned_count; ++i)
        if (s_br.learned[i].attr == static_cast<int32_t>(attr))
            return &s_br.learned[i];
    if (!add || s_br.learned_count >= kLearnedMax)
        return nullptr;
    gx_learned_array& e = s_br.learned[s_br.learned_count++];
    e = gx_learned_array{static_cast<int32_t>(attr), nullptr, 0, 0, false};
    return &e;
}

void probe(uint32_t attr, const void* ptr, uint8_t stride, int path, uint32_t size) {
    if (!gx_arrayprobe_on())
        return;
    for (int i = 0; i < s_br.probe_count; ++i) {
        const probe_entry& p = s_br.probes[i];
        if (p.attr == static_cast<int32_t>(attr) && p.ptr == ptr && p.path == path &&
            p.size == size)
            return;
    }
    if (s_br.probe_count < kProbeMax)
        s_br.probes[s_br.probe_count++] = probe_entry{static_cast<int32_t>(attr), ptr, path, size};
    printf("[ARRAYPROBE] SetArray attr=%d ptr=%p stride=%u path=%s size=%u inDL=%d\n",
           static_cast<int>(attr), ptr, static_cast<unsigned>(stride), kPathNames[path], size,
           s_br.recording ? 1 : 0);
    fflush(stdout);
}
} // namespace

extern "C" bool gx_arrayprobe_on(void) {
    if (s_br.probe_env < 0)
        s_br.probe_env = jbx_env_switch("JBX_ARRAYPROBE") ? 1 : 0;
    return jbx_lever_value(JBX_LEVER_ARRAYPROBE, s_br.probe_env) != 0;
}

extern "C" bool dlrec_recording(void) {
    return s_br.recording;
}

extern "C" const gx_learned_array* gx_learned_arrays(int32_t* count) {
    if (count)
        *count = s_br.learned_count;
    return s_br.learned;
}

extern "C" void gx_set_array_bridge(uint32_t attr, const void* data, uint8_t stride) {
    uint32_t size = static_cast<uint32_t>(gxarray_registry_size(data));
    gx_learned_array* entry = learned_entry(attr, true);
    if (size == 0)
        size = jbx_heap_block_size(data);
    if (entry)
        entry->learning = false;
    if (size) {
        if (!s_br.logged_real) {
            s_br.logged_real = true;
            sdk_shim_log("GX", "GXSetArray (real size, see jbx_gxarray_registry)");
        }
        probe(attr, data, stride, PATH_REGISTRY, size);
    } else {
        if (!s_br.logged_learned) {
            s_br.logged_learned = true;
            sdk_shim_log("GX", "GXSetArray (learned-size bridge, see prism_bridge)");
        }
        if (entry) {
            entry->ptr = data;
            entry->stride = stride;
            entry->size = 0;
            entry->learning = true;
            probe(attr, data, stride, PATH_LEARNED, 0);
            size = entry->size;
        } else {
            probe(attr, data, stride, PATH_ZERO, 0);
        }
    }
    GXSetArray(attr, data, size, stride, 1);
}

extern "C" void gxarray_set_tracked(uint32_t attr, const void* data, uint32_t size,
                                    uint8_t stride) {
    if (gx_learned_array* entry = learned_entry(attr, true))
        entry->learning = false;
    probe(attr, data, stride, PATH_SPAN, size);
    GXSetArray(attr, data, size, stride, 1);
}

extern "C" void gx_load_pos_mtx_bridge(const Mtx34 m, uint32_t id) {
    jbx_fi_tag_position_load();
    GXLoadPosMtxImm(m, id);
}

extern "C" void dlrec_begin(void* buffer, uint32_t size) {
    s_br.recording = true;
    s_br.dl_buffer = buffer;
    if (gx_arrayprobe_on()) {
        printf("[ARRAYPROBE] DLREC-BEGIN buf=%p size-arg=%u\n", buffer, size);
        fflush(stdout);
    }
    GXBeginDisplayList(buffer, size);
}

extern "C" uint32_t dlrec_end(void) {
    const uint32_t wrote = GXEndDisplayList();
    if (gx_arrayprobe_on()) {
        printf("[ARRAYPROBE] DLREC-END buf=%p wrote=%u\n", s_br.dl_buffer, wrote);
        fflush(stdout);
    }
    jbx_stat_count_dl_recorded(wrote);
    s_br.recording = false;
    s_br.dl_buffer = nullptr;
    return wrote;
}

extern "C" void prism_bridge_reset_for_test(void) {
    for (int i = 0; i < s_br.learned_count; ++i)
        s_br.learned[i] = gx_learned_array{};
    s_br.learned_count = 0;
    s_br.probe_count = 0;
    s_br.probe_env = -1;
    s_br.recording = false;
    s_br.dl_buffer = nullptr;
}
