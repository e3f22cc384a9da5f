// The ARAM block manager: archives parked in audio RAM as address-ordered blocks, each
// tagged with the directory it holds.
#pragma once

#include <cstdint>

enum : uint32_t {
    KY_ARAM_BASE = 0x808000, // managed space starts here
    KY_ARAM_RECORDS = 64,
    KY_ARAM_REQUESTS = 16,
    KY_ARAM_OWNER = 0x1234,
};

struct KYARAMBLOCK {
    uint8_t used;
    int16_t dir;
    uint32_t addr; // 0: record slot not in the list
    uint32_t length;
    KYARAMBLOCK* next;
};

extern "C" {
extern KYARAMBLOCK KyAramBlock[KY_ARAM_RECORDS];

void KyAramInit(void);
uint32_t KyAramAlloc(uint32_t size);
void KyAramFree(uint32_t addr);
void KyAramFreeNum(uint32_t num);
void KyAramDump(void);
uint32_t KyAramAddrGet(uint32_t num);
int32_t KyAramAsyncNumGet(void);
uint32_t KyAramDirStore(uint32_t num);
uint32_t KyAramDataStore(uint32_t num);
uint32_t KyAramBufStore(void* image);
void* KyAramDirRestore(uint32_t addr);
void* KyAramDirRestoreNum(uint32_t addr, uint32_t tag);
void* KyAramDataRead(uint32_t num, uint32_t tag, int32_t heap);
}
