// The data loader: archives read whole by data number (directory << 16 | file), kept in
// the data work, and their files decoded into a heap; plus whole-file disc reads.
#pragma once

#include "runtime/disc/dvd.h"
#include "runtime/host/big_endian.h"
#include "src/game/data_archive_names.h"

#include <cstdint>

enum {
    KY_DATA_WORK_MAX = 128,
    KY_DATA_ARAM_ASYNC = 0x10000, // KyDataDirReadAsync: brought back from ARAM
    KY_DATA_CHUNK = 0x20000,
    KY_DATA_HEAP_UNTAGGED = -1, // heap type of KyDataRead: heap 0 without a tag
};

// One loaded archive.
struct KYDATAWORK {
    int32_t dir;         // directory index, -1 when free
    void* image;         // the archive image, owned by the entry
    void* fileData;      // compressed data of the file decoded most recently
    uint32_t fileSize;   // its decoded size
    uint32_t length;     // length of the archive being read asynchronously
    uint32_t readSize;   // bytes of the asynchronous read already issued
    uint32_t decodeType; // compression type of that file
    int32_t numFlag;     // 1 when the archive was read with a tag
    int32_t num;         // that tag
    int32_t busy;        // 1 while an asynchronous read runs
    DVDFileInfo fileInfo;
    uint32_t imageSize; // bytes of the image that belong to the archive
};

// One archive row: its path and its disc entry number.
struct KYDATADIR {
    const char* path;
    int32_t entry;
};

extern "C" {
extern KYDATAWORK KyDataWork[KY_DATA_WORK_MAX];
extern KYDATADIR KyDataDirTbl[KY_DATA_DIR_COUNT + 1];
extern int32_t KyDataDirNum;
// Byte length of the archive most recently read from disc or found loaded.
extern uint32_t KyDataReadLength;

void KyDataInit(void);
KYDATAWORK* KyDataDirRead(uint32_t num);
KYDATAWORK* KyDataDirReadNum(uint32_t num, uint32_t tag);
int32_t KyDataDirReadAsync(uint32_t num);
int32_t KyDataAsyncCheck(int32_t index);
void* KyDataRead(uint32_t num);
void* KyDataReadNum(uint32_t num, uint32_t tag);
void* KyDataSelHeapReadNum(uint32_t num, uint32_t tag, int32_t heap_type);
void* KyDataDVDdirDirectRead(uint32_t num, uint32_t tag, int32_t heap_type);
void KyDataFree(void* buffer);
void KyDataClose(uint32_t num);
void KyDataCloseNum(uint32_t tag);
void KyDataCloseAll(void);
int32_t KyDataWorkIndexGet(uint32_t num);
void* KyDataDirImageGet(uint32_t num);
int32_t KyDataWorkIndexByBufGet(void* image);
KYDATAWORK* KyDataWorkBufSet(void* image, uint32_t num);

// Where file `index` of an archive image of image_size bytes lies: its header offset
// and the extent of its compressed data (to the next file or the archive's end).
// False when the index, the table or the offsets do not fit the archive.
bool KyDataFileLocate(const void* image, uint32_t image_size, uint32_t index, uint32_t* offset,
                      uint32_t* extent);
// Allocates the decoded buffer of a file whose 8-byte header is at `header` from heap
// (with tag when tagged), decodes the extent bytes after the header into it and tags
// the result with num. Null when the heap is full.
void* KyDataFileDecode(const uint8_t* header, uint32_t extent, uint32_t num, int32_t heap,
                       uint32_t tag, bool tagged);

void* KyDvdFileRead(const char* path);
void* KyDvdFileReadNum(const char* path, int32_t heap);
void* KyDvdEntryRead(int32_t entry);
void* KyDvdEntryReadNum(int32_t entry, uint32_t tag);
void KyDvdEntryReadAsync(int32_t entry, KYDATAWORK* work);
void KyDataAsyncCallback(int32_t result, DVDFileInfo* file_info);
void KyDvdErrorCheck(void);
}

// Big-endian 32-bit word.
inline uint32_t KyDataBe32(const void* p) {
    return jbx_be32(static_cast<const uint8_t*>(p));
}

// A data number names an archive row: not negative, its directory below the row count.
inline bool KyDataNumValid(uint32_t num) {
    return static_cast<int32_t>(num) >= 0 && (num >> 16) < KY_DATA_DIR_COUNT;
}

// The file-table checks every reader makes before it reads a file's offsets: the index
// is in the table and the whole table (4 + 4 x count bytes) fits the archive.
inline bool KyDataTableHolds(uint32_t count, uint32_t index, uint32_t archive_size) {
    return archive_size >= 4 && index < count && count <= (archive_size - 4) / 4;
}
// ... and then: the file's 8-byte header at `at` and its data up to `end` (the next
// file's offset, or the archive's end) lie inside the archive.
inline bool KyDataSpanFits(uint32_t at, uint32_t end, uint32_t archive_size) {
    return archive_size >= 8 && at <= archive_size - 8 && end <= archive_size && end >= at + 8;
}
