// Shared by the sprite tests: ANM bytes placed in a game heap block as the loader
// reads them, and the heaps' use to compare against a baseline.
#pragma once

#include "src/game/anm_native.h"
#include "tools/contentpack/anm_writer.h"

#include <cstdint>
#include <string>
#include <vector>

// Copies the bytes into a fresh block of the heap with the tag.
void* anm_in_heap(const std::vector<uint8_t>& bytes, int32_t heap = 2, uint32_t tag = 0x77);
// KySprAnimRead of the description in a heap block, with its stderr.
KYANM* anm_read(const jbx::contentpack::Anm& anm, std::string* err = nullptr);
// Bytes in use of heaps 0 and 2 together.
int64_t heap_use();
// heap_use once the ownership cache has its array (kept once made).
int64_t heap_baseline();
// A picture of one bank whose frames have these times, each showing pattern 0.
jbx::contentpack::Anm anm_with_times(const std::vector<int16_t>& times);
