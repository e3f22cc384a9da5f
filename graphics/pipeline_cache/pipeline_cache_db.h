// The pipeline cache's memory across runs: every configuration ever needed and the
// earliest frame it was needed in, in the SQLite database "pipeline_cache.db" of the
// cache directory, with a seed database merged from the program's folder at start.
// Every failure switches the database off for the run; pipelines are built regardless.
#pragma once

#include "graphics/pipeline_cache/shader_type.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace prism::gfx {

// One row to store: the configuration's bytes exactly as held in memory.
struct PipelineCacheWrite {
    uint8_t type = 0;
    uint64_t hash = 0;
    uint32_t config_version = 0;
    std::unique_ptr<uint8_t[]> config;
    size_t config_size = 0;
    uint32_t first_frame_used = 0;
};

// True when the database is open; opens it (with the schema check and the seed merge)
// when it is closed and not disabled.
bool open_pipeline_cache_db();
// Switches the database off and closes it.
void close_pipeline_cache_db();
// Clears the switched-off state before a new start.
void enable_pipeline_cache_db();
// Deletes rows of configuration versions older than the running program's; false when
// that failed (the database is then off).
bool prune_pipeline_cache_db();

// A stored configuration of the current version, handed to the cache for pre-building:
// its bytes (the kind's full size) and its first frame.
using StoredPipelineSink =
    std::function<void(ShaderType type, const uint8_t* config, uint32_t first_frame_used)>;
// Feeds the stored configurations to `sink`: RmlUi, then clear, then GX rows, each kind
// by ascending first frame, ties in insertion order. Returns how many were handed over.
size_t load_pipeline_cache_db(const StoredPipelineSink& sink);

// Hands a row to the writer; discarded while the database is off or closed.
void queue_pipeline_cache_write(PipelineCacheWrite&& row);
// The writer thread stores queued rows in batches, one transaction each.
void start_pipeline_cache_writer();
// Stores what is still queued, joins the writer, closes the database and clears the
// switched-off state for the next start.
void stop_pipeline_cache_writer();

} // namespace prism::gfx
