// WIA and RVZ of a GameCube disc, big-endian: header 1 {magic, versions, header-2 size and
// SHA-1, disc size, file size, SHA-1 of itself}, header 2 {disc type, method, level, chunk
// size, the disc's first 0x80 bytes, the (empty) partition table, the raw-data and group
// tables, the compressor's properties}, then groups and the two tables, each an
// independent stream of the method. A raw-data entry names a disc range and its groups,
// which start at the range's offset rounded down to 0x8000, one chunk each. RVZ groups may
// be packed: runs of data and of junk (which this reader does not make).
#include "ui/content/nod/nod_decode.h"
#include "ui/content/nod/nod_source.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <nettle/sha1.h>
#include <memory>
#include <vector>

namespace nod {

namespace {

constexpr uint32_t HEADER1_BYTES = 0x48;
constexpr uint32_t HEADER2_BYTES = 0xDC;
constexpr uint32_t DISC_HEAD_BYTES = 0x80;
constexpr uint64_t GROUP_ALIGN = 0x8000;
constexpr uint64_t MAX_CHUNK = 128u << 20;
constexpr uint64_t WIA_CHUNK_UNIT = 2u << 20;
constexpr uint64_t MAX_DISC = 8ull << 30;
constexpr uint32_t MAX_RAW_ENTRIES = 65536;
constexpr uint32_t SHA1_BYTES = 20;
constexpr uint32_t JUNK_SEED_BYTES = 68;

std::atomic<uint64_t> g_group_decodes{0};

void sha1(const uint8_t* data, size_t length, uint8_t out[SHA1_BYTES]) {
    sha1_ctx ctx;
    sha1_init(&ctx);
    sha1_update(&ctx, length, data);
    sha1_digest(&ctx, SHA1_BYTES, out);
}

struct RawEntry {
    uint64_t offset, size;
    uint32_t first_group, groups;
    uint64_t base; // the offset rounded down: where its first group starts
};

struct Group {
    uint64_t offset; // in the file
    uint32_t stored; // bytes in the file; 0: the group is zeros
    bool compressed; // RVZ: stored through the method (WIA: always, unless none/PURGE)
    uint32_t packed; // RVZ: bytes of runs after decoding; 0 when not packed
};

// A PURGE segment: size bytes of the disc at offset (in its group), stored at bytes.
struct Segment {
    uint64_t offset, size;
    const uint8_t* bytes;
};

class WiaSource : public Source {
  public:
    WiaSource(Stream& stream, bool rvz) : Source(stream), rvz_(rvz) {}

    bool open() {
        uint8_t h1[HEADER1_BYTES];
        int64_t file_length = stream_.length();
        const char* name = rvz_ ? "RVZ" : "WIA";
        if (file_length < HEADER1_BYTES + HEADER2_BYTES || !stream_.read(0, h1, sizeof h1))
            return fail("%s header is truncated", name);
        file_length_ = static_cast<uint64_t>(file_length);
        uint8_t digest[SHA1_BYTES];
        sha1(h1, 0x34, digest);
        if (memcmp(digest, h1 + 0x34, SHA1_BYTES) != 0)
            return fail("%s header 1 fails its SHA-1 check", name);
        if (jbx_be32(h1 + 0x0C) != HEADER2_BYTES)
            return fail("%s header 2 size 0x%x is not 0xDC", name, jbx_be32(h1 + 0x0C));
        if (!stream_.read(HEADER1_BYTES, h2_, sizeof h2_))
            return false;
        sha1(h2_, sizeof h2_, digest);
        if (memcmp(digest, h1 + 0x10, SHA1_BYTES) != 0)
            return fail("%s header 2 fails its SHA-1 check", name);
        size_ = jbx_be64(h1 + 0x24);
        if (size_ == 0 || size_ > MAX_DISC)
            return fail("%s disc size 0x%llx is outside 1 B..8 GiB", name,
                        static_cast<unsigned long long>(size_));
        return read_header2(name) && read_raw_table(name) && read_group_table(name);
    }

