// Dawn's persistent blob cache: the two callbacks the device is created with, kept in
// the SQLite database "dawn_cache.db" in the cache directory, and the prune that drops
// the blobs no part of this run used.
#pragma once

#include <cstddef>

namespace prism::gpu::cache {

// Dawn's load callback. Returns the stored size (0 on a miss or any error); the blob is
// copied only when `value` is given and `value_size` equals that size.
size_t load_data(const void* key, size_t key_size, void* value, size_t value_size, void* userdata);
// Dawn's store callback: replaces the blob under `key`.
void store_data(const void* key, size_t key_size, const void* value, size_t value_size,
                void* userdata);
// Called once the pipelines of earlier runs are built again. Blobs compiled later in
// the run (UI renderers, effects made on first use) are still to come, so this only
// arms the prune; shutdown runs it.
void prune();
// End of the device teardown: runs an armed prune, then closes the database.
void shutdown();

// While a pipeline is built: the rows delivered to this thread from now on are noted.
void note_deliveries();
// Dawn refused what it was given: the noted rows go (the next load of each is a miss) and
// noting ends. How many rows were noted.
size_t drop_noted_deliveries();
// The pipeline was built: noting ends.
void forget_noted_deliveries();

// Tests only: forgets that opening failed, so one process can open a new folder.
void reset_failed_for_tests();

} // namespace prism::gpu::cache
