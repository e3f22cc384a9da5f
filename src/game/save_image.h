// The memory-card save image: one 40960-byte image of the "GALACRS" file per card slot,
// with its header, three save boxes and their backups.
#pragma once

#include <cstdint>

extern "C" {
enum : uint32_t {
    SAVE_IMAGE_SIZE = 40960,
    SAVE_HEADER_SUM_OFS = 0x2040,
    SAVE_BOX_SIZE = 3250,
    SAVE_BOX_SUM_OFS = 3248, // the box checksum, after the summed bytes
    SAVE_BOX_SYSTEM_OFS = 0x5D0,
    SAVE_BOX_PLAYER_OFS = 0x890,
    SAVE_BACKUP_OFS = 0x6000,
};

// Index 0 is card slot A, 1 slot B; the file-select screens work on them directly.
extern uint8_t KySaveImage[2][SAVE_IMAGE_SIZE];
extern int16_t KySaveSlot;
extern uint8_t KySaveBox;

void KySaveSlotSet(int16_t slot);
void KySaveBoxSet(uint8_t box);
// Boxes 0..2, then their backups 3..5; 0 for an index outside the table.
uint32_t KySaveBoxOfsGet(int16_t index);
void KySaveBoxErase(int16_t slot, int16_t box);
void KySaveImageInitCur(int32_t fill, int64_t time);
void KySaveDateSet(int16_t slot, int64_t time);
uint32_t KySaveSumCalcCur(uint32_t start, uint32_t length);
void KySaveWorkSumSet(void);
void KySaveWorkCopy(void);
int32_t KySaveBoxSumCheck(void);
void KySaveBoxRestore(int16_t box);
void KySaveCommonWrite(void);
void KySaveCommonRead(void);
void KySaveSystemRead(void);

// The checksum rule of header and boxes: the complemented byte sum, low 16 bits.
uint16_t save_sum(const uint8_t* bytes, uint32_t length);
}
