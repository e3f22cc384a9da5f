// The controller files in the configuration folder: their paths, and reading and
// writing them whole.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace prism::input {

// The graphics layer's config_dir; null when none is set.
const char* config_dir();
// config_dir, a "/" unless it is empty or already ends in one ('/' or '\'), then the
// name. Empty when no config_dir is set: nothing is then read or written.
std::string config_path(const char* name);
// The bytes of a file; false when it cannot be opened or read.
bool read_file(const std::string& path, std::vector<uint8_t>& bytes);
// Writes the bytes to a temporary file beside the path and puts it in place of the old
// file, so the old file stays whole until the new one is complete. On failure the old
// file is untouched and error says why.
enum WriteResult { WRITE_OK, WRITE_OPEN_FAILED, WRITE_FAILED };
WriteResult write_file_replacing(const std::string& path, const std::vector<uint8_t>& bytes,
                                 std::string* error);

// Little-endian field access for the file readers and writers.
struct ByteReader {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
    bool read(void* out, size_t n);
    bool u8(uint8_t* v) { return read(v, 1); }
    bool u16(uint16_t* v);
    bool u32(uint32_t* v);
};
void put_u16(std::vector<uint8_t>& out, uint16_t v);
void put_u32(std::vector<uint8_t>& out, uint32_t v);

} // namespace prism::input
