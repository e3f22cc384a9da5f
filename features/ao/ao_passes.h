// The ambient-occlusion passes' shared records: the 64 frame slots and 64 receiver
// records the main thread fills and the render worker consumes, the per-camera
// snapshots, and the entry points of both sides. A slot or record goes to the worker
// with done = 0; the worker writes done = 1 last (release), and the main thread reuses
// it only once it reads 1 (acquire) and the AO frame serial has moved on.
#pragma once

#include "features/features.h"
#include "graphics/frame/custom_draws.h"
#include "graphics/webgpu/wgpu.h"

#include <atomic>
#include <cstdint>

// The uniform block of every pass: five vec4 of f32.
struct jbx_ao_params {
    float projection[4]; // tan(fov/2), aspect, near, far
    float viewport[4];   // x, y, width, height as fractions of the EFB
    float scissor[4];
    float depth[4];      // depth min, max, reversed flag, maximum darkening
    float sizes[4];      // full width, height, AO width, height
};
static_assert(sizeof(jbx_ao_params) == 80);
static_assert(sizeof(jbx_ao_frame_params) == 60);

enum { JBX_AO_SLOTS = 64, JBX_AO_RECEIVERS = 64, JBX_AO_CAMERAS = 16 };

struct jbx_ao_frame_slot {
    std::atomic<uint8_t> done{1};
    uint64_t generation = ~uint64_t{0};
    jbx_ao_params params{};
    // Moved in from the camera's snapshots.
    wgpu::TextureView decal_before, decal_after;
    uint32_t decal_width = 0, decal_height = 0;
    wgpu::TextureView foliage;
    uint32_t foliage_width = 0, foliage_height = 0;
    // The slot's own resources, remade only when the pass size changes.
    wgpu::Texture decal_free;
    wgpu::TextureView decal_free_view;
    uint32_t decal_free_width = 0, decal_free_height = 0;
    wgpu::Buffer uniforms;
    wgpu::Texture ao[2];
    wgpu::TextureView ao_view[2];
    uint32_t ao_width = 0, ao_height = 0;
    wgpu::BindGroup composite;
    uint8_t prepared = 0;
    // The composite was refused after the task was queued: the task frees the slot.
    uint8_t free_after_task = 0;
};

struct jbx_ao_receiver_record {
    std::atomic<uint8_t> done{1};
    uint64_t generation = ~uint64_t{0};
    wgpu::TextureView depth;
    // 0: an R32Float copy of the scene depth; else the sample count of the borrowed one.
    uint32_t depth_kind = 0;
};

struct jbx_ao_decal_snapshot {
    wgpu::TextureView before, after;
    uint32_t width = 0, height = 0;
};

struct jbx_ao_foliage_texture {
    wgpu::TextureView view;
    uint32_t width = 0, height = 0;
};

struct jbx_ao_state {
    jbx_ao_frame_slot slots[JBX_AO_SLOTS];
    jbx_ao_receiver_record receivers[JBX_AO_RECEIVERS];
    jbx_ao_decal_snapshot decals[JBX_AO_CAMERAS];
    jbx_ao_foliage_texture foliage[JBX_AO_CAMERAS];
    uint64_t serial = 0;
    int32_t open_camera = -1;
    uint32_t receiver_width = 0, receiver_height = 0;
    uint64_t seed_type = 0, composite_type = 0, task_type = 0;
    // Written by the worker only; read after it is idle.
    uint64_t encoded = 0, composited = 0, foliage_draws = 0;
    bool unavailable_reported = false;
};
extern jbx_ao_state jbx_ao;

extern "C" {
// The effective level (0 off, 1 subtle, 2 strong).
int32_t jbx_ao_level(void);
void jbx_ao_begin_frame(void);
void jbx_ao_depth_pass(int32_t camera, int32_t end);
bool jbx_ao_receiver_size(uint32_t* width, uint32_t* height);
bool jbx_ao_encode_frame(jbx_ao_frame_params params);
bool jbx_ao_camera_dirty(int32_t camera);
void jbx_ao_clear_depth_tokens(void);
void jbx_ao_report_unavailable(const char* reason);
void jbx_ao_report(void);
}

// The AO textures' size for a W x H pass: capped at 1920 on the longer side.
void jbx_ao_texture_size(uint32_t width, uint32_t height, uint32_t* ao_width, uint32_t* ao_height);

// Render worker.
void jbx_ao_draw_foliage_seed(const prism::gfx::CustomDrawContext& context,
                              WGPURenderPassEncoder pass, const void* payload, uint32_t size,
                              void* user);
void jbx_ao_run_encoder_task(const prism::gfx::EncoderTaskContext& context,
                             WGPUCommandEncoder encoder, const void* payload, uint32_t size,
                             void* user);
void jbx_ao_draw_composite(const prism::gfx::CustomDrawContext& context,
                           WGPURenderPassEncoder pass, const void* payload, uint32_t size,
                           void* user);
// Every device resource, pipeline and snapshot let go (the worker idle).
void jbx_ao_release_device_resources(void);
