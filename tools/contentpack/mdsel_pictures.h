// The mode-select archive's pictures: the mode label, one solid bank per mode, and the
// trail particles' sparkle.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace jbx::contentpack {

enum : uint32_t { MDSEL_DIR = 0x99, MDSEL_LABEL_W = 64, MDSEL_LABEL_H = 16 };

// The label colour of mode k (0..5).
std::array<uint8_t, 3> mdsel_label_color(int mode);

// File index -> ANM bytes.
std::map<uint16_t, std::vector<uint8_t>> mdsel_pictures();

} // namespace jbx::contentpack
