// The allocation-size registry of vertex arrays: the game's array-building code records
// how long each array is, and the heap front end forgets arrays as they are freed.
#pragma once

#include <cstdint>

extern "C" {
void gxarray_registry_reset(void);
// Records (or updates) a length; a null pointer or a zero length does nothing.
void gxarray_registry_record(const void* ptr, int32_t length);
// The recorded length, or 0.
int32_t gxarray_registry_size(const void* ptr);
void gxarray_registry_forget(const void* ptr);
void gxarray_registry_forget_tag(int32_t heap, uint32_t tag);
int32_t gxarray_registry_count(void);
}
