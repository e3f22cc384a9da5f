// The data work: archives loaded whole, looked up by directory, closed one by one, by
// tag or all at once.
#include "runtime/memory/game_heaps.h"
#include "src/game/aram.h"
#include "src/game/block_allocator.h"
#include "src/game/data.h"
#include "src/game/fault.h"
#include "src/null/shims_manual.h"

KYDATAWORK KyDataWork[KY_DATA_WORK_MAX];
KYDATADIR KyDataDirTbl[KY_DATA_DIR_COUNT + 1];
int32_t KyDataDirNum;
uint32_t KyDataReadLength;

namespace {
int32_t dir_of(uint32_t num) {
    return static_cast<int32_t>(num >> 16);
}

KYDATAWORK* loaded(int32_t dir) {
    for (auto& w : KyDataWork)
        if (w.dir == dir && !w.busy)
            return &w;
    return nullptr;
}

KYDATAWORK* free_entry() {
    for (auto& w : KyDataWork)
        if (w.dir == -1)
            return &w;
    sdk_report_printf("data: Data Work Max Error\n");
    return nullptr;
}

void close_entry(KYDATAWORK* w) {
    if (w->busy)
        DVDCancel(&w->fileInfo);
    w->dir = -1;
    if (w->image)
        KyMemDirectFree(w->image);
    w->image = nullptr;
    w->imageSize = 0;
    w->numFlag = 0;
    w->busy = 0;
}

// Brings an ARAM-held archive back; null when that fails.
KYDATAWORK* restore(uint32_t num, uint32_t addr, bool tagged, uint32_t tag) {
    void* buf = tagged ? KyAramDirRestoreNum(addr, tag) : KyAramDirRestore(addr);
    if (!buf)
        return nullptr;
    while (KyAramAsyncNumGet() != 0) {
    }
    return loaded(dir_of(num));
}

KYDATAWORK* dir_read(uint32_t num, bool tagged, uint32_t tag) {
    if (!KyDataNumValid(num)) {
        sdk_report_printf("data: Data Number Error(%d)\n", static_cast<int32_t>(num));
        return nullptr;
    }
    int32_t dir = dir_of(num);
    if (KYDATAWORK* w = loaded(dir)) {
        if (!tagged)
            KyDataReadLength = w->fileInfo.length;
        return w;
    }
    if (uint32_t addr = KyAramAddrGet(num)) {
        if (tagged)
            sdk_report_printf("ARAM data num %x\n", num);
        KYDATAWORK* w = restore(num, addr, tagged, tag);
        // The image was allocated with the tag: the entry must close with it, or freeing
        // the tag's blocks would leave the entry holding a freed image.
        if (w && tagged) {
            w->numFlag = 1;
            w->num = static_cast<int32_t>(tag);
        }
        return w;
    }
    if (tagged)
        sdk_report_printf("data num %x\n", num);
    KYDATAWORK* w = free_entry();
    if (!w)
        return nullptr;
    int32_t entry = KyDataDirTbl[dir].entry;
    void* image = tagged ? KyDvdEntryReadNum(entry, tag) : KyDvdEntryRead(entry);
    if (!image)
        return w;
    KyMemDataNumSet(image, num & 0xFFFF0000u);
    w->fileInfo = {}; // no length of an earlier asynchronous read stays behind
    w->image = image;
    w->imageSize = KyDataReadLength;
    w->dir = dir;
    if (tagged) {
        w->numFlag = 1;
        w->num = static_cast<int32_t>(tag);
    }
    return w;
}
} // namespace

extern "C" void KyDataInit(void) {
    int32_t n = 0;
    for (; n < KY_DATA_DIR_COUNT; ++n) {
        KyDataDirTbl[n].path = KyDataArchivePath[n];
        KyDataDirTbl[n].entry = DVDConvertPathToEntrynum(KyDataArchivePath[n]);
        if (KyDataDirTbl[n].entry == -1) {
            sdk_report_printf("data: Data File Error(%s)\n", KyDataArchivePath[n]);
            OSPanic("data", 66, "\n");
        }
    }
    KyDataDirTbl[n] = {nullptr, -1};
    KyDataDirNum = n;
    for (auto& w : KyDataWork) {
        w.dir = -1;
        w.image = nullptr;
        w.numFlag = 0;
        w.busy = 0;
    }
}

extern "C" KYDATAWORK* KyDataDirRead(uint32_t num) {
    return dir_read(num, false, 0);
}

extern "C" KYDATAWORK* KyDataDirReadNum(uint32_t num, uint32_t tag) {
    return dir_read(num, true, tag);
}

extern "C" int32_t KyDataDirReadAsync(uint32_t num) {
    if (!KyDataNumValid(num)) {
        sdk_report_printf("data: Data Number Error(%d)\n", static_cast<int32_t>(num));
        return -1;
    }
    int32_t dir = dir_of(num);
    if (loaded(dir))
        return -1;
    if (uint32_t addr = KyAramAddrGet(num)) {
        sdk_report_printf("ARAM data num %x\n", num);
        return KyAramDirRestore(addr) ? KY_DATA_ARAM_ASYNC : -1;
    }
    KYDATAWORK* w = free_entry();
    if (!w)
        return -1;
    w->busy = 1;
    w->dir = dir;
    KyDvdEntryReadAsync(KyDataDirTbl[dir].entry, w);
    return static_cast<int32_t>(w - KyDataWork);
}

extern "C" int32_t KyDataAsyncCheck(int32_t index) {
    if (index == KY_DATA_ARAM_ASYNC)
        return KyAramAsyncNumGet() == 0;
    if (index < 0 || index >= KY_DATA_WORK_MAX)
        return 1;
    return !KyDataWork[index].busy;
}

extern "C" void KyDataFree(void* buffer) {
    if (buffer)
        KyMemDirectFree(buffer);
}

extern "C" void KyDataClose(uint32_t num) {
    for (auto& w : KyDataWork)
        if (w.dir == dir_of(num)) {
            close_entry(&w);
            return;
        }
}

extern "C" void KyDataCloseNum(uint32_t tag) {
    for (auto& w : KyDataWork)
        if (w.dir != -1 && w.numFlag && static_cast<uint32_t>(w.num) == tag)
            KyDataClose(static_cast<uint32_t>(w.dir) << 16);
}

extern "C" void KyDataCloseAll(void) {
    for (auto& w : KyDataWork)
        if (w.dir != -1)
            close_entry(&w);
}

extern "C" int32_t KyDataWorkIndexGet(uint32_t num) {
    KYDATAWORK* w = loaded(dir_of(num));
    return w ? static_cast<int32_t>(w - KyDataWork) : -1;
}

extern "C" void* KyDataDirImageGet(uint32_t num) {
    KYDATAWORK* w = loaded(dir_of(num));
    return w ? w->image : nullptr;
}

extern "C" int32_t KyDataWorkIndexByBufGet(void* image) {
    if (!image)
        return -1;
    for (auto& w : KyDataWork)
        if (w.dir != -1 && w.image == image)
            return static_cast<int32_t>(&w - KyDataWork);
    return -1;
}

extern "C" KYDATAWORK* KyDataWorkBufSet(void* image, uint32_t num) {
    KyDataClose(num);
    KYDATAWORK* w = free_entry();
    if (!w)
        return nullptr;
    w->fileInfo = {};
    w->image = image;
    w->imageSize = static_cast<uint32_t>(KyMemBodySizeGet(image));
    w->dir = dir_of(num);
    return w;
}
