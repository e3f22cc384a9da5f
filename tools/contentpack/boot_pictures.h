// The boot screen's pictures: the three images the program carries itself (boot logo,
// warning screen, warning prompt) and the title archive's logos and faces.
#pragma once

#include "tools/archive/archive_encode.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace jbx::contentpack {

// The carried images as ANM files: boot logo 128 x 128 green, warning 608 x 448 with a
// red left half (columns 0-303) and a blue right half, prompt 64 x 16 white; all opaque
// RGB5A3.
enum { BOOT_IMAGE_LOGO = 0, BOOT_IMAGE_WARNING = 1, BOOT_IMAGE_PROMPT = 2, BOOT_IMAGE_COUNT = 3 };
std::vector<std::vector<uint8_t>> boot_images();

// A source defining `BootImage[3]`: each image as its record (big-endian decoded size,
// big-endian type 1, the LZSS data) with the record's length.
std::string boot_images_source();

// The colour of face file `file` of the title archive (0x1E..0x6C).
std::array<uint8_t, 3> title_face_color(uint16_t file);

// The title archive's pictures by file index: the two logos (file 1: 96 x 64 yellow,
// file 9: 160 x 32 cyan) and the faces (0x1E..0x6C but 0x1F, 8 x 8 solid pictures).
std::map<uint16_t, archive::StoredFile> title_pictures();

} // namespace jbx::contentpack
