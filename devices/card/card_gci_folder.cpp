// The GCI folder back end.
#include "devices/card/card_gci_folder.h"

#include "graphics/log.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace prism::card {

namespace {
constexpr prism::LogModule Log("prism::card");
constexpr uint32_t kEntrySize = sizeof(CardDirEntry);

bool same_entry(const CardDirEntry& a, const CardDirEntry& b) {
    return memcmp(&a, &b, sizeof a) == 0;
}

void take_exact(char* dest, size_t len, const char* code) {
    if (code && strlen(code) == len && !unsafe_path_part(code))
        memcpy(dest, code, len + 1);
}
} // namespace

CardGciFolder::CardGciFolder() {
    card_bat_init(m_bat, 2048);
}

void CardGciFolder::set_game_info(const char* game_code, const char* maker_code) {
    set_game_code(game_code);
    set_maker_code(maker_code);
}

void CardGciFolder::set_game_code(const char* code) {
    take_exact(m_codes.game, 4, code);
}
void CardGciFolder::set_maker_code(const char* code) {
    take_exact(m_codes.maker, 2, code);
}

GciFileRecord* CardGciFolder::record_at(int64_t index) {
    if (index < 0 || static_cast<uint64_t>(index) >= m_files.size())
        return nullptr;
    return &m_files[static_cast<size_t>(index)];
}

GciFileRecord* CardGciFolder::open_record(const CardFileHandle* handle) {
    GciFileRecord* r = record_at(handle->file_no);
    return r && r->open ? r : nullptr;
}

std::string CardGciFolder::file_path(const GciFileRecord& record) const {
    return join_path(m_folder, record.file_name);
}

void CardGciFolder::open_record_at(uint32_t index, CardFileHandle* handle) {
    GciFileRecord& r = m_files[index];
    r.open = true;
    if (r.size == 0)
        r.size = CardHostFile(file_path(r)).size();
    *handle = {static_cast<int32_t>(index), 0};
}

std::string CardGciFolder::gci_name(const char* name) const {
    return std::string(m_codes.maker) + "-" + m_codes.game + "-" + name + ".gci";
}

int32_t CardGciFolder::refuse_unusable(const std::string& gci_name) {
    if (std::find(m_unusable.begin(), m_unusable.end(), gci_name) == m_unusable.end()) {
        Log.warn("Save file '{}' cannot be used; the card is reported as damaged",
                 join_path(m_folder, gci_name));
        m_unusable.push_back(gci_name);
    }
    return CARD_RESULT_BROKEN;
}

int32_t CardGciFolder::open_file(const char* name, CardFileHandle* handle) {
    for (size_t i = 0; i < m_files.size(); ++i) {
        if (card_entry_name_is(m_files[i].entry, name)) {
            open_record_at(static_cast<uint32_t>(i), handle);
            return 0;
        }
    }
    // The file this name is kept in is there but did not load (cut short, grown, another
    // name in its entry, not a file): the game asks the player before anything changes.
    if (name && !unsafe_path_part(name) && !m_folder.empty() &&
        path_kind(join_path(m_folder, gci_name(name))) != PathKind::missing)
        return refuse_unusable(gci_name(name));
    return CARD_RESULT_NOFILE;
}

int32_t CardGciFolder::open_file_by_index(uint32_t index, CardFileHandle* handle) {
    if (!record_at(index))
        return CARD_RESULT_NOFILE;
    open_record_at(index, handle);
    return 0;
}

int32_t CardGciFolder::create_file(const char* name, uint32_t size, CardFileHandle* handle) {
    if (!name || unsafe_path_part(name))
        return CARD_RESULT_FATAL_ERROR;
    // A slot whose folder never loaded has no card to write to.
    if (m_folder.empty())
        return CARD_RESULT_NOCARD;
    const std::string file_name = gci_name(name);
    std::string path = join_path(m_folder, file_name);
    // A file of that name is somebody's save, loaded or not: never emptied by a create.
    for (const GciFileRecord& r : m_files)
        if (card_entry_name_is(r.entry, name))
            return CARD_RESULT_EXIST;
    if (path_kind(path) != PathKind::missing)
        return refuse_unusable(file_name);

    uint32_t blocks =
        static_cast<uint32_t>((static_cast<uint64_t>(size) + kBlockSize - 1) / kBlockSize);
    // Whole blocks, so that the file reads back as a valid GCI file.
    std::vector<uint8_t> buffer(kEntrySize + static_cast<size_t>(blocks) * kBlockSize, 0);
    CardDirEntry entry;
    card_entry_init(entry, name);
    memcpy(entry.game_code, m_codes.game, 4);
    memcpy(entry.maker_code, m_codes.maker, 2);
    entry.time = card_time_now();
    entry.block_count = static_cast<uint16_t>(blocks);
    entry.first_block = card_bat_alloc_chain(m_bat, blocks, 2048);
    card_entry_encode(entry, buffer.data());
    if (!CardHostFile(path).replace_all(buffer.data(), buffer.size()))
        return CARD_RESULT_IOERROR;
    m_files.push_back({entry, entry, buffer.size(), file_name, true});
    *handle = {static_cast<int32_t>(m_files.size() - 1), 0};
    return 0;
}

