// The allocation-size registry of vertex arrays: what the heap front end tells it.
#pragma once

#include <cstdint>

extern "C" {
void gxarray_registry_reset(void);
void gxarray_registry_forget(const void* ptr);
void gxarray_registry_forget_tag(int32_t heap, uint32_t tag);
}
