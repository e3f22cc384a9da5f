// The console's DVD interface, answered from the imported content folder.
#pragma once

#include <cstdint>

extern "C" {
struct DVDFileInfo;
struct DVDCommandBlock;

typedef void (*DVDCallback)(int32_t result, DVDFileInfo* file_info);
typedef void (*DVDCBCallback)(int32_t result, DVDCommandBlock* block);

// The console's command block; this layer never queues a command, so it stays zero.
struct DVDCommandBlock {
    DVDCommandBlock* next;
    DVDCommandBlock* prev;
    uint32_t command;
    int32_t state;
    uint32_t offset;
    uint32_t length;
    void* addr;
    uint32_t current_transfer_size;
    uint32_t transferred_size;
    void* id;
    DVDCBCallback callback;
    void* user_data;
};

// The game's file handle record.
struct DVDFileInfo {
    DVDCommandBlock cb;
    uint32_t start_addr; // always 0
    uint32_t length;     // 96 for a synthetic module file, else the file's size
    DVDCallback callback;
};

// Size of the synthetic module image a module path reads as.
enum { DVD_SYNTH_MODULE_BYTES = 96 };

int32_t DVDOpen(const char* path, DVDFileInfo* file_info);
int32_t DVDFastOpen(int32_t entry, DVDFileInfo* file_info);
int32_t DVDReadPrio(DVDFileInfo* file_info, void* dest, int32_t length, int32_t offset);
int32_t DVDReadAsyncPrio(DVDFileInfo* file_info, void* dest, int32_t length, int32_t offset,
                         DVDCallback callback, int32_t priority);
int32_t DVDClose(DVDFileInfo* file_info);
int32_t DVDConvertPathToEntrynum(const char* path);
int32_t DVDGetDriveStatus(void);
int32_t DVDCancel(DVDFileInfo* file_info);
int32_t DVDCancelAsync(DVDFileInfo* file_info, DVDCallback callback);
int32_t DVDGetCommandBlockStatus(DVDFileInfo* file_info);

// Synthetic module slots: which open handle reads as which module image.
struct dvd_synth_slot_t {
    DVDFileInfo* handle; // null: free
    uint32_t module;     // 1..8, 0: no tag
};
enum { DVD_SYNTH_SLOTS = 8 };
extern dvd_synth_slot_t dvd_synth_slot[DVD_SYNTH_SLOTS];

// The module number a synthetic module path stands for (1..8), else 0. A minigame
// module path also fills the module-name buffer.
uint32_t dvd_synth_module_number(const char* path);
}
