// Services of the save states, enhancements and developer tools that the runtime calls.
#pragma once

#include "features/widescreen/widescreen.h"

#include <cstdint>

extern "C" {
// Ends the process with status after flushing both standard streams; after a
// committed save-state restore it ends without running exit handlers.
[[noreturn]] void jbx_exit(int status);
int jbx_savestate_was_restored(void);
void jbx_savestate_tick(void);
void jbx_motion_leak_test(void);
// The developer console's override for a lever, else value (the reader's latched one).
int32_t jbx_lever_value(int32_t lever, int32_t value);
int jbx_fi_present_interpolated(int64_t deadline_ns, int64_t period_ns);
int jbx_stat_anything_visible(void);
// Records one process slice (entry word, duration) for the process profiler.
void jbx_stat_profile_process(uint32_t entry, int64_t ns);

// Save-state requests, performed at the next frame boundary.
void jbx_savestate_request_quick_save(void);
void jbx_savestate_request_quick_load(void);
// Per-frame services of the enhancements and dumps.
void jbx_shadow_dump(void);
void jbx_framedump_present(int interpolated);
void jbx_framedump_trigger(const char* text);
// Ambient-occlusion counters (with JBX_AO_DIAG) and release of its resources.
void jbx_ao_report(void);
// The stat bar and the samplers.
void jbx_stat_bar_cycle(void);
void jbx_stat_bar_toggle_pin(void);
int jbx_stat_bar_visible_alt(void);
void jbx_stat_sample_present(int32_t begun, int32_t ended);
void jbx_stat_sample_tick(int64_t game_ns, int64_t endframe_ns, int64_t ui_ns, int64_t seal_ns,
                          int64_t vipost_ns, int64_t late_ns, int64_t slack_ns);
void jbx_stat_end_frame(void);
// Render statistics of the stat overlay's profiler (counted only while it is on).
void jbx_stat_count_primitive(uint32_t type, uint32_t vertex_count);
void jbx_stat_count_dl_call(uint32_t size);
void jbx_stat_count_dl_recorded(uint32_t size);
void jbx_stat_count_texture_bind(void);
void jbx_stat_count_efb_copy(void);
// Frame interpolation's per-tick record.
void jbx_fi_tag_position_load(void);
void jbx_fi_begin_tick(void);
void jbx_fi_seal_tick(void);
// The free camera; events are SDL3 event records.
void jbx_freecam_reset_input(void);
void jbx_freecam_handle_event(const void* sdl3_event);
void jbx_freecam_poll_input(void);
// The developer console: a command's handler gets the words, the command name first.
typedef void (*jbx_console_handler)(int argc, const char* const* argv);
// 1 when registered (or an existing name replaced), 0 when refused.
int32_t jbx_console_register(const char* name, const char* help, jbx_console_handler handler);
void jbx_console_print(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Drops all frame-interpolation state.
void jbx_fi_reset(void);
// Drops the frame and profiler samples taken before a save-state load.
void jbx_stat_reset_after_restore(void);
// Re-creates the active cameras' shadow textures for the effective shadow quality.
void jbx_shadow_apply_quality(void);
// Ambient occlusion's counters (JBX_AO_DIAG) and the release of its GPU resources, at exit.
void jbx_ao_report(void);
// What the 3D scene engine calls of the enhancements while it draws. Without them:
// no offset, no override, the base size, the mesh's own arrays.
struct KY3DMODEL;
struct VXMObject;
void jbx_freecam_apply(void);
void jbx_fi_bump_model_generation(int32_t model);
void jbx_fi_clear_identity(void);
void jbx_fi_set_camera(int32_t camera);
void jbx_fi_set_model(int32_t model);
void jbx_fi_set_camera_attached(int32_t slot, void (*hook)(int32_t));
// The model, or -1 when the sub-object index is out of range.
int32_t jbx_fi_set_model_sub(int32_t model, int32_t object);
void jbx_fi_clear_model(void);
void jbx_fi_reset_ordinals(void);
void jbx_fi_assign_ordinal(int32_t entry);
// The restored sub (the object's ordinal), -1 when the object has none.
int16_t jbx_fi_restore_identity(int32_t entry);
void jbx_ao_depth_token_a(int32_t camera);
void jbx_ao_depth_token_b(int32_t camera);
void jbx_ao_capture_camera(int32_t camera);
void jbx_ao_set_camera_viewport(int32_t camera);
int jbx_ao_foliage_receiver_begin(int32_t camera);
void jbx_ao_foliage_receiver_end(int32_t camera);
void jbx_ao_scene_object_offset(const KY3DMODEL* model, const VXMObject* object, float (*mtx)[4],
                                int32_t mode);
// A captured replacement of the mesh's vertex positions, or null: the mesh's own array.
const void* jbx_ao_scene_object_hook(const KY3DMODEL* model, const VXMObject* object);
int32_t jbx_shadow_scaled_size(int32_t base_edge);
// One camera's ambient-occlusion set-up, as the composite of a tick used it.
struct jbx_ao_frame_params {
    float tan_half_fov, aspect, near, far;
    float viewport[4]; // x, y, width, height over the framebuffer's
    float scissor[4];
    float depth_near, depth_far;
    uint32_t camera;
};
// The ambient-occlusion steps of a tick, recorded for frame interpolation to replay at
// the same stream positions; the replay's own entry points.
void jbx_fi_record_scene_event(const jbx_ao_frame_params* params);
void jbx_fi_record_depth_event(int32_t camera, int32_t end);
void jbx_fi_record_foliage_event(int32_t camera, int32_t end);
void jbx_ao_begin_frame(void);
void jbx_ao_depth_pass(int32_t camera, int32_t end);
bool jbx_ao_encode_frame(jbx_ao_frame_params params);
// Marks a camera's depth pass (0 begin, 1 end) for the ambient-occlusion recorder.
void jbx_ao_camera_pass(int16_t camera, int32_t end);
// The board scene the ambient occlusion adapts, as the first board map module builds it:
// its main model, the further map models, the noted model, and the empty capture at kill.
void jbx_ao_scene_set_board(int32_t model);
void jbx_ao_scene_add_model(int32_t model);
void jbx_ao_scene_note_model(int32_t model);
void jbx_ao_scene_reset(void);
int32_t jbx_shadow_track_texture(void* texture, int32_t edge);
void jbx_shadow_note_texture(void* texture, int32_t edge);
void jbx_shadow_forget_texture(void* texture);
void jbx_shadow_copy_size(int32_t edge);
void jbx_shadow_copy_src(int32_t x, int32_t y, int32_t width, int32_t height);
void jbx_shadow_copy_end(void);
}

// Lever indexes.
enum {
    JBX_LEVER_FI_DIAG = 0,
    JBX_LEVER_TICKRATELOG = 1,
    JBX_LEVER_PRESENTRATELOG = 2,
    JBX_LEVER_FRAMESCOPE = 4,
    JBX_LEVER_FRAMEDUMP = 5,
    JBX_LEVER_ALLOCCENSUS = 6,
    JBX_LEVER_DRAWCOUNT = 7,
    JBX_LEVER_SKIPDRAWLO = 8,
    JBX_LEVER_SKIPDRAWHI = 9,
    JBX_LEVER_ARRAYPROBE = 10,
};
