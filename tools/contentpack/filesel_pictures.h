// The file-select archive's pictures: the star icon, the digits and marks of the box
// windows, the backdrop, the bookmark frames and patterns, the ripple warp and the book
// page and the name entry's keyboard, each a solid colour of its own so a picture tells
// them apart.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace jbx::contentpack {

enum : uint32_t {
    FILESEL_DIR = 0x23,
    FILESEL_DIGIT_BANKS = 15,
    FILESEL_PAGE_BANKS = 4,
    NAMEENTRY_KEY_BANKS = 10,
    NAMEENTRY_LABEL_BANKS = 10,
};

// File index -> ANM bytes (and a 4-byte placeholder for file 5).
std::map<uint16_t, std::vector<uint8_t>> filesel_pictures();

} // namespace jbx::contentpack
