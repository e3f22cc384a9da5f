// The raw card image back end.
#include "devices/card/card_raw_file.h"

#include "graphics/log.h"
#include "runtime/host/big_endian.h"

#include <cstdio>
#include <cstring>

namespace prism::card {

namespace {
constexpr prism::LogModule Log("prism::card");

// The built-in console settings the formatter copies into every new card.
constexpr uint32_t kSettingsWord = 0x00000000;
constexpr uint8_t kSettingsByte = 0x00;
constexpr uint8_t kSlotIdentifier[2][12] = {
    {0x4A, 0x42, 0x58, 0x2D, 0x43, 0x41, 0x52, 0x44, 0x2D, 0x53, 0x4C, 0x41}, // "JBX-CARD-SLA"
    {0x4A, 0x42, 0x58, 0x2D, 0x43, 0x41, 0x52, 0x44, 0x2D, 0x53, 0x4C, 0x42}, // "JBX-CARD-SLB"
};

void null_file_message() {
    fputs("Attempted to access null file\n", stderr);
}

void take_code(char* dest, size_t len, const char* code) {
    if (!code)
        dest[0] = 0;
    else if (strlen(code) == len)
        memcpy(dest, code, len + 1);
}
} // namespace

CardRawFile::CardRawFile() {
    m_header.fill(0xFF);
    card_dir_init(m_dirs[0]);
    card_dir_init(m_dirs[1]);
    card_bat_init(m_bats[0], 2048);
    card_bat_init(m_bats[1], 2048);
}

CardRawFile::~CardRawFile() {
    close();
}

void CardRawFile::set_game_info(const char* game_code, const char* maker_code) {
    m_header.fill(0xFF);
    if (game_code && strlen(game_code) == 4)
        memcpy(m_codes.game, game_code, 5);
    if (maker_code && strlen(maker_code) == 2)
        memcpy(m_codes.maker, maker_code, 3);
}

void CardRawFile::set_game_code(const char* code) {
    take_code(m_codes.game, 4, code);
}
void CardRawFile::set_maker_code(const char* code) {
    take_code(m_codes.maker, 2, code);
}

bool CardRawFile::open(const std::string& path) {
    m_decoded = false;
    m_broken = 0;
    m_path = path;
    m_image = CardHostFile();
    if (CardHostFile::remove_leftover_temporary(path))
        Log.info("Removed '{}', left by a save that was interrupted",
                 CardHostFile::temporary_path(path));
    m_image.open(path, false);
    if (!m_image.is_open())
        return false;
    void* blocks[5] = {m_header.data(), &m_dirs[0], &m_dirs[1], &m_bats[0], &m_bats[1]};
    for (int i = 0; i < 5; ++i) {
        if (!m_image.read_at(blocks[i], kBlockSize, static_cast<uint64_t>(i) * kBlockSize)) {
            // Too short to hold its system blocks: nothing may trust what was read.
            Log.warn("Card image '{}' is broken: it cannot hold a card's system blocks", path);
            m_broken = CARD_RESULT_BROKEN;
            return false;
        }
    }
    return true;
}

int32_t CardRawFile::decode() {
    if (m_broken)
        return m_broken;
    if (m_decoded)
        return 0;
    if (!m_image.is_open())
        return CARD_RESULT_NOCARD;
    card_dir_swap(m_dirs[0]);
    card_dir_swap(m_dirs[1]);
    card_bat_swap(m_bats[0]);
    card_bat_swap(m_bats[1]);
    uint32_t mbit = jbx_be16(&m_header[header::kSize]);
    m_block_count = static_cast<uint16_t>(mbit * 16);
    m_decoded = true;

    static const char* const kCopyNames[2] = {"directory", "block map"};
    bool valid[2][2] = {{card_dir_is_valid(m_dirs[0]), card_dir_is_valid(m_dirs[1])},
                        {card_bat_is_valid(m_bats[0]), card_bat_is_valid(m_bats[1])}};
    for (int pair = 0; pair < 2; ++pair) {
        int from = -1;
        if (!valid[pair][0] && valid[pair][1])
            from = 1;
        else if (!valid[pair][1] && valid[pair][0])
            from = 0;
        if (from >= 0) {
            if (pair == 0)
                m_dirs[1 - from] = m_dirs[from];
            else
                m_bats[1 - from] = m_bats[from];
            Log.warn("Card image '{}': {} copy {} is broken, repaired from copy {}", m_path,
                     kCopyNames[pair], 1 - from, from);
        } else if (!valid[pair][0] && !valid[pair][1]) {
            Log.warn("Card image '{}': both {} copies are broken", m_path, kCopyNames[pair]);
        }
    }
    m_current_dir = m_dirs[0].update_counter <= m_dirs[1].update_counter ? 1 : 0;
    m_current_bat = m_bats[0].update_counter <= m_bats[1].update_counter ? 1 : 0;

    // Outside data: an image whose layout the rest would trust blindly is refused.
    uint64_t length = m_image.size();
    if (mbit == 0 || mbit * 16 > kFirstDataBlock + kMapLinks ||
        length != static_cast<uint64_t>(mbit) * kBytesPerMbit) {
        Log.warn("Card image '{}' is broken: its header says {} Mbit, the file holds {} bytes",
                 m_path, mbit, length);
        return m_broken = CARD_RESULT_BROKEN;
    }
    for (uint32_t i = 0; i < kDirEntries; ++i) {
        const CardDirEntry& e = current_dir().entries[i];
        if (!card_entry_is_free(e) &&
            (e.first_block < kFirstDataBlock || e.first_block >= m_block_count)) {
            Log.warn("Card image '{}' is broken: entry {} starts at block {}", m_path, i,
                     e.first_block);
            return m_broken = CARD_RESULT_BROKEN;
        }
    }
    return 0;
}

void CardRawFile::directory_update(const CardDirectory& dir, const CardBlockMap& bat) {
    uint8_t other = static_cast<uint8_t>(1 - m_current_dir);
    uint16_t counter = current_dir().update_counter;
    m_dirs[other] = dir;
    m_dirs[other].update_counter = static_cast<uint16_t>(counter + 1);
    card_dir_update_checksums(m_dirs[other]);
    m_current_dir = other;

    other = static_cast<uint8_t>(1 - m_current_bat);
    counter = current_bat().update_counter;
    m_bats[other] = bat;
    m_bats[other].update_counter = static_cast<uint16_t>(counter + 1);
    card_bat_update_checksums(m_bats[other]);
    m_current_bat = other;
    m_pending = true;
}

int32_t CardRawFile::open_file(const char* name, CardFileHandle* handle) {
    if (int32_t rc = decode())
        return rc;
    *handle = CardFileHandle{};
    CardDirEntry* e = card_dir_find(current_dir(), game_code(), maker_code(), name);
    if (!e || card_entry_is_free(*e))
        return CARD_RESULT_NOFILE;
    *handle = {card_dir_entry_index(current_dir(), e), 0};
    return 0;
}

int32_t CardRawFile::open_file_by_index(uint32_t index, CardFileHandle* handle) {
    if (int32_t rc = decode())
        return rc;
    *handle = CardFileHandle{};
    CardDirEntry* e = card_dir_entry_at(current_dir(), index);
    if (!e || card_entry_is_free(*e))
        return CARD_RESULT_NOFILE;
    *handle = {static_cast<int32_t>(index), 0};
    return 0;
}

int32_t CardRawFile::create_file(const char* name, uint32_t size, CardFileHandle* handle) {
    if (int32_t rc = decode())
        return rc;
    *handle = CardFileHandle{};
    if (size == 0 || !name)
        return CARD_RESULT_FATAL_ERROR;
    if (strlen(name) > 32)
        return CARD_RESULT_NAMETOOLONG;
    if (card_dir_find(current_dir(), game_code(), maker_code(), name))
        return CARD_RESULT_EXIST;
    uint32_t blocks =
        static_cast<uint32_t>((static_cast<uint64_t>(size) + kBlockSize - 1) / kBlockSize);
    if (blocks > current_bat().free_blocks)
        return CARD_RESULT_INSSPACE;
    if (!card_dir_has_free_entry(current_dir()))
        return CARD_RESULT_NOENT;
    CardDirectory dir = current_dir();
    CardBlockMap bat = current_bat();
    CardDirEntry* e = card_dir_new_entry(dir, game_code(), maker_code(), name);
    uint16_t first = card_bat_alloc_chain(bat, blocks, m_block_count);
    if (!e || first == kNoBlock)
        return CARD_RESULT_FATAL_ERROR;
    e->time = card_time_now();
    e->first_block = first;
    e->block_count = static_cast<uint16_t>(blocks);
    *handle = {card_dir_entry_index(dir, e), 0};
    directory_update(dir, bat);
    return 0;
}

int32_t CardRawFile::close_file(CardFileHandle* handle) {
    handle->position = 0;
    return 0;
}

void CardRawFile::release_entry(CardDirEntry& entry, CardBlockMap& bat) {
    // Releasing clears each link first, so a chain that loops meets a 0 and ends.
    uint32_t block = entry.first_block;
    while (entry.first_block != kNoBlock && block >= kFirstDataBlock && block <= 4086) {
        uint16_t& link = bat.links[block - kFirstDataBlock];
        uint16_t next = link;
        if (next == 0)
            break;
        link = 0;
        bat.free_blocks = static_cast<uint16_t>(bat.free_blocks + 1);
        if (next == kNoBlock)
            break;
        block = next;
    }
    card_entry_clear(entry);
}

int32_t CardRawFile::delete_entry_at(uint32_t index) {
    CardDirectory dir = current_dir();
    CardBlockMap bat = current_bat();
    CardDirEntry* e = card_dir_entry_at(dir, index);
    if (!e)
        return CARD_RESULT_NOFILE;
    release_entry(*e, bat);
    directory_update(dir, bat);
    return 0;
}

void CardRawFile::delete_open_file(CardFileHandle* handle) {
    if (decode())
        return;
    if (handle->file_no == -1) {
        null_file_message();
        return;
    }
    delete_entry_at(static_cast<uint32_t>(handle->file_no));
}

int32_t CardRawFile::delete_file(const char* name) {
    if (int32_t rc = decode())
        return rc;
    CardDirEntry* e = card_dir_find(current_dir(), game_code(), maker_code(), name);
    if (!e)
        return CARD_RESULT_NOFILE;
    return delete_entry_at(static_cast<uint32_t>(card_dir_entry_index(current_dir(), e)));
}

int32_t CardRawFile::delete_file_by_index(uint32_t index) {
    if (int32_t rc = decode())
        return rc;
    return delete_entry_at(index);
}

int32_t CardRawFile::rename_file(const char* old_name, const char* new_name) {
    if (int32_t rc = decode())
        return rc;
    if (!new_name || strlen(new_name) > 32)
        return CARD_RESULT_NAMETOOLONG;
    CardDirectory dir = current_dir();
    CardBlockMap bat = current_bat();
    CardDirEntry* old_entry = card_dir_find(dir, game_code(), maker_code(), old_name);
    if (!old_entry)
        return CARD_RESULT_NOFILE;
    CardDirEntry* other = card_dir_find(dir, game_code(), maker_code(), new_name);
    if (other && other != old_entry)
        release_entry(*other, bat);
    card_entry_set_name(*old_entry, new_name);
    directory_update(dir, bat);
    return 0;
}

bool CardRawFile::chain_of(const CardDirEntry& entry, std::vector<uint16_t>* blocks) {
    blocks->clear();
    std::vector<bool> seen(m_block_count, false);
    uint32_t block = entry.first_block;
    while (block != kNoBlock) {
        if (block < kFirstDataBlock || block >= m_block_count || seen[block])
            return false;
        seen[block] = true;
        blocks->push_back(static_cast<uint16_t>(block));
        block = card_bat_next_block(current_bat(), block);
    }
    return true;
}

int32_t CardRawFile::transfer(CardFileHandle* handle, void* data, uint32_t length, bool writing) {
    if (int32_t rc = decode())
        return rc;
    if (handle->file_no == -1) {
        null_file_message();
        return CARD_RESULT_NOFILE;
    }
    CardDirEntry* e = card_dir_entry_at(current_dir(), static_cast<uint32_t>(handle->file_no));
    if (!e)
        return CARD_RESULT_NOFILE;
    if (length == 0)
        return 0;
    std::vector<uint16_t> chain;
    if (!chain_of(*e, &chain)) {
        Log.warn("Card image '{}': the chain of file {} loops or leaves the card", m_path,
                 handle->file_no);
        return CARD_RESULT_NOFILE;
    }
    // The whole transfer must fit the chain: nothing is written when it does not.
    uint64_t skip = (handle->position / kBlockSize) % 65536;
    uint64_t offset = handle->position % kBlockSize;
    uint64_t needed = (offset + length + kBlockSize - 1) / kBlockSize;
    if (skip + needed > chain.size())
        return CARD_RESULT_NOFILE;
    std::vector<CardPatch> patches;
    auto* bytes = static_cast<uint8_t*>(data);
    uint32_t done = 0;
    for (size_t i = skip; done < length; ++i, offset = 0) {
        uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(length - done, kBlockSize - offset));
        uint64_t at = static_cast<uint64_t>(chain[i]) * kBlockSize + offset;
        if (writing)
            patches.push_back({bytes + done, n, at});
        else if (!m_image.read_at(bytes + done, n, at))
            return CARD_RESULT_FATAL_ERROR;
        done += n;
    }
    if (writing && !m_image.write_patches(patches.data(), patches.size())) {
        Log.error("Failed to write card image '{}'", m_path);
        return CARD_RESULT_FATAL_ERROR;
    }
    handle->position += length;
    return 0;
}

