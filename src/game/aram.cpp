// The ARAM block manager. Transfers complete, with their callbacks, inside the request;
// the pending count is still kept and waited on.
#include "src/game/aram.h"
#include "runtime/memory/game_heaps.h"
#include "runtime/memory/game_memory.h"
#include "src/game/block_allocator.h"
#include "src/game/data.h"
#include "src/null/sdk_stubs.h"
#include "src/null/shims_manual.h"

#include <cstring>

KYARAMBLOCK KyAramBlock[KY_ARAM_RECORDS];

namespace {
enum : uint32_t { TO_ARAM = 0, FROM_ARAM = 1, HEADER = 8 };

// One read-back request; the transfer record comes first so its address names both.
struct KyAramRequest {
    alignas(8) uint8_t arq[64];
    uint32_t num;
    void* buffer;
    uint32_t length;
    int32_t entered; // the completion found a data-work entry for the buffer
};

volatile int32_t KyAramAsyncNum;
KyAramRequest KyAramReq[KY_ARAM_REQUESTS];
uint32_t KyAramReqIndex;
KyAramRequest KyAramPlainReq;
alignas(32) uint8_t KyAramScratch[64];

int16_t dir_of(uint32_t num) {
    return static_cast<int16_t>(num >> 16);
}
bool terminator(const KYARAMBLOCK* b) {
    return !b->next;
}

void done_callback(uint32_t) {
    KyAramAsyncNum = KyAramAsyncNum - 1;
}

void wait_pending() {
    while (KyAramAsyncNum != 0) {
    }
}

void transfer(uint32_t type, uint32_t source, uint32_t dest, uint32_t length,
              KyAramRequest* req = &KyAramPlainReq, ARQCallback cb = done_callback) {
    KyAramAsyncNum = KyAramAsyncNum + 1;
    ARQPostRequest(reinterpret_cast<ARQRequest*>(req->arq), KY_ARAM_OWNER, type, 0, source, dest,
                   length, cb);
}

KYARAMBLOCK* used_block_of(uint32_t num) {
    for (KYARAMBLOCK* b = &KyAramBlock[0]; !terminator(b); b = b->next)
        if (b->used && b->dir == dir_of(num) && b->addr)
            return b;
    return nullptr;
}

KYARAMBLOCK* block_at(uint32_t addr) {
    for (KYARAMBLOCK* b = &KyAramBlock[0]; !terminator(b); b = b->next)
        if (b->addr == addr)
            return b;
    return nullptr;
}

void restore_callback(uint32_t request) {
    auto* req = reinterpret_cast<KyAramRequest*>(static_cast<uintptr_t>(request));
    KyAramAsyncNum = KyAramAsyncNum - 1;
    KYDATAWORK* w = KyDataWorkBufSet(req->buffer, req->num);
    if (w)
        w->imageSize = req->length;
    req->entered = w != nullptr;
}

// Parks copy bytes of image in a new block of length bytes for num's directory. The
// block's tail past the image is zeroed: a restore reads the whole block.
uint32_t store(uint32_t num, const void* image, uint32_t length, uint32_t copy) {
    // Writable data: the transfer only reads from memory the game owns.
    alignas(32) static uint8_t s_zeros[32];
    uint32_t addr = KyAramAlloc(length);
    if (!addr)
        return 0;
    block_at(addr)->dir = dir_of(num);
    transfer(TO_ARAM, addr32(image), addr, copy);
    for (uint32_t at = copy; at < length; at += sizeof s_zeros) {
        uint32_t n = length - at < sizeof s_zeros ? length - at : sizeof s_zeros;
        transfer(TO_ARAM, addr32(s_zeros), addr + at, n);
    }
    return addr;
}
} // namespace

extern "C" void KyAramInit(void) {
    if (!ARCheckInit()) {
        ARInit(nullptr, 0);
        ARQInit();
    }
    for (auto& b : KyAramBlock)
        b.addr = 0;
    KyAramBlock[0] = {0, -1, KY_ARAM_BASE, ARGetSize() - KY_ARAM_BASE, &KyAramBlock[1]};
    KyAramBlock[1] = {1, -1, 0xFFFFFFFFu, 0, nullptr};
    KyAramAsyncNum = 0;
}

