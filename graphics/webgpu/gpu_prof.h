// GPU pass timing over timestamp queries: zones per named pass, resolved and read back
// asynchronously, averaged over the last 120 measured frames.
#pragma once

#include "graphics/webgpu/wgpu.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace prism::webgpu::gpu_prof {

inline constexpr uint32_t kMaxPasses = 32;
inline constexpr uint32_t kNameBytes = 64;
inline constexpr uint32_t kHistoryFrames = 120;
inline constexpr uint32_t kZonesPerSlot = 256;

struct PassEntry {
    char name[kNameBytes];
    double average_ms;
    double maximum_ms;
};

struct Snapshot {
    // 0 timestamps unsupported; 1 no results for the current setting yet (or capture
    // off); 2 results; 3 the last readback failed.
    int32_t status;
    uint32_t frames;
    uint32_t passes;
    uint32_t dropped;
    double span_average_ms, span_maximum_ms;
    double gap_average_ms, gap_maximum_ms;
    // The first `passes` entries, largest average first.
    PassEntry pass[kMaxPasses];
};
static_assert(sizeof(Snapshot) == 2608);

// Main thread: started and stopped with the device.
void initialize();
void shutdown();
void set_enabled(bool on);
// Null is ignored.
void get_snapshot(Snapshot* out);

// Render worker.
void begin_frame();
// Whether the frame begun last is measured (its passes get zones).
bool measuring();
// The timestamp writes for the pass about to begin, or null when this frame is not
// measured. Valid until the next call; begin the pass before asking again.
const WGPUPassTimestampWrites* push_zone(std::string_view name);
const WGPUPassTimestampWrites* push_zone(const char* name);
void resolve(WGPUCommandEncoder encoder);
void after_submit();

// Encoder work that is not a pass: named for the reader, measured by nothing.
class Scope {
  public:
    Scope(WGPUCommandEncoder, std::string_view) {}
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
};

namespace detail {
// Starts without a device: no GPU objects are made and readbacks finish only through
// complete_readback. For the statistics' tests.
void initialize_headless(bool timestamps_supported);
// Finishes the oldest readback still waiting with these (begin, end) nanosecond pairs,
// or, with null, as a failed map. False when none is waiting.
bool complete_readback(const uint64_t* pairs, size_t pair_count);
// Initialises on the given device (the device layer passes its own).
void initialize_on(WGPUDevice device, bool timestamps_supported);
} // namespace detail

} // namespace prism::webgpu::gpu_prof