  protected:
    bool read_inside(uint64_t offset, uint8_t* out, uint64_t length) override {
        // The disc's first bytes come from header 2.
        if (offset < DISC_HEAD_BYTES) {
            uint64_t n = std::min(length, DISC_HEAD_BYTES - offset);
            memcpy(out, h2_ + 0x10 + offset, n);
            out += n;
            offset += n;
            length -= n;
        }
        while (length > 0) {
            auto it = std::upper_bound(
                raw_.begin(), raw_.end(), offset,
                [](uint64_t o, const RawEntry& e) { return o < e.offset + e.size; });
            if (it == raw_.end() || offset < it->offset) {
                // Outside every raw-data range: zeros up to the next range.
                uint64_t next = it == raw_.end() ? size_ : it->offset;
                uint64_t n = std::min(length, next - offset);
                memset(out, 0, n);
                out += n;
                offset += n;
                length -= n;
                continue;
            }
            uint64_t k = (offset - it->base) / chunk_;
            uint64_t group_start = it->base + k * chunk_;
            uint64_t group_end = std::min(group_start + chunk_, it->offset + it->size);
            uint64_t n = std::min(length, group_end - offset);
            uint32_t g = it->first_group + static_cast<uint32_t>(k);
            if (stored_plain(g, group_end - group_start)) {
                // Stored as it is: the bytes come straight from the file.
                if (!read_plain(g, offset - group_start, out, n))
                    return false;
            } else {
                if (!load(g, group_end - group_start) ||
                    !junk_free(group_start, offset - group_start, n))
                    return false;
                if (zero_group_)
                    memset(out, 0, n);
                else if (purged_)
                    copy_purged(segments_, offset - group_start, out, n);
                else
                    memcpy(out, decoded_.data() + (offset - group_start), n);
            }
            out += n;
            offset += n;
            length -= n;
        }
        return true;
    }

  private:
    bool read_header2(const char* name) {
        if (jbx_be32(h2_) != 1)
            return fail("%s disc type %u is not a GameCube disc", name, jbx_be32(h2_));
        uint32_t method = jbx_be32(h2_ + 4);
        bool known = rvz_ ? method == 0 || (method >= 2 && method <= 5) : method <= 4;
        if (!known)
            return fail("%s compression method %u is not supported", name, method);
        options_.method = static_cast<Method>(method);
        chunk_ = jbx_be32(h2_ + 0x0C);
        bool chunk_ok = chunk_ > 0 && chunk_ <= MAX_CHUNK &&
                        (chunk_ % WIA_CHUNK_UNIT == 0 ||
                         (rvz_ && chunk_ >= 0x8000 && (chunk_ & (chunk_ - 1)) == 0));
        if (!chunk_ok)
            return fail("%s chunk size 0x%llx is not allowed", name,
                        static_cast<unsigned long long>(chunk_));
        if (jbx_be32(h2_ + 0x90) != 0)
            return fail("%s of a GameCube disc names %u partitions", name, jbx_be32(h2_ + 0x90));
        uint8_t properties = h2_[0xD4];
        if (properties > 7)
            return fail("%s compressor data of %u bytes is too long", name, properties);
        memcpy(options_.properties, h2_ + 0xD5, std::min<uint32_t>(properties, 5));
        if (options_.method == Method::lzma || options_.method == Method::lzma2) {
            uint32_t want = options_.method == Method::lzma ? 5 : 1;
            if (properties != want || lzma_dictionary_bytes(options_) == 0)
                return fail("%s LZMA properties are invalid or ask for over 64 MiB", name);
        }
        return true;
    }

    // A table of count entries of entry_bytes each, stored at offset in stored bytes.
    bool read_table(const char* name, const char* what, uint64_t count, uint32_t entry_bytes,
                    uint64_t offset, uint64_t stored, std::vector<uint8_t>* out) {
        if (offset > file_length_ || stored > file_length_ - offset)
            return fail("%s %s table lies outside the file", name, what);
        std::vector<uint8_t> bytes(stored);
        if (!stream_.read(offset, bytes.data(), stored))
            return false;
        out->assign(count * entry_bytes, 0);
        if (!unpack(bytes.data(), stored, out->data(), out->size()))
            return fail("%s %s table does not decode to exactly %llu bytes", name, what,
                        static_cast<unsigned long long>(out->size()));
        return true;
    }

    bool read_raw_table(const char* name) {
        uint32_t count = jbx_be32(h2_ + 0xB4);
        if (count == 0 || count > MAX_RAW_ENTRIES)
            return fail("%s raw-data entry count %u is outside 1..65536", name, count);
        std::vector<uint8_t> table;
        if (!read_table(name, "raw-data", count, 24, jbx_be64(h2_ + 0xB8), jbx_be32(h2_ + 0xC0),
                        &table))
            return false;
        uint64_t previous_end = 0;
        uint64_t groups = 0;
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* e = &table[24ull * i];
            RawEntry r{jbx_be64(e), jbx_be64(e + 8), jbx_be32(e + 16), jbx_be32(e + 20), 0};
            r.base = r.offset / GROUP_ALIGN * GROUP_ALIGN;
            uint64_t needed = r.size == 0 ? 0 : (r.offset + r.size - r.base + chunk_ - 1) / chunk_;
            if (r.offset < previous_end || r.offset > size_ || r.size > size_ - r.offset ||
                r.groups != needed || r.first_group != groups)
                return fail("%s raw-data entry %u is out of order, outside the disc or has the "
                            "wrong groups",
                            name, i);
            groups += r.groups;
            previous_end = r.offset + r.size;
            if (r.size > 0)
                raw_.push_back(r);
        }
        group_count_ = groups;
        return true;
    }

