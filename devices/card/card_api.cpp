// The CARD interface: two slots, each bound at CARDInit to one card back end. Every
// call finishes its work before it returns; callbacks run before the call returns.
#include "devices/card.h"

#include "devices/card/card_backend.h"
#include "devices/card/card_gci_folder.h"
#include "devices/card/card_lock.h"
#include "devices/card/card_paths.h"
#include "devices/card/card_raw_file.h"
#include "graphics/log.h"
#include "graphics/prism.h"

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

using namespace prism::card;

namespace {
constexpr prism::LogModule Log("prism::card");

struct Slot {
    std::string path;
    std::unique_ptr<ICard> card;
    int lock_fd = -1; // held until the process ends
    bool in_use_elsewhere = false;
};

// Slot B's back end goes before slot A's at exit, then the paths.
struct Module {
    bool initialised = false;
    int32_t kind = CARD_KIND_GCI_FOLDER;
    bool mode_flag = false;
    Slot slots[2];
} s_card;

bool bad_slot(int32_t slot) {
    return static_cast<uint32_t>(slot) > 1;
}

// The shared preamble: 0 when the slot's card can be used.
int32_t preamble(int32_t slot) {
    if (bad_slot(slot))
        return CARD_RESULT_FATAL_ERROR;
    ICard* card = s_card.slots[slot].card.get();
    if (!card)
        return CARD_RESULT_NOCARD;
    if (s_card.kind != CARD_KIND_GCI_FOLDER && path_kind(card->path()) == PathKind::missing)
        return CARD_RESULT_NOCARD;
    return 0;
}

ICard& card_of(int32_t slot) {
    return *s_card.slots[slot].card;
}

// A change that did not reach the host is not reported as done.
int32_t commit(int32_t slot) {
    ICard& card = card_of(slot);
    card.commit();
    return card.last_commit_ok() ? 0 : CARD_RESULT_IOERROR;
}

CardFileHandle handle_of(const CardFileInfo* info) {
    return {info->file_no, info->position};
}

void fill_info(CardFileInfo* info, int32_t slot, const CardFileHandle& handle) {
    info->slot = slot;
    info->file_no = handle.file_no;
    info->position = handle.position;
}

int32_t stubbed(int32_t slot, const char* name) {
    if (bad_slot(slot))
        return CARD_RESULT_FATAL_ERROR;
    Log.debug("{} is stubbed.", name);
    return 0;
}

template <typename Call> int32_t with_callback(int32_t slot, CARDCallback callback, Call call) {
    if (bad_slot(slot))
        return CARD_RESULT_FATAL_ERROR;
    int32_t rc = call();
    if (callback)
        callback(slot, rc);
    return rc;
}

CardProbeResult probe_slot(int32_t slot) {
    ICard* card = s_card.slots[slot].card.get();
    if (!card)
        return {CARD_RESULT_NOCARD, 0, 0};
    return card->probe(s_card.slots[slot].path);
}

std::string base_folder() {
    const prism_init_config* config = prism_current_config();
    if (config && config->config_dir && config->config_dir[0])
        return config->config_dir;
    std::error_code ec;
    std::string cwd = std::filesystem::current_path(ec).string();
    return ec ? std::string() : cwd;
}

// Takes the card's hold; a card another program holds is dropped, and the slot runs as
// one without a card.
bool hold(int32_t index) {
    Slot& slot = s_card.slots[index];
    const bool folder = s_card.kind == CARD_KIND_GCI_FOLDER;
    if (card_lock(slot.path, folder, slot.lock_fd) != CardLock::in_use)
        return true;
    Log.warn("Card {} at '{}' is in use by another program; this run goes on without it",
             index == 0 ? 'A' : 'B', slot.path);
    slot.in_use_elsewhere = true;
    slot.card.reset();
    return false;
}

std::unique_ptr<ICard> make_back_end(int32_t kind) {
    if (kind == CARD_KIND_GCI_FOLDER)
        return std::make_unique<CardGciFolder>();
    if (kind == CARD_KIND_RAW_IMAGE)
        return std::make_unique<CardRawFile>();
    return nullptr;
}
} // namespace

