// The disc header (sys/boot.bin) and the banner (opening.bnr) of a content pack.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace jbx::contentpack {

enum : uint32_t { BOOT_BIN_BYTES = 0x440, BANNER_BYTES = 0x1960 };

// 0x440 bytes: the six-character disc ID, the disc magic, the game name and where the
// boot program and the file table lie on the disc.
std::vector<uint8_t> encode_boot_bin(const std::string& disc_id, const std::string& game_name,
                                     uint32_t dol_offset, uint32_t fst_offset, uint32_t fst_size);

// A "BNR1" banner: a 96 x 32 RGB5A3 picture (one colour) and the short and long names.
std::vector<uint8_t> encode_banner(const std::string& short_name, const std::string& maker,
                                   const std::string& long_name, const std::string& description,
                                   uint16_t rgb5a3);

} // namespace jbx::contentpack
