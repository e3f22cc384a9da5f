// Five mapped staging buffers that frames fill in turn: a frame writes into one while the
// GPU still reads from others. A buffer returns to the pool only once it is mapped again.
// Each buffer holds the five regions at the sizes frames have needed so far (small at
// first); a frame that outgrows a region moves it to a larger buffer of its own for the
// rest of the frame, and the ring's buffers take the larger size between frames.
#pragma once

#include "graphics/frame/slot_pool.h"
#include "graphics/webgpu/wgpu.h"

#include <cstdint>

namespace prism::gfx {

inline constexpr uint32_t kStagingBufferCount = 5;

enum StagingRegionIndex : uint32_t {
    REGION_VERTEX = 0,
    REGION_UNIFORM = 1,
    REGION_INDEX = 2,
    REGION_STORAGE = 3,
    REGION_TEXTURE_UPLOAD = 4,
};
inline constexpr uint32_t kStagingRegionCount = 5;

struct StagingRegion {
    uint64_t size;    // the most a frame may put there (the GPU buffer's size)
    uint64_t initial; // what a staging buffer holds before frames ask for more
    const char* name; // as the overflow message names it
};

inline constexpr StagingRegion kStagingRegions[kStagingRegionCount] = {
    {0x500000, 0x40000, "vertex"},
    {0x1800000, 0x40000, "uniform"},
    {0x100000, 0x10000, "index"},
    {0x800000, 0x10000, "storage"},
    {0x1800000, 0x100000, "texture upload"},
};

// Where each region lies in one staging buffer.
struct StagingLayout {
    uint64_t offset[kStagingRegionCount] = {};
    uint64_t size[kStagingRegionCount] = {};
    uint64_t total = 0;
};
// The regions at these sizes, one after the other at 256-byte boundaries.
StagingLayout staging_layout(const uint64_t (&sizes)[kStagingRegionCount]);

// The size a region grows to when it must hold `end` bytes: at least double what it
// had, a power of two, never past the region's limit.
uint64_t staging_growth(StagingRegionIndex region, uint64_t capacity, uint64_t end);

enum MapState : uint32_t {
    MAP_UNMAPPED = 0,
    MAP_REQUESTED = 1,
    MAP_MAPPED = 2,
};

namespace staging {

// Creates the five buffers at the initial sizes, each mapped whole for writing.
void create();
// Releases the buffers; every index free, every state unmapped, the sizes initial.
void release();

SlotPool& pool();
WGPUBuffer buffer(uint32_t index);
const StagingLayout& layout(uint32_t index);
uint32_t map_state(uint32_t index);
// Moves the state from unmapped to requested (only one caller wins) and maps the whole
// buffer; with `release_when_done` the index goes back to the pool from the callback.
// False when the state was not unmapped.
bool request_mapping(uint32_t index, bool release_when_done);
// Unmaps the buffer (the GPU may read it now); its state becomes unmapped.
void unmap(uint32_t index);
// The mapped bytes of one region of a mapped buffer (layout(index).size[region] bytes).
uint8_t* region(uint32_t index, StagingRegionIndex region);

// Notes that a frame needed `bytes` in a region: buffers made from now on hold that much.
void note_need(StagingRegionIndex region, uint64_t bytes);
// What buffers made from now on hold in a region.
uint64_t wanted(StagingRegionIndex region);
// Makes a mapped buffer that is smaller than the frames need again, mapped at creation
// (the index being taken by a frame that has not begun). True when it was made again.
bool fit(uint32_t index);
// A mapped buffer of `size` bytes a region grows into during a frame.
wgpu::Buffer make_growth_buffer(uint64_t size);

// The map callback's decision, separated for tests: the new state and whether the
// index goes back to the pool.
void on_mapped(uint32_t index, WGPUMapAsyncStatus status, WGPUStringView message,
               bool release_when_done);

} // namespace staging
} // namespace prism::gfx
