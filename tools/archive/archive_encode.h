// Writers for the game's data archives and an encoder for every compression type, so
// tests and content packs can make archives of mixed types.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace jbx::archive {

using Bytes = std::vector<uint8_t>;

enum Type : uint32_t {
    STORED = 0,
    LZSS = 1,
    LZ77 = 2,
    LZ77_3 = 3,
    LZ77_4 = 4,
    RLE = 5,
    ZLIB = 7,
};

// The compressed data of plain bytes in the given type: what follows a file's 8-byte
// header in an archive. Throws std::invalid_argument for a type without an encoder.
Bytes encode(uint32_t type, const Bytes& plain);

// One file as it is stored: decoded size, type and the bytes after the header.
struct StoredFile {
    uint32_t decoded_size = 0;
    uint32_t type = STORED;
    Bytes body;
};

StoredFile make_file(uint32_t type, const Bytes& plain);

// The archive image: big-endian count, offset table, then each file's header and body.
Bytes write_archive(const std::vector<StoredFile>& files);

// An archive of no files.
Bytes empty_archive();

// Every data archive as {path below the files folder, image}, in directory order: the
// given images by directory index, an empty archive for every other one.
std::vector<std::pair<std::string, Bytes>> archive_set_files(const std::map<int, Bytes>& archives);

// Writes all data archives below files_dir ("data/<name>.bin" in directory order):
// the given images by directory index, an empty archive for every other one. False
// with the reason in error when a folder or file cannot be written.
bool write_archive_set(const std::string& files_dir, const std::map<int, Bytes>& archives,
                       std::string* error = nullptr);

// The path of a directory's archive below the files folder.
const char* archive_path(int dir);
int archive_count();

} // namespace jbx::archive
