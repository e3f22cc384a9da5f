// The WIA and RVZ writers: the layout wit writes for a GameCube disc (raw data
// [0x80, 0x50000) and [0x50000, end), no partitions), groups of one chunk each as
// independent streams of the method, the raw-data and group tables after the groups.
// Blank groups are stored as size 0 without being read, so a sparse disc writes fast.
#include "runtime/host/big_endian.h"
#include "tools/contentpack/disc_wia.h"

#include <algorithm>
#include <bzlib.h>
#include <cstring>
#include <fcntl.h>
#include <lzma.h>
#include <nettle/sha1.h>
#include <unistd.h>
#include <zstd.h>

namespace jbx::contentpack {

namespace {

constexpr uint32_t HEADER1_BYTES = 0x48;
constexpr uint32_t HEADER2_BYTES = 0xDC;
constexpr uint64_t DISC_HEAD_BYTES = 0x80;
constexpr uint64_t FIRST_RAW_END = 0x50000;
constexpr uint64_t GROUP_ALIGN = 0x8000;
constexpr uint32_t LZMA_DICTIONARY = 8u << 20;
constexpr uint8_t LZMA2_DICTIONARY_CODE = 22; // (2 | 0) << (22 / 2 + 11) = 8 MiB
constexpr uint32_t JUNK_SEED_BYTES = 68;

void put_be64(uint8_t* at, uint64_t v) {
    jbx_put_be32(at, static_cast<uint32_t>(v >> 32));
    jbx_put_be32(at + 4, static_cast<uint32_t>(v));
}
void append_be32(std::vector<uint8_t>& out, uint32_t v) {
    uint8_t b[4];
    jbx_put_be32(b, v);
    out.insert(out.end(), b, b + 4);
}

void sha1(const uint8_t* data, size_t length, uint8_t* out) {
    sha1_ctx ctx;
    sha1_init(&ctx);
    sha1_update(&ctx, length, data);
    sha1_digest(&ctx, SHA1_DIGEST_SIZE, out);
}

lzma_options_lzma lzma_options() {
    lzma_options_lzma o;
    lzma_lzma_preset(&o, 5);
    o.dict_size = LZMA_DICTIONARY;
    return o;
}

// One independent stream of the method. A group that zstd does not shrink may be stored
// as it is (allow_raw; RVZ says so in the group entry): *compressed tells.
bool encode(WiaMethod method, const uint8_t* in, size_t length, std::vector<uint8_t>* out,
            bool* compressed, bool allow_raw = false) {
    *compressed = true;
    out->clear();
    switch (method) {
    case WiaMethod::none:
        out->assign(in, in + length);
        return true;
    case WiaMethod::purge: {
        // Runs of non-zero bytes; zero gaps shorter than a segment header stay inside.
        size_t at = 0;
        while (at < length) {
            while (at < length && in[at] == 0)
                ++at;
            if (at == length)
                break;
            size_t end = at, zeros = 0;
            for (size_t k = at; k < length && zeros < 16; ++k) {
                zeros = in[k] == 0 ? zeros + 1 : 0;
                if (in[k] != 0)
                    end = k + 1;
            }
            append_be32(*out, static_cast<uint32_t>(at));
            append_be32(*out, static_cast<uint32_t>(end - at));
            out->insert(out->end(), in + at, in + end);
            at = end;
        }
        uint8_t digest[SHA1_DIGEST_SIZE];
        sha1(out->data(), out->size(), digest);
        out->insert(out->end(), digest, digest + SHA1_DIGEST_SIZE);
        return true;
    }
    case WiaMethod::bzip2: {
        unsigned n = static_cast<unsigned>(length + length / 100 + 600);
        out->resize(n);
        int rc = BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(out->data()), &n,
                                          const_cast<char*>(reinterpret_cast<const char*>(in)),
                                          static_cast<unsigned>(length), 9, 0, 0);
        out->resize(n);
        return rc == BZ_OK;
    }
    case WiaMethod::lzma:
    case WiaMethod::lzma2: {
        lzma_options_lzma o = lzma_options();
        lzma_filter filters[2] = {
            {method == WiaMethod::lzma ? LZMA_FILTER_LZMA1 : LZMA_FILTER_LZMA2, &o},
            {LZMA_VLI_UNKNOWN, nullptr}};
        // LZMA1 has no stored chunks: random data grows by a few percent.
        out->resize(length + length / 8 + 4096);
        size_t pos = 0;
        lzma_ret rc =
            lzma_raw_buffer_encode(filters, nullptr, in, length, out->data(), &pos, out->size());
        out->resize(pos);
        return rc == LZMA_OK;
    }
    case WiaMethod::zstd: {
        out->resize(ZSTD_compressBound(length));
        size_t n = ZSTD_compress(out->data(), out->size(), in, length, 3);
        if (ZSTD_isError(n))
            return false;
        if (allow_raw && n >= length) {
            *compressed = false;
            out->assign(in, in + length);
        } else {
            out->resize(n);
        }
        return true;
    }
    }
    return false;
}

struct RawRange {
    uint64_t offset, size, base;
    uint32_t first_group, groups;
};

class File {
  public:
    explicit File(const std::string& path)
        : fd_(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)) {}
    ~File() {
        if (fd_ >= 0)
            close(fd_);
    }
    bool ok() const { return fd_ >= 0; }
    bool write_at(const void* data, size_t length, uint64_t offset) {
        const auto* p = static_cast<const uint8_t*>(data);
        while (length > 0) {
            ssize_t n = pwrite(fd_, p, length, static_cast<off_t>(offset));
            if (n <= 0)
                return false;
            p += n;
            length -= static_cast<size_t>(n);
            offset += static_cast<uint64_t>(n);
        }
        return true;
    }
    bool finish() {
        int rc = close(fd_);
        fd_ = -1;
        return rc == 0;
    }

