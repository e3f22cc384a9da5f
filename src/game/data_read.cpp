// File reads by data number: from the loaded archive, or straight from the disc. The
// file table is checked against the archive before anything is read from it.
#include "runtime/memory/game_heaps.h"
#include "runtime/memory/page_populate.h"
#include "src/game/block_allocator.h"
#include "src/game/data.h"
#include "src/game/decode.h"
#include "src/game/fault.h"
#include "src/null/shims_manual.h"

#include <cstdio>

namespace {
enum : uint32_t { HEADER = 8 };

void number_error(uint32_t num) {
    sdk_report_printf("data: Data Number Error(%d)\n", static_cast<int32_t>(num));
}

// The heap a heap type chooses and whether the buffer carries the tag.
void* decode_for(const uint8_t* header, uint32_t extent, uint32_t num, uint32_t tag,
                 int32_t heap_type) {
    switch (heap_type) {
    case KY_DATA_HEAP_UNTAGGED:
        return KyDataFileDecode(header, extent, num, HEAP_HEAP, tag, false);
    case 3:
        return KyDataFileDecode(header, extent, num, HEAP_DVD, tag, true);
    case 2:
        return KyDataFileDecode(header, extent, num, HEAP_MODEL, tag, true);
    case 1:
        return KyDataFileDecode(header, extent, num, HEAP_SOUND, tag, false);
    default:
        return KyDataFileDecode(header, extent, num, HEAP_HEAP, tag, true);
    }
}

void* read_file(uint32_t num, uint32_t tag, int32_t heap_type) {
    KYDATAWORK* w =
        heap_type == KY_DATA_HEAP_UNTAGGED ? KyDataDirRead(num) : KyDataDirReadNum(num, tag);
    if (!w || !w->image)
        return nullptr;
    uint32_t offset, extent;
    if (!KyDataFileLocate(w->image, w->imageSize, num & 0xFFFF, &offset, &extent)) {
        number_error(num);
        return nullptr;
    }
    auto* header = static_cast<const uint8_t*>(w->image) + offset;
    w->fileData = const_cast<uint8_t*>(header + HEADER);
    w->fileSize = KyDataBe32(header);
    w->decodeType = KyDataBe32(header + 4);
    return decode_for(header, extent, num, tag, heap_type);
}
} // namespace

extern "C" bool KyDataFileLocate(const void* image, uint32_t image_size, uint32_t index,
                                 uint32_t* offset, uint32_t* extent) {
    auto* p = static_cast<const uint8_t*>(image);
    if (!p || image_size < 4)
        return false;
    uint32_t count = KyDataBe32(p);
    if (!KyDataTableHolds(count, index, image_size))
        return false;
    uint32_t at = KyDataBe32(p + 4 + 4 * index);
    uint32_t end = index + 1 < count ? KyDataBe32(p + 8 + 4 * index) : image_size;
    if (!KyDataSpanFits(at, end, image_size))
        return false;
    *offset = at;
    *extent = end - at - HEADER;
    return true;
}

extern "C" void* KyDataFileDecode(const uint8_t* header, uint32_t extent, uint32_t num,
                                  int32_t heap, uint32_t tag, bool tagged) {
    uint32_t size = KyDataBe32(header);
    uint32_t type = KyDataBe32(header + 4);
    // An odd size gets one more byte; computed in 64 bits so 0xFFFFFFFF cannot wrap to 0.
    uint64_t even = (uint64_t{size} + 1) & ~uint64_t{1};
    void* out = nullptr;
    if (even <= 0xFFFFFFFFu)
        out = tagged ? KyMemDirectMallocNum(heap, static_cast<uint32_t>(even), tag)
                     : KyMemDirectMalloc(heap, static_cast<uint32_t>(even));
    if (!out)
        return nullptr;
    // The decode fills the block: its fresh pages come in at once, not a fault each.
    jbx_arena_populate(out, size);
    KyDecodeDataBounded(header + HEADER, extent, out, size, type);
    KyMemDataNumSet(out, num);
    return out;
}

extern "C" void* KyDataRead(uint32_t num) {
    return read_file(num, 0, KY_DATA_HEAP_UNTAGGED);
}

extern "C" void* KyDataReadNum(uint32_t num, uint32_t tag) {
    return read_file(num, tag, 0);
}

extern "C" void* KyDataSelHeapReadNum(uint32_t num, uint32_t tag, int32_t heap_type) {
    return read_file(num, tag, heap_type == KY_DATA_HEAP_UNTAGGED ? 0 : heap_type);
}

extern "C" void* KyDataDVDdirDirectRead(uint32_t num, uint32_t tag, int32_t heap_type) {
    if (!KyDataNumValid(num)) {
        sdk_report_printf("data: Data Number Error(0x%08x)\n", num);
        return nullptr;
    }
    uint32_t dir = num >> 16, index = num & 0xFFFF;
    if (heap_type == KY_DATA_HEAP_UNTAGGED)
        heap_type = 0;
    DVDFileInfo file;
    if (!DVDFastOpen(KyDataDirTbl[dir].entry, &file)) {
        char text[64];
        snprintf(text, sizeof text, "KyDataDVDdirDirectOpen: File Open Error(%08x)", num);
        OSPanic("data", 951, "%s", text);
    }
    sdk_report_printf("Dir:%d file:%d\n", static_cast<int>(dir), static_cast<int>(index));
    uint32_t archive = file.length;
    // The count and the offsets up to this file's successor.
    uint32_t table = (index * 4 + 43) & ~31u;
    auto* head = static_cast<uint8_t*>(KyMemDirectMalloc(HEAP_HEAP, table));
    if (!head || !DVDReadPrio(&file, head, static_cast<int32_t>(table), 0))
        OSPanic("data", 960, "KyDataDVDdirDirectRead: File Read Error");
    while (DVDGetCommandBlockStatus(&file) != 0) {
    }
    uint32_t count = KyDataBe32(head);
    uint32_t at = 0, end = 0;
    bool ok = KyDataTableHolds(count, index, archive);
    if (ok) {
        at = KyDataBe32(head + 4 + 4 * index);
        end = index + 1 < count ? KyDataBe32(head + 8 + 4 * index) : archive;
        ok = KyDataSpanFits(at, end, archive);
    }
    KyMemDirectFree(head);
    if (!ok) {
        sdk_report_printf("data%d: Data Number Error(0x%08x)\n", 1061, num);
        DVDClose(&file);
        return nullptr;
    }
    uint32_t start = at & ~31u;
    uint32_t length = (end - start + 31) & ~31u;
    auto* buf = static_cast<uint8_t*>(KyMemDirectMalloc(HEAP_HEAP, length + 4));
    if (!buf) {
        sdk_report_printf("data: couldn't allocate read buffer(0x%08x)\n", num);
        DVDClose(&file);
        return nullptr;
    }
    if (!DVDReadPrio(&file, buf, static_cast<int32_t>(length), static_cast<int32_t>(start)))
        OSPanic("data", 960, "KyDataDVDdirDirectRead: File Read Error");
    DVDClose(&file);
    void* out = decode_for(buf + (at - start), end - at - HEADER, num, tag, heap_type);
    KyMemDirectFree(buf);
    return out;
}
