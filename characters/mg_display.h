// The display objects minigames put on screen: a number (score or coins with a unit
// icon), a timer in four kinds, and a framed panel drawn from a generated tile map.
#pragma once

#include <cstdint>

struct KYANM;
struct KYPROCESS;

enum { MGNUMBER_DIGITS = 7, MGTIMER_MEMBERS = 15 };

struct MgNumberWork {
    int32_t mode, modePrev;
    float x, y;
    float scaleX, scaleY;           // the group's
    float digitScaleX, digitScaleY; // each digit's
    float unitOfs, unitWidth;
    float zRot;
    float spacing;
    float tpLvl;
    uint8_t r, g, b;
    int32_t value;
    int32_t digitNum; // the field's width in digits
    int16_t* spr;     // MGNUMBER_DIGITS digits, then the unit (-1 none)
    int16_t grp;
    int16_t pri;
    uint32_t shown;
    uint32_t clean; // 0: redraw at the next frame
    uint32_t zeroFill;
    KYANM* anim;
    KYPROCESS* proc;
};

struct MgTimerWork {
    int32_t mode, modePrev; // 0 idle, 1 counting
    int32_t kind;
    int32_t endAction; // 0 none, 1 fade out or hide, 2 flash
    uint32_t shown, finished, pulseUp, boxShown;
    uint8_t flags; // MGTIMER_FLASH, MGTIMER_PULSE, MGTIMER_FADE
    int32_t start, end, step, value, second;
    int32_t fadeCnt;
    float x, y;
    int16_t unit; // frames per unit
    int16_t seq;  // the countdown's slot (kind 0), -1 none
    int16_t box;
    int16_t spr[MGTIMER_MEMBERS];
    int16_t grp;
    float pulse;
    KYPROCESS* proc;
    uint8_t r, g, b;
};

enum : uint8_t { MGTIMER_FLASH = 1, MGTIMER_PULSE = 2, MGTIMER_FADE = 4 };

extern "C" {
MgNumberWork* MgNumberCreate(uint32_t anim);
MgNumberWork* MgNumberCreateEx(uint32_t anim, int32_t unit, int32_t zeroFill);
void MgNumberValueSet(MgNumberWork* n, int32_t value);
void MgNumberPosSet(MgNumberWork* n, float x, float y);
void MgNumberScaleSet(MgNumberWork* n, float sx, float sy);
void MgNumberDigitScaleSet(MgNumberWork* n, float sx, float sy);
void MgNumberZRotSet(MgNumberWork* n, float degrees);
void MgNumberTPLvlSet(MgNumberWork* n, float level);
void MgNumberColorSet(MgNumberWork* n, uint8_t r, uint8_t g, uint8_t b);
void MgNumberDigitNumSet(MgNumberWork* n, int32_t digits);
void MgNumberSpacingSet(MgNumberWork* n, float spacing);
void MgNumberUnitBankSet(MgNumberWork* n, int16_t bank);
void MgNumberPriSet(MgNumberWork* n, int16_t pri);
void MgNumberShow(MgNumberWork* n);
void MgNumberHide(MgNumberWork* n);
int32_t MgNumberValueGet(const MgNumberWork* n);
// Redraws when marked (the process does it once a frame).
void MgNumberUpdate(MgNumberWork* n);
void MgNumberKill(MgNumberWork* n);

MgTimerWork* MgTimerCreate(int32_t kind);
void MgTimerSet(MgTimerWork* t, int32_t start, int32_t end, int32_t second);
void MgTimerStart(MgTimerWork* t, int32_t endAction);
void MgTimerBestSet(MgTimerWork* t, int32_t value);
void MgTimerShow(MgTimerWork* t);
void MgTimerHide(MgTimerWork* t);
void MgTimerPosSet(MgTimerWork* t, float x, float y);
void MgTimerPosGet(const MgTimerWork* t, float* x, float* y);
void MgTimerColorSet(MgTimerWork* t, uint8_t r, uint8_t g, uint8_t b);
void MgTimerBoxColorSet(MgTimerWork* t, uint8_t r, uint8_t g, uint8_t b);
int32_t MgTimerValueGet(const MgTimerWork* t);
int32_t MgTimerDoneCheck(const MgTimerWork* t);
void MgTimerFinish(MgTimerWork* t);
// One frame's redraw of positions, digits, flash, pulse and fade.
void MgTimerUpdate(MgTimerWork* t);
void MgTimerKill(MgTimerWork* t);

// The panel: its sprite group; member 0 draws the frame from the tile map.
int16_t MgBoxCreate(int16_t w, int16_t h);
int16_t MgBoxCreateEx(int16_t w, int16_t h, int16_t n, const int16_t* icons);
// The tile code of cell (col, row) of a panel, -1 outside it.
int32_t MgBoxTileGet(int16_t grp, int16_t col, int16_t row);
// The panel's size in cells.
void MgBoxCellsGet(int16_t grp, int16_t* cols, int16_t* rows);
void MgBoxKill(int16_t grp);
void MgBoxColorSet(int16_t grp, uint8_t r, uint8_t g, uint8_t b);
void MgBoxTPLvlSet(int16_t grp, float level);
void MgBoxPosSet(int16_t grp, float x, float y);
void MgBoxShow(int16_t grp);
void MgBoxHide(int16_t grp);
}