  private:
    int fd_;
};

bool overlaps(const std::vector<std::pair<uint64_t, uint64_t>>& junk, uint64_t start,
              uint64_t end) {
    for (auto& [a, b] : junk)
        if (a < end && b > start)
            return true;
    return false;
}

// The group's bytes as RVZ runs: data runs, and junk runs (size | bit 31, a seed) over the
// given ranges.
std::vector<uint8_t> pack_runs(const std::vector<uint8_t>& bytes, uint64_t start,
                               const std::vector<std::pair<uint64_t, uint64_t>>& junk) {
    std::vector<uint8_t> out;
    uint64_t end = start + bytes.size();
    for (uint64_t at = start; at < end;) {
        uint64_t junk_end = 0, next_junk = end;
        for (auto& [a, b] : junk) {
            if (a <= at && b > at)
                junk_end = std::max(junk_end, std::min(b, end));
            else if (a > at)
                next_junk = std::min(next_junk, a);
        }
        if (junk_end > at) {
            append_be32(out, static_cast<uint32_t>(junk_end - at) | 0x80000000u);
            out.insert(out.end(), JUNK_SEED_BYTES, 0x4A);
            at = junk_end;
        } else {
            uint64_t run_end = std::min(next_junk, end);
            append_be32(out, static_cast<uint32_t>(run_end - at));
            out.insert(out.end(), bytes.begin() + static_cast<long>(at - start),
                       bytes.begin() + static_cast<long>(run_end - start));
            at = run_end;
        }
    }
    return out;
}

} // namespace

