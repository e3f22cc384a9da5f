// Layout routines of the memory card: checksums, entries, directories, block maps,
// card time and status derivation.
#include "devices/card/card_format.h"

#include "runtime/host/big_endian.h"

#include <algorithm>
#include <cstring>
#include <ctime>

namespace prism::card {

namespace {
uint16_t swap16(uint16_t v) {
    return __builtin_bswap16(v);
}
uint32_t swap32(uint32_t v) {
    return __builtin_bswap32(v);
}

bool code_given(const char* code, size_t len) {
    return code && strlen(code) == len;
}

bool codes_match(const CardDirEntry& e, const char* game_code, const char* maker_code) {
    if (code_given(game_code, 4) && memcmp(e.game_code, game_code, 4) != 0)
        return false;
    if (code_given(maker_code, 2) && memcmp(e.maker_code, maker_code, 2) != 0)
        return false;
    return true;
}

// A record in the card's byte order at out, its checksums brought up to date first when
// it has them; and back (a swap is its own inverse).
template <typename T>
void store_swapped(T record, void (*swap)(T&), uint8_t* out, void (*update)(T&) = nullptr) {
    if (update)
        update(record);
    swap(record);
    memcpy(out, &record, sizeof record);
}
template <typename T> void load_swapped(const uint8_t* in, void (*swap)(T&), T& record) {
    memcpy(&record, in, sizeof record);
    swap(record);
}
} // namespace

void card_dir_checksum(const uint8_t* data, size_t halfwords, uint16_t* sum, uint16_t* inverse) {
    uint16_t s = 0, inv = 0;
    for (size_t i = 0; i < halfwords; ++i) {
        uint16_t h = jbx_be16(data + 2 * i);
        s = static_cast<uint16_t>(s + h);
        inv = static_cast<uint16_t>(inv + (h ^ 0xFFFF));
    }
    *sum = s == 0xFFFF ? 0 : s;
    *inverse = inv == 0xFFFF ? 0 : inv;
}

void card_entry_swap(CardDirEntry& e) {
    e.time = swap32(e.time);
    e.icon_addr = swap32(e.icon_addr);
    e.comment_addr = swap32(e.comment_addr);
    e.icon_formats = swap16(e.icon_formats);
    e.icon_speeds = swap16(e.icon_speeds);
    e.first_block = swap16(e.first_block);
    e.block_count = swap16(e.block_count);
    e.reserved58 = swap16(e.reserved58);
}

void card_entry_set_name(CardDirEntry& e, const char* name) {
    memset(e.file_name, 0, sizeof e.file_name);
    if (name)
        memcpy(e.file_name, name, strnlen(name, sizeof e.file_name));
}

bool card_entry_name_is(const CardDirEntry& e, const char* name) {
    if (!name || strnlen(name, 33) > 32)
        return false;
    return strncmp(e.file_name, name, sizeof e.file_name) == 0;
}

void card_entry_init(CardDirEntry& e, const char* name) {
    memset(&e, 0, sizeof e);
    card_entry_set_name(e, name);
}

void card_entry_clear(CardDirEntry& e) {
    memset(&e, 0xFF, sizeof e);
}

void card_entry_encode(const CardDirEntry& entry, uint8_t* out) {
    store_swapped(entry, card_entry_swap, out);
}

void card_entry_decode(const uint8_t* in, CardDirEntry& entry) {
    load_swapped(in, card_entry_swap, entry);
}

void card_dir_swap(CardDirectory& dir) {
    for (CardDirEntry& e : dir.entries)
        card_entry_swap(e);
    dir.update_counter = swap16(dir.update_counter);
    dir.checksum = swap16(dir.checksum);
    dir.inverse_checksum = swap16(dir.inverse_checksum);
}

namespace {
void dir_computed(const CardDirectory& dir, uint16_t* sum, uint16_t* inverse) {
    CardDirectory be = dir;
    card_dir_swap(be);
    card_dir_checksum(reinterpret_cast<const uint8_t*>(&be), 4094, sum, inverse);
}
void bat_computed(const CardBlockMap& map, uint16_t* sum, uint16_t* inverse) {
    CardBlockMap be = map;
    card_bat_swap(be);
    card_dir_checksum(reinterpret_cast<const uint8_t*>(&be) + 4, 4094, sum, inverse);
}
} // namespace

void card_dir_init(CardDirectory& dir) {
    memset(&dir, 0xFF, sizeof dir);
    dir.update_counter = 0;
    card_dir_update_checksums(dir);
}

void card_dir_update_checksums(CardDirectory& dir) {
    dir_computed(dir, &dir.checksum, &dir.inverse_checksum);
}

bool card_dir_is_valid(const CardDirectory& dir) {
    uint16_t s, inv;
    dir_computed(dir, &s, &inv);
    return s == dir.checksum && inv == dir.inverse_checksum;
}

bool card_dir_has_free_entry(const CardDirectory& dir) {
    return card_dir_count_free(dir) > 0;
}

int card_dir_count_free(const CardDirectory& dir) {
    return static_cast<int>(
        std::count_if(std::begin(dir.entries), std::end(dir.entries), card_entry_is_free));
}

CardDirEntry* card_dir_new_entry(CardDirectory& dir, const char* game_code, const char* maker_code,
                                 const char* name) {
    for (CardDirEntry& e : dir.entries) {
        if (!card_entry_is_free(e))
            continue;
        card_entry_init(e, name);
        if (code_given(game_code, 4))
            memcpy(e.game_code, game_code, 4);
        if (code_given(maker_code, 2))
            memcpy(e.maker_code, maker_code, 2);
        return &e;
    }
    return nullptr;
}

CardDirEntry* card_dir_find(CardDirectory& dir, const char* game_code, const char* maker_code,
                            const char* name) {
    if (!name)
        return nullptr;
    for (CardDirEntry& e : dir.entries)
        if (strncmp(e.file_name, name, sizeof e.file_name) == 0 &&
            codes_match(e, game_code, maker_code))
            return &e;
    return nullptr;
}

CardDirEntry* card_dir_find_from(CardDirectory& dir, uint32_t index, const char* game_code,
                                 const char* maker_code) {
    for (uint32_t i = index; i < kDirEntries; ++i)
        if (!card_entry_is_free(dir.entries[i]) &&
            codes_match(dir.entries[i], game_code, maker_code))
            return &dir.entries[i];
    return nullptr;
}

CardDirEntry* card_dir_entry_at(CardDirectory& dir, uint32_t index) {
    return index < kDirEntries ? &dir.entries[index] : nullptr;
}

int card_dir_entry_index(const CardDirectory& dir, const CardDirEntry* entry) {
    for (uint32_t i = 0; i < kDirEntries; ++i)
        if (&dir.entries[i] == entry)
            return static_cast<int>(i);
    return -1;
}

void card_dir_encode(const CardDirectory& dir, uint8_t* out) {
    store_swapped(dir, card_dir_swap, out, card_dir_update_checksums);
}

void card_dir_decode(const uint8_t* in, CardDirectory& dir) {
    load_swapped(in, card_dir_swap, dir);
}

void card_bat_init(CardBlockMap& map, uint32_t block_count) {
    memset(&map, 0, sizeof map);
    map.free_blocks = static_cast<uint16_t>(block_count - kFirstDataBlock);
    map.last_allocated = 4;
    card_bat_update_checksums(map);
}

void card_bat_swap(CardBlockMap& map) {
    auto* h = reinterpret_cast<uint16_t*>(&map);
    for (size_t i = 0; i < kBlockSize / 2; ++i)
        h[i] = swap16(h[i]);
}

void card_bat_update_checksums(CardBlockMap& map) {
    bat_computed(map, &map.checksum, &map.inverse_checksum);
}

bool card_bat_is_valid(const CardBlockMap& map) {
    uint16_t s, inv;
    bat_computed(map, &s, &inv);
    return s == map.checksum && inv == map.inverse_checksum;
}

uint16_t card_bat_next_block(const CardBlockMap& map, uint32_t block) {
    if (block < kFirstDataBlock || block > 4086)
        return kNoBlock;
    return map.links[block - kFirstDataBlock];
}

namespace {
uint16_t& link_of(CardBlockMap& map, uint32_t block) {
    return map.links[block - kFirstDataBlock];
}

// First block with link 0 in [from, to).
uint32_t first_free_in(const CardBlockMap& map, uint32_t from, uint32_t to) {
    for (uint32_t b = std::max(from, kFirstDataBlock); b < to; ++b)
        if (map.links[b - kFirstDataBlock] == 0)
            return b;
    return 0;
}
} // namespace

uint16_t card_bat_alloc_chain(CardBlockMap& map, uint32_t count, uint32_t block_count) {
    if (map.free_blocks == 0)
        return kNoBlock;
    uint32_t limit = std::min<uint32_t>(block_count, kMapLinks);
    uint32_t last = map.last_allocated;
    uint32_t first = first_free_in(map, last + 1, limit);
    if (!first && last >= kFirstDataBlock)
        first = first_free_in(map, kFirstDataBlock, std::min(last + 1, limit));
    if (!first)
        return kNoBlock;
    if (count == 0) {
        map.last_allocated = static_cast<uint16_t>(first);
        return static_cast<uint16_t>(first);
    }
    uint32_t current = first;
    for (uint32_t n = 1;; ++n) {
        link_of(map, current) = kNoBlock;
        if (n == count)
            break;
        uint32_t next = first_free_in(map, current + 1, limit);
        if (!next)
            next = first_free_in(map, kFirstDataBlock, std::min(current + 1, limit));
        if (!next)
            return kNoBlock;
        link_of(map, current) = static_cast<uint16_t>(next);
        current = next;
    }
    map.last_allocated = static_cast<uint16_t>(current);
    map.free_blocks = static_cast<uint16_t>(map.free_blocks - count);
    return static_cast<uint16_t>(first);
}

bool card_bat_free_chain(CardBlockMap& map, uint16_t first_block, uint32_t count) {
    if (first_block == 0)
        return false;
    uint32_t chain[kMapLinks];
    uint32_t n = 0;
    if (first_block != kNoBlock) {
        uint32_t block = first_block;
        // A chain holds each block once, so more steps than blocks means it loops.
        while (n < kMapLinks) {
            if (block < kFirstDataBlock || block > 4086)
                break; // a block without a link ends the walk untouched
            chain[n++] = block;
            uint16_t link = map.links[block - kFirstDataBlock];
            if (link == 0)
                return false;
            if (link == kNoBlock)
                break;
            block = link;
        }
        if (n == kMapLinks)
            return false;
    }
    if (n != count)
        return false;
    for (uint32_t i = 0; i < n; ++i)
        link_of(map, chain[i]) = 0;
    map.free_blocks = static_cast<uint16_t>(map.free_blocks + count);
    return true;
}

uint16_t card_bat_find_free(const CardBlockMap& map, uint32_t limit, uint32_t start) {
    if (map.free_blocks == 0)
        return kNoBlock;
    uint32_t end = std::min<uint32_t>(limit, kMapLinks);
    if (uint32_t b = first_free_in(map, start, end))
        return static_cast<uint16_t>(b);
    if (start >= 6)
        if (uint32_t b = first_free_in(map, kFirstDataBlock, std::min(start, end)))
            return static_cast<uint16_t>(b);
    return kNoBlock;
}

void card_bat_encode(const CardBlockMap& map, uint8_t* out) {
    store_swapped(map, card_bat_swap, out, card_bat_update_checksums);
}

void card_bat_decode(const uint8_t* in, CardBlockMap& map) {
    load_swapped(in, card_bat_swap, map);
}

void card_header_checksums(const CardHeader& hdr, uint16_t* sum, uint16_t* inverse) {
    card_dir_checksum(hdr.data(), header::kChecksummed / 2, sum, inverse);
}

void card_header_update_checksums(CardHeader& hdr) {
    uint16_t s, inv;
    card_header_checksums(hdr, &s, &inv);
    jbx_put_be16(&hdr[header::kChecksum], s);
    jbx_put_be16(&hdr[header::kInverseChecksum], inv);
}

bool card_header_is_valid(const CardHeader& hdr) {
    uint16_t s, inv;
    card_header_checksums(hdr, &s, &inv);
    return s == jbx_be16(&hdr[header::kChecksum]) &&
           inv == jbx_be16(&hdr[header::kInverseChecksum]);
}

uint64_t card_header_serial(const CardHeader& hdr) {
    return jbx_be64(&hdr[0]) ^ jbx_be64(&hdr[8]) ^ jbx_be64(&hdr[16]) ^ jbx_be64(&hdr[24]);
}

uint32_t card_time_now() {
    time_t t = time(nullptr);
    struct tm utc, local;
    gmtime_r(&t, &utc);
    localtime_r(&t, &local);
    utc.tm_isdst = 0;
    // The UTC calendar read as local standard time.
    struct tm probe = utc;
    probe.tm_isdst = 0;
    time_t as_local = mktime(&probe);
    int64_t offset = static_cast<int64_t>(t) - static_cast<int64_t>(as_local);
    if (local.tm_isdst > 0)
        offset += 3600;
    return static_cast<uint32_t>(static_cast<int64_t>(t) + offset - 946684800);
}

void card_status_from_entry(const CardDirEntry& e, CardStat& st) {
    memcpy(st.file_name, e.file_name, sizeof st.file_name);
    st.length = static_cast<uint32_t>(e.block_count) * kBlockSize;
    st.time = e.time;
    memcpy(st.game_code, e.game_code, 4);
    memcpy(st.maker_code, e.maker_code, 2);
    st.banner_format = e.banner_format;
    st.icon_addr = e.icon_addr;
    st.icon_formats = e.icon_formats;
    st.icon_speeds = e.icon_speeds;
    st.comment_addr = e.comment_addr;
    if (e.icon_addr == 0xFFFFFFFF) {
        st.offset_banner = st.offset_banner_tlut = st.offset_icon_tlut = 0xFFFFFFFF;
        std::fill(std::begin(st.offset_icon), std::end(st.offset_icon), 0xFFFFFFFF);
        st.offset_data = e.comment_addr + 64;
        return;
    }
    st.offset_banner = e.icon_addr;
    uint32_t start;
    switch (e.banner_format & 3) {
    case 1:
        st.offset_banner_tlut = st.offset_banner + 3072;
        start = st.offset_banner_tlut + 512;
        break;
    case 2:
        st.offset_banner_tlut = st.offset_banner + 6144;
        start = st.offset_banner_tlut;
        break;
    default:
        st.offset_banner_tlut = st.offset_banner;
        start = st.offset_banner;
        break;
    }
    bool shared_palette = false;
    for (int i = 0; i < 8; ++i) {
        uint32_t f = (e.icon_formats >> (2 * i)) & 3;
        st.offset_icon[i] = start;
        if (f == 1) {
            start += 1024;
            shared_palette = true;
        } else if (f == 2) {
            start += 2048;
        }
    }
    if (shared_palette) {
        st.offset_icon_tlut = start;
        st.offset_data = start + 512;
    } else {
        st.offset_icon_tlut = 0xFFFFFFFF;
        st.offset_data = start;
    }
}

void card_entry_take_status(CardDirEntry& e, const CardStat& st) {
    e.banner_format = st.banner_format;
    e.icon_addr = st.icon_addr;
    e.icon_formats = st.icon_formats;
    e.icon_speeds = st.icon_speeds;
    e.comment_addr = st.comment_addr;
}

} // namespace prism::card
