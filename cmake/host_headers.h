#pragma once
// The system headers most host-library sources parse, with SDL (whose header brings in
// every x86 intrinsics header, most of a window or device source's parse). The host
// libraries compile them once a build folder as one precompiled header (see
// jbx_host_library), ahead of each of their C++ sources. System headers only: a source
// still includes what it uses.
#include <SDL2/SDL.h>
#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>