    bool read_group_table(const char* name) {
        uint32_t count = jbx_be32(h2_ + 0xC4);
        if (count != group_count_)
            return fail("%s group count %u is not the %llu the raw data needs", name, count,
                        static_cast<unsigned long long>(group_count_));
        uint32_t entry_bytes = rvz_ ? 12 : 8;
        std::vector<uint8_t> table;
        if (!read_table(name, "group", count, entry_bytes, jbx_be64(h2_ + 0xC8),
                        jbx_be32(h2_ + 0xD0), &table))
            return false;
        groups_.resize(count);
        for (uint32_t g = 0; g < count; ++g) {
            const uint8_t* e = &table[static_cast<uint64_t>(entry_bytes) * g];
            uint32_t size_word = jbx_be32(e + 4);
            Group& group = groups_[g];
            group.offset = static_cast<uint64_t>(jbx_be32(e)) * 4;
            if (rvz_) {
                group.stored = size_word & 0x7FFFFFFF;
                group.compressed = (size_word >> 31) != 0;
                group.packed = jbx_be32(e + 8);
            } else {
                group.stored = size_word;
                group.compressed = true;
                group.packed = 0;
            }
        }
        return true;
    }

    // One stored stream of the file's method into exactly length bytes.
    bool unpack(const uint8_t* in, uint64_t in_length, uint8_t* out, uint64_t length) {
        switch (options_.method) {
        case Method::none:
            if (in_length != length)
                return false;
            if (length) // an empty group has no buffer to copy from
                memcpy(out, in, length);
            return true;
        case Method::purge:
            return unpurge(in, in_length, out, length);
        default:
            return decode_exact(options_, in, in_length, out, length);
        }
    }

    // PURGE: segments {offset, size, bytes} in order over zeros, then a SHA-1 of the
    // segments as stored. The segments found go to *out, pointing into in.
    bool purge_segments(const uint8_t* in, uint64_t in_length, uint64_t length,
                        std::vector<Segment>* out) {
        out->clear();
        if (in_length < SHA1_BYTES)
            return false;
        uint64_t segments = in_length - SHA1_BYTES;
        uint8_t digest[SHA1_BYTES];
        sha1(in, segments, digest);
        if (memcmp(digest, in + segments, SHA1_BYTES) != 0)
            return fail("PURGE data fails its SHA-1 check");
        uint64_t at = 0, filled = 0;
        while (at < segments) {
            if (segments - at < 8)
                return false;
            uint64_t offset = jbx_be32(in + at), size = jbx_be32(in + at + 4);
            at += 8;
            if (offset < filled || offset > length || size > length - offset ||
                size > segments - at)
                return false;
            out->push_back({offset, size, in + at});
            at += size;
            filled = offset + size;
        }
        return true;
    }

    // Bytes [from, from + n) of purged data: the segments' bytes, zeros between them.
    static void copy_purged(const std::vector<Segment>& segments, uint64_t from, uint8_t* out,
                            uint64_t n) {
        uint64_t end = from + n, filled = from;
        for (const Segment& s : segments) {
            if (s.offset + s.size <= filled)
                continue;
            if (s.offset >= end)
                break;
            uint64_t start = std::max(s.offset, filled), stop = std::min(s.offset + s.size, end);
            memset(out + (filled - from), 0, start - filled);
            memcpy(out + (start - from), s.bytes + (start - s.offset), stop - start);
            filled = stop;
        }
        memset(out + (filled - from), 0, end - filled);
    }

    bool unpurge(const uint8_t* in, uint64_t in_length, uint8_t* out, uint64_t length) {
        std::vector<Segment> segments;
        if (!purge_segments(in, in_length, length, &segments))
            return false;
        copy_purged(segments, 0, out, length);
        return true;
    }

    // A group of the method none (or an RVZ group stored uncompressed and unpacked) holds
    // the disc's bytes as they are.
    bool stored_plain(uint32_t g, uint64_t length) const {
        const Group& group = groups_[g];
        bool as_is = rvz_ ? !group.compressed || options_.method == Method::none
                          : options_.method == Method::none;
        return as_is && group.packed == 0 && group.stored != 0 && group.stored == length;
    }

    bool read_plain(uint32_t g, uint64_t in_group, uint8_t* out, uint64_t n) {
        const Group& group = groups_[g];
        if (group.offset > file_length_ || group.stored > file_length_ - group.offset)
            return fail("group %u lies outside the file", g);
        return stream_.read(group.offset + in_group, out, n);
    }

