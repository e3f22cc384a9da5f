// Message windows: 32 records, each a sprite group of 31 members (background, frame
// edge, the text drawn by a function sprite, a face or extra sprites, icons and
// cursors), the window process that lays text out and runs waits and choices, and the
// computer-key queue.
#pragma once

#include "runtime/memory/process.h"
#include "src/game/anm_native.h"
#include "src/game/mes.h"
#include "src/game/sprite.h"

#include <cstdint>

enum {
    KYWIN_MAX = 32,
    KYWIN_MEMBERS = 31,
    KYWIN_PART_MAX = 26,
    KYWIN_STACK_MAX = 15,
    KYWIN_CHOICE_MAX = 16,
    KYWIN_PALETTE_MAX = 10,
    KYWIN_FACE_MAX = 24,
    KYWIN_FRAME_TYPES = 6,
    KYWIN_COMKEY_MAX = 256,
};

// Group members.
enum {
    KYWIN_MEMBER_BG = 0,
    KYWIN_MEMBER_EDGE = 1,
    KYWIN_MEMBER_TEXT = 2,
    KYWIN_MEMBER_FACE = 3,
    KYWIN_MEMBER_EXTRA_END = 11, // extra sprites 3..10
    KYWIN_MEMBER_PART = 11,      // icons and cursors 11..30
};

enum : uint8_t {
    KYWIN_STAT_IDLE = 0,
    KYWIN_STAT_PRINT = 1,
    KYWIN_STAT_WAIT = 2,
    KYWIN_STAT_CHOICE = 3,
};

enum : uint32_t {
    KYWIN_ATTR_OUTLINE = 0x0001,
    KYWIN_ATTR_FULLWAIT = 0x0002,
    KYWIN_ATTR_PAGECLEAR = 0x0004,
    KYWIN_ATTR_DISPOFF = 0x0008,
    KYWIN_ATTR_NOCANCEL = 0x0010,
    KYWIN_ATTR_GREY = 0x0020,
    KYWIN_ATTR_CHOICEHOLD = 0x0040,
    KYWIN_ATTR_KEEPCOLOR = 0x0080,
    KYWIN_ATTR_NOBREAK = 0x0100,
    KYWIN_ATTR_CONTENT = 0x0200,
    KYWIN_ATTR_NOWAIT = 0x0400,
    KYWIN_ATTR_CENTER = 0x0800,
    KYWIN_ATTR_RIGHT = 0x1000,
    KYWIN_ATTR_INSTANT = 0x2000,
    KYWIN_ATTR_PAUSESTOP = 0x4000,
};

// Key words: the pad bit layout.
enum : int32_t {
    KYWIN_KEY_LEFT = 0x1,
    KYWIN_KEY_RIGHT = 0x2,
    KYWIN_KEY_DOWN = 0x4,
    KYWIN_KEY_UP = 0x8,
    KYWIN_KEY_A = 0x100,
    KYWIN_KEY_B = 0x200,
};

// Window-part table rows besides the icons 0..22.
enum { KYWIN_PART_PAGEEND = 19, KYWIN_PART_CURSOR = 23 };

struct KYWINPART {
    KYANM* anim;
    int16_t bank;
    int16_t w, h;
    int16_t x, y;
};

struct KYWINGLYPH {
    uint8_t color;
    uint8_t age; // counts up to 31 as it is drawn
    int16_t x, y; // relative to the window centre
    int16_t glyph; // byte - 48
};

struct KYWINCHOICE {
    uint8_t flag; // 0x1 disabled
    int16_t x, y;
};

typedef void (*KyWinChoiceFunc)(int16_t window, uint32_t mes, uint8_t arg);

struct KYWINDOW {
    uint8_t stat;
    uint8_t keyPlayer;  // bit n: pad port n drives the window
    uint8_t dispFlag;   // bit n: pad port n is blocked
    int16_t grp;        // -1: the record is free
    int16_t spr[KYWIN_MEMBERS];
    int16_t speed, speedCnt;
    int16_t pageEndMember;
    int16_t pri;
    int16_t layer;
    uint32_t attr;
    KYANM* frameAnim[2];
    int16_t left, right, top, bottom;
    int16_t cursorX, lineY;
    int16_t color, shadowColor;
    int16_t charSpace, lineSpace;
    int16_t w, h;
    float x, y;
    float scaleX, scaleY;
    float zRot;
    int16_t glyphNum, glyphMax;
    KYWINGLYPH* glyph;
    int16_t stackDepth;
    uint8_t* textPos;
    uint8_t* stack[KYWIN_STACK_MAX];
    uint8_t* insert[KYMES_INSERT_MAX];
    uint8_t* pluralCopy;
    int16_t choiceNum, choiceNow, choiceCursor;
    uint8_t choiceDisable[KYWIN_CHOICE_MAX];
    KYWINCHOICE choice[KYWIN_CHOICE_MAX];
    int16_t tab;
    int16_t waitKey;
    int16_t lastKey;
    int16_t choiceSe;
    uint8_t palette[KYWIN_PALETTE_MAX][3];
    KyWinChoiceFunc choiceFunc;
    uint32_t mes;
    int16_t frameType;
};