int32_t CardRawFile::write(CardFileHandle* handle, const void* data, uint32_t length) {
    return transfer(handle, const_cast<void*>(data), length, true);
}

int32_t CardRawFile::read(CardFileHandle* handle, void* data, uint32_t length) {
    return transfer(handle, data, length, false);
}

void CardRawFile::seek(CardFileHandle* handle, int32_t offset, int32_t whence) {
    if (decode())
        return;
    if (handle->file_no == -1) {
        null_file_message();
        return;
    }
    CardDirEntry* e = card_dir_entry_at(current_dir(), static_cast<uint32_t>(handle->file_no));
    if (!e)
        return;
    if (whence == 0)
        handle->position = static_cast<uint32_t>(offset);
    else if (whence == 1)
        handle->position += static_cast<uint32_t>(offset);
    else if (whence == 2)
        handle->position = e->block_count * kBlockSize - static_cast<uint32_t>(offset);
}

int32_t CardRawFile::get_status(CardFileHandle* handle, CardStat* status) {
    if (handle->file_no == -1) {
        null_file_message();
        return CARD_RESULT_NOFILE;
    }
    return get_status_by_index(static_cast<uint32_t>(handle->file_no), status);
}

int32_t CardRawFile::get_status_by_index(uint32_t index, CardStat* status) {
    if (int32_t rc = decode())
        return rc;
    CardDirEntry* e = card_dir_entry_at(current_dir(), index);
    if (!e || card_entry_is_free(*e))
        return CARD_RESULT_NOFILE;
    card_status_from_entry(*e, *status);
    return 0;
}

