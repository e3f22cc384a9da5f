// Ambient occlusion on the main thread: the AO frame, the decal snapshots around the
// board's space markers, the foliage receiver, queuing one camera's passes and the
// report at exit.
#include "features/ao/ao_passes.h"

#include "graphics/frame/frame_lifecycle.h"
#include "graphics/frame/offscreen_passes.h"
#include "runtime/config/enhancements.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

// Frame interpolation's recorder, when the program has it.
#pragma weak jbx_fi_record_scene_event
#pragma weak jbx_fi_record_depth_event
#pragma weak jbx_fi_record_foliage_event

jbx_ao_state jbx_ao;

namespace gfx = prism::gfx;

namespace {

constexpr uint32_t kPayload = sizeof(void*);

bool ao_on() {
    return jbx_ao_level() > 0;
}

bool camera_ok(int32_t camera) {
    return camera >= 0 && camera < JBX_AO_CAMERAS;
}

template <typename T> bool is_free(const T& entry) {
    return entry.done.load(std::memory_order_acquire) == 1 && entry.generation != jbx_ao.serial;
}

void record_depth(int32_t camera, int32_t end) {
    if (jbx_fi_record_depth_event)
        jbx_fi_record_depth_event(camera, end);
}

void record_foliage(int32_t camera, int32_t end) {
    if (jbx_fi_record_foliage_event)
        jbx_fi_record_foliage_event(camera, end);
}

bool positive_finite(float v) {
    return std::isfinite(v) && v > 0.0f;
}

bool valid(const jbx_ao_frame_params& f) {
    return positive_finite(f.tan_half_fov) && positive_finite(f.aspect) &&
           positive_finite(f.near) && positive_finite(f.far) && f.near < f.far &&
           f.viewport[2] > 0.0f && f.viewport[3] > 0.0f && f.depth_near < f.depth_far;
}

void register_types() {
    if (!jbx_ao.composite_type) {
        gfx::DrawTypeDescriptor d;
        d.name = "JBX ambient occlusion";
        d.callback = jbx_ao_draw_composite;
        jbx_ao.composite_type = gfx::register_draw_type(d);
    }
    if (!jbx_ao.task_type) {
        gfx::EncoderTaskTypeDescriptor d;
        d.name = "JBX ambient occlusion";
        d.callback = jbx_ao_run_encoder_task;
        d.needs_efb_depth = 1;
        jbx_ao.task_type = gfx::register_encoder_task_type(d);
    }
}

// The receiver through an offscreen pass of its own, seeded with the scene depth.
bool begin_seeded_receiver(int32_t camera) {
    jbx_ao_receiver_record* record = nullptr;
    for (auto& r : jbx_ao.receivers)
        if (is_free(r)) {
            record = &r;
            break;
        }
    if (!record)
        return false;
    wgpu::TextureView depth;
    uint32_t width = 0, height = 0, kind = 0;
    if (gfx::is_compatibility_mode() ||
        !gfx::create_pass_with_depth_view(depth, width, height, kind)) {
        gfx::PassSnapshot snapshot;
        if (!gfx::resolve_pass(false, true, snapshot) || !snapshot.depth ||
            !gfx::create_pass(snapshot.width, snapshot.height))
            return false;
        depth = snapshot.depth;
        width = snapshot.width;
        height = snapshot.height;
        kind = 0;
    }
    if (!jbx_ao.seed_type) {
        gfx::DrawTypeDescriptor d;
        d.name = "JBX foliage receiver coverage";
        d.callback = jbx_ao_draw_foliage_seed;
        jbx_ao.seed_type = gfx::register_draw_type(d);
    }
    record->generation = jbx_ao.serial;
    record->depth = depth;
    record->depth_kind = kind;
    record->done.store(0, std::memory_order_relaxed);
    const jbx_ao_receiver_record* payload = record;
    if (!gfx::push_custom_draw(jbx_ao.seed_type, &payload, kPayload)) {
        gfx::PassSnapshot ended;
        gfx::resolve_pass(false, false, ended);
        record->depth = nullptr;
        record->done.store(1, std::memory_order_release);
        return false;
    }
    record_foliage(camera, 0);
    jbx_ao.open_camera = camera;
    jbx_ao.receiver_width = width;
    jbx_ao.receiver_height = height;
    return true;
}

} // namespace