extern "C" uint32_t KyAramAlloc(uint32_t size) {
    size = round_up32(size);
    for (KYARAMBLOCK* b = &KyAramBlock[0]; !terminator(b); b = b->next) {
        if (b->used || b->length < size)
            continue;
        if (b->length != size) {
            KYARAMBLOCK* rest = nullptr;
            for (uint32_t i = 1; i < KY_ARAM_RECORDS && !rest; ++i)
                if (KyAramBlock[i].addr == 0)
                    rest = &KyAramBlock[i];
            if (!rest) {
                sdk_report_printf("Can't ARAM Allocated %x\n", size);
                return 0;
            }
            *rest = {0, -1, b->addr + size, b->length - size, b->next};
            b->next = rest;
            b->length = size;
        }
        b->used = 1;
        b->dir = -1;
        return b->addr;
    }
    sdk_report_printf("Can't ARAM Allocated %x\n", size);
    KyAramDump();
    return 0;
}

extern "C" void KyAramFree(uint32_t addr) {
    KYARAMBLOCK* prev = nullptr;
    KYARAMBLOCK* b = &KyAramBlock[0];
    for (; !terminator(b) && b->addr != addr; b = b->next)
        prev = b;
    if (terminator(b)) {
        sdk_report_printf("Can't ARAM Free %x\n", addr);
        return;
    }
    if (!b->used)
        return;
    KYARAMBLOCK* next = b->next;
    if (!next->used && !terminator(next)) {
        b->length += next->length;
        b->next = next->next;
        next->addr = 0;
    }
    if (prev && !prev->used) {
        prev->length += b->length;
        prev->next = b->next;
        b->addr = 0;
        b = prev;
    }
    b->used = 0;
    b->dir = -1;
}

extern "C" void KyAramFreeNum(uint32_t num) {
    for (KYARAMBLOCK* b = &KyAramBlock[0]; !terminator(b); b = b->next)
        if (b->dir == dir_of(num)) {
            KyAramFree(b->addr);
            return;
        }
}

extern "C" void KyAramDump(void) {
    sdk_report_printf("ARAM DUMP ======================\n");
    sdk_report_printf("AMemPtr  Stat Length\n");
    KYARAMBLOCK* b = &KyAramBlock[0];
    for (; !terminator(b); b = b->next)
        sdk_report_printf("%08x:%04x,%08x,%08x\n", b->addr, b->used, b->length,
                          static_cast<uint32_t>(static_cast<int32_t>(b->dir)));
    sdk_report_printf("%08x:%04x,%08x\n", b->addr, b->used, b->length);
    sdk_report_printf("================================\n");
}

extern "C" uint32_t KyAramAddrGet(uint32_t num) {
    KYARAMBLOCK* b = used_block_of(num);
    return b ? b->addr : 0;
}

extern "C" int32_t KyAramAsyncNumGet(void) {
    return KyAramAsyncNum;
}

extern "C" uint32_t KyAramDirStore(uint32_t num) {
    if (KYARAMBLOCK* b = used_block_of(num))
        return b->addr;
    bool was_loaded = KyDataDirImageGet(num) != nullptr;
    KYDATAWORK* w = KyDataDirRead(num);
    if (!w || !w->image)
        return 0;
    // A loaded archive leaves no read length behind: its image block says how long it is.
    uint32_t real =
        was_loaded ? static_cast<uint32_t>(KyMemBodySizeGet(w->image)) : KyDataReadLength;
    if (real == 0) {
        sdk_report_printf("ARAM store of data num %x refused: archive size unknown\n", num);
        return 0;
    }
    KyDataReadLength = round_up32(real);
    uint32_t body = static_cast<uint32_t>(KyMemBodySizeGet(w->image));
    uint32_t addr =
        store(num, w->image, KyDataReadLength, body < KyDataReadLength ? body : KyDataReadLength);
    if (!addr)
        return 0;
    sdk_report_printf("ARAM Trans %x\n", addr);
    wait_pending();
    KyDataClose(num);
    return addr;
}

extern "C" uint32_t KyAramDataStore(uint32_t num) {
    void* image = KyDataDirImageGet(num);
    return image ? KyAramBufStore(image) : 0;
}

