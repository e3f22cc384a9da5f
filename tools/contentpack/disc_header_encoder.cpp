#include "runtime/host/big_endian.h"
#include "tools/contentpack/disc_header_encoder.h"

#include <algorithm>

namespace jbx::contentpack {

namespace {
// Copies text into a fixed field, cut so that a NUL always ends it.
void put_text(std::vector<uint8_t>& out, size_t at, size_t field, const std::string& text) {
    size_t n = std::min(text.size(), field - 1);
    std::copy(text.begin(), text.begin() + static_cast<long>(n),
              out.begin() + static_cast<long>(at));
}
} // namespace

std::vector<uint8_t> encode_boot_bin(const std::string& disc_id, const std::string& game_name,
                                     uint32_t dol_offset, uint32_t fst_offset, uint32_t fst_size) {
    std::vector<uint8_t> out(BOOT_BIN_BYTES, 0);
    std::copy_n(disc_id.begin(), std::min<size_t>(disc_id.size(), 6), out.begin());
    jbx_put_be32(out, 0x1C, 0xC2339F3Du);
    put_text(out, 0x20, 0x3E0, game_name);
    jbx_put_be32(out, 0x420, dol_offset);
    jbx_put_be32(out, 0x424, fst_offset);
    jbx_put_be32(out, 0x428, fst_size);
    jbx_put_be32(out, 0x42C, fst_size);
    return out;
}

std::vector<uint8_t> encode_banner(const std::string& short_name, const std::string& maker,
                                   const std::string& long_name, const std::string& description,
                                   uint16_t rgb5a3) {
    std::vector<uint8_t> out(BANNER_BYTES, 0);
    out[0] = 'B';
    out[1] = 'N';
    out[2] = 'R';
    out[3] = '1';
    for (size_t at = 0x20; at < 0x1820; at += 2) {
        out[at] = static_cast<uint8_t>(rgb5a3 >> 8);
        out[at + 1] = static_cast<uint8_t>(rgb5a3);
    }
    put_text(out, 0x1820, 32, short_name);
    put_text(out, 0x1840, 32, maker);
    put_text(out, 0x1860, 64, long_name);
    put_text(out, 0x18A0, 64, maker);
    put_text(out, 0x18E0, 128, description);
    return out;
}

} // namespace jbx::contentpack
