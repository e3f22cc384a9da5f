// The raw card image back end: a whole card in one host file. The system blocks are
// read at open, changed in memory and written back by commit; file data goes straight
// to the image, one patched copy per transfer.
#pragma once

#include "devices/card/card_backend.h"
#include "devices/card/card_format.h"

#include <vector>

namespace prism::card {

class CardRawFile final : public ICard {
  public:
    CardRawFile();
    ~CardRawFile() override;
    CardRawFile(const CardRawFile&) = delete;
    CardRawFile& operator=(const CardRawFile&) = delete;

    void set_game_info(const char* game_code, const char* maker_code) override;
    int32_t open_file(const char* name, CardFileHandle* handle) override;
    int32_t open_file_by_index(uint32_t index, CardFileHandle* handle) override;
    int32_t create_file(const char* name, uint32_t size, CardFileHandle* handle) override;
    int32_t close_file(CardFileHandle* handle) override;
    void delete_open_file(CardFileHandle* handle) override;
    int32_t delete_file(const char* name) override;
    int32_t delete_file_by_index(uint32_t index) override;
    int32_t rename_file(const char* old_name, const char* new_name) override;
    int32_t write(CardFileHandle* handle, const void* data, uint32_t length) override;
    int32_t read(CardFileHandle* handle, void* data, uint32_t length) override;
    void seek(CardFileHandle* handle, int32_t offset, int32_t whence) override;
    int32_t get_status(CardFileHandle* handle, CardStat* status) override;
    int32_t get_status_by_index(uint32_t index, CardStat* status) override;
    int32_t set_status(CardFileHandle* handle, const CardStat* status) override;
    int32_t set_status_by_index(uint32_t index, const CardStat* status) override;
    void set_game_code(const char* code) override;
    const char* game_code() const override { return m_codes.game_code(); }
    void set_maker_code(const char* code) override;
    const char* maker_code() const override { return m_codes.maker_code(); }
    void serial_number(uint64_t* serial) override;
    void header_checksums(uint16_t* sum, uint16_t* inverse) override;
    void free_space(int32_t* free_bytes, int32_t* free_files) override;
    void encoding(uint16_t* encoding) override;
    void format(int32_t slot, uint32_t size_mbit, uint16_t encoding) override;
    void commit() override;
    bool last_commit_ok() const override { return m_commit_ok; }
    bool open(const std::string& path) override;
    void close() override;
    std::string path() const override { return m_path; }
    int32_t check() override;
    CardProbeResult probe(const std::string& path) override;

  private:
    int32_t decode();
    CardDirectory& current_dir() { return m_dirs[m_current_dir]; }
    CardBlockMap& current_bat() { return m_bats[m_current_bat]; }
    void directory_update(const CardDirectory& dir, const CardBlockMap& bat);
    void release_entry(CardDirEntry& entry, CardBlockMap& bat);
    int32_t delete_entry_at(uint32_t index);
    // The file's blocks in order; false when the chain loops or leaves the card.
    bool chain_of(const CardDirEntry& entry, std::vector<uint16_t>* blocks);
    int32_t transfer(CardFileHandle* handle, void* data, uint32_t length, bool writing);

    CardHeader m_header;
    std::string m_path;
    CardHostFile m_image;
    CardDirectory m_dirs[2];
    CardBlockMap m_bats[2];
    uint8_t m_current_dir = 1;
    uint8_t m_current_bat = 1;
    uint16_t m_block_count = 0;
    CardCodes m_codes;
    bool m_pending = false;
    bool m_decoded = false;
    int32_t m_broken = 0; // -6 once a decoding found the image unusable
    bool m_commit_ok = true;
};

} // namespace prism::card
