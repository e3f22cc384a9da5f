// Opening and closing frames on the game thread, the end-of-frame task on the worker, and
// the frame pipeline's start and stop.
#pragma once

#include "graphics/frame/frame_device.h"
#include "graphics/frame/gfx.h"
#include "graphics/webgpu/wgpu.h"

#include <atomic>
#include <cstdint>
#include <functional>

namespace prism::gfx {

struct RenderPass;
// Points a pass at the EFB targets: colour, resolve under MSAA, depth, and the
// single-sampled copy source.
void bind_efb_targets(RenderPass& pass);

// Starts the worker and creates the persistent objects on the given device.
void initialize_with(const FrameDevice& device);
// Without a device (headless) the frame's bytes go to the packet's own memory and its
// passes are sized by the window record.
bool begin_frame();
// Never waits: false unless a frame slot and a mapped staging buffer are free now and the
// worker takes the begin task at once.
bool begin_frame_replay();
// Pumps GPU events; true when a frame could begin now without waiting.
bool process_events(int64_t timeout_ns);
// Seals the frame's last render pass.
void finish();
// The same; with `to_surface` the pass may draw straight into the surface texture when
// the present would only copy it there (nothing later in the frame reads the picture).
void finish(bool to_surface);
// Closes the frame and hands it to the worker, which runs `present` with the frame's
// command encoder (or, without one, submits the encoder itself).
void end_frame(std::function<void(wgpu::CommandEncoder&)> present);
void shutdown();

void wait_worker_idle();
uint32_t get_frame_counter();
// The counter itself, which lives as long as the process: per-draw readers keep its
// address instead of calling across the library each time.
const std::atomic<uint32_t>& frame_counter();

struct FrameStats {
    uint32_t pipelines_waiting, pipelines_built;
    uint32_t draws, merged_draws;
    uint32_t vertex_bytes, uniform_bytes, index_bytes, storage_bytes, texture_upload_bytes;
    uint32_t passes, offscreen_passes, clears, texture_uploads;
    uint32_t efb_copies, efb_copy_pixels, efb_copy_texels;
    // Since the process started: bind groups made and the wall time making them took,
    // draws dropped because the cache no longer held their bind group, the worker
    // thread's CPU time up to its last finished frame, and the part of it spent in the
    // adapter's submit and present calls.
    uint64_t bind_groups_created, bind_group_create_ns, dropped_draws, worker_cpu_ns,
        worker_adapter_cpu_ns;
};
// The last finished frame's figures, in a record of the calling thread.
const FrameStats* get_frame_stats();

// Counts the calling thread's CPU time in its scope as the adapter's: the submit and
// present calls, where the WebGPU back end translates the frame for the driver, the
// driver runs it, and the window system takes the picture.
class AdapterCallScope {
  public:
    AdapterCallScope();
    ~AdapterCallScope();
    AdapterCallScope(const AdapterCallScope&) = delete;
    AdapterCallScope& operator=(const AdapterCallScope&) = delete;

  private:
    uint64_t start_;
};

void record_present();
// Presents per second over the last second.
float get_present_rate();
// The same computation over given times (nanoseconds), oldest first.
float present_rate_of(const uint64_t* times, size_t count, uint64_t now);

wgpu::Queue get_queue();

} // namespace prism::gfx
