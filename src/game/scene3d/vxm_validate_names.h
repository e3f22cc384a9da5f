// The validator's look-up of cluster targets among the object names of one string table.
#pragma once

#include <cstdint>
#include <vector>

// For each target offset, the index of the first object whose name (an offset into the same
// table) equals the target's name, or -1. A name runs to its NUL or to the table's end; an
// offset at or past the end names nothing. Names are compared by their length and a 61-bit
// polynomial key made in one backward pass over the table, so the time is linear in the table
// and the counts, however long the names and their shared prefixes.
std::vector<int64_t> vxm_first_named(const uint8_t* table, uint32_t size,
                                     const std::vector<uint32_t>& objects,
                                     const std::vector<uint32_t>& targets);