bool write_wia(const std::string& path, const DiscLayout& disc, const WiaWriteOptions& options,
               std::string* error, std::vector<WiaGroupRecord>* records) {
    auto fail = [&](const std::string& text) {
        if (error)
            *error = text;
        return false;
    };
    const bool rvz = options.rvz;
    const uint64_t chunk = options.chunk;
    if (chunk == 0 || disc.size() <= DISC_HEAD_BYTES)
        return fail("invalid chunk size or disc");
    // wit's split of a GameCube disc, or one range for a disc shorter than the first.
    std::vector<RawRange> ranges;
    if (disc.size() > FIRST_RAW_END)
        ranges = {{DISC_HEAD_BYTES, FIRST_RAW_END - DISC_HEAD_BYTES, 0, 0, 0},
                  {FIRST_RAW_END, disc.size() - FIRST_RAW_END, FIRST_RAW_END, 0, 0}};
    else
        ranges = {{DISC_HEAD_BYTES, disc.size() - DISC_HEAD_BYTES, 0, 0, 0}};
    uint32_t groups = 0;
    for (RawRange& r : ranges) {
        r.base = r.offset / GROUP_ALIGN * GROUP_ALIGN;
        r.first_group = groups;
        r.groups = static_cast<uint32_t>((r.offset + r.size - r.base + chunk - 1) / chunk);
        groups += r.groups;
    }
    File file(path);
    if (!file.ok())
        return fail("cannot create " + path);
    const uint32_t entry_bytes = rvz ? 12 : 8;
    std::vector<uint8_t> group_table(static_cast<size_t>(groups) * entry_bytes, 0);
    uint64_t at = HEADER1_BYTES + HEADER2_BYTES;
    std::vector<uint8_t> bytes, stored;
    uint32_t g = 0;
    for (const RawRange& r : ranges) {
        for (uint32_t k = 0; k < r.groups; ++k, ++g) {
            uint64_t start = r.base + k * chunk;
            uint64_t end = std::min(start + chunk, r.offset + r.size);
            bool junk = rvz && overlaps(options.junk, start, end);
            uint8_t* entry = &group_table[static_cast<size_t>(g) * entry_bytes];
            if (records)
                records->push_back({start, end - start, 0, 0, false, 0});
            if (!junk && disc.is_blank(std::max(start, DISC_HEAD_BYTES),
                                       end - std::max(start, DISC_HEAD_BYTES)))
                continue; // zeros: offset and size 0
            bytes.resize(end - start);
            disc.read(start, bytes.data(), bytes.size());
            // The disc's first bytes live in header 2.
            if (start < DISC_HEAD_BYTES)
                memset(bytes.data(), 0, DISC_HEAD_BYTES - start);
            uint32_t packed = 0;
            if (junk) {
                bytes = pack_runs(bytes, start, options.junk);
                packed = static_cast<uint32_t>(bytes.size());
            }
            bool compressed;
            if (!encode(options.method, bytes.data(), bytes.size(), &stored, &compressed, rvz))
                return fail("cannot compress a group of " + path);
            jbx_put_be32(entry, static_cast<uint32_t>(at / 4));
            jbx_put_be32(
                entry + 4,
                static_cast<uint32_t>(stored.size()) |
                    (rvz && compressed && options.method != WiaMethod::none ? 0x80000000u : 0));
            if (rvz)
                jbx_put_be32(entry + 8, packed);
            if (!file.write_at(stored.data(), stored.size(), at))
                return fail("cannot write " + path);
            if (records)
                records->back() = {start,
                                   end - start,
                                   at,
                                   static_cast<uint32_t>(stored.size()),
                                   compressed && options.method != WiaMethod::none &&
                                       options.method != WiaMethod::purge,
                                   packed};
            at = (at + stored.size() + 3) / 4 * 4;
        }
    }
    std::vector<uint8_t> raw_table(24 * ranges.size());
    for (size_t i = 0; i < ranges.size(); ++i) {
        put_be64(&raw_table[24 * i], ranges[i].offset);
        put_be64(&raw_table[24 * i + 8], ranges[i].size);
        jbx_put_be32(&raw_table[24 * i + 16], ranges[i].first_group);
        jbx_put_be32(&raw_table[24 * i + 20], ranges[i].groups);
    }
    // The tables always go through the method.
    std::vector<uint8_t> raw_stored, group_stored;
    bool compressed;
    if (!encode(options.method, raw_table.data(), raw_table.size(), &raw_stored, &compressed) ||
        !encode(options.method, group_table.data(), group_table.size(), &group_stored, &compressed))
        return fail("cannot compress the tables of " + path);
    uint64_t raw_at = at, group_at = (raw_at + raw_stored.size() + 3) / 4 * 4;
    uint64_t file_size = group_at + group_stored.size();
    if (!file.write_at(raw_stored.data(), raw_stored.size(), raw_at) ||
        !file.write_at(group_stored.data(), group_stored.size(), group_at))
        return fail("cannot write " + path);

    uint8_t h2[HEADER2_BYTES] = {};
    jbx_put_be32(h2, 1); // GameCube
    jbx_put_be32(h2 + 4, static_cast<uint32_t>(options.method));
    static const int32_t levels[] = {0, 0, 9, 5, 5, 3};
    jbx_put_be32(h2 + 8, static_cast<uint32_t>(levels[static_cast<int>(options.method)]));
    jbx_put_be32(h2 + 0x0C, static_cast<uint32_t>(chunk));
    disc.read(0, h2 + 0x10, DISC_HEAD_BYTES);
    jbx_put_be32(h2 + 0x90, 0);
    jbx_put_be32(h2 + 0x94, 0x30);
    put_be64(h2 + 0x98, HEADER1_BYTES + HEADER2_BYTES);
    sha1(nullptr, 0, h2 + 0xA0);
    jbx_put_be32(h2 + 0xB4, static_cast<uint32_t>(ranges.size()));
    put_be64(h2 + 0xB8, raw_at);
    jbx_put_be32(h2 + 0xC0, static_cast<uint32_t>(raw_stored.size()));
    jbx_put_be32(h2 + 0xC4, groups);
    put_be64(h2 + 0xC8, group_at);
    jbx_put_be32(h2 + 0xD0, static_cast<uint32_t>(group_stored.size()));
    if (options.method == WiaMethod::lzma) {
        lzma_options_lzma o = lzma_options();
        h2[0xD4] = 5;
        h2[0xD5] = static_cast<uint8_t>((o.pb * 5 + o.lp) * 9 + o.lc);
        for (int k = 0; k < 4; ++k)
            h2[0xD6 + k] = static_cast<uint8_t>(o.dict_size >> (8 * k));
    } else if (options.method == WiaMethod::lzma2) {
        h2[0xD4] = 1;
        h2[0xD5] = LZMA2_DICTIONARY_CODE;
    }
    uint8_t h1[HEADER1_BYTES] = {};
    memcpy(h1, rvz ? "RVZ\x01" : "WIA\x01", 4);
    jbx_put_be32(h1 + 4, 0x01000000u);
    jbx_put_be32(h1 + 8, rvz ? 0x00030000u : 0x00090000u);
    jbx_put_be32(h1 + 0x0C, HEADER2_BYTES);
    sha1(h2, sizeof h2, h1 + 0x10);
    put_be64(h1 + 0x24, disc.size());
    put_be64(h1 + 0x2C, file_size);
    sha1(h1, 0x34, h1 + 0x34);
    if (!file.write_at(h1, sizeof h1, 0) || !file.write_at(h2, sizeof h2, HEADER1_BYTES) ||
        !file.finish())
        return fail("cannot write " + path);
    return true;
}

} // namespace jbx::contentpack