int32_t CardRawFile::set_status(CardFileHandle* handle, const CardStat* status) {
    if (handle->file_no == -1) {
        null_file_message();
        return CARD_RESULT_NOFILE;
    }
    return set_status_by_index(static_cast<uint32_t>(handle->file_no), status);
}

int32_t CardRawFile::set_status_by_index(uint32_t index, const CardStat* status) {
    if (int32_t rc = decode())
        return rc;
    CardDirectory dir = current_dir();
    CardDirEntry* e = card_dir_entry_at(dir, index);
    if (!e || card_entry_is_free(*e))
        return CARD_RESULT_NOFILE;
    card_entry_take_status(*e, *status);
    directory_update(dir, current_bat());
    return 0;
}

void CardRawFile::serial_number(uint64_t* serial) {
    *serial = decode() ? 0 : card_header_serial(m_header);
}

void CardRawFile::header_checksums(uint16_t* sum, uint16_t* inverse) {
    bool ok = decode() == 0;
    *sum = ok ? jbx_be16(&m_header[header::kChecksum]) : 0;
    *inverse = ok ? jbx_be16(&m_header[header::kInverseChecksum]) : 0;
}

void CardRawFile::free_space(int32_t* free_bytes, int32_t* free_files) {
    if (decode()) {
        *free_bytes = 0;
        *free_files = 0;
        return;
    }
    *free_bytes = static_cast<int32_t>(current_bat().free_blocks * kBlockSize);
    *free_files = card_dir_count_free(current_dir());
}

