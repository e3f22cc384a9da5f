// Five 62 MiB mapped staging buffers that frames fill in turn: a frame writes into one
// while the GPU still reads from others. A buffer returns to the pool only once it is
// mapped again.
#pragma once

#include "graphics/frame/slot_pool.h"
#include "graphics/webgpu/wgpu.h"

#include <cstdint>

namespace prism::gfx {

inline constexpr uint32_t kStagingBufferCount = 5;
inline constexpr uint64_t kStagingBufferSize = 0x3E00000;

enum StagingRegionIndex : uint32_t {
    REGION_VERTEX = 0,
    REGION_UNIFORM = 1,
    REGION_INDEX = 2,
    REGION_STORAGE = 3,
    REGION_TEXTURE_UPLOAD = 4,
};

struct StagingRegion {
    uint64_t offset;
    uint64_t size;
    const char* name; // as the overflow message names it
};

inline constexpr StagingRegion kStagingRegions[5] = {
    {0x0, 0x500000, "vertex"},
    {0x500000, 0x1800000, "uniform"},
    {0x1D00000, 0x100000, "index"},
    {0x1E00000, 0x800000, "storage"},
    {0x2600000, 0x1800000, "texture upload"},
};

enum MapState : uint32_t {
    MAP_UNMAPPED = 0,
    MAP_REQUESTED = 1,
    MAP_MAPPED = 2,
};

namespace staging {

// Creates the five buffers, each mapped whole for writing (state mapped).
void create();
// Releases the buffers; every index free, every state unmapped.
void release();

SlotPool& pool();
WGPUBuffer buffer(uint32_t index);
uint32_t map_state(uint32_t index);
// Moves the state from unmapped to requested (only one caller wins) and maps the whole
// buffer; with `release_when_done` the index goes back to the pool from the callback.
// False when the state was not unmapped.
bool request_mapping(uint32_t index, bool release_when_done);
// Unmaps the buffer (the GPU may read it now); its state becomes unmapped.
void unmap(uint32_t index);
// The mapped bytes of one region of a mapped buffer.
uint8_t* region(uint32_t index, StagingRegionIndex region);

// The map callback's decision, separated for tests: the new state and whether the
// index goes back to the pool.
void on_mapped(uint32_t index, WGPUMapAsyncStatus status, WGPUStringView message,
               bool release_when_done);

} // namespace staging
} // namespace prism::gfx
