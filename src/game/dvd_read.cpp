// Whole-file disc reads into the game heaps, in chunks, synchronous or completed by
// callback.
#include "runtime/disc/dvd_files.h"
#include "runtime/memory/game_heaps.h"
#include "runtime/memory/game_memory.h"
#include "src/game/block_allocator.h"
#include "src/game/data.h"
#include "src/game/fault.h"
#include "src/null/shims_manual.h"

namespace {
enum ReadMode { READ_DVD = 0, READ_DVD_TAGGED = 1, READ_HEAP = 2 };

int32_t KyDvdDriveStatus;

uint32_t chunk_length(uint32_t length, uint32_t done) {
    uint32_t left = length - done;
    uint32_t chunk = KY_DATA_CHUNK;
    return round_up32(left < chunk ? left : chunk);
}

volatile int32_t s_sync_done;

void sync_callback(int32_t, DVDFileInfo*) {
    s_sync_done = 1;
}

// The file a read is for, for the line that says why it cannot be read.
struct FileName {
    const char* path;
    int32_t entry;
};

void* alloc_buffer(uint32_t length, ReadMode mode, int32_t heap, uint32_t tag, FileName name) {
    uint32_t size = round_up32(length);
    void* buf = mode == READ_DVD          ? KyMemDirectMalloc(HEAP_DVD, size)
                : mode == READ_DVD_TAGGED ? KyMemDirectMallocNum(HEAP_DVD, size, tag)
                                          : KyMemDirectMalloc(heap, size);
    uint32_t rest = jbx_heap_capacity(HEAP_DVD) - static_cast<uint32_t>(jbx_heap_used(HEAP_DVD));
    if (!buf) {
        sdk_report_printf("dvd: Memory Allocation Error (Length %x) (mode %d)\n", length, mode);
        sdk_report_printf("Rest Memory %x\n", rest);
        const int32_t h = mode == READ_HEAP ? heap : HEAP_DVD;
        const char* path = name.path ? name.path : dvd_files_entry_path(name.entry);
        char entry[24];
        snprintf(entry, sizeof entry, "entry %d", name.entry);
        sdk_report_printf("dvd: the disc file \"%s\" (%u bytes) does not fit in heap %d (%u "
                          "bytes)\n",
                          path ? path : entry, length, h, jbx_heap_capacity(h));
        OSPanic("dvd", 63, "\n");
    }
    sdk_report_printf("Rest Memory %x\n", rest);
    return buf;
}

// The common body of every whole-file read. Asynchronous reads go into the work entry,
// whose image holds the buffer before the first chunk is issued.
void* KyDvdReadMain(DVDFileInfo* file, ReadMode mode, int32_t heap, uint32_t tag,
                    KYDATAWORK* async_work, FileName name) {
    uint32_t length = file->length;
    KyDataReadLength = length;
    auto* buf = static_cast<uint8_t*>(alloc_buffer(length, mode, heap, tag, name));
    if (async_work) {
        async_work->image = buf;
        async_work->imageSize = length;
        DVDReadAsyncPrio(file, buf, static_cast<int32_t>(chunk_length(length, 0)), 0,
                         KyDataAsyncCallback, 2);
        return buf;
    }
    for (uint32_t done = 0; done < length; done += KY_DATA_CHUNK) {
        s_sync_done = 0;
        int32_t issued =
            DVDReadAsyncPrio(file, buf + done, static_cast<int32_t>(chunk_length(length, done)),
                             static_cast<int32_t>(done), sync_callback, 2);
        // A completion never comes for a read that was not issued.
        while (!s_sync_done && issued)
            KyDvdErrorCheck();
        KyDvdErrorCheck();
    }
    return buf;
}

void* read_path(const char* path, ReadMode mode, int32_t heap, int line) {
    DVDFileInfo file;
    if (!DVDOpen(path, &file))
        OSPanic("dvd", line, "dvd: File Open Error");
    void* buf = KyDvdReadMain(&file, mode, heap, 0, nullptr, {path, -1});
    DVDClose(&file);
    return buf;
}

void* read_entry(int32_t entry, ReadMode mode, uint32_t tag, int line) {
    DVDFileInfo file;
    if (!DVDFastOpen(entry, &file))
        OSPanic("dvd", line, "dvd: File Open Error");
    void* buf = KyDvdReadMain(&file, mode, 0, tag, nullptr, {nullptr, entry});
    DVDClose(&file);
    return buf;
}
} // namespace

extern "C" void* KyDvdFileRead(const char* path) {
    return read_path(path, READ_DVD, 0, 109);
}

extern "C" void* KyDvdFileReadNum(const char* path, int32_t heap) {
    return read_path(path, READ_HEAP, heap, 164);
}

extern "C" void* KyDvdEntryRead(int32_t entry) {
    return read_entry(entry, READ_DVD, 0, 205);
}

extern "C" void* KyDvdEntryReadNum(int32_t entry, uint32_t tag) {
    return read_entry(entry, READ_DVD_TAGGED, tag, 220);
}

extern "C" void KyDvdEntryReadAsync(int32_t entry, KYDATAWORK* work) {
    if (!DVDFastOpen(entry, &work->fileInfo))
        OSPanic("dvd", 236, "dvd: File Open Error");
    work->length = work->fileInfo.length;
    work->readSize = 0;
    KyDvdReadMain(&work->fileInfo, READ_DVD, 0, 0, work, {nullptr, entry});
}

extern "C" void KyDataAsyncCallback(int32_t result, DVDFileInfo* file_info) {
    KYDATAWORK* work = nullptr;
    for (auto& w : KyDataWork)
        if (w.busy && &w.fileInfo == file_info) {
            work = &w;
            break;
        }
    if (!work)
        OSPanic("data", 364, "dvd AsyncCallBack Error");
    if (result == -3) {
        DVDClose(file_info);
        work->busy = 0;
        return;
    }
    work->readSize += KY_DATA_CHUNK;
    if (work->readSize >= work->length) {
        work->busy = 0;
        DVDClose(file_info);
        return;
    }
    DVDReadAsyncPrio(file_info, static_cast<uint8_t*>(work->image) + work->readSize,
                     static_cast<int32_t>(chunk_length(work->length, work->readSize)),
                     static_cast<int32_t>(work->readSize), KyDataAsyncCallback, 2);
}

extern "C" void KyDvdErrorCheck(void) {
    KyDvdDriveStatus = DVDGetDriveStatus();
}
