// The card back-end interface behind each CARD slot, and the host-file reference both
// back ends use.
#pragma once

#include "devices/card.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace prism::card {

struct CardFileHandle {
    int32_t file_no = -1;
    uint32_t position = 0;
};

struct CardProbeResult {
    int32_t result;
    uint32_t mem_size;
    uint32_t sector_size;
};

class ICard {
  public:
    virtual ~ICard() = default;
    virtual void set_game_info(const char* game_code, const char* maker_code) = 0;
    virtual int32_t open_file(const char* name, CardFileHandle* handle) = 0;
    virtual int32_t open_file_by_index(uint32_t index, CardFileHandle* handle) = 0;
    virtual int32_t create_file(const char* name, uint32_t size, CardFileHandle* handle) = 0;
    virtual int32_t close_file(CardFileHandle* handle) = 0;
    virtual void delete_open_file(CardFileHandle* handle) = 0;
    virtual int32_t delete_file(const char* name) = 0;
    virtual int32_t delete_file_by_index(uint32_t index) = 0;
    virtual int32_t rename_file(const char* old_name, const char* new_name) = 0;
    virtual int32_t write(CardFileHandle* handle, const void* data, uint32_t length) = 0;
    virtual int32_t read(CardFileHandle* handle, void* data, uint32_t length) = 0;
    virtual void seek(CardFileHandle* handle, int32_t offset, int32_t whence) = 0;
    virtual int32_t get_status(CardFileHandle* handle, CardStat* status) = 0;
    virtual int32_t get_status_by_index(uint32_t index, CardStat* status) = 0;
    virtual int32_t set_status(CardFileHandle* handle, const CardStat* status) = 0;
    virtual int32_t set_status_by_index(uint32_t index, const CardStat* status) = 0;
    virtual void set_game_code(const char* code) = 0;
    virtual const char* game_code() const = 0;
    virtual void set_maker_code(const char* code) = 0;
    virtual const char* maker_code() const = 0;
    virtual void serial_number(uint64_t* serial) = 0;
    virtual void header_checksums(uint16_t* sum, uint16_t* inverse) = 0;
    virtual void free_space(int32_t* free_bytes, int32_t* free_files) = 0;
    virtual void encoding(uint16_t* encoding) = 0;
    virtual void format(int32_t slot, uint32_t size_mbit, uint16_t encoding) = 0;
    virtual void commit() = 0;
    // Whether the last commit reached the host (a failed one is kept for the next).
    virtual bool last_commit_ok() const { return true; }
    virtual bool open(const std::string& path) = 0;
    virtual void close() = 0;
    virtual std::string path() const = 0;
    virtual int32_t check() = 0;
    virtual CardProbeResult probe(const std::string& path) = 0;
};

// The game and maker codes a back end holds (4 and 2 characters; empty: none).
struct CardCodes {
    char game[5] = {};
    char maker[3] = {};
    const char* game_code() const { return strlen(game) == 4 ? game : nullptr; }
    const char* maker_code() const { return strlen(maker) == 2 ? maker : nullptr; }
};

// One change of a host file: length bytes at offset.
struct CardPatch {
    const void* data;
    size_t length;
    uint64_t offset;
};

// A host file named by path; every access opens the file anew. No write changes the
// file in place: a change is a patched copy beside it that replaces it whole, so a
// crash leaves either the old file or the new one.
class CardHostFile {
  public:
    CardHostFile() = default;
    // Names a file without opening it (for replace_all).
    explicit CardHostFile(std::string path) : m_path(std::move(path)) {}
    CardHostFile(CardHostFile&& other) noexcept;
    CardHostFile& operator=(CardHostFile&& other) noexcept;
    CardHostFile(const CardHostFile&) = delete;
    CardHostFile& operator=(const CardHostFile&) = delete;

    // Binds an existing file. With create, the file is first made (or emptied) through
    // a replace.
    bool open(const std::string& path, bool create);
    // Binds an existing file that is only read (a read-only file opens too).
    bool open_to_read(const std::string& path);
    bool is_open() const { return m_open && !m_path.empty(); }
    const std::string& path() const { return m_path; }

    // True only when all length bytes arrived.
    bool read_at(void* data, size_t length, uint64_t offset) const;
    // Never creates or grows the file; false when flushing, closing or replacing fails.
    bool write_at(const void* data, size_t length, uint64_t offset) const;
    // All patches land in one copy and one replace.
    bool write_patches(const CardPatch* patches, size_t count) const;
    // Replaces the file's whole content (the file may not exist yet).
    bool replace_all(const void* data, size_t length) const;
    uint64_t size() const;
    bool remove();

    // The temporary name a change is written to before it replaces the file.
    static std::string temporary_path(const std::string& path);
    // Removes the temporary copy a write interrupted part-way left beside path (only a
    // regular file, never through a link); true when one was removed.
    static bool remove_leftover_temporary(const std::string& path);

  private:
    // Binds path when it is a regular file that opens with flags.
    bool bind_existing(const std::string& path, int flags);

    std::string m_path;
    bool m_open = false;
};

// Host file-system helpers of the card layer.
enum class PathKind { missing, folder, file, other, unknown };
PathKind path_kind(const std::string& path, std::string* error = nullptr);
// Appends "/" + part unless the path is empty or already ends in a separator.
std::string join_path(const std::string& base, const std::string& part);
// A card name or code that would make another host path.
bool unsafe_path_part(const char* text);

} // namespace prism::card
