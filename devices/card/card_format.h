// The memory-card layout: header, directory entries, directories and block maps, with
// the routines that check and change them. Directories and block maps are held in host
// order and turned to big-endian for checksums and for writing; the header is held in
// its stored (big-endian) form.
#pragma once

#include "devices/card.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace prism::card {

constexpr uint32_t kBlockSize = 8192;
constexpr uint32_t kDirEntries = 127;
constexpr uint32_t kFirstDataBlock = 5;
constexpr uint32_t kMapLinks = 4091;
constexpr uint16_t kNoBlock = 0xFFFF;
constexpr uint32_t kBytesPerMbit = 131072;
constexpr uint32_t kCardMbit = 128;

struct CardDirEntry {
    uint8_t game_code[4];
    uint8_t maker_code[2];
    uint8_t reserved6;
    uint8_t banner_format;
    char file_name[32];
    uint32_t time;
    uint32_t icon_addr;
    uint16_t icon_formats;
    uint16_t icon_speeds;
    uint8_t attributes;
    uint8_t reserved53;
    uint16_t first_block;
    uint16_t block_count;
    uint16_t reserved58;
    uint32_t comment_addr;
};
static_assert(sizeof(CardDirEntry) == 64);
static_assert(offsetof(CardDirEntry, first_block) == 54);

struct CardDirectory {
    CardDirEntry entries[kDirEntries];
    uint8_t filler[58];
    uint16_t update_counter;
    uint16_t checksum;
    uint16_t inverse_checksum;
};
static_assert(sizeof(CardDirectory) == kBlockSize);

struct CardBlockMap {
    uint16_t checksum;
    uint16_t inverse_checksum;
    uint16_t update_counter;
    uint16_t free_blocks;
    uint16_t last_allocated;
    uint16_t links[kMapLinks]; // block b at links[b - 5]
};
static_assert(sizeof(CardBlockMap) == kBlockSize);

// Header block, stored form. Field offsets:
namespace header {
constexpr size_t kSerial = 0, kFormatTime = 12, kSettingsWord = 20, kSettingsByte = 24,
                 kReserved28 = 28, kReserved32 = 32, kSize = 34, kEncoding = 36, kReserved506 = 506,
                 kChecksum = 508, kInverseChecksum = 510, kChecksummed = 508;
}
using CardHeader = std::array<uint8_t, kBlockSize>;

// Sum and inverse sum of big-endian halfwords; a result of 0xFFFF is stored as 0.
void card_dir_checksum(const uint8_t* data, size_t halfwords, uint16_t* sum, uint16_t* inverse);

void card_entry_swap(CardDirEntry& entry);
void card_entry_init(CardDirEntry& entry, const char* name);
void card_entry_clear(CardDirEntry& entry);
inline bool card_entry_is_free(const CardDirEntry& entry) {
    return entry.game_code[0] == 0xFF;
}
// Copies at most 32 characters of the name and pads with zero bytes.
void card_entry_set_name(CardDirEntry& entry, const char* name);
// Whole-text comparison that never reads past the 32 name bytes.
bool card_entry_name_is(const CardDirEntry& entry, const char* name);

void card_dir_init(CardDirectory& dir);
void card_dir_swap(CardDirectory& dir);
void card_dir_update_checksums(CardDirectory& dir);
bool card_dir_is_valid(const CardDirectory& dir);
bool card_dir_has_free_entry(const CardDirectory& dir);
int card_dir_count_free(const CardDirectory& dir);
CardDirEntry* card_dir_new_entry(CardDirectory& dir, const char* game_code, const char* maker_code,
                                 const char* name);
CardDirEntry* card_dir_find(CardDirectory& dir, const char* game_code, const char* maker_code,
                            const char* name);
CardDirEntry* card_dir_find_from(CardDirectory& dir, uint32_t index, const char* game_code,
                                 const char* maker_code);
CardDirEntry* card_dir_entry_at(CardDirectory& dir, uint32_t index);
int card_dir_entry_index(const CardDirectory& dir, const CardDirEntry* entry);
// The stored form of a directory with fresh checksums.
void card_dir_encode(const CardDirectory& dir, uint8_t* out);
void card_dir_decode(const uint8_t* in, CardDirectory& dir);

void card_bat_init(CardBlockMap& map, uint32_t block_count);
void card_bat_swap(CardBlockMap& map);
void card_bat_update_checksums(CardBlockMap& map);
bool card_bat_is_valid(const CardBlockMap& map);
uint16_t card_bat_next_block(const CardBlockMap& map, uint32_t block);
uint16_t card_bat_alloc_chain(CardBlockMap& map, uint32_t count, uint32_t block_count);
bool card_bat_free_chain(CardBlockMap& map, uint16_t first_block, uint32_t count);
uint16_t card_bat_find_free(const CardBlockMap& map, uint32_t limit, uint32_t start);
void card_bat_encode(const CardBlockMap& map, uint8_t* out);
void card_bat_decode(const uint8_t* in, CardBlockMap& map);

// The header's checksums over bytes 0..507 of its stored form.
void card_header_checksums(const CardHeader& hdr, uint16_t* sum, uint16_t* inverse);
void card_header_update_checksums(CardHeader& hdr);
bool card_header_is_valid(const CardHeader& hdr);
uint64_t card_header_serial(const CardHeader& hdr);

// Seconds since 2000-01-01 00:00 local time.
uint32_t card_time_now();

// Fills every field of the status record from an entry, derived offsets included.
void card_status_from_entry(const CardDirEntry& entry, CardStat& status);
// Takes the fields a status write may change.
void card_entry_take_status(CardDirEntry& entry, const CardStat& status);

// The GCI form of an entry (64 big-endian bytes) and back.
void card_entry_encode(const CardDirEntry& entry, uint8_t* out);
void card_entry_decode(const uint8_t* in, CardDirEntry& entry);

} // namespace prism::card