int32_t CardGciFolder::close_file(CardFileHandle* handle) {
    GciFileRecord* r = open_record(handle);
    if (!r)
        return CARD_RESULT_NOFILE;
    r->open = false;
    return 0;
}

void CardGciFolder::delete_open_file(CardFileHandle* handle) {
    if (GciFileRecord* r = open_record(handle))
        unlink(file_path(*r).c_str());
}

int32_t CardGciFolder::delete_file(const char*) {
    return CARD_RESULT_NOCARD;
}
int32_t CardGciFolder::delete_file_by_index(uint32_t) {
    return CARD_RESULT_NOCARD;
}

int32_t CardGciFolder::rename_file(const char* old_name, const char* new_name) {
    for (GciFileRecord& r : m_files) {
        if (card_entry_name_is(r.entry, old_name)) {
            card_entry_set_name(r.entry, new_name);
            return 0;
        }
    }
    return CARD_RESULT_NOCARD;
}

int32_t CardGciFolder::write(CardFileHandle* handle, const void* data, uint32_t length) {
    GciFileRecord* r = open_record(handle);
    if (!r)
        return CARD_RESULT_NOCARD;
    // A write past the file's blocks would grow it into something no reader accepts.
    uint64_t end = static_cast<uint64_t>(handle->position) + length;
    if (end > static_cast<uint64_t>(r->entry.block_count) * kBlockSize ||
        end + kEntrySize > r->size)
        return CARD_RESULT_NOFILE;
    CardHostFile file;
    if (!file.open(file_path(*r), false))
        return CARD_RESULT_NOFILE;
    if (length &&
        !file.write_at(data, length, static_cast<uint64_t>(handle->position) + kEntrySize))
        return CARD_RESULT_IOERROR;
    handle->position += length;
    return 0;
}

int32_t CardGciFolder::read(CardFileHandle* handle, void* data, uint32_t length) {
    GciFileRecord* r = open_record(handle);
    if (!r)
        return CARD_RESULT_NOCARD;
    CardHostFile file;
    if (!file.open_to_read(file_path(*r)))
        return CARD_RESULT_NOFILE;
    if (length && !file.read_at(data, length, static_cast<uint64_t>(handle->position) + kEntrySize))
        return CARD_RESULT_IOERROR;
    handle->position += length;
    return 0;
}

void CardGciFolder::seek(CardFileHandle* handle, int32_t offset, int32_t whence) {
    GciFileRecord* r = open_record(handle);
    if (!r)
        return;
    if (whence == 0)
        handle->position = static_cast<uint32_t>(offset);
    else if (whence == 1)
        handle->position += static_cast<uint32_t>(offset);
    else if (whence == 2)
        handle->position =
            static_cast<uint32_t>(r->size - kEntrySize) - static_cast<uint32_t>(offset);
}

int32_t CardGciFolder::get_status(CardFileHandle* handle, CardStat* status) {
    return get_status_by_index(static_cast<uint32_t>(handle->file_no), status);
}

int32_t CardGciFolder::get_status_by_index(uint32_t index, CardStat* status) {
    GciFileRecord* r = record_at(index);
    if (!r || !r->open)
        return CARD_RESULT_NOFILE;
    card_status_from_entry(r->entry, *status);
    return 0;
}

int32_t CardGciFolder::set_status(CardFileHandle* handle, const CardStat* status) {
    return set_status_by_index(static_cast<uint32_t>(handle->file_no), status);
}

int32_t CardGciFolder::set_status_by_index(uint32_t index, const CardStat* status) {
    GciFileRecord* r = record_at(index);
    if (!r || !r->open)
        return CARD_RESULT_NOFILE;
    card_entry_take_status(r->entry, *status);
    return 0;
}

void CardGciFolder::free_space(int32_t* free_bytes, int32_t* free_files) {
    *free_bytes = static_cast<int32_t>(m_bat.free_blocks * kBlockSize);
    *free_files = static_cast<int32_t>(kDirEntries);
}

