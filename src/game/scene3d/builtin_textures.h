// The ANM images of the 3D manager's built-in textures, held in the program (the
// source is generated at build time).
#pragma once

#include <cstdint>

enum { KY3D_BUILTIN_IMAGE_MAX = 10 };

struct Ky3DBuiltinImageRecord {
    const uint8_t* data;
    uint32_t size;
};

extern "C" const Ky3DBuiltinImageRecord Ky3DBuiltinImage[KY3D_BUILTIN_IMAGE_MAX];
