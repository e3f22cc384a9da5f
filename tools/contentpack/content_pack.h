// A content folder as the game reads it: sys/boot.bin, sys/fst.bin and the files
// below files/. Every format in it is written by one encoder of this library, which
// the command and the tests share.
#pragma once

#include "tools/contentpack/fst_encoder.h"

#include <string>
#include <vector>

namespace jbx::contentpack {

struct ContentPack {
    std::string disc_id = "TQ4K58";
    std::vector<PackFile> files;

    // Adds a file or replaces the one at the same path.
    void put(const std::string& path, std::vector<uint8_t> bytes);
    void put_text(const std::string& path, const std::string& text);
    bool remove(const std::string& path);
    const PackFile* find(const std::string& path) const;
    // The file table of the files as they are now.
    std::vector<uint8_t> fst() const;
};

// The project's synthetic content: every file the game requires, none taken from the
// original game.
ContentPack default_content_pack();

// Writes the pack into root (created with its parents); the files written are exactly
// the pack's, at their table sizes. False with a reason on any failure.
bool write_content_folder(const std::string& root, const ContentPack& pack, std::string* error);
bool write_bytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error);

// Small tables that exercise the file-table rules: {name, bytes} pairs.
std::vector<std::pair<std::string, std::vector<uint8_t>>> fst_seed_tables();

} // namespace jbx::contentpack
