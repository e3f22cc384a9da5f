// The disc's file table (sys/fst.bin): 12-byte big-endian entries, then the names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace jbx::contentpack {

struct FstEntry {
    bool dir = false;
    std::string name;
    uint32_t word4 = 0; // file: disc offset; directory: parent index
    uint32_t word8 = 0; // file: size; directory: index one past its last descendant
};

// Encodes the entries as given (entry 0 is the root: its name is not stored and its
// name offset is 0), so tests can also write tables that break the rules.
std::vector<uint8_t> encode_fst(const std::vector<FstEntry>& entries);

struct PackFile {
    std::string path; // below files/, "/"-separated
    std::vector<uint8_t> bytes;
};

// The table of a file tree: directories and files in depth-first order, siblings
// sorted by name, file data laid out from data_start on 32-byte boundaries.
std::vector<FstEntry> fst_entries_for(const std::vector<PackFile>& files,
                                      uint32_t data_start = 0x100000);

} // namespace jbx::contentpack
