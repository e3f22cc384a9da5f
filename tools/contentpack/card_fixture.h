// Memory-card fixtures: GCI files and raw card images written from the card layout
// alone, for tests and fuzz seeds. Nothing here shares code with the card back ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace jbx::contentpack {

constexpr uint32_t kCardBlock = 8192;

// One card file: its directory entry's fields and its data (padded to whole blocks).
struct CardFixtureFile {
    std::string game_code = "TQ4K";
    std::string maker_code = "58";
    std::string name = "GALACRS";
    std::vector<uint8_t> data;
    uint32_t blocks = 0; // 0: as many as the data needs (at least one)
    uint8_t banner_format = 0;
    uint32_t time = 0;
    uint32_t icon_addr = 0xFFFFFFFF;
    uint16_t icon_formats = 0;
    uint16_t icon_speeds = 0;
    uint32_t comment_addr = 0;
    uint32_t block_count() const;
};

// The card checksum pair over big-endian halfwords (0xFFFF is stored as 0).
void card_fixture_checksum(const uint8_t* data, size_t halfwords, uint16_t* sum, uint16_t* inverse);

// The 64-byte big-endian directory entry of a file.
std::vector<uint8_t> card_fixture_entry(const CardFixtureFile& file, uint16_t first_block);
// A GCI file: the entry, then the data of all its blocks.
std::vector<uint8_t> gci_fixture(const CardFixtureFile& file, uint16_t first_block = 5);

// A formatted raw image of mbit Mbit holding the files one after another from block 5,
// both directory and block-map copies equal (update counter 0).
std::vector<uint8_t> raw_image_fixture(uint32_t mbit, const std::vector<CardFixtureFile>& files);

// The seed inputs of the card fuzz targets: {name, bytes} pairs.
std::vector<std::pair<std::string, std::vector<uint8_t>>> gci_seed_files();
std::vector<std::pair<std::string, std::vector<uint8_t>>> card_image_seed_files();

} // namespace jbx::contentpack
