// The VXM validator: proves that every offset, count, index and name the loader will
// follow stays inside the image, that the objects form a tree, and that the proof's
// own work stays bounded by the file's size. Reads only; allocates only the look-up of the
// cluster targets by name.
#pragma once

#include <cstddef>
#include <cstdint>

// The reason buffer the loader passes.
#define VXM_REASON_SIZE 160

// Filled on acceptance; all zero on entry and on rejection.
struct VXMValidateResult {
    uint64_t logicalSize; // string table offset + size (176 for an empty file)
    uint32_t strOffset;
    uint32_t strSize;
    uint32_t cornerCount; // face corners outside their mesh's arrays (clamped by the loader)
};
static_assert(sizeof(VXMValidateResult) == 24 && offsetof(VXMValidateResult, cornerCount) == 16);

extern "C" {
// capacity: the usable size of the block holding the image. On rejection the reason
// buffer (VXM_REASON_SIZE bytes) holds "<reason> (<n1>, <n2>)" and false is returned.
bool VXMValidate(const void* image, uint32_t capacity, VXMValidateResult* result, char* reason);
}
