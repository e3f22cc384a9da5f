// The native sprite-animation cache: the ownership checks the heap front end runs
// before it frees.
#pragma once

#include <cstdint>

extern "C" {
// Fatal when the pointer is a live animation or the source bytes of one.
void anm_free_check(const void* ptr);
// Clears the cache entries a free of every block with this heap and tag releases.
void anm_bulk_free_check(int32_t heap, uint32_t tag);
}
