#include "tests/saves/card_double.h"

#include <csignal>
#include <cstring>
#include <unistd.h>

card_double g_card;

namespace {
std::map<std::string, int> s_count;
} // namespace

void card_double_reset() {
    g_card = card_double{};
    s_count.clear();
}

namespace {
// A scripted failure for this call, if any (true: the result is in *out).
bool scripted(const char* name, int32_t* out) {
    g_card.calls.push_back(name);
    int n = ++s_count[name];
    if (g_card.kill_call == name && g_card.kill_nth == n && g_card.kill_before)
        raise(SIGKILL);
    auto it = g_card.fail.find(name);
    if (it != g_card.fail.end() && it->second.second > 0) {
        --it->second.second;
        *out = it->second.first;
        return true;
    }
    return false;
}
int32_t after(const char* name, int32_t r) {
    if (g_card.kill_call == name && g_card.kill_nth == s_count[name] && !g_card.kill_before)
        raise(SIGKILL);
    return r;
}
int32_t present_or(int32_t r) {
    return g_card.present ? r : CARD_RESULT_NOCARD;
}
} // namespace

#define CARD_CALL(name, real_call, body)                                                           \
    int32_t r;                                                                                     \
    if (scripted(#name, &r))                                                                       \
        return after(#name, r);                                                                    \
    if (g_card.real)                                                                               \
        return after(#name, real_call);                                                            \
    body

extern "C" {
int32_t __real_CARDProbeCard(int32_t, int32_t*, int32_t*);
int32_t __real_CARDAttachCard(int32_t, void*, CARDCallback);
int32_t __real_CARDMountCard(int32_t, void*, CARDCallback);
int32_t __real_CARDUnmountCard(int32_t);
int32_t __real_CARDFormatCard(int32_t);
int32_t __real_CARDOpenFile(int32_t, const char*, CardFileInfo*);
int32_t __real_CARDCreateFile(int32_t, const char*, uint32_t, CardFileInfo*);
int32_t __real_CARDCloseFile(CardFileInfo*);
int32_t __real_CARDWriteFileAsync(CardFileInfo*, const void*, int32_t, int32_t, CARDCallback);
int32_t __real_CARDQuerySectorSize(int32_t, uint32_t*);
int32_t __real_CARDGetFreeSpace(int32_t, int32_t*, int32_t*);
int32_t __real_CARDQuerySerialNo(int32_t, uint64_t*);
int32_t __real_CARDGetFileStatus(int32_t, int32_t, CardStat*);
int32_t __real_CARDSetFileStatus(int32_t, int32_t, const CardStat*);

int32_t __wrap_CARDProbeCard(int32_t slot, int32_t* mem, int32_t* sector) {
    CARD_CALL(CARDProbeCard, __real_CARDProbeCard(slot, mem, sector), {
        if (mem)
            *mem = 16;
        if (sector)
            *sector = static_cast<int32_t>(g_card.sector);
        return after("CARDProbeCard", present_or(0));
    })
}
int32_t __wrap_CARDAttachCard(int32_t slot, void* work, CARDCallback cb) {
    CARD_CALL(CARDAttachCard, __real_CARDAttachCard(slot, work, cb),
              { return after("CARDAttachCard", present_or(0)); })
}
int32_t __wrap_CARDMountCard(int32_t slot, void* work, CARDCallback cb) {
    CARD_CALL(CARDMountCard, __real_CARDMountCard(slot, work, cb), {
        return after("CARDMountCard",
                     present_or(g_card.formatted ? 0 : CARD_RESULT_BROKEN));
    })
}
int32_t __wrap_CARDUnmountCard(int32_t slot) {
    CARD_CALL(CARDUnmountCard, __real_CARDUnmountCard(slot),
              { return after("CARDUnmountCard", CARD_RESULT_NOCARD); })
}
int32_t __wrap_CARDFormatCard(int32_t slot) {
    CARD_CALL(CARDFormatCard, __real_CARDFormatCard(slot), {
        if (g_card.present) {
            g_card.formatted = true;
            g_card.file = false;
            g_card.bytes.clear();
        }
        return after("CARDFormatCard", present_or(0));
    })
}
int32_t __wrap_CARDOpenFile(int32_t slot, const char* name, CardFileInfo* info) {
    CARD_CALL(CARDOpenFile, __real_CARDOpenFile(slot, name, info), {
        if (!g_card.present)
            return after("CARDOpenFile", CARD_RESULT_NOCARD);
        if (!g_card.formatted)
            return after("CARDOpenFile", CARD_RESULT_BROKEN);
        if (!g_card.file)
            return after("CARDOpenFile", CARD_RESULT_NOFILE);
        info->slot = slot;
        info->file_no = 3;
        return after("CARDOpenFile", 0);
    })
}
int32_t __wrap_CARDCreateFile(int32_t slot, const char* name, uint32_t size,
                              CardFileInfo* info) {
    CARD_CALL(CARDCreateFile, __real_CARDCreateFile(slot, name, size, info), {
        if (!g_card.present)
            return after("CARDCreateFile", CARD_RESULT_NOCARD);
        g_card.created_size = size;
        g_card.file = true;
        g_card.bytes.assign(size, 0);
        info->slot = slot;
        info->file_no = 3;
        return after("CARDCreateFile", 0);
    })
}
int32_t __wrap_CARDCloseFile(CardFileInfo* info) {
    CARD_CALL(CARDCloseFile, __real_CARDCloseFile(info),
              { return after("CARDCloseFile", present_or(0)); })
}
int32_t __wrap_CARDWriteFileAsync(CardFileInfo* info, const void* buffer, int32_t length,
                                  int32_t offset, CARDCallback cb) {
    int32_t r;
    if (scripted("CARDWriteFileAsync", &r)) {
        if (cb)
            cb(info->slot, r);
        return after("CARDWriteFileAsync", r);
    }
    if (g_card.real)
        return after("CARDWriteFileAsync", __real_CARDWriteFileAsync(info, buffer, length, offset, cb));
    r = present_or(0);
    if (r == 0 && offset >= 0 &&
        static_cast<size_t>(offset) + static_cast<size_t>(length) <= g_card.bytes.size())
        memcpy(g_card.bytes.data() + offset, buffer, static_cast<size_t>(length));
    if (cb)
        cb(info->slot, r);
    return after("CARDWriteFileAsync", r);
}
int32_t __wrap_CARDQuerySectorSize(int32_t slot, uint32_t* size) {
    CARD_CALL(CARDQuerySectorSize, __real_CARDQuerySectorSize(slot, size), {
        *size = g_card.sector;
        return after("CARDQuerySectorSize", present_or(0));
    })
}
int32_t __wrap_CARDGetFreeSpace(int32_t slot, int32_t* bytes, int32_t* files) {
    CARD_CALL(CARDGetFreeSpace, __real_CARDGetFreeSpace(slot, bytes, files), {
        *bytes = g_card.free_bytes;
        *files = g_card.free_files;
        return after("CARDGetFreeSpace", present_or(0));
    })
}
int32_t __wrap_CARDQuerySerialNo(int32_t slot, uint64_t* serial) {
    CARD_CALL(CARDQuerySerialNo, __real_CARDQuerySerialNo(slot, serial), {
        *serial = g_card.serial;
        return after("CARDQuerySerialNo", present_or(0));
    })
}
int32_t __wrap_CARDGetFileStatus(int32_t slot, int32_t no, CardStat* st) {
    CARD_CALL(CARDGetFileStatus, __real_CARDGetFileStatus(slot, no, st), {
        memset(st, 0, sizeof *st);
        return after("CARDGetFileStatus", present_or(0));
    })
}
int32_t __wrap_CARDSetFileStatus(int32_t slot, int32_t no, const CardStat* st) {
    CARD_CALL(CARDSetFileStatus, __real_CARDSetFileStatus(slot, no, st),
              { return after("CARDSetFileStatus", present_or(0)); })
}
}
