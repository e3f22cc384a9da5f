// The card glue: single card calls with their busy retries, the result codes folded into
// the few the game handles, and the asynchronous write turned into a frame-by-frame wait.
#include "src/game/save.h"

#include "runtime/memory/game_heaps.h"
#include "runtime/host/host.h"
#include "runtime/memory/process.h"

void* KyCardWork;
uint8_t KyCardDetachMask;
uint8_t KyCardWriteBusy;
int32_t KyCardWriteResult;
int32_t KyCardBusy;

namespace {
constexpr uint32_t kWorkBytes = 40960;
// A probe that stays busy this long answers "no card": the player then sees why.
constexpr int kProbeFrames = 300;

int32_t fold(int32_t r) {
    if (r == CARD_RESULT_FATAL_ERROR || r == CARD_RESULT_IOERROR)
        return KYCARD_FATAL;
    if (r == -13) // encoding mismatch
        return KYCARD_BROKEN;
    return r;
}

// One frame in a game process; false outside one, where nothing else can change.
bool frame_wait() {
    if (!KyPrcSelf())
        return false;
    KyPrcYield();
    return true;
}

void detach_callback(int32_t slot, int32_t) {
    if (slot >= 0 && slot < 8)
        KyCardDetachMask = static_cast<uint8_t>(KyCardDetachMask | (1 << slot));
}

void write_callback(int32_t, int32_t result) {
    KyCardWriteResult = result;
    KyCardWriteBusy = 0;
}
} // namespace

extern "C" void* KyCardInit(void) {
    card_wire_slot_a();
    if (!KyCardWork)
        KyCardWork = KyMemDirectMalloc(HEAP_HEAP, kWorkBytes);
    return KyCardWork;
}

extern "C" int32_t KyCardMount(int16_t slot) {
    int32_t mem = 0, sector = 0, r = KYCARD_BUSY;
    for (int frame = 0; frame < kProbeFrames; ++frame) {
        r = CARDProbeCard(slot, &mem, &sector);
        if (r != KYCARD_BUSY)
            break;
        frame_wait();
    }
    if (r == KYCARD_BUSY)
        return KYCARD_NOCARD;
    if (r < 0)
        return r;
    r = fold(CARDAttachCard(slot, KyCardWork, detach_callback));
    if (r < 0 && r != KYCARD_BROKEN)
        return r;
    return fold(CARDMountCard(slot, KyCardWork, detach_callback));
}

extern "C" int32_t KyCardUnmount(int16_t slot) {
    return CARDUnmountCard(slot);
}

extern "C" int32_t KyCardFormat(int16_t slot) {
    KyCardBusy = 1;
    int32_t r = fold(CARDFormatCard(slot));
    KyCardBusy = 0;
    return r;
}

extern "C" int32_t KyCardOpen(int16_t slot, const char* name, CardFileInfo* file) {
    return fold(CARDOpenFile(slot, name, file));
}

extern "C" int32_t KyCardRead(CardFileInfo* file, void* buffer, int32_t length, int32_t offset) {
    return fold(CARDReadFile(file, buffer, length, offset));
}

extern "C" int32_t KyCardCreate(int16_t slot, const char* name, uint32_t length,
                                CardFileInfo* file) {
    uint32_t sector = 0;
    int32_t r = fold(CARDQuerySectorSize(slot, &sector));
    if (r < 0)
        return r;
    if (sector == 0)
        return KYCARD_WRONGDEVICE;
    uint64_t rounded = (uint64_t{length} + sector - 1) / sector * sector;
    int32_t free_bytes = 0, free_files = 0;
    if ((r = CARDGetFreeSpace(slot, &free_bytes, &free_files)) != 0)
        return fold(r);
    if (free_files <= 0 || free_bytes < 0 || rounded > static_cast<uint64_t>(free_bytes))
        return KYCARD_NOSPACE;
    int32_t busy = KyCardBusy;
    KyCardBusy = 1;
    r = fold(CARDCreateFile(slot, name, static_cast<uint32_t>(rounded), file));
    KyCardBusy = busy;
    return r;
}

extern "C" int32_t KyCardClose(CardFileInfo* file) {
    return CARDCloseFile(file);
}

extern "C" int32_t KyCardWrite(CardFileInfo* file, const void* buffer, int32_t length,
                               int32_t offset) {
    while (KyCardWriteBusy && frame_wait()) {
    }
    KyCardWriteBusy = 1;
    // One whole write: the card layer commits it at once or leaves the old file.
    int32_t r = CARDWriteFileAsync(file, buffer, length, offset, write_callback);
    if (r != 0) {
        KyCardWriteBusy = 0;
        return fold(r);
    }
    while (KyCardWriteBusy && frame_wait()) {
    }
    if (KyCardWriteBusy) {
        KyCardWriteBusy = 0; // no completion can come outside a process
        return KYCARD_FATAL;
    }
    return fold(KyCardWriteResult);
}

extern "C" int32_t KyCardSectorSizeGet(int16_t slot) {
    uint32_t size = 0;
    int32_t r = fold(CARDQuerySectorSize(slot, &size));
    return r < 0 ? r : static_cast<int32_t>(size);
}

extern "C" int32_t KyCardFreeBlocksGet(int16_t slot, int32_t* freeBytes, int32_t* freeFiles) {
    return CARDGetFreeSpace(slot, freeBytes, freeFiles);
}
