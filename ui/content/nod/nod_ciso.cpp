// CISO: "CISO", a little-endian block size, a map of one byte per block (1 stored, 0 a
// block of zeros) filling the 0x8000-byte header, then the stored blocks in map order.
#include "ui/content/nod/nod_source.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace nod {

namespace {

constexpr uint32_t HEADER_BYTES = 0x8000;
constexpr uint32_t MAP_ENTRIES = HEADER_BYTES - 8;
constexpr uint32_t MAX_BLOCK = 64u << 20;
constexpr uint64_t GAMECUBE_DISC_BYTES = 1459978240ull;

class CisoSource : public Source {
  public:
    CisoSource(Stream& stream, uint32_t block, std::vector<int32_t> slots, uint64_t size)
        : Source(stream), block_(block), slots_(std::move(slots)) {
        size_ = size;
    }

  protected:
    bool read_inside(uint64_t offset, uint8_t* out, uint64_t length) override {
        while (length > 0) {
            uint64_t b = offset / block_;
            uint64_t in_block = offset % block_;
            // A run of stored blocks lies in one piece of the file: one stream read.
            uint64_t run_end = b + 1;
            while (run_end < slots_.size() && (slots_[run_end] >= 0) == (slots_[b] >= 0) &&
                   run_end * block_ < offset + length)
                ++run_end;
            uint64_t n = std::min(length, run_end * block_ - offset);
            if (slots_[b] < 0) {
                memset(out, 0, n);
            } else if (!stream_.read(HEADER_BYTES + static_cast<uint64_t>(slots_[b]) * block_ +
                                         in_block,
                                     out, n)) {
                return false;
            }
            out += n;
            offset += n;
            length -= n;
        }
        return true;
    }

  private:
    uint64_t block_;
    std::vector<int32_t> slots_; // stored position of each block, -1 for zeros
};

} // namespace

std::unique_ptr<Source> open_ciso(Stream& stream) {
    std::vector<uint8_t> header(HEADER_BYTES);
    if (stream.length() < HEADER_BYTES || !stream.read(0, header.data(), HEADER_BYTES)) {
        fail("CISO header is truncated");
        return nullptr;
    }
    uint32_t block = le32(&header[4]);
    if (block == 0 || block > MAX_BLOCK) {
        fail("CISO block size %u is outside 1 B..64 MiB", block);
        return nullptr;
    }
    std::vector<int32_t> slots(MAP_ENTRIES, -1);
    int32_t stored = 0;
    uint32_t present_end = 0;
    for (uint32_t b = 0; b < MAP_ENTRIES; ++b) {
        uint8_t flag = header[8 + b];
        if (flag > 1) {
            fail("CISO map entry %u is %u, not 0 or 1", b, flag);
            return nullptr;
        }
        if (flag == 1) {
            slots[b] = stored++;
            present_end = b + 1;
        }
    }
    // The container keeps no disc size: the disc covers its stored blocks and, as far as
    // the map reaches, a whole GameCube disc (absent blocks read as zeros).
    uint64_t full_disc_blocks = (GAMECUBE_DISC_BYTES + block - 1) / block;
    uint64_t blocks =
        std::max<uint64_t>(present_end, std::min<uint64_t>(MAP_ENTRIES, full_disc_blocks));
    slots.resize(blocks);
    return std::make_unique<CisoSource>(stream, block, std::move(slots), blocks * block);
}

} // namespace nod