void CardRawFile::encoding(uint16_t* encoding) {
    *encoding = decode() ? 0 : jbx_be16(&m_header[header::kEncoding]);
}

void CardRawFile::format(int32_t slot, uint32_t size_mbit, uint16_t encoding) {
    m_header.fill(0xFF);
    uint32_t t = card_time_now();
    jbx_put_be64(&m_header[header::kFormatTime], t);
    const uint8_t* id = kSlotIdentifier[slot == 0 ? 0 : 1];
    uint64_t x = t;
    for (int i = 0; i < 12; ++i) {
        uint64_t r = (x * 1103515245ull + 12345ull) >> 16;
        m_header[header::kSerial + i] = static_cast<uint8_t>(id[i] + (r & 0xFF));
        x = ((static_cast<uint32_t>(r) * 1103515245u + 12345u) >> 16) & 0x7FFF;
    }
    m_block_count = static_cast<uint16_t>(size_mbit * 16);
    jbx_put_be32(&m_header[header::kSettingsWord], kSettingsWord);
    jbx_put_be32(&m_header[header::kSettingsByte], kSettingsByte);
    jbx_put_be32(&m_header[header::kReserved28], 0);
    jbx_put_be16(&m_header[header::kReserved32], 0);
    jbx_put_be16(&m_header[header::kSize], static_cast<uint16_t>(size_mbit));
    jbx_put_be16(&m_header[header::kEncoding], encoding);
    card_header_update_checksums(m_header);
    card_dir_init(m_dirs[0]);
    card_dir_init(m_dirs[1]);
    card_bat_init(m_bats[0], m_block_count);
    card_bat_init(m_bats[1], m_block_count);
    m_current_dir = m_current_bat = 1;
    m_decoded = true;
    m_broken = 0;

    // The new card is built whole beside the old image and then replaces it.
    std::vector<uint8_t> image(static_cast<size_t>(size_mbit) * kBytesPerMbit, 0xFF);
    if (image.size() >= kFirstDataBlock * kBlockSize) {
        memcpy(image.data(), m_header.data(), kBlockSize);
        card_dir_encode(m_dirs[0], &image[kBlockSize]);
        card_dir_encode(m_dirs[1], &image[2 * kBlockSize]);
        card_bat_encode(m_bats[0], &image[3 * kBlockSize]);
        card_bat_encode(m_bats[1], &image[4 * kBlockSize]);
    }
    m_image = CardHostFile();
    if (!m_path.empty() && CardHostFile(m_path).replace_all(image.data(), image.size()) &&
        m_image.open(m_path, false)) {
        m_pending = false;
        m_commit_ok = true;
    } else if (!m_path.empty()) {
        Log.error("Failed to write card image '{}'", m_path);
        m_commit_ok = false;
    }
}

