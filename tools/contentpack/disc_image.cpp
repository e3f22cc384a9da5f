#include "tools/contentpack/disc_image.h"

#include "runtime/host/big_endian.h"
#include "tools/contentpack/disc_header_encoder.h"
#include "tools/contentpack/disc_wia.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <unistd.h>
#include <zlib.h>

namespace jbx::contentpack {

namespace {

void put_le32(uint8_t* at, uint32_t v) {
    for (int k = 0; k < 4; ++k)
        at[k] = static_cast<uint8_t>(v >> (8 * k));
}

void put_le64(uint8_t* at, uint64_t v) {
    for (int k = 0; k < 8; ++k)
        at[k] = static_cast<uint8_t>(v >> (8 * k));
}

// Every PowerPC word of the apploader and the boot program is "blr": they return at once.
constexpr uint32_t PPC_BLR = 0x4E800020u;
constexpr uint32_t APPLOADER_CODE_BYTES = 0x100;
constexpr uint32_t DOL_TEXT_BYTES = 0x100;

std::vector<uint8_t> encode_bi2() {
    std::vector<uint8_t> out(DISC_BI2_BYTES, 0);
    jbx_put_be32(&out[0x04], 0x01800000u); // simulated memory size
    jbx_put_be32(&out[0x18], 1);           // country code: USA
    return out;
}

std::vector<uint8_t> encode_apploader() {
    std::vector<uint8_t> out(0x20 + APPLOADER_CODE_BYTES, 0);
    memcpy(out.data(), "2026/01/01", 10);
    jbx_put_be32(&out[0x10], 0x81200000u); // entry point
    jbx_put_be32(&out[0x14], APPLOADER_CODE_BYTES);
    jbx_put_be32(&out[0x18], 0); // trailer size
    for (uint32_t at = 0x20; at < out.size(); at += 4)
        jbx_put_be32(&out[at], PPC_BLR);
    return out;
}

// One text section at file offset 0x100, loaded at 0x80003100 and entered there.
std::vector<uint8_t> encode_dol() {
    std::vector<uint8_t> out(0x100 + DOL_TEXT_BYTES, 0);
    jbx_put_be32(&out[0x00], 0x100);       // text 0 file offset
    jbx_put_be32(&out[0x48], 0x80003100u); // text 0 address
    jbx_put_be32(&out[0x90], DOL_TEXT_BYTES);
    jbx_put_be32(&out[0xD8], 0x80003200u); // bss address
    jbx_put_be32(&out[0xDC], 0);           // bss size
    jbx_put_be32(&out[0xE0], 0x80003100u); // entry point
    for (uint32_t at = 0x100; at < out.size(); at += 4)
        jbx_put_be32(&out[at], PPC_BLR);
    return out;
}

// Full paths of the table's file entries, in entry order, beside their entries.
std::vector<std::pair<std::string, const FstEntry*>> file_paths(const std::vector<FstEntry>& e) {
    std::vector<std::pair<std::string, const FstEntry*>> out;
    std::vector<std::pair<uint32_t, std::string>> dirs{{static_cast<uint32_t>(e.size()), ""}};
    for (uint32_t i = 1; i < e.size(); ++i) {
        while (dirs.size() > 1 && dirs.back().first <= i)
            dirs.pop_back();
        std::string path =
            dirs.back().second.empty() ? e[i].name : dirs.back().second + "/" + e[i].name;
        if (e[i].dir)
            dirs.push_back({e[i].word8, path});
        else
            out.push_back({path, &e[i]});
    }
    return out;
}

uint32_t cut_data_start(const ContentPack& pack) {
    uint32_t fst_size = static_cast<uint32_t>(encode_fst(fst_entries_for(pack.files)).size());
    return (DISC_FST_OFFSET + fst_size + 31) & ~31u;
}

std::vector<FstEntry> disc_entries(const ContentPack& pack, bool cut) {
    return cut ? fst_entries_for(pack.files, cut_data_start(pack)) : fst_entries_for(pack.files);
}

bool fail(std::string* error, const std::string& text) {
    if (error)
        *error = text;
    return false;
}

bool fail_errno(std::string* error, const std::string& what, const std::string& path) {
    return fail(error, what + " " + path + ": " + strerror(errno));
}

// A file written front to back, with one seek back for tables written last.
class Output {
  public:
    explicit Output(const std::string& path) : path_(path) {
        fd_ = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    }
    ~Output() {
        if (fd_ >= 0)
            close(fd_);
    }
    bool ok() const { return fd_ >= 0; }
    bool pwrite_all(const void* data, uint64_t length, uint64_t offset) {
        const auto* p = static_cast<const uint8_t*>(data);
        while (length > 0) {
            ssize_t n =
                ::pwrite(fd_, p, std::min<uint64_t>(length, 1u << 30), static_cast<off_t>(offset));
            if (n <= 0)
                return false;
            p += n;
            length -= static_cast<uint64_t>(n);
            offset += static_cast<uint64_t>(n);
        }
        return true;
    }
    bool truncate(uint64_t size) { return ftruncate(fd_, static_cast<off_t>(size)) == 0; }
    bool finish() {
        int rc = close(fd_);
        fd_ = -1;
        return rc == 0;
    }

