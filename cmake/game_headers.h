#pragma once
// The standard headers most game and runtime sources parse (<algorithm> alone is most of a
// board source's parse). The image libraries compile them once a build folder as one
// precompiled header (see jbx_image_library), ahead of each of their C++ sources. Standard
// headers only: a source still includes what it uses.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <utility>
