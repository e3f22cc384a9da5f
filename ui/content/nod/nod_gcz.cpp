// GCZ, little-endian: {magic 0xB10BC001, sub-type, compressed size, data size, block size,
// block count}, the block offsets (from the end of the tables; bit 63: stored raw), the
// Adler-32 of every block as stored, then the blocks, each a zlib stream of one block.
#include "ui/content/nod/nod_source.h"

#include <algorithm>
#include <cstring>
#include <libdeflate.h>
#include <vector>
#include <zlib.h>

namespace nod {

namespace {

constexpr uint32_t HEADER_BYTES = 32;
constexpr uint32_t MAX_BLOCK = 64u << 20;
constexpr uint64_t STORED_RAW = 1ull << 63;

class GczSource : public Source {
  public:
    GczSource(Stream& stream, uint32_t block, uint64_t data_start, std::vector<uint64_t> offsets,
              std::vector<uint32_t> sums, uint64_t compressed_size, uint64_t size)
        : Source(stream), block_(block), data_start_(data_start), offsets_(std::move(offsets)),
          sums_(std::move(sums)), compressed_size_(compressed_size) {
        size_ = size;
    }
    ~GczSource() override {
        if (z_ready_)
            inflateEnd(&z_);
    }
    GczSource(const GczSource&) = delete;
    GczSource& operator=(const GczSource&) = delete;

  protected:
    bool read_inside(uint64_t offset, uint8_t* out, uint64_t length) override {
        while (length > 0) {
            uint64_t b = offset / block_;
            if (cached_ == static_cast<int64_t>(b)) {
                uint64_t in_block = offset % block_;
                uint64_t n = std::min(length, block_length(b) - in_block);
                memcpy(out, decoded_.data() + in_block, n);
                out += n;
                offset += n;
                length -= n;
                continue;
            }
            // The blocks of the request lie one after the other in the file: their stored
            // bytes come in one stream read of a few MiB at most.
            uint64_t last = (offset + length - 1) / block_;
            if (!plausible(b))
                return false;
            uint64_t end = b + 1;
            while (end <= last && plausible(end) &&
                   stored_end(end) - stored_start(b) <= BATCH_BYTES)
                ++end;
            uint64_t first_stored = stored_start(b);
            input_.resize(stored_end(end - 1) - first_stored);
            if (!stream_.read(data_start_ + first_stored, input_.data(), input_.size()))
                return false;
            for (uint64_t k = b; k < end; ++k) {
                const uint8_t* stored = input_.data() + (stored_start(k) - first_stored);
                uint64_t in_block = offset % block_;
                uint64_t n = std::min(length, block_length(k) - in_block);
                if (in_block == 0 && n == block_length(k)) {
                    // A whole block goes straight to the caller.
                    if (!decode(k, stored, out))
                        return false;
                } else {
                    cached_ = -1;
                    decoded_.resize(block_length(k));
                    if (!decode(k, stored, decoded_.data()))
                        return false;
                    cached_ = static_cast<int64_t>(k);
                    memcpy(out, decoded_.data() + in_block, n);
                }
                out += n;
                offset += n;
                length -= n;
            }
        }
        return true;
    }

  private:
    static constexpr uint64_t BATCH_BYTES = 4u << 20;

    uint64_t block_length(uint64_t b) const {
        return std::min<uint64_t>(block_, size_ - b * block_);
    }
    uint64_t stored_start(uint64_t b) const { return offsets_[b] & ~STORED_RAW; }
    uint64_t stored_end(uint64_t b) const {
        return b + 1 < offsets_.size() ? offsets_[b + 1] & ~STORED_RAW : compressed_size_;
    }
    bool raw(uint64_t b) const { return (offsets_[b] & STORED_RAW) != 0; }

    // A raw block is stored at its length; a zlib stream of a block is never far above it,
    // and deflate never shrinks more than 1032 to 1: a few stored bytes claiming a block of
    // 64 MiB are refused before a buffer of the block's size is made.
    bool plausible(uint64_t b) const {
        uint64_t stored = stored_end(b) - stored_start(b), length = block_length(b);
        if (raw(b) ? stored == length
                   : stored != 0 && stored <= 2 * length + 1024 && length <= 1032 * stored + 1032)
            return true;
        return fail("GCZ block %llu has an implausible stored size of %llu bytes",
                    static_cast<unsigned long long>(b), static_cast<unsigned long long>(stored));
    }

    // The same Adler-32 as zlib's, several times faster (a raw block's only check).
    bool stored_sum_matches(uint64_t b, const uint8_t* stored, uint64_t stored_length) const {
        return libdeflate_adler32(1, stored, stored_length) == sums_[b];
    }

