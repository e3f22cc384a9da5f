// What the option menu's files share: the rows, the player cards and the menu's state.
#pragma once

#include "graphics/gx_front/gxmath.h"

#include <cstdint>

struct KYPROCESS;

enum { TQ_MENU_ROWS = 8, TQ_MENU_CARDS = 4 };

enum : int32_t {
    TQ_MENU_ROW_PLAYERS = 0,
    TQ_MENU_ROW_RUMBLE = 4,
    TQ_MENU_ROW_SPEED = 5,
    TQ_MENU_ROW_MIC = 6,
    TQ_MENU_ROW_QUIT = 7,
    TQ_MENU_HUMAN = 4, // a card's state past the computer levels
};

struct tqMenuRowWork {
    int32_t row;
    int32_t value;
    int32_t count;
    int16_t panel; // pool entry, 0 none
    int32_t closing;
    int32_t enabled;
};

struct tqMenuCardWork {
    int32_t port;
    int32_t player;
    int32_t state; // 0-3 computer level, 4 human
    int32_t connected;
    float offset[3];
    int16_t panel;
    int16_t frame; // effect sprites
    int16_t level;
    int16_t mark;
    int16_t pop; // frames of the icons' pop-in
};

struct tqMenuWork {
    int32_t player;
    int16_t host;
    Vec3 hostHome;
    int32_t cursor; // cell, -1 none
    bool onCards;   // the cursor walks the player cards
    int16_t moveCount; // frames of the cursor's move left
    float moveFrom[2], moveDelta[2];
    float cursorAt[2]; // screen-relative
    float arrowAlpha[4]; // up, down, right, left
    int16_t arrow[4][2]; // [direction][lit, plain] effect sprites
    int32_t winInstr, winHelp, winHint;
    int32_t talk;
    uint8_t result;
    int32_t done;
    int32_t confirm;
    int32_t cooldown;
    int32_t order[4];  // the players in pad-port order
    int8_t padErr[4];  // by port, the last recorded
    int32_t change[4]; // frames each port has differed
    KYPROCESS* proc;
};

extern tqMenuRowWork tqMenuRow[TQ_MENU_ROWS];
extern tqMenuCardWork tqMenuCard[TQ_MENU_CARDS];
extern tqMenuWork tqMenu;

extern "C" {
void tqMenuProc(void);
void tqMenuProcEnd(void);
void tqMenuMain(void);
// The row values from the settings and the rows enabled, as the menu opens.
void tqMenuRowsRead(void);
// The rows' values written to the settings, as the menu closes.
void tqMenuApply(void);
// The one frame's controller watch (party only); true when a player changed.
int32_t tqMenuPadWatch(void);
void tqMenuCards(void);
// Host: walk or glide to a screen-relative point over n frames; talk timer; help window.
void tqMenuHostMove(int16_t model, int32_t n, const Vec3* point);
void tqMenuHostTalk(void);
void tqMenuHostIdle(void);
void tqMenuHelpShow(int32_t row);
void tqMenuHelpClose(void);
void tqMenuScreenToWorld(float x, float y, float z, Vec3* out);
// The cursor over the grid or the cards: one frame of its move and arrows.
void tqMenuCursorFrame(const uint8_t* masks, int32_t cells);
void tqMenuCursorReset(void);
void tqMenuCursorHide(void);
// Grid cell c's screen-relative point.
void tqMenuCellPos(int32_t cell, float* x, float* y);
void tqMenuCardPos(int32_t card, float* x, float* y);
// Every row's panel appearing (16 frames, delays 1, 3, ... 15) and every panel idle.
void tqMenuPanelsAppear(void);
void tqMenuPanelsDisappear(int16_t frames);
int32_t tqMenuPanelsIdle(void);
void tqMenuPanelsFree(void);
void tqMenuMarkUpdate(int32_t row);
// A panel for every row without one, at its cell with its value's face.
void tqMenuRowsRebuild(void);
void tqMenuHostHome(void);
// The menu player's port, -1 outside 0-3, and whether it reports an error.
int32_t tqMenuPort(void);
int32_t tqMenuPadOk(void);
}
