// Process-wide caches of bind groups and samplers keyed by a 64-bit hash of their
// descriptors, so a draw carries an id and the worker resolves it when it executes.
#pragma once

#include "graphics/webgpu/wgpu.h"

#include <atomic>
#include <cstdint>

namespace prism::gfx {

uint64_t bind_group_key(const WGPUBindGroupDescriptor& descriptor);
uint64_t sampler_key(const WGPUSamplerDescriptor& descriptor);

// Creates the bind group on first use; every request marks it used this frame.
uint64_t get_bind_group_id(const WGPUBindGroupDescriptor& descriptor);
wgpu::BindGroup get_bind_group(const WGPUBindGroupDescriptor& descriptor);
// Lookup only: an unknown id is reported and gives an empty handle.
wgpu::BindGroup get_bind_group_by_id(uint64_t id);
// Lookups by id so far (diagnostics: draws look up only when their group changes).
uint64_t bind_group_lookup_count();
// Bind groups made so far, and lookups of an id the cache did not hold (each drops a draw).
uint64_t bind_group_created_count();
uint64_t unknown_bind_group_count();
// Wall time the callers spent making bind groups (waits for the device included).
uint64_t bind_group_create_ns();
wgpu::Sampler get_sampler(const WGPUSamplerDescriptor& descriptor);

// Every 16th frame, drops bind groups unused for 33 frames or more.
void age_bind_groups(uint32_t frame_counter);
// Marks a group whose id a caller keeps across frames used this frame (the aging would
// otherwise let it go while the caller still draws with it); false when the cache no
// longer holds it, and the caller asks for it again.
bool touch_bind_group(uint64_t id);
size_t bind_group_count();
void clear_bind_group_cache();
// Changes whenever bind groups leave the cache (ageing, clearing): an id returned while
// it read the same value still names a cached bind group, and the handles in it live.
// The counter lives as long as the process, so per-draw readers keep its address.
const std::atomic<uint64_t>& bind_group_generation();
void clear_sampler_cache();

} // namespace prism::gfx
