// The debug select menu (overlay 118): every screen of the game on 13 pages of 10 rows,
// the players' set-up, the character select on a four-way split screen, the sound
// layer's 3D parameters, and the start of the chosen screen.
#pragma once

#include "src/game/objman.h"

#include <cstdint>

enum {
    SM_ROWS = 130,
    SM_PAGES = 13,
    SM_PAGE_ROWS = 10,
    SM_CHARS = 11,     // characters the select offers
    SM_CHAR_NAMES = 14,
    SM_SOUND_FIELDS = 8,
};

// Pad bits the menu reads.
enum : uint16_t {
    SM_PAD_Z = 0x0010,
    SM_PAD_A = 0x0100,
    SM_PAD_B = 0x0200,
    SM_PAD_X = 0x0400,
    SM_PAD_Y = 0x0800,
    SM_PAD_START = 0x1000,
};

struct SMRow {
    int32_t enabled; // 0: shown in grey, skipped by the cursor
    const char* label;
    int32_t overlay;
};

// The module's copy of a player configuration record.
struct SMPLAYER {
    int16_t character;
    int16_t padPort;
    int16_t difficulty; // 0 EASY .. 3 VERYHARD
    int16_t group;
    int16_t computer;
};

extern "C" {
extern const SMRow SMRowTbl[SM_ROWS];
extern const char* const SMCharName[SM_CHAR_NAMES];
extern SMPLAYER SMPlayer[4];
extern int16_t SMPage; // -1 before the first page step
extern int16_t SMCursor;
extern int16_t SMPageCursor[SM_PAGES]; // -1: a page without enabled rows
extern int16_t SMCharUsed[SM_CHARS];
extern int16_t SMDecided[4];
extern int16_t SMCharModel[SM_CHARS];
extern int16_t SMPlayerCursor, SMPlayerEdit, SMPlayerField;
extern int16_t SMSoundField, SMSoundDataNo, SMSoundValue;
// The overlay of the last started row; outlives the overlay (-1 at program start).
extern int32_t SMLastOvl;

void SMObjectSetup(void);
void SMinit(OMOBJECT* object);
void SMPageList(OMOBJECT* object);
void SMCharLoad(OMOBJECT* object);
void SMCharSel(OMOBJECT* object);
void SMStart(OMOBJECT* object);
void SMPlayerOpen(OMOBJECT* object);
void SMPlayerPage(OMOBJECT* object);
void SMSoundOpen(OMOBJECT* object);
void SMSoundPage(OMOBJECT* object);
void SMPageStep(int16_t direction);
// The players' groups for the minigame of the cursor row.
void SMGroupSet(void);

// Directions newly set this frame on each port (stick with key repeat merged with the
// held D-pad), read once at the start of a page's frame; the OR over the ports.
void SMPadRead(void);
uint8_t SMDirEdge(int32_t port);
uint8_t SMDirEdgeAll(void);
uint16_t SMBtnAll(void);
}