    // Block b from its stored bytes into dest (its length). A zlib stream carries its own
    // Adler-32 of what it inflates to, which inflate checks: the block's sum over the
    // stored bytes is read only for a raw block, or to name the fault of one that fails.
    bool decode(uint64_t b, const uint8_t* stored, uint8_t* dest) {
        uint64_t stored_length = stored_end(b) - stored_start(b), length = block_length(b);
        if (raw(b) || !inflate_exact(stored, stored_length, dest, length)) {
            if (!stored_sum_matches(b, stored, stored_length))
                return fail("GCZ block %llu fails its Adler-32 check",
                            static_cast<unsigned long long>(b));
            if (!raw(b))
                return fail("GCZ block %llu does not inflate to its %llu bytes",
                            static_cast<unsigned long long>(b),
                            static_cast<unsigned long long>(length));
            memcpy(dest, stored, length);
        }
        return true;
    }

    // The block's stream must end after exactly length bytes: a stream that would go on
    // is refused once it passes them.
    bool inflate_exact(const uint8_t* in, uint64_t in_length, uint8_t* dest, uint64_t length) {
        if (!z_ready_) {
            if (inflateInit(&z_) != Z_OK)
                return false;
            z_ready_ = true;
        } else if (inflateReset(&z_) != Z_OK) {
            return false;
        }
        z_stream& z = z_;
        uint8_t spare;
        z.next_in = const_cast<uint8_t*>(in);
        z.avail_in = static_cast<uInt>(in_length);
        z.next_out = dest;
        z.avail_out = static_cast<uInt>(length);
        int rc = inflate(&z, Z_FINISH);
        if (rc != Z_STREAM_END && z.avail_out == 0 && z.total_out == length) {
            // Full: one more byte says whether the stream ends here.
            z.next_out = &spare;
            z.avail_out = 1;
            rc = inflate(&z, Z_FINISH);
        }
        return rc == Z_STREAM_END && z.total_out == length;
    }

    uint64_t block_;
    uint64_t data_start_;
    std::vector<uint64_t> offsets_;
    std::vector<uint32_t> sums_;
    uint64_t compressed_size_;
    std::vector<uint8_t> input_, decoded_;
    int64_t cached_ = -1;
    // One inflate state for every block, reset between them.
    z_stream z_{};
    bool z_ready_ = false;
};

} // namespace

std::unique_ptr<Source> open_gcz(Stream& stream) {
    int64_t file_length = stream.length();
    uint8_t h[HEADER_BYTES];
    if (file_length < HEADER_BYTES || !stream.read(0, h, HEADER_BYTES)) {
        fail("GCZ header is truncated");
        return nullptr;
    }
    uint64_t compressed_size = le64(h + 8), data_size = le64(h + 16);
    uint32_t block = le32(h + 24), count = le32(h + 28);
    if (block == 0 || block > MAX_BLOCK) {
        fail("GCZ block size %u is outside 1 B..64 MiB", block);
        return nullptr;
    }
    uint64_t expected = data_size / block + (data_size % block != 0);
    if (data_size == 0 || count != expected) {
        fail("GCZ block count %u does not cover %llu bytes in %u-byte blocks", count,
             static_cast<unsigned long long>(data_size), block);
        return nullptr;
    }
    uint64_t data_start = HEADER_BYTES + 12ull * count;
    if (data_start > static_cast<uint64_t>(file_length) ||
        compressed_size > static_cast<uint64_t>(file_length) - data_start) {
        fail("GCZ tables and blocks do not fit in the %lld-byte file",
             static_cast<long long>(file_length));
        return nullptr;
    }
    std::vector<uint8_t> tables(12ull * count);
    if (!stream.read(HEADER_BYTES, tables.data(), tables.size()))
        return nullptr;
    std::vector<uint64_t> offsets(count);
    std::vector<uint32_t> sums(count);
    uint64_t previous = 0;
    for (uint32_t b = 0; b < count; ++b) {
        offsets[b] = le64(&tables[8ull * b]);
        sums[b] = le32(&tables[8ull * count + 4ull * b]);
        uint64_t at = offsets[b] & ~STORED_RAW;
        if (at < previous || at > compressed_size) {
            fail("GCZ block %u offset 0x%llx is out of order or outside the file", b,
                 static_cast<unsigned long long>(at));
            return nullptr;
        }
        previous = at;
    }
    return std::make_unique<GczSource>(stream, block, data_start, std::move(offsets),
                                       std::move(sums), compressed_size, data_size);
}

} // namespace nod