extern "C" {

int32_t jbx_ao_level(void) {
    return jbx_enh_ambient_occlusion();
}

void jbx_ao_begin_frame(void) {
    ++jbx_ao.serial;
    jbx_ao_clear_depth_tokens();
    for (auto& d : jbx_ao.decals)
        d = {};
    for (auto& f : jbx_ao.foliage)
        f = {};
    jbx_ao.open_camera = -1;
    jbx_ao.receiver_width = jbx_ao.receiver_height = 0;
}

void jbx_ao_depth_pass(int32_t camera, int32_t end) {
    if (!camera_ok(camera) || !ao_on())
        return;
    jbx_ao_decal_snapshot& d = jbx_ao.decals[camera];
    if (end == 0)
        d = {};
    else if (!d.before)
        return;
    gfx::PassSnapshot snapshot;
    if (!gfx::resolve_pass(false, true, snapshot) || !snapshot.depth) {
        d = {};
        return;
    }
    record_depth(camera, end);
    if (end == 0) {
        d.before = snapshot.depth;
        d.width = snapshot.width;
        d.height = snapshot.height;
    } else if (snapshot.width == d.width && snapshot.height == d.height) {
        d.after = snapshot.depth;
    } else {
        d = {};
    }
}

int jbx_ao_foliage_receiver_begin(int32_t camera) {
    if (!camera_ok(camera))
        return 0;
    if (jbx_ao.open_camera >= 0)
        return 0;
    uint32_t width = 0, height = 0;
    if (!gfx::is_compatibility_mode() && gfx::create_depth_tested_pass(width, height)) {
        record_foliage(camera, 0);
        jbx_ao.open_camera = camera;
        jbx_ao.receiver_width = width;
        jbx_ao.receiver_height = height;
        return 1;
    }
    return begin_seeded_receiver(camera) ? 1 : 0;
}

void jbx_ao_foliage_receiver_end(int32_t camera) {
    if (jbx_ao.open_camera < 0 || camera != jbx_ao.open_camera)
        return;
    gfx::PassSnapshot snapshot;
    if (gfx::resolve_pass(true, false, snapshot) && snapshot.color)
        jbx_ao.foliage[camera] = {snapshot.color, snapshot.width, snapshot.height};
    record_foliage(camera, 1);
    jbx_ao.open_camera = -1;
    jbx_ao.receiver_width = jbx_ao.receiver_height = 0;
}

bool jbx_ao_receiver_size(uint32_t* width, uint32_t* height) {
    const bool open = jbx_ao.open_camera >= 0;
    if (width)
        *width = open ? jbx_ao.receiver_width : 0;
    if (height)
        *height = open ? jbx_ao.receiver_height : 0;
    return open;
}

bool jbx_ao_encode_frame(jbx_ao_frame_params params) {
    jbx_ao_decal_snapshot decal;
    if (camera_ok(static_cast<int32_t>(params.camera))) {
        decal = std::move(jbx_ao.decals[params.camera]);
        jbx_ao.decals[params.camera] = {};
    }
    const int32_t level = jbx_ao_level();
    if (level <= 0 || !valid(params))
        return false;
    register_types();
    jbx_ao_frame_slot* slot = nullptr;
    for (auto& s : jbx_ao.slots)
        if (is_free(s)) {
            slot = &s;
            break;
        }
    if (!slot) {
        jbx_ao_report_unavailable("GPU frame slot capacity exceeded");
        return false;
    }
    slot->done.store(0, std::memory_order_relaxed);
    slot->generation = jbx_ao.serial;
    slot->free_after_task = 0;
    if (camera_ok(static_cast<int32_t>(params.camera))) {
        jbx_ao_foliage_texture& f = jbx_ao.foliage[params.camera];
        slot->foliage = std::move(f.view);
        slot->foliage_width = f.width;
        slot->foliage_height = f.height;
        f = {};
    } else {
        slot->foliage = nullptr;
        slot->foliage_width = slot->foliage_height = 0;
    }
    if (decal.before && decal.after) {
        slot->decal_before = std::move(decal.before);
        slot->decal_after = std::move(decal.after);
        slot->decal_width = decal.width;
        slot->decal_height = decal.height;
    } else {
        slot->decal_before = slot->decal_after = nullptr;
        slot->decal_width = slot->decal_height = 0;
    }
    static_assert(offsetof(jbx_ao_frame_params, camera) == 56);
    memcpy(&slot->params, &params, 56);
    slot->params.depth[2] = gfx::uses_reversed_z() ? 1.0f : 0.0f;
    slot->params.depth[3] = level >= 2 ? 0.35f : 0.2f;

    const jbx_ao_frame_slot* payload = slot;
    if (!gfx::push_encoder_task(jbx_ao.task_type, &payload, kPayload)) {
        slot->done.store(1, std::memory_order_release);
        jbx_ao_report_unavailable("scene encoder task rejected");
        return false;
    }
    if (jbx_fi_record_scene_event)
        jbx_fi_record_scene_event(&params);
    if (!gfx::push_custom_draw(jbx_ao.composite_type, &payload, kPayload)) {
        // The worker reads the slot's flag only when it runs this frame's task.
        slot->free_after_task = 1;
        jbx_ao_report_unavailable("scene composite rejected");
        return false;
    }
    return true;
}

void jbx_ao_report_unavailable(const char* reason) {
    if (jbx_ao.unavailable_reported)
        return;
    jbx_ao.unavailable_reported = true;
    fprintf(stderr, "[JBX-AO] unavailable: %s\n", reason);
    fflush(stderr);
}

void jbx_ao_report(void) {
    if (!jbx_ao.composite_type && !jbx_ao.seed_type)
        return;
    gfx::wait_worker_idle();
    if (getenv("JBX_AO_DIAG")) {
        fprintf(stderr, "[JBX-AO] encoded=%llu composited=%llu foliage=%llu\n",
                static_cast<unsigned long long>(jbx_ao.encoded),
                static_cast<unsigned long long>(jbx_ao.composited),
                static_cast<unsigned long long>(jbx_ao.foliage_draws));
        fflush(stderr);
    }
    gfx::unregister_draw_type(jbx_ao.seed_type);
    gfx::unregister_draw_type(jbx_ao.composite_type);
    gfx::unregister_encoder_task_type(jbx_ao.task_type);
    jbx_ao.seed_type = jbx_ao.composite_type = jbx_ao.task_type = 0;
    for (auto& s : jbx_ao.slots) {
        s.decal_before = s.decal_after = s.foliage = nullptr;
        s.decal_free_view = nullptr;
        s.decal_free = nullptr;
        s.uniforms = nullptr;
        s.ao[0] = s.ao[1] = nullptr;
        s.ao_view[0] = s.ao_view[1] = nullptr;
        s.composite = nullptr;
        s.decal_width = s.decal_height = s.foliage_width = s.foliage_height = 0;
        s.decal_free_width = s.decal_free_height = s.ao_width = s.ao_height = 0;
        s.prepared = 0;
        s.free_after_task = 0;
        s.done.store(1, std::memory_order_release);
    }
    for (auto& r : jbx_ao.receivers) {
        r.depth = nullptr;
        r.done.store(1, std::memory_order_release);
    }
    for (auto& d : jbx_ao.decals)
        d = {};
    for (auto& f : jbx_ao.foliage)
        f = {};
    jbx_ao_release_device_resources();
}

} // extern "C"