void CardGciFolder::format(int32_t, uint32_t, uint16_t encoding) {
    m_encoding = encoding;
    std::error_code ec;
    fs::create_directories(m_folder, ec);
    if (ec || path_kind(m_folder) != PathKind::folder) {
        Log.error("Failed to create directory: {}", m_folder);
        return;
    }
    // The player chose to format a card whose save could not be used: the save is
    // moved aside, never deleted, and its name is free again.
    for (const std::string& name : m_unusable) {
        std::erase_if(m_files, [&](const GciFileRecord& r) { return r.file_name == name; });
        const std::string from = join_path(m_folder, name);
        std::string to = from + ".bad";
        for (int n = 2; path_kind(to) != PathKind::missing && n < 1000; ++n)
            to = from + ".bad" + std::to_string(n);
        if (::rename(from.c_str(), to.c_str()) == 0)
            Log.warn("Moved the unusable save file '{}' aside to '{}'", from, to);
        else
            Log.error("Failed to move the unusable save file '{}' aside: {}", from,
                      strerror(errno));
    }
    m_unusable.clear();
}

void CardGciFolder::commit() {
    // Only entries that changed since they were last written cost a replace.
    m_commit_ok = true;
    for (GciFileRecord& r : m_files) {
        if (same_entry(r.entry, r.disk_entry))
            continue;
        uint8_t bytes[kEntrySize];
        card_entry_encode(r.entry, bytes);
        CardHostFile file;
        if (file.open(file_path(r), false) && file.write_at(bytes, kEntrySize, 0)) {
            r.disk_entry = r.entry;
        } else {
            Log.error("Failed to write GCI file '{}'", file_path(r));
            m_commit_ok = false;
        }
    }
}

void CardGciFolder::load_file(const std::string& path, const std::string& name) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Log.warn("Failed to open GCI file '{}'", path);
        return;
    }
    uint8_t bytes[kEntrySize];
    struct stat st;
    ssize_t got = pread(fd, bytes, sizeof bytes, 0);
    bool stat_ok = fstat(fd, &st) == 0;
    ::close(fd);
    if (got != static_cast<ssize_t>(sizeof bytes)) {
        Log.warn("Failed to read GCI file '{}'", path);
        return;
    }
    GciFileRecord r{};
    card_entry_decode(bytes, r.entry);
    r.disk_entry = r.entry;
    r.size = stat_ok ? static_cast<uint64_t>(st.st_size) : 0;
    r.file_name = name;
    uint64_t expected = kEntrySize + static_cast<uint64_t>(r.entry.block_count) * kBlockSize;
    if (r.size != expected) {
        Log.warn("GCI file '{}' is broken: {} bytes where its entry needs {}", path, r.size,
                 expected);
        return;
    }
    m_files.push_back(std::move(r));
}

bool CardGciFolder::open(const std::string& path) {
    m_folder = path;
    std::string error;
    switch (path_kind(path, &error)) {
    case PathKind::unknown:
        Log.warn("Failed to inspect GCI folder '{}': {}", path, error);
        return false;
    case PathKind::folder:
        break;
    default:
        return false;
    }
    std::error_code ec;
    fs::directory_iterator it(path, fs::directory_options::skip_permission_denied, ec);
    if (ec) {
        Log.warn("Failed to enumerate GCI folder '{}': {}", path, ec.message());
        return false;
    }
    std::vector<std::string> names;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            break;
        names.push_back(it->path().filename().string());
    }
    if (ec) {
        Log.warn("Failed to continue enumerating GCI folder '{}': {}", path, ec.message());
        return false;
    }
    // Name order, so that file indexes do not depend on the host's listing order.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        std::string entry_path = join_path(path, name);
        std::string kind_error;
        PathKind kind = path_kind(entry_path, &kind_error);
        if (kind == PathKind::unknown) {
            Log.warn("Failed to inspect GCI folder entry '{}': {}", entry_path, kind_error);
            continue;
        }
        if (name.size() > 4 && name.ends_with(".gci")) {
            if (kind == PathKind::file)
                load_file(entry_path, name);
            else
                Log.warn("GCI folder entry '{}' is not a regular file; skipped", entry_path);
        }
        // A save interrupted part-way leaves its temporary copy: this layer's own file.
        if (name.size() > 8 && name.ends_with(".gci.tmp") &&
            CardHostFile::remove_leftover_temporary(entry_path.substr(0, entry_path.size() - 4)))
            Log.info("Removed '{}', left by a save that was interrupted", entry_path);
    }
    return true;
}

void CardGciFolder::close() {
    m_files.clear();
    m_unusable.clear();
    m_folder.clear();
    card_bat_init(m_bat, 2048);
}

CardProbeResult CardGciFolder::probe(const std::string& path) {
    if (path_kind(path) == PathKind::folder)
        return {0, kCardMbit, kBlockSize};
    return {CARD_RESULT_NOCARD, 0, 0};
}

} // namespace prism::card
