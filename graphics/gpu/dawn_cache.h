// The GPU blob cache Dawn reads and writes through the device's blob-cache record.
#pragma once

#include <cstddef>

namespace prism::dawn_cache {
size_t load(const void* key, size_t key_size, void* value, size_t value_size, void* userdata);
void store(const void* key, size_t key_size, const void* value, size_t value_size, void* userdata);
// Closes the cache database.
void shutdown();
} // namespace prism::dawn_cache
