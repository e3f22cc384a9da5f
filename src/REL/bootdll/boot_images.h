// The pictures the boot screen carries in the program itself: each a record of the
// big-endian decoded size, the big-endian compression type and the compressed ANM file.
#pragma once

#include <cstdint>

enum { BOOT_IMAGE_LOGO = 0, BOOT_IMAGE_WARNING = 1, BOOT_IMAGE_PROMPT = 2, BOOT_IMAGE_MAX = 3 };

struct BootImageRecord {
    const uint8_t* bytes;
    uint32_t size; // of the whole record
};

extern "C" const BootImageRecord BootImage[BOOT_IMAGE_MAX];