extern "C" uint32_t KyAramBufStore(void* image) {
    int32_t index = KyDataWorkIndexByBufGet(image);
    if (index < 0)
        return 0;
    uint32_t num = static_cast<uint32_t>(KyDataWork[index].dir) << 16;
    if (KYARAMBLOCK* b = used_block_of(num))
        return b->addr;
    uint32_t body = static_cast<uint32_t>(KyMemBodySizeGet(image));
    if (body == 0)
        return 0;
    return store(num, image, round_up32(body), body);
}

extern "C" void* KyAramDirRestore(uint32_t addr) {
    return KyAramDirRestoreNum(addr, 0);
}

extern "C" void* KyAramDirRestoreNum(uint32_t addr, uint32_t tag) {
    KYARAMBLOCK* b = block_at(addr);
    // Only a block holding an archive can be entered into the data work.
    if (!b || !b->used || b->dir < 0) {
        sdk_report_printf("Can't Find ARAM %x\n", addr);
        return nullptr;
    }
    uint32_t num = static_cast<uint32_t>(static_cast<uint16_t>(b->dir)) << 16;
    if (KyDataWorkIndexGet(num) >= 0)
        return KyDataDirImageGet(num);
    if (static_cast<int32_t>(b->length) <= 0)
        return nullptr;
    void* buf = KyMemDirectMallocNum(HEAP_DVD, b->length, tag);
    if (!buf)
        return nullptr;
    KyMemDataNumSet(buf, num);
    DCFlushRange(buf, b->length);
    KyAramRequest* req = &KyAramReq[KyAramReqIndex];
    req->num = num;
    req->buffer = buf;
    req->length = b->length;
    req->entered = 0;
    transfer(FROM_ARAM, addr, addr32(buf), b->length, req, restore_callback);
    KyAramReqIndex = (KyAramReqIndex + 1) % KY_ARAM_REQUESTS;
    wait_pending();
    // With no data-work entry for it the buffer has no owner.
    if (!req->entered) {
        KyMemDirectFree(buf);
        return nullptr;
    }
    return buf;
}

extern "C" void* KyAramDataRead(uint32_t num, uint32_t tag, int32_t heap) {
    KYARAMBLOCK* b = used_block_of(num);
    if (!b) {
        sdk_report_printf("Error: data none on ARAM %0x\n", num);
        KyAramDump();
        return nullptr;
    }
    uint32_t index = num & 0xFFFF;
    uint32_t block_end = b->length;
    // The count, then the offsets of this file and its successor; no read leaves the block.
    bool ok = block_end >= 32;
    uint32_t count = 0;
    if (ok) {
        transfer(FROM_ARAM, b->addr, addr32(KyAramScratch), 32);
        wait_pending();
        count = KyDataBe32(KyAramScratch);
    }
    uint32_t table = (index * 4 + 4) & ~31u;
    ok = ok && KyDataTableHolds(count, index, block_end);
    uint32_t at = 0, end = 0;
    if (ok) {
        uint32_t span = block_end - table < 64 ? block_end - table : 64;
        transfer(FROM_ARAM, b->addr + table, addr32(KyAramScratch), span);
        wait_pending();
        uint32_t word = index + 1 - table / 4; // index of the file's offset in the scratch
        at = KyDataBe32(KyAramScratch + 4 * word);
        end = index + 1 < count ? KyDataBe32(KyAramScratch + 4 * (word + 1)) : block_end;
        ok = KyDataSpanFits(at, end, block_end);
    }
    if (!ok) {
        sdk_report_printf("Error: data none on ARAM %0x\n", num);
        return nullptr;
    }
    uint32_t start = at & ~31u;
    uint32_t length = (end - start + 63) & ~31u;
    if (length > block_end - start)
        length = block_end - start;
    auto* buf = static_cast<uint8_t*>(KyMemDirectMalloc(HEAP_DVD, length));
    if (!buf)
        return nullptr;
    transfer(FROM_ARAM, b->addr + start, addr32(buf), length);
    wait_pending();
    void* out = KyDataFileDecode(buf + (at - start), end - at - HEADER, num, heap, tag, true);
    KyMemDirectFree(buf);
    return out;
}
