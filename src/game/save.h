// Memory-card access and save flows: the card glue over the CARD interface (retries,
// folded result codes, the write handshake) and the save dialogues that mount, format,
// create or overwrite "GALACRS" with the slot's image and report every failure in a
// message window.
#pragma once

#include "devices/card.h"

#include <cstdint>

enum : int32_t {
    KYCARD_READY = 0,
    KYCARD_BUSY = -1,
    KYCARD_WRONGDEVICE = -2,
    KYCARD_NOCARD = -3,
    KYCARD_NOFILE = -4,
    KYCARD_BROKEN = -6,
    KYCARD_NOSPACE = -9,
    KYCARD_FATAL = -128,
    KYCARD_SECTOR = 8192,
};

extern "C" {
// Card glue.
extern void* KyCardWork;
extern uint8_t KyCardDetachMask;
extern uint8_t KyCardWriteBusy;
extern int32_t KyCardWriteResult;
// Set while a format, a creation, a write or a status update runs; the soft reset waits.
extern int32_t KyCardBusy;

// Wires slot A to the card back end and allocates the card work area; returns the area.
void* KyCardInit(void);
int32_t KyCardMount(int16_t slot);
int32_t KyCardUnmount(int16_t slot);
int32_t KyCardFormat(int16_t slot);
int32_t KyCardOpen(int16_t slot, const char* name, CardFileInfo* file);
int32_t KyCardRead(CardFileInfo* file, void* buffer, int32_t length, int32_t offset);
int32_t KyCardCreate(int16_t slot, const char* name, uint32_t length, CardFileInfo* file);
int32_t KyCardClose(CardFileInfo* file);
int32_t KyCardWrite(CardFileInfo* file, const void* buffer, int32_t length, int32_t offset);
int32_t KyCardSectorSizeGet(int16_t slot);
int32_t KyCardFreeBlocksGet(int16_t slot, int32_t* freeBytes, int32_t* freeFiles);

// Save flows.
extern uint32_t KySaveEnable;
extern CardFileInfo KySaveFileInfo;
extern int16_t KySaveMesWin, KySavePendingWin;
extern float KySaveMesY, KySaveProgressY;
extern uint64_t KySaveSerial[2];
extern int32_t KySaveLastResult;

void KySaveEnableSet(int32_t on);
uint32_t KySaveEnableGet(void);
void KySaveMesWinSet(int16_t window);
// The save layer's reset at every overlay end.
void KySaveMesReset(void);
int16_t KySaveMesShow(int32_t type);
int16_t KySaveMesProgress(uint32_t mes, uint32_t insert, float y);
void KySaveMesClose(int16_t window);
int32_t KySaveCardMount(void);
int32_t KySaveFileOpen(const char* name);
int32_t KySaveCardFormat(void);
int32_t KySaveFileNew(const char* name, uint32_t length, const void* data);
int32_t KySaveFileOverwrite(uint32_t length, const void* data);
int32_t KySaveFileStatSet(int32_t show);
int32_t KySaveWrite(void);
void KySaveAtExit(void);
void KySaveBankMesShow(int32_t amount);
int32_t KySaveStatGet(void);
int32_t KySaveFileCheck(void);
}