    // Group g of length bytes into the one-group cache.
    bool load(uint32_t g, uint64_t length) {
        if (cached_ == static_cast<int64_t>(g))
            return true;
        cached_ = -1;
        zero_group_ = false;
        purged_ = false;
        junk_.clear();
        const Group& group = groups_[g];
        if (group.stored == 0) {
            if (group.packed != 0)
                return fail("RVZ group %u is packed but stores nothing", g);
            zero_group_ = true; // read as zeros, never filled
            cached_ = g;
            return true;
        }
        if (group.offset > file_length_ || group.stored > file_length_ - group.offset)
            return fail("group %u lies outside the file", g);
        // A group's stored stream is never far above the chunk (RVZ runs add a few bytes
        // per run, a junk seed 68).
        if (group.stored > 2 * chunk_ + 4096 || group.packed > 2 * chunk_ + 4096)
            return fail("group %u has an implausible stored size", g);
        // The buffers are never filled ahead: only what the stored bytes decode to is
        // written, so a group that claims far more than it stores costs no memory.
        decoded_.resize(chunk_);
        input_.resize(group.stored);
        if (!stream_.read(group.offset, input_.data(), group.stored))
            return false;
        g_group_decodes.fetch_add(1, std::memory_order_relaxed);
        bool ok;
        if (group.packed != 0) {
            packed_.resize(group.packed);
            ok = group.compressed
                     ? unpack(input_.data(), input_.size(), packed_.data(), packed_.size())
                     : group.stored == group.packed &&
                           (memcpy(packed_.data(), input_.data(), group.packed), true);
            ok = ok && unrun(g, packed_.data(), packed_.size(), length);
        } else if (options_.method == Method::purge) {
            // Read straight from the checked segments: no group-sized copy.
            ok = purge_segments(input_.data(), input_.size(), length, &segments_);
            purged_ = ok;
        } else if (rvz_ && !group.compressed) {
            ok = group.stored == length && (memcpy(decoded_.data(), input_.data(), length), true);
        } else {
            ok = unpack(input_.data(), input_.size(), decoded_.data(), length);
        }
        if (!ok)
            return fail("group %u does not decode to exactly its %llu bytes", g,
                        static_cast<unsigned long long>(length));
        cached_ = g;
        return true;
    }

    // RVZ runs: {u32 size, bytes}, or {u32 size | bit 31, 68-byte seed} for junk; they must
    // cover the group exactly.
    bool unrun(uint32_t g, const uint8_t* in, uint64_t in_length, uint64_t length) {
        uint64_t at = 0, filled = 0;
        while (at < in_length) {
            if (in_length - at < 4)
                return false;
            uint32_t word = jbx_be32(in + at);
            uint64_t size = word & 0x7FFFFFFF;
            at += 4;
            if (size > length - filled)
                return fail("RVZ group %u has a run past its end", g);
            if (word >> 31) {
                if (in_length - at < JUNK_SEED_BYTES)
                    return false;
                at += JUNK_SEED_BYTES;
                // Never read (junk_free refuses it), so never written.
                junk_.push_back({filled, filled + size});
            } else {
                if (in_length - at < size)
                    return false;
                memcpy(decoded_.data() + filled, in + at, size);
                at += size;
            }
            filled += size;
        }
        return filled == length;
    }

    // A read of n bytes at in_group inside the cached group must not touch junk.
    bool junk_free(uint64_t group_start, uint64_t in_group, uint64_t n) const {
        for (const auto& [start, end] : junk_)
            if (start < in_group + n && end > in_group)
                return fail(
                    "RVZ junk data at disc offset 0x%llx is not supported",
                    static_cast<unsigned long long>(group_start + std::max(start, in_group)));
        return true;
    }

    bool rvz_;
    uint64_t file_length_ = 0;
    uint8_t h2_[HEADER2_BYTES];
    DecodeOptions options_;
    uint64_t chunk_ = 0;
    uint64_t group_count_ = 0;
    std::vector<RawEntry> raw_;
    std::vector<Group> groups_;
    // Grown, never shrunk, never zero-filled.
    struct Buffer {
        std::unique_ptr<uint8_t[]> bytes;
        uint64_t length = 0, capacity = 0;
        void resize(uint64_t n) {
            if (n > capacity) {
                bytes.reset(new uint8_t[n]);
                capacity = n;
            }
            length = n;
        }
        uint8_t* data() { return bytes.get(); }
        uint64_t size() const { return length; }
    };
    Buffer input_, packed_, decoded_;
    bool zero_group_ = false;
    bool purged_ = false;               // the cached group is segments_ over input_
    std::vector<Segment> segments_;
    std::vector<std::pair<uint64_t, uint64_t>> junk_; // of the cached group
    int64_t cached_ = -1;
};

} // namespace

uint64_t wia_group_decodes() {
    return g_group_decodes.load(std::memory_order_relaxed);
}

std::unique_ptr<Source> open_wia(Stream& stream, bool rvz) {
    auto source = std::make_unique<WiaSource>(stream, rvz);
    if (!source->open())
        return nullptr;
    return source;
}

} // namespace nod