struct KYWINCOMKEY {
    int16_t frames;
    int32_t key[4];
};

// A blink window's pulse state.
struct KYWINBLINK {
    int16_t window;
    int16_t cntA, cntB; // -1: still
    KYPROCESS* proc;
};

extern "C" {
extern KYWINDOW KyWinWork[KYWIN_MAX];
extern KYWINPART KyWinPart[KYWIN_PART_MAX];
extern KYANM* KyWinFontAnim;
extern KYPROCESS* KyWinProc;
extern int16_t KyWinPriCnt;
extern uint32_t KyWinAramAddr;
// Set by screens that stop windows with attribute 0x4000.
extern uint8_t KyWinPauseFlag;
extern KYWINCOMKEY KyWinComKey[KYWIN_COMKEY_MAX];
extern int16_t KyWinComKeyHead, KyWinComKeyTail;

// The record of a window number in use, or null.
KYWINDOW* KyWinGet(int16_t window);

void KyWinInit(void);
// The heaps were made anew: the kept font, parts and message data went with them.
void KyWinHeapsForget(void);
// Starts the window system for the overlay unless it runs; the argument is not used.
void KyWinSysInit(int32_t mode);
// Ends every window, the window process and the message file.
void KyWinAllKill(void);
void KyWinSysProc(void);

int16_t KyWinCreate(float x, float y, int16_t w, int16_t h, int16_t frameType);
int16_t KyWinCreateEx(float x, float y, int16_t w, int16_t h, int16_t face, int16_t frameType);
int16_t KyWinCreateType(float x, float y, int16_t w, int16_t h, int16_t type);
void KyWinKill(int16_t window);
void KyWinRemove(int16_t window);
void KyWinFrameSet(int16_t window, int16_t frameType, int16_t pri);
void KyWinFrameChange(int16_t window, int16_t frameType);
void KyWinFrameTileMapMake(KYANM* map, int16_t cols, int16_t rows);
int16_t KyWinPartSprCreate(int16_t window, int16_t row, int16_t x, int16_t y);
int16_t KyWinSprSet(int16_t window, KYANM* anim, int16_t bank, float x, float y);

void KyWinDispOff(int16_t window);
void KyWinDispOn(int16_t window);
void KyWinPosSet(int16_t window, float x, float y);
void KyWinScaleSet(int16_t window, float sx, float sy);
void KyWinLayerSet(int16_t window, int16_t layer);
void KyWinPriSet(int16_t window, int16_t pri);
void KyWinAttrSet(int16_t window, uint32_t bits);
void KyWinAttrReset(int16_t window, uint32_t bits);
void KyWinColorSet(int16_t window, int16_t color);
void KyWinBGTPLvlSet(int16_t window, float level);
void KyWinSpeedSet(int16_t window, int16_t speed);
void KyWinKeyPlayerSet(int16_t window, uint8_t mask);
void KyWinDispFlagSet(int16_t window, uint8_t mask);
void KyWinDispFlagReset(int16_t window, uint8_t mask);
void KyWinWaitKeySet(int16_t window, int16_t keys);
void KyWinChoiceFuncSet(int16_t window, KyWinChoiceFunc func);
void KyWinChoiceDisable(int16_t window, int16_t entry);
void KyWinInsertMesSet(int16_t window, uint32_t mes, int16_t slot);

// Open and close animations; they yield in the caller's process.
void KyWinOpen(int16_t window);
void KyWinClose(int16_t window);
int16_t KyWinBlinkCreate(float x, float y, int16_t w, int16_t h);
void KyWinBlinkProc(void);
void KyWinBlinkOpen(int16_t window);
void KyWinBlinkClose(int16_t window);
void KyWinBlinkKill(int16_t window);

void KyWinTextDraw(KYSPRITE* sprite);

void KyWinMesSet(int16_t window, uint32_t mes);
void KyWinMesClear(int16_t window);
void KyWinWait(int16_t window);
int16_t KyWinChoiceStart(int16_t window, int16_t start);
int16_t KyWinChoiceWait(int16_t window, int16_t start);
int16_t KyWinChoiceNowGet(int16_t window);
void KyWinComKeySet(int32_t k0, int32_t k1, int32_t k2, int32_t k3, int16_t frames);
void KyWinComKeyReset(void);
void KyWinKeyRead(int16_t window, int32_t keys[4]);

// Steps of the window process, one window at a time (the process calls them).
void KyWinPrintStep(int16_t window);
void KyWinWaitStep(int16_t window);
void KyWinChoiceStep(int16_t window);
// Clears the laid-out text: glyphs, layout, choices, icons and the print attributes.
void KyWinTextClear(KYWINDOW* w);
// The cursor x that starts the line at pos (centred or right-aligned by attribute).
int16_t KyWinAlignStart(int16_t window, const uint8_t* pos);
}
