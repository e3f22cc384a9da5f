// The CARD interface the game and the port call: two slots, each a GCI folder or a raw
// card image on the host.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

enum {
    CARD_RESULT_READY = 0,
    CARD_RESULT_NOCARD = -3,
    CARD_RESULT_NOFILE = -4,
    CARD_RESULT_IOERROR = -5,
    CARD_RESULT_BROKEN = -6,
    CARD_RESULT_EXIST = -7,
    CARD_RESULT_NOENT = -8,
    CARD_RESULT_INSSPACE = -9,
    CARD_RESULT_NAMETOOLONG = -12,
    CARD_RESULT_FATAL_ERROR = -128,
};

// Back-end kinds of CARDSetCardKind.
enum { CARD_KIND_RAW_IMAGE = 0, CARD_KIND_GCI_FOLDER = 1 };

// The game's record of an open file; the card layer touches the first three fields only.
struct CardFileInfo {
    int32_t slot;
    int32_t file_no;
    uint32_t position;
};

// Status of one file, host byte order.
struct CardStat {
    char file_name[32];
    uint32_t length;
    uint32_t time;
    uint8_t game_code[4];
    uint8_t maker_code[2];
    uint8_t banner_format;
    uint8_t pad;
    uint32_t icon_addr;
    uint16_t icon_formats;
    uint16_t icon_speeds;
    uint32_t comment_addr;
    uint32_t offset_banner;
    uint32_t offset_banner_tlut;
    uint32_t offset_icon[8];
    uint32_t offset_icon_tlut;
    uint32_t offset_data;
};
static_assert(offsetof(CardStat, icon_addr) == 48, "CardStat follows the game's layout");
static_assert(sizeof(CardStat) == 108, "CardStat follows the game's layout");

typedef void (*CARDCallback)(int32_t slot, int32_t result);

// Set-up, in this order: base path or emulator search, then CARDInit.
void CARDSetCardKind(int32_t kind);
void CARDSetBasePath(const char* folder, int32_t slot);
void CARDDetectDolphin(int32_t slot);
void CARDInit(const char* game_code, const char* maker_code);
// 1 when CARDInit found the slot's card held by another program and runs without it.
int32_t card_slot_in_use_elsewhere(int32_t slot);
void CARDSetGameInfo(int32_t slot, const char* game_code, const char* maker_code);
int32_t CARDGetModeFlag(void);
int32_t CARDSetModeFlag(int32_t value);

int32_t CARDAttachCard(int32_t slot, void* work_area, CARDCallback detach_callback);
int32_t CARDMountCard(int32_t slot, void* work_area, CARDCallback detach_callback);
int32_t CARDUnmountCard(int32_t slot);
int32_t CARDCheckCard(int32_t slot);
int32_t CARDCheckCard2(int32_t slot);
int32_t CARDCheckCardAsync(int32_t slot, CARDCallback callback);
int32_t CARDCheckCard2Async(int32_t slot, void* ignored, CARDCallback callback);
int32_t CARDProbeCard(int32_t slot, int32_t* mem_size, int32_t* sector_size);
int32_t CARDProbeCardPresent(int32_t slot);
int32_t CARDSlotStatus(int32_t slot);
int32_t CARDSlotResult(int32_t slot);
int32_t CARDSlotNoCard(int32_t slot);
int32_t CARDNoCard(void);

int32_t CARDFormatCard(int32_t slot);
int32_t CARDFormatCardAsync(int32_t slot, CARDCallback callback);
int32_t CARDGetFreeSpace(int32_t slot, int32_t* free_bytes, int32_t* free_files);
int32_t CARDQuerySectorSize(int32_t slot, uint32_t* size);
int32_t CARDQuerySerialNo(int32_t slot, uint64_t* serial);
int32_t CARDQueryEncoding(int32_t slot, uint16_t* encoding);
int32_t CARDGetXferredBytes(int32_t slot);

int32_t CARDCreateFile(int32_t slot, const char* name, uint32_t size, CardFileInfo* info);
int32_t CARDCreateFileAsync(int32_t slot, const char* name, uint32_t size, CardFileInfo* info,
                            CARDCallback callback);
int32_t CARDOpenFile(int32_t slot, const char* name, CardFileInfo* info);
int32_t CARDOpenFileByIndex(int32_t slot, int32_t file_no, CardFileInfo* info);
int32_t CARDCloseFile(CardFileInfo* info);
int32_t CARDReadFile(CardFileInfo* info, void* buffer, int32_t length, int32_t offset);
int32_t CARDReadFileAsync(CardFileInfo* info, void* buffer, int32_t length, int32_t offset,
                          CARDCallback callback);
int32_t CARDWriteFile(CardFileInfo* info, const void* buffer, int32_t length, int32_t offset);
int32_t CARDWriteFileAsync(CardFileInfo* info, const void* buffer, int32_t length, int32_t offset,
                           CARDCallback callback);
int32_t CARDDeleteFile(int32_t slot, const char* name);
int32_t CARDDeleteFileAsync(int32_t slot, const char* name, CARDCallback callback);
int32_t CARDDeleteFileByIndex(int32_t slot, int32_t file_no);
int32_t CARDDeleteFileByIndexAsync(int32_t slot, int32_t file_no, CARDCallback callback);
int32_t CARDRenameFile(int32_t slot, const char* old_name, const char* new_name);
int32_t CARDRenameFileAsync(int32_t slot, const char* old_name, const char* new_name,
                            CARDCallback callback);
int32_t CARDGetFileStatus(int32_t slot, int32_t file_no, CardStat* status);
int32_t CARDSetFileStatus(int32_t slot, int32_t file_no, const CardStat* status);
int32_t CARDSetFileStatusAsync(int32_t slot, int32_t file_no, const CardStat* status,
                               CARDCallback callback);

// Accepted and answered without effect.
int32_t CARDGetAttributes(int32_t slot, int32_t file_no, uint8_t* attributes);
int32_t CARDSetAttributes(int32_t slot, int32_t file_no, uint8_t attributes);
int32_t CARDSetAttributesAsync(int32_t slot, int32_t file_no, uint8_t attributes,
                               CARDCallback callback);
int32_t CARDGetMemSize(int32_t slot, uint16_t* size);
int32_t __CARDGetStatusEx(int32_t slot, int32_t file_no, void* entry);
int32_t __CARDSetStatusEx(int32_t slot, int32_t file_no, void* entry);
}