extern "C" {

void CARDSetCardKind(int32_t kind) {
    s_card.kind = kind;
}

void CARDSetBasePath(const char* folder, int32_t slot) {
    if (s_card.initialised)
        Log.fatal("CARDSetBasePath() called after CARDInit()!");
    std::string path = folder ? folder : "";
    bool has_last = !path.empty() && path.back() != '/' && path.back() != '\\';
    if (has_last && path_kind(path) != PathKind::folder) {
        size_t cut = path.find_last_of("/\\");
        path = cut == std::string::npos ? std::string() : path.substr(0, cut);
        Log.warn("Path supplied a filename, discarding. New Path: {}", path);
    }
    if (!bad_slot(slot)) {
        s_card.slots[slot].path = card_default_path(path, slot, s_card.kind);
    } else {
        s_card.slots[0].path = card_default_path(path, 0, s_card.kind);
        s_card.slots[1].path = card_default_path(path, 1, s_card.kind);
    }
}

void CARDDetectDolphin(int32_t slot) {
    if (s_card.initialised)
        Log.fatal("CARDDetectDolphin() called after CARDInit()!");
    const char* region = card_region_name();
    if (!bad_slot(slot)) {
        std::string path = card_find_dolphin_paths(slot, region, s_card.kind);
        s_card.slots[slot].path = path;
        if (path.empty())
            Log.error("Failed to detect Dolphin Card!");
        else
            Log.info("Detected Dolphin Card at: {}", path);
        return;
    }
    std::string a = card_find_dolphin_paths(0, region, s_card.kind);
    std::string b = card_find_dolphin_paths(1, region, s_card.kind);
    s_card.slots[0].path = a;
    s_card.slots[1].path = b;
    if (a.empty() && b.empty())
        Log.error("Failed to detect Dolphin Card!");
    else
        Log.info("Detected Dolphin Card at: {} and {}", a, b);
}

void CARDInit(const char* game_code, const char* maker_code) {
    if (s_card.initialised)
        return;
    s_card.initialised = true;
    Log.info("CARD API Initialized BUILT <{} {}>", __DATE__, __TIME__);
    for (Slot& slot : s_card.slots) {
        slot.card = make_back_end(s_card.kind);
        if (slot.card)
            slot.card->set_game_info(game_code, maker_code);
    }
    std::string base = base_folder();
    bool loaded = false;
    for (int32_t i = 0; i < 2; ++i) {
        Slot& slot = s_card.slots[i];
        if (!slot.card)
            continue;
        if (slot.path.empty())
            slot.path = card_default_path(base, i, s_card.kind);
        std::string error;
        PathKind kind = path_kind(slot.path, &error);
        if (kind == PathKind::unknown) {
            Log.warn("Failed to inspect GC Card path '{}': {}", slot.path, error);
            continue;
        }
        if (kind == PathKind::missing)
            continue;
        if (!hold(i))
            continue;
        if (slot.card->open(slot.path)) {
            Log.info("Loaded GC Card Image: {}", slot.path);
            loaded = true;
        } else if (path_kind(slot.path) != PathKind::missing) {
            Log.warn("Failed to load GC Card Image: {}", slot.path);
        }
    }
    // Only a card that is not there is made: one that exists but did not load is
    // somebody's data and stays as it is.
    Slot& a = s_card.slots[0];
    if (!loaded && a.card && !a.path.empty() && path_kind(a.path) == PathKind::missing) {
        a.card->open(a.path);
        a.card->format(0, kCardMbit, 0);
        a.card->close();
        // Another program may have made it at the same moment.
        if (hold(0))
            a.card->open(a.path);
    }
}

int32_t card_slot_in_use_elsewhere(int32_t slot) {
    return !bad_slot(slot) && s_card.slots[slot].in_use_elsewhere;
}

void CARDSetGameInfo(int32_t slot, const char* game_code, const char* maker_code) {
    if (bad_slot(slot) || !s_card.slots[slot].card)
        return;
    card_of(slot).set_game_code(game_code);
    card_of(slot).set_maker_code(maker_code);
}

int32_t CARDGetModeFlag(void) {
    return s_card.mode_flag;
}

int32_t CARDSetModeFlag(int32_t value) {
    bool previous = s_card.mode_flag;
    s_card.mode_flag = value != 0;
    return previous;
}

int32_t CARDAttachCard(int32_t slot, void*, CARDCallback) {
    return bad_slot(slot) ? CARD_RESULT_FATAL_ERROR : 0;
}

int32_t CARDMountCard(int32_t slot, void*, CARDCallback) {
    return CARDCheckCard(slot);
}

int32_t CARDCheckCard(int32_t slot) {
    if (int32_t rc = preamble(slot))
        return rc;
    return card_of(slot).check();
}

int32_t CARDCheckCard2(int32_t slot) {
    return CARDCheckCard(slot);
}

int32_t CARDCheckCardAsync(int32_t slot, CARDCallback callback) {
    if (int32_t rc = preamble(slot))
        return rc;
    int32_t first = card_of(slot).check();
    if (callback)
        callback(slot, first);
    return card_of(slot).check();
}

int32_t CARDCheckCard2Async(int32_t slot, void*, CARDCallback callback) {
    if (bad_slot(slot))
        return CARD_RESULT_FATAL_ERROR;
    if (!s_card.slots[slot].card)
        return CARD_RESULT_NOCARD;
    int32_t first = card_of(slot).check();
    if (callback)
        callback(slot, first);
    return card_of(slot).check();
}

int32_t CARDProbeCard(int32_t slot, int32_t* mem_size, int32_t* sector_size) {
    if (bad_slot(slot))
        return CARD_RESULT_FATAL_ERROR;
    CardProbeResult probe = probe_slot(slot);
    if (mem_size)
        *mem_size = static_cast<int32_t>(probe.mem_size);
    if (sector_size)
        *sector_size = static_cast<int32_t>(probe.sector_size);
    return probe.result;
}

int32_t CARDProbeCardPresent(int32_t slot) {
    if (bad_slot(slot))
        return CARD_RESULT_FATAL_ERROR;
    return probe_slot(slot).result != CARD_RESULT_NOCARD ? 1 : 0;
}

int32_t CARDSlotStatus(int32_t slot) {
    return bad_slot(slot) ? CARD_RESULT_FATAL_ERROR : 0;
}
int32_t CARDSlotResult(int32_t slot) {
    return bad_slot(slot) ? CARD_RESULT_FATAL_ERROR : 0;
}
int32_t CARDUnmountCard(int32_t slot) {
    return bad_slot(slot) ? CARD_RESULT_FATAL_ERROR : CARD_RESULT_NOCARD;
}
int32_t CARDSlotNoCard(int32_t slot) {
    return bad_slot(slot) ? CARD_RESULT_FATAL_ERROR : CARD_RESULT_NOCARD;
}
int32_t CARDNoCard(void) {
    return CARD_RESULT_NOCARD;
}

int32_t CARDFormatCard(int32_t slot) {
    if (int32_t rc = preamble(slot))
        return rc;
    card_of(slot).format(slot, kCardMbit, 0);
    return commit(slot);
}

int32_t CARDFormatCardAsync(int32_t slot, CARDCallback callback) {
    if (bad_slot(slot))
        return CARD_RESULT_FATAL_ERROR;
    int32_t rc = CARDFormatCard(slot);
    if (callback)
        callback(slot, rc);
    return rc;
}

int32_t CARDGetFreeSpace(int32_t slot, int32_t* free_bytes, int32_t* free_files) {
    if (int32_t rc = preamble(slot))
        return rc;
    int32_t bytes = 0, files = 0;
    card_of(slot).free_space(&bytes, &files);
    if (free_bytes)
        *free_bytes = bytes;
    if (free_files)
        *free_files = files;
    return 0;
}

int32_t CARDQuerySectorSize(int32_t slot, uint32_t* size) {
    if (int32_t rc = preamble(slot))
        return rc;
    if (size)
        *size = kBlockSize;
    return 0;
}

int32_t CARDQuerySerialNo(int32_t slot, uint64_t* serial) {
    if (int32_t rc = preamble(slot))
        return rc;
    uint64_t value = 0;
    card_of(slot).serial_number(&value);
    if (serial)
        *serial = value;
    return 0;
}

int32_t CARDQueryEncoding(int32_t slot, uint16_t* encoding) {
    if (int32_t rc = preamble(slot))
        return rc;
    uint16_t value = 0;
    card_of(slot).encoding(&value);
    if (encoding)
        *encoding = value;
    return 0;
}

int32_t CARDGetXferredBytes(int32_t slot) {
    if (int32_t rc = preamble(slot))
        return rc;
    Log.debug("{} is stubbed.", "CARDGetXferredBytes");
    return 0;
}

int32_t CARDCreateFile(int32_t slot, const char* name, uint32_t size, CardFileInfo* info) {
    if (int32_t rc = preamble(slot))
        return rc;
    if (!name || !info || unsafe_path_part(name))
        return CARD_RESULT_FATAL_ERROR;
    CardFileHandle handle;
    int32_t rc = card_of(slot).create_file(name, size, &handle);
    if (rc == 0) {
        fill_info(info, slot, handle);
        rc = commit(slot);
    }
    if (rc != 0)
        Log.error("Failed to create file: {}", name);
    return rc;
}

int32_t CARDCreateFileAsync(int32_t slot, const char* name, uint32_t size, CardFileInfo* info,
                            CARDCallback callback) {
    return with_callback(slot, callback, [&] { return CARDCreateFile(slot, name, size, info); });
}

int32_t CARDOpenFile(int32_t slot, const char* name, CardFileInfo* info) {
    if (int32_t rc = preamble(slot))
        return rc;
    if (!name || !info || unsafe_path_part(name))
        return CARD_RESULT_FATAL_ERROR;
    CardFileHandle handle;
    int32_t rc = card_of(slot).open_file(name, &handle);
    if (rc == 0)
        fill_info(info, slot, handle);
    else if (rc == CARD_RESULT_NOFILE)
        Log.info("Failed to open file: {}", name); // no save yet: the game makes one
    else
        Log.error("Failed to open file: {}", name);
    return rc;
}

int32_t CARDOpenFileByIndex(int32_t slot, int32_t file_no, CardFileInfo* info) {
    if (int32_t rc = preamble(slot))
        return rc;
    if (!info)
        return CARD_RESULT_FATAL_ERROR;
    CardFileHandle handle;
    int32_t rc = card_of(slot).open_file_by_index(static_cast<uint32_t>(file_no), &handle);
    if (rc == 0)
        fill_info(info, slot, handle);
    else
        Log.error("Failed to open file at idx: {}", file_no);
    return rc;
}

int32_t CARDCloseFile(CardFileInfo* info) {
    if (!info)
        return CARD_RESULT_FATAL_ERROR;
    if (int32_t rc = preamble(info->slot))
        return rc;
    CardFileHandle handle = handle_of(info);
    int32_t rc = card_of(info->slot).close_file(&handle);
    if (rc != 0)
        Log.error("Failed to close file at idx: {}", info->file_no);
    return rc;
}

int32_t CARDReadFile(CardFileInfo* info, void* buffer, int32_t length, int32_t offset) {
    if (!info)
        return CARD_RESULT_FATAL_ERROR;
    if (int32_t rc = preamble(info->slot))
        return rc;
    if (length < 0 || offset < 0 || (!buffer && length > 0))
        return CARD_RESULT_FATAL_ERROR;
    ICard& card = card_of(info->slot);
    CardFileHandle handle = handle_of(info);
    card.seek(&handle, offset, 0);
    int32_t rc = card.read(&handle, buffer, static_cast<uint32_t>(length));
    if (rc != 0)
        Log.error("Failed to read {} bytes from card", length);
    return rc;
}

int32_t CARDReadFileAsync(CardFileInfo* info, void* buffer, int32_t length, int32_t offset,
                          CARDCallback callback) {
    int32_t rc = CARDReadFile(info, buffer, length, offset);
    if (callback && info)
        callback(info->slot, rc);
    return rc;
}

int32_t CARDWriteFile(CardFileInfo* info, const void* buffer, int32_t length, int32_t offset) {
    if (!info)
        return CARD_RESULT_FATAL_ERROR;
    if (int32_t rc = preamble(info->slot))
        return rc;
    if (length < 0 || offset < 0 || (!buffer && length > 0))
        return CARD_RESULT_FATAL_ERROR;
    ICard& card = card_of(info->slot);
    CardFileHandle handle = handle_of(info);
    card.seek(&handle, offset, 0);
    int32_t rc = card.write(&handle, buffer, static_cast<uint32_t>(length));
    if (rc == 0)
        rc = commit(info->slot);
    if (rc != 0)
        Log.error("Failed to write {} bytes to card", length);
    return rc;
}

int32_t CARDWriteFileAsync(CardFileInfo* info, const void* buffer, int32_t length, int32_t offset,
                           CARDCallback callback) {
    int32_t rc = CARDWriteFile(info, buffer, length, offset);
    if (callback && info)
        callback(info->slot, rc);
    return rc;
}

int32_t CARDDeleteFile(int32_t slot, const char* name) {
    if (int32_t rc = preamble(slot))
        return rc;
    if (!name || unsafe_path_part(name))
        return CARD_RESULT_FATAL_ERROR;
    int32_t rc = card_of(slot).delete_file(name);
    if (rc == 0)
        rc = commit(slot);
    if (rc != 0)
        Log.error("Failed to delete file: {}", name);
    return rc;
}

int32_t CARDDeleteFileAsync(int32_t slot, const char* name, CARDCallback callback) {
    return with_callback(slot, callback, [&] { return CARDDeleteFile(slot, name); });
}

int32_t CARDDeleteFileByIndex(int32_t slot, int32_t file_no) {
    if (int32_t rc = preamble(slot))
        return rc;
    int32_t rc = card_of(slot).delete_file_by_index(static_cast<uint32_t>(file_no));
    if (rc == 0)
        rc = commit(slot);
    if (rc != 0)
        Log.error("Failed to delete file at idx: {}", file_no);
    return rc;
}

int32_t CARDDeleteFileByIndexAsync(int32_t slot, int32_t file_no, CARDCallback callback) {
    return with_callback(slot, callback, [&] { return CARDDeleteFileByIndex(slot, file_no); });
}

int32_t CARDRenameFile(int32_t slot, const char* old_name, const char* new_name) {
    if (int32_t rc = preamble(slot))
        return rc;
    if (!old_name || !new_name || unsafe_path_part(old_name) || unsafe_path_part(new_name))
        return CARD_RESULT_FATAL_ERROR;
    // Committed like every other change, so a rename never waits for the exit.
    int32_t rc = card_of(slot).rename_file(old_name, new_name);
    return rc == 0 ? commit(slot) : rc;
}

int32_t CARDRenameFileAsync(int32_t slot, const char* old_name, const char* new_name,
                            CARDCallback callback) {
    return with_callback(slot, callback, [&] { return CARDRenameFile(slot, old_name, new_name); });
}

int32_t CARDGetFileStatus(int32_t slot, int32_t file_no, CardStat* status) {
    if (int32_t rc = preamble(slot))
        return rc;
    if (!status)
        return CARD_RESULT_FATAL_ERROR;
    CardStat temporary{};
    int32_t rc = card_of(slot).get_status_by_index(static_cast<uint32_t>(file_no), &temporary);
    if (rc == 0)
        *status = temporary;
    else
        Log.error("Failed to get status of file at idx: {}", file_no);
    return rc;
}

int32_t CARDSetFileStatus(int32_t slot, int32_t file_no, const CardStat* status) {
    if (int32_t rc = preamble(slot))
        return rc;
    if (!status)
        return CARD_RESULT_FATAL_ERROR;
    CardStat temporary = *status;
    int32_t rc = card_of(slot).set_status_by_index(static_cast<uint32_t>(file_no), &temporary);
    if (rc == 0)
        rc = commit(slot);
    if (rc != 0)
        Log.error("Failed to set status of file at idx: {}", file_no);
    return rc;
}

int32_t CARDSetFileStatusAsync(int32_t slot, int32_t file_no, const CardStat* status,
                               CARDCallback callback) {
    return with_callback(slot, callback, [&] { return CARDSetFileStatus(slot, file_no, status); });
}

int32_t CARDGetAttributes(int32_t slot, int32_t, uint8_t*) {
    return stubbed(slot, "CARDGetAttributes");
}
int32_t CARDSetAttributes(int32_t slot, int32_t, uint8_t) {
    return stubbed(slot, "CARDSetAttributes");
}
int32_t CARDSetAttributesAsync(int32_t slot, int32_t, uint8_t, CARDCallback) {
    return stubbed(slot, "CARDSetAttributesAsync");
}
int32_t CARDGetMemSize(int32_t slot, uint16_t*) {
    return stubbed(slot, "CARDGetMemSize");
}
int32_t __CARDGetStatusEx(int32_t slot, int32_t, void*) {
    return stubbed(slot, "__CARDGetStatusEx");
}
int32_t __CARDSetStatusEx(int32_t slot, int32_t, void*) {
    return stubbed(slot, "__CARDSetStatusEx");
}

} // extern "C"
