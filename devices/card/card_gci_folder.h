// The GCI folder back end: a card kept as a host folder with one ".gci" file (the
// file's 64-byte big-endian directory entry, then its data) per card file.
#pragma once

#include "devices/card/card_backend.h"
#include "devices/card/card_format.h"

#include <vector>

namespace prism::card {

struct GciFileRecord {
    CardDirEntry entry;      // host order
    CardDirEntry disk_entry; // what the file's first 64 bytes hold
    uint64_t size;           // the whole GCI file, entry included
    std::string file_name;   // inside the folder
    bool open;
};

class CardGciFolder final : public ICard {
  public:
    CardGciFolder();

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
    void serial_number(uint64_t* serial) override { *serial = 0; }
    void header_checksums(uint16_t* sum, uint16_t* inverse) override { *sum = *inverse = 0; }
    void free_space(int32_t* free_bytes, int32_t* free_files) override;
    void encoding(uint16_t* encoding) override { *encoding = m_encoding; }
    void format(int32_t slot, uint32_t size_mbit, uint16_t encoding) override;
    void commit() override;
    bool last_commit_ok() const override { return m_commit_ok; }
    bool open(const std::string& path) override;
    void close() override;
    std::string path() const override { return {}; }
    int32_t check() override { return 0; }
    CardProbeResult probe(const std::string& path) override;

    const std::vector<GciFileRecord>& records() const { return m_files; }

  private:
    GciFileRecord* record_at(int64_t index);
    GciFileRecord* open_record(const CardFileHandle* handle);
    void open_record_at(uint32_t index, CardFileHandle* handle);
    std::string file_path(const GciFileRecord& record) const;
    void load_file(const std::string& path, const std::string& name);
    // The GCI file name a card file name is kept under.
    std::string gci_name(const char* name) const;
    // Remembers a GCI file the game was told is damaged (formatting moves it aside).
    int32_t refuse_unusable(const std::string& gci_name);

    std::vector<GciFileRecord> m_files;
    std::string m_folder;
    CardBlockMap m_bat;
    uint16_t m_encoding = 0;
    CardCodes m_codes;
    bool m_commit_ok = true;
    std::vector<std::string> m_unusable; // GCI file names, inside the folder

};

} // namespace prism::card
