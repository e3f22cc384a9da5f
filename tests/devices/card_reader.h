// An independent reader of what the card back ends wrote: raw card images and GCI
// files decoded byte by byte from the card layout, without the back ends' code.
#pragma once

#include "runtime/host/big_endian.h"

#include <cstdint>
#include <string>
#include <vector>

namespace card_reader {

struct Entry {
    std::vector<uint8_t> bytes; // the 64 stored bytes
    bool free() const { return bytes[0] == 0xFF; }
    std::string name() const;
    uint16_t first_block() const { return jbx_be16(&bytes[54]); }
    uint16_t block_count() const { return jbx_be16(&bytes[56]); }
};

struct Image {
    std::vector<uint8_t> bytes;
    uint32_t mbit = 0;
    bool header_valid = false;
    bool dir_valid[2] = {}, map_valid[2] = {};
    uint16_t dir_counter[2] = {}, map_counter[2] = {};
    int current_dir = 0, current_map = 0; // the copy with the higher counter

    const uint8_t* block(uint32_t b) const { return &bytes[static_cast<size_t>(b) * 8192]; }
    Entry entry(int index, int copy = -1) const;
    uint16_t free_blocks(int copy = -1) const;
    uint16_t link(uint32_t block, int copy = -1) const;
    // The file's blocks; empty when the chain loops or leaves the card.
    std::vector<uint16_t> chain(int index) const;
    std::vector<uint8_t> file_data(int index) const;
    // The file as a GCI file would hold it.
    std::vector<uint8_t> export_gci(int index) const;
    int find(const std::string& name) const;
};

bool valid_pair(const uint8_t* data, size_t halfwords, const uint8_t* stored);
Image read_image(const std::string& path);
std::vector<uint8_t> read_bytes(const std::string& path);
void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes);

} // namespace card_reader
