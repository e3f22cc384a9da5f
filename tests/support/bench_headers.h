#pragma once
// The headers most benchmark sources parse: the build folder's paths and the host
// libraries' system headers (the standard library, fmt, SDL). The benchmarks compile them
// once a build folder, as one precompiled header (see jbx_add_benchmark), ahead of each
// benchmark source.
#include "tests/support/test_paths.h"

#include "cmake/host_headers.h"