  private:
    std::string path_;
    int fd_ = -1;
};

bool write_raw(const std::string& path, const DiscLayout& disc, std::string* error) {
    Output out(path);
    if (!out.ok())
        return fail_errno(error, "cannot create", path);
    if (!out.truncate(disc.size()))
        return fail_errno(error, "cannot size", path);
    for (const DiscLayout::Piece& p : disc.pieces())
        if (!out.pwrite_all(p.data, p.length, p.offset))
            return fail_errno(error, "cannot write", path);
    return out.finish() ? true : fail_errno(error, "cannot write", path);
}

constexpr uint32_t CISO_HEADER_BYTES = 0x8000;
constexpr uint32_t CISO_MAP_ENTRIES = CISO_HEADER_BYTES - 8;

// "CISO", the block size, one byte per block (1 stored, 0 zeros), then the stored blocks
// in order. A block touched by no piece is left out.
bool write_ciso(const std::string& path, const DiscLayout& disc, uint32_t block,
                std::string* error) {
    uint64_t blocks = (disc.size() + block - 1) / block;
    if (blocks > CISO_MAP_ENTRIES)
        return fail(error, "the disc needs more than 32760 CISO blocks at this block size");
    std::vector<uint8_t> header(CISO_HEADER_BYTES, 0);
    memcpy(header.data(), "CISO", 4);
    put_le32(&header[4], block);
    Output out(path);
    if (!out.ok())
        return fail_errno(error, "cannot create", path);
    std::vector<uint8_t> buffer(block);
    uint64_t at = CISO_HEADER_BYTES;
    for (uint64_t b = 0; b < blocks; ++b) {
        if (disc.is_blank(b * block, block))
            continue;
        header[8 + b] = 1;
        disc.read(b * block, buffer.data(), block);
        if (!out.pwrite_all(buffer.data(), block, at))
            return fail_errno(error, "cannot write", path);
        at += block;
    }
    if (!out.pwrite_all(header.data(), header.size(), 0) || !out.finish())
        return fail_errno(error, "cannot write", path);
    return true;
}

constexpr uint32_t GCZ_MAGIC = 0xB10BC001u;
constexpr uint64_t GCZ_STORED_RAW = 1ull << 63;

// Little-endian header {magic, sub-type, compressed size, data size, block size, block
// count}, the block offsets (from the end of the tables; bit 63: stored raw), the
// Adler-32 of each block as stored, then the blocks. A block is stored raw when deflate
// does not make it smaller.
bool write_gcz(const std::string& path, const DiscLayout& disc, uint32_t block,
               std::string* error) {
    uint64_t blocks = (disc.size() + block - 1) / block;
    uint64_t tables = 32 + blocks * 12;
    std::vector<uint8_t> table(tables, 0);
    Output out(path);
    if (!out.ok())
        return fail_errno(error, "cannot create", path);
    std::vector<uint8_t> raw(block), packed(compressBound(block));
    // Blank blocks are all alike: deflate one once.
    std::vector<uint8_t> blank_packed;
    uint64_t position = 0;
    for (uint64_t b = 0; b < blocks; ++b) {
        uint64_t length = std::min<uint64_t>(block, disc.size() - b * block);
        const uint8_t* stored;
        uint64_t stored_length;
        bool stored_raw;
        bool blank = disc.is_blank(b * block, length) && length == block;
        if (blank && !blank_packed.empty()) {
            stored = blank_packed.data();
            stored_length = blank_packed.size();
            stored_raw = false;
        } else {
            disc.read(b * block, raw.data(), length);
            uLongf packed_length = static_cast<uLongf>(packed.size());
            int rc = compress2(packed.data(), &packed_length, raw.data(),
                               static_cast<uLong>(length), Z_BEST_SPEED);
            stored_raw = rc != Z_OK || packed_length >= length;
            stored = stored_raw ? raw.data() : packed.data();
            stored_length = stored_raw ? length : packed_length;
            if (blank && !stored_raw)
                blank_packed.assign(packed.begin(), packed.begin() + packed_length);
        }
        put_le64(&table[32 + 8 * b], position | (stored_raw ? GCZ_STORED_RAW : 0));
        put_le32(&table[32 + 8 * blocks + 4 * b],
                 static_cast<uint32_t>(
                     adler32(adler32(0, nullptr, 0), stored, static_cast<uInt>(stored_length))));
        if (!out.pwrite_all(stored, stored_length, tables + position))
            return fail_errno(error, "cannot write", path);
        position += stored_length;
    }
    put_le32(&table[0], GCZ_MAGIC);
    put_le32(&table[4], 1);
    put_le64(&table[8], position);
    put_le64(&table[16], disc.size());
    put_le32(&table[24], block);
    put_le32(&table[28], static_cast<uint32_t>(blocks));
    if (!out.pwrite_all(table.data(), table.size(), 0) || !out.finish())
        return fail_errno(error, "cannot write", path);
    return true;
}

// The small pack of the seed discs: one file of each wanted kind and one unwanted.
ContentPack seed_pack() {
    ContentPack pack;
    pack.put_text("opening.bnr", "BNR1 seed banner");
    pack.put_text("sound/JBX_SND.vrx", "seed bank");
    pack.put_text("sound/JBX_Str.pdt", "seed stream");
    pack.put_text("data/title.bin", "seed title");
    pack.put("data/empty.bin", {});
    pack.put_text("mess/m.bin", "seed messages");
    pack.put_text("mic/m.bin", "seed voice");
    pack.put_text("movie/x.thp", "seed movie");
    return pack;
}

} // namespace

const std::pair<const char*, DiscFormat> format_names[] = {
    {"iso", DiscFormat::iso},
    {"gcm", DiscFormat::gcm},
    {"ciso", DiscFormat::ciso},
    {"gcz", DiscFormat::gcz},
    {"wia-none", DiscFormat::wia_none},
    {"wia-purge", DiscFormat::wia_purge},
    {"wia-bzip2", DiscFormat::wia_bzip2},
    {"wia-lzma", DiscFormat::wia_lzma},
    {"wia-lzma2", DiscFormat::wia_lzma2},
    {"rvz", DiscFormat::rvz},
};

bool parse_disc_format(const std::string& text, DiscFormat* out) {
    for (const auto& [name, format] : format_names)
        if (text == name) {
            *out = format;
            return true;
        }
    return false;
}

const char* disc_format_name(DiscFormat format) {
    for (const auto& [name, f] : format_names)
        if (f == format)
            return name;
    return "?";
}

void DiscLayout::read(uint64_t offset, uint8_t* out, uint64_t length) const {
    memset(out, 0, length);
    uint64_t end = offset + length;
    auto it = std::upper_bound(pieces_.begin(), pieces_.end(), offset,
                               [](uint64_t o, const Piece& p) { return o < p.offset + p.length; });
    for (; it != pieces_.end() && it->offset < end; ++it) {
        uint64_t from = std::max(offset, it->offset);
        uint64_t to = std::min(end, it->offset + it->length);
        memcpy(out + (from - offset), it->data + (from - it->offset), to - from);
    }
}

bool DiscLayout::is_blank(uint64_t offset, uint64_t length) const {
    auto it = std::upper_bound(pieces_.begin(), pieces_.end(), offset,
                               [](uint64_t o, const Piece& p) { return o < p.offset + p.length; });
    return it == pieces_.end() || it->offset >= offset + length;
}

std::vector<uint8_t> pack_boot_bin(const ContentPack& pack, uint32_t fst_size) {
    return encode_boot_bin(pack.disc_id, "Gala Crossing (jbx synthetic)", DISC_DOL_OFFSET,
                           DISC_FST_OFFSET, fst_size);
}

std::vector<uint8_t> pack_disc_fst(const ContentPack& pack, bool cut) {
    return encode_fst(disc_entries(pack, cut));
}

DiscLayout disc_layout(const ContentPack& pack, bool cut) {
    DiscLayout disc;
    std::vector<FstEntry> entries = disc_entries(pack, cut);
    std::vector<uint8_t> fst = encode_fst(entries);
    disc.owned_.push_back(pack_boot_bin(pack, static_cast<uint32_t>(fst.size())));
    disc.owned_.push_back(encode_bi2());
    disc.owned_.push_back(encode_apploader());
    disc.owned_.push_back(encode_dol());
    disc.owned_.push_back(std::move(fst));
    const uint64_t system_offsets[] = {0, DISC_BI2_OFFSET, DISC_APPLOADER_OFFSET, DISC_DOL_OFFSET,
                                       DISC_FST_OFFSET};
    for (size_t k = 0; k < disc.owned_.size(); ++k)
        disc.pieces_.push_back({system_offsets[k], disc.owned_[k].data(), disc.owned_[k].size()});
    uint64_t end = DISC_FST_OFFSET + disc.owned_.back().size();
    for (auto& [path, entry] : file_paths(entries)) {
        const PackFile* f = pack.find(path);
        if (!f->bytes.empty())
            disc.pieces_.push_back({entry->word4, f->bytes.data(), f->bytes.size()});
        end = std::max<uint64_t>(end, entry->word4 + static_cast<uint64_t>(f->bytes.size()));
    }
    std::sort(
        disc.pieces_.begin(), disc.pieces_.end(),
        [](const DiscLayout::Piece& a, const DiscLayout::Piece& b) { return a.offset < b.offset; });
    disc.size_ = cut ? end : GAMECUBE_DISC_BYTES;
    return disc;
}

bool write_disc_image(const std::string& path, const DiscLayout& disc,
                      const DiscWriteOptions& options, std::string* error) {
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty())
        std::filesystem::create_directories(parent, ec);
    switch (options.format) {
    case DiscFormat::iso:
    case DiscFormat::gcm:
        return write_raw(path, disc, error);
    case DiscFormat::ciso:
        return write_ciso(path, disc, options.block_size ? options.block_size : CISO_DEFAULT_BLOCK,
                          error);
    case DiscFormat::gcz:
        return write_gcz(path, disc, options.block_size ? options.block_size : GCZ_DEFAULT_BLOCK,
                         error);
    case DiscFormat::rvz:
        return write_wia(path, disc,
                         {true,
                          WiaMethod::zstd,
                          options.block_size ? options.block_size : RVZ_DEFAULT_CHUNK,
                          {}},
                         error);
    default: {
        WiaMethod method = static_cast<WiaMethod>(static_cast<int>(options.format) -
                                                  static_cast<int>(DiscFormat::wia_none));
        return write_wia(
            path, disc,
            {false, method, options.block_size ? options.block_size : WIA_DEFAULT_CHUNK, {}},
            error);
    }
    }
    return fail(error, "unknown disc format");
}

