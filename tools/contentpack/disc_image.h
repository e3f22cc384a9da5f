// The content pack as a GameCube disc image: the system area (boot.bin, bi2.bin, a small
// apploader and boot program, the file table) and every file at its table offset, written
// as a raw image or in one of the compressed containers the disc reader takes.
#pragma once

#include "tools/contentpack/content_pack.h"

#include <cstdint>
#include <string>
#include <vector>

namespace jbx::contentpack {

constexpr uint64_t GAMECUBE_DISC_BYTES = 1459978240ull;

// Where the system area's parts lie; boot.bin names the boot program and the table.
enum : uint32_t {
    DISC_BI2_OFFSET = 0x440,
    DISC_BI2_BYTES = 0x2000,
    DISC_APPLOADER_OFFSET = 0x2440,
    DISC_DOL_OFFSET = 0x2600,
    DISC_FST_OFFSET = 0x2800,
    DISC_DATA_START = 0x100000,
    CISO_DEFAULT_BLOCK = 0x200000,
    GCZ_DEFAULT_BLOCK = 0x4000,
    WIA_DEFAULT_CHUNK = 0x200000,
    RVZ_DEFAULT_CHUNK = 0x20000,
};

enum class DiscFormat {
    iso,
    gcm,
    ciso,
    gcz,
    wia_none,
    wia_purge,
    wia_bzip2,
    wia_lzma,
    wia_lzma2,
    rvz
};
bool parse_disc_format(const std::string& text, DiscFormat* out);
const char* disc_format_name(DiscFormat format);

// A disc as byte ranges over zeros. The ranges of files point into the pack, which must
// outlive the layout and stay unchanged.
class DiscLayout {
  public:
    struct Piece {
        uint64_t offset;
        const uint8_t* data;
        uint64_t length;
    };
    uint64_t size() const { return size_; }
    const std::vector<Piece>& pieces() const { return pieces_; }
    // The disc's bytes at [offset, offset + length); zeros between the pieces.
    void read(uint64_t offset, uint8_t* out, uint64_t length) const;
    // True when no piece touches the range.
    bool is_blank(uint64_t offset, uint64_t length) const;

  private:
    friend DiscLayout disc_layout(const ContentPack& pack, bool cut);
    uint64_t size_ = 0;
    std::vector<std::vector<uint8_t>> owned_;
    std::vector<Piece> pieces_;
};

// The pack's disc. Full size with the files from DISC_DATA_START (the table of the pack
// folder), or cut: the files right after the table and the disc ending after the last.
DiscLayout disc_layout(const ContentPack& pack, bool cut);
DiscLayout disc_layout(ContentPack&& pack, bool cut) = delete; // it would point into a temporary
// The table of the pack's disc; the full disc's equals ContentPack::fst().
std::vector<uint8_t> pack_disc_fst(const ContentPack& pack, bool cut);
// boot.bin of the pack's disc for a table of fst_size bytes.
std::vector<uint8_t> pack_boot_bin(const ContentPack& pack, uint32_t fst_size);

struct DiscWriteOptions {
    DiscFormat format = DiscFormat::iso;
    uint32_t block_size = 0; // CISO/GCZ block, WIA/RVZ chunk; 0: the container's default
};
// Raw images are written sparse: the holes take no room on disk.
bool write_disc_image(const std::string& path, const DiscLayout& disc,
                      const DiscWriteOptions& options, std::string* error);

// n bytes: the first half pseudo-random from a fixed seed, the second half a pattern.
std::vector<uint8_t> payload_bytes(uint64_t n);
// Adds "data/payload.bin" of payload_bytes(n).
void add_payload(ContentPack& pack, uint64_t n);

// A few small cut discs in every container (with small blocks) and a few damaged ones,
// the seeds of the disc reader's fuzz targets.
bool write_disc_seeds(const std::string& dir, std::string* error);

} // namespace jbx::contentpack
