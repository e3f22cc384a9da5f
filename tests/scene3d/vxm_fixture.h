// VXM files for the engine's tests and benchmark: reasons of the validator, copies in
// the model heap, and hostile files that spend the validator's whole work budget.
#pragma once

#include "tools/contentpack/vxm_writer.h"

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// The validator's reason for the bytes in a block of that capacity (default: their
// size), "" when accepted.
std::string vxm_reason(const Bytes& b, int64_t capacity = -1);

// Sets up the game heaps once per process.
void vxm_heaps();
// A model-heap block (tag 0) holding the bytes.
void* vxm_in_heap(const Bytes& b);

// Many nodes listing the same slice of cameras as children: the duplicate search
// spends the budget. Exactly size bytes.
Bytes vxm_hostile_children(uint32_t size);
// A mesh whose strip faces all reuse one long strip: the corner checks spend it.
Bytes vxm_hostile_strips(uint32_t size);