void CardRawFile::commit() {
    if (!m_pending || !m_image.is_open())
        return;
    uint8_t blocks[4][kBlockSize];
    card_dir_encode(m_dirs[0], blocks[0]);
    card_dir_encode(m_dirs[1], blocks[1]);
    card_bat_encode(m_bats[0], blocks[2]);
    card_bat_encode(m_bats[1], blocks[3]);
    CardPatch patches[5] = {
        {m_header.data(), kBlockSize, 0},        {blocks[0], kBlockSize, kBlockSize},
        {blocks[1], kBlockSize, 2 * kBlockSize}, {blocks[2], kBlockSize, 3 * kBlockSize},
        {blocks[3], kBlockSize, 4 * kBlockSize},
    };
    m_commit_ok = m_image.write_patches(patches, 5);
    // A commit that did not reach the host stays pending for the next one.
    if (m_commit_ok)
        m_pending = false;
    else
        Log.error("Failed to write card image '{}'", m_path);
}

void CardRawFile::close() {
    m_decoded = false;
    m_broken = 0;
    if (m_image.is_open()) {
        commit();
        m_image = CardHostFile();
    }
}

int32_t CardRawFile::check() {
    if (!m_image.is_open())
        return CARD_RESULT_NOCARD;
    if (int32_t rc = decode())
        return rc;
    if (!card_header_is_valid(m_header))
        return CARD_RESULT_BROKEN;
    if (!card_dir_is_valid(m_dirs[0]) && !card_dir_is_valid(m_dirs[1]))
        return CARD_RESULT_BROKEN;
    if (!card_bat_is_valid(m_bats[0]) && !card_bat_is_valid(m_bats[1]))
        return CARD_RESULT_BROKEN;
    return 0;
}

CardProbeResult CardRawFile::probe(const std::string& path) {
    if (path_kind(path) != PathKind::file)
        return {CARD_RESULT_NOCARD, 0, 0};
    uint64_t size = CardHostFile(path).size();
    return {0, static_cast<uint32_t>((size >> 17) & 0x0FFFFFFF), kBlockSize};
}

} // namespace prism::card