std::vector<uint8_t> payload_bytes(uint64_t n) {
    std::vector<uint8_t> out(n);
    uint64_t half = n / 2;
    uint64_t state = 0x9E3779B97F4A7C15ull;
    for (uint64_t i = 0; i < half; i += 8) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        uint64_t k = std::min<uint64_t>(8, half - i);
        memcpy(&out[i], &state, k);
    }
    for (uint64_t i = half; i < n; ++i)
        out[i] = static_cast<uint8_t>((i - half) % 251);
    return out;
}

void add_payload(ContentPack& pack, uint64_t n) {
    pack.put("data/payload.bin", payload_bytes(n));
}

bool write_disc_seeds(const std::string& dir, std::string* error) {
    ContentPack pack = seed_pack();
    DiscLayout disc = disc_layout(pack, true);
    struct Seed {
        const char* name;
        DiscFormat format;
        uint32_t block;
    };
    const Seed seeds[] = {{"seed.iso", DiscFormat::iso, 0},
                          {"seed.ciso", DiscFormat::ciso, 0x800},
                          {"seed.gcz", DiscFormat::gcz, 0x400},
                          {"seed-none.wia", DiscFormat::wia_none, 0},
                          {"seed-purge.wia", DiscFormat::wia_purge, 0},
                          {"seed-bzip2.wia", DiscFormat::wia_bzip2, 0},
                          {"seed-lzma.wia", DiscFormat::wia_lzma, 0},
                          {"seed-lzma2.wia", DiscFormat::wia_lzma2, 0},
                          {"seed.rvz", DiscFormat::rvz, 0x8000}};
    for (const Seed& s : seeds)
        if (!write_disc_image(dir + "/" + s.name, disc, {s.format, s.block}, error))
            return false;
    // RVZ with packed groups: a junk run over the boot program.
    return write_wia(dir + "/seed-junk.rvz", disc,
                     {true, WiaMethod::zstd, 0x8000, {{DISC_DOL_OFFSET, DISC_DOL_OFFSET + 0x100}}},
                     error);
}

} // namespace jbx::contentpack
