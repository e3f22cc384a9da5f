// A read-only SQLite file system over SDL's file streams, through which the seed
// pipeline cache shipped beside the program is opened.
#pragma once

namespace prism::gfx {

inline constexpr const char* kSeedVfsName = "prism_pipeline_cache_sdl_vfs";

// Registers the file system once per process (not as the default); returns SQLite's
// result code of that registration.
int register_seed_vfs();

} // namespace prism::gfx
