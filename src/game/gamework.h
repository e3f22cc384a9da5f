// The game-wide records (common, system, players, player configuration), the game
// flag bit space and their accessors.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {
// Settings, records and unlocks shared by all games; saved on the memory card.
struct GWCOMMON {
    uint8_t magic[4];         // 0x000 "SAVE" or "EMPT"
    uint16_t unk004;          // 0x004
    uint8_t settings;         // 0x006 bits 0-2 language, 5 rumble, 6-7 microphone
    uint8_t unk007;           // 0x007
    uint64_t saveTime;        // 0x008
    uint8_t unk010[0x14];     // 0x010
    uint32_t mgPlayed[3];     // 0x024 minigames 601..696
    uint32_t unk030;          // 0x030
    int32_t unk034[4];        // 0x034
    int32_t unk044[2];        // 0x044
    int32_t unk04C;           // 0x04C
    uint32_t unk050;          // 0x050
    uint16_t records[11][14]; // 0x054 record counters, row by column
    uint16_t counters[11];    // 0x188
    uint16_t unk19E[11][14];  // 0x19E
    uint16_t unk2D2[11][14];  // 0x2D2
    // 0x406 single-player counts: bytes 0-3 the wins and events counted by GwSystem byte 1,
    // from byte 4 the board clears by board row.
    uint8_t soloCounts[10];
    uint64_t soloVisited[3];  // 0x410 the spaces single-player games ever visited, as bits
    uint8_t unk428;           // 0x428 bit 0: saving allowed
    uint8_t unk429[4];        // 0x429
    uint8_t unk42D;           // 0x42D
    uint8_t unk42E;           // 0x42E
    uint8_t unk42F;           // 0x42F
    uint8_t unk430[10][24];   // 0x430
    uint16_t unk520[8];       // 0x520
    uint16_t unk530[2];       // 0x530
    uint8_t unk534[0x66];     // 0x534
    uint16_t starBank;        // 0x59A
    uint16_t starBankAdded;   // 0x59C stars added since last cleared
    uint16_t unk59E;          // 0x59E
    uint32_t flags[2];        // 0x5A0 64 common flag bits
    uint32_t unk5A8[2];       // 0x5A8
    int32_t mgRecord[3];      // 0x5B0
    uint8_t unk5BC[0x14];     // 0x5BC
};
static_assert(sizeof(GWCOMMON) == 1488);
static_assert(offsetof(GWCOMMON, records) == 0x054 && offsetof(GWCOMMON, counters) == 0x188);
static_assert(offsetof(GWCOMMON, soloCounts) == 0x406 &&
              offsetof(GWCOMMON, soloVisited) == 0x410 && offsetof(GWCOMMON, unk430) == 0x430);
static_assert(offsetof(GWCOMMON, starBank) == 0x59A && offsetof(GWCOMMON, mgRecord) == 0x5B0);

// The current game's system work; saved with it.
struct GWSYSTEM {
    uint8_t mode;               // 0x000 bit 0 party game (clear: solo), bit 1 team game
    uint8_t unk001;             // 0x001
    uint16_t settings;          // 0x002 bits 6-7 message speed
    uint8_t turn;               // 0x004 from 1
    uint8_t lastTurn;           // 0x005
    uint8_t starBits;           // 0x006
    uint8_t starCount;          // 0x007 star handouts, wrapping
    uint8_t board;              // 0x008 board number in bits 3-7, star slot in bits 0-2
    uint8_t coinTriple;         // 0x009 1: coin amounts tripled
    uint8_t curPlayer;          // 0x00A 0..3, 255 none
    uint8_t unk00B[3];          // 0x00B
    uint16_t unk00E;            // 0x00E
    uint8_t phase;              // 0x010 bit 1 current phase (night), bit 0 phase last shown
    uint8_t phaseTurns;         // 0x011 turns played in the phase
    uint8_t phaseLen;           // 0x012 turns per phase
    uint8_t turnPhase;          // 0x013 where the current player's turn stands
    uint8_t unk014[0x20];       // 0x014
    uint8_t mesWait;            // 0x034 message auto-advance wait in frames
    uint8_t unk035[3];          // 0x035
    int16_t mgNo;               // 0x038 row of the current minigame, -1 none
    int16_t unk03A;             // 0x03A
    uint16_t unk03C;            // 0x03C
    int16_t spaceCapsule[256];  // 0x03E capsule kind on each space id, -1 none
    uint8_t flagBank[3][16];    // 0x23E game flag banks 0, 1, 2
    uint8_t unk26E[0x52];       // 0x26E
};
static_assert(sizeof(GWSYSTEM) == 704 && offsetof(GWSYSTEM, flagBank) == 0x23E);
static_assert(offsetof(GWSYSTEM, mgNo) == 0x38 && offsetof(GWSYSTEM, spaceCapsule) == 0x3E);
static_assert(offsetof(GWSYSTEM, phase) == 0x10 && offsetof(GWSYSTEM, turnPhase) == 0x13);
static_assert(offsetof(GWSYSTEM, curPlayer) == 0x0A && offsetof(GWSYSTEM, unk00E) == 0x0E);

// Per-player game values; saved.
struct GWPLAYER {
    uint16_t flag1;          // 0x00 bits 0-1 difficulty, 2 computer, 3-6 character,
                             //      10-15 dice selector
    uint16_t flag2;          // 0x02 bit 0 team, 2-3 own index, 4 electrified, 5 metal
    uint8_t handicap;        // 0x04 stars at the start of a party game
    uint8_t padPort;         // 0x05
    uint8_t capsule[3];      // 0x06 0xFF empty
    uint8_t unk09;           // 0x09
    uint16_t spaceKind : 3;  // 0x0A landed-space kind, the status panel's colour
    uint16_t moving : 1;     //      bit 3
    uint16_t stat4 : 1;      //      bit 4
    uint16_t stat5 : 1;      //      bit 5
    uint16_t queueSlot : 2;  //      bits 6-7
    uint16_t diceCount : 2;  //      bits 8-9, written when a roll starts
    uint16_t rank : 2;       //      bits 10-11
    uint16_t stat12 : 1;     //      bit 12
    uint16_t stat13 : 1;     //      bit 13
    uint16_t : 2;
    int8_t steps;            // 0x0C steps left
    uint8_t unk0D;           // 0x0D
    int16_t space;           // 0x0E current space
    int16_t spacePrev;       // 0x10
    int16_t stepStart;       // 0x12
    int16_t stepDest;        // 0x14
    uint8_t landCount[8];    // 0x16 landings per space kind, capped at 99
    int16_t coins;           // 0x1E 0..999
    int16_t coinsCollected;  // 0x20
    int16_t unk22;           // 0x22
    int16_t coinMax;         // 0x24 most coins held
    uint16_t unk26;          // 0x26
    uint16_t screen28;       // 0x28 cleared at every screen's set-up
    uint16_t screen2A;       // 0x2A cleared unless flag 0x1000F is set
    uint32_t screen2C;       // 0x2C cleared at every screen's set-up
    int16_t stars;           // 0x30 0..999
    int16_t starMax;         // 0x32 most stars held
    int16_t capsulesUsed;    // 0x34
    int16_t capsuleUsed;     // 0x36 capsule used this turn, -1 none
    uint8_t unk38[0xD0];     // 0x38
};
static_assert(sizeof(GWPLAYER) == 264 && offsetof(GWPLAYER, stars) == 0x30);
static_assert(offsetof(GWPLAYER, steps) == 0x0C && offsetof(GWPLAYER, landCount) == 0x16);
static_assert(offsetof(GWPLAYER, coinMax) == 0x24 && offsetof(GWPLAYER, capsuleUsed) == 0x36);

// Who plays with which pad; not saved.
struct GWPLAYERCONF {
    int16_t character; // -1 none
    int16_t padPort;
    int16_t unk4;
    int16_t unk6;
    int16_t computer;
};

extern GWCOMMON GwCommon;
// The common record as the boot left it: the game without a save.
extern GWCOMMON GwCommonDefault;
extern GWSYSTEM GwSystem;
extern GWPLAYER GwPlayer[4];
extern GWPLAYERCONF GwPlayerConf[4];
// Set once the boot screen has run its one-time set-up; cleared when the game starts.
extern int32_t GwBootSeen;

// Game flags: bank = id >> 16, byte = (id >> 3) & 0x1FFF, bit = id & 7. Bank 3 is the
// temporary bank.
uint32_t KyFlagCheck(uint32_t id);
void KyFlagSet(uint32_t id);
void KyFlagReset(uint32_t id);
void KyFlagTempClear(void);
enum : uint32_t { KYFLAG_NO_COIN_CHANGE = 0x1000F };

void GwInit(void);
uint8_t GwMesWaitGet(void);
void GwCountAdd(int32_t index, int32_t n);
void GwRecordInc(int32_t column, int32_t row);
uint32_t GwMgPlayedCheck(int32_t mg);
void GwMgPlayedSet(int32_t mg);
int16_t GwCoinGet(int32_t player);
void GwCoinSet(int32_t player, int32_t coins);
int16_t GwStarGet(int32_t player);
void GwStarSet(int32_t player, int32_t stars);
void GwGameFlagSet(uint32_t bit);
uint32_t GwGameFlagCheck(uint32_t bit);
void GwGameFlagClear(void);
void GwMgFlagSet(int32_t mg);
void GwStarBankAdd(uint16_t n);
uint16_t GwStarBankGet(void);
uint32_t GwCommonFlagCheck(uint32_t bit);
int32_t GwMgRecordGet(int32_t index);
uint16_t GwTempAGet(void);
void GwTempASet(uint16_t value);
uint16_t GwTempBGet(void);
void GwTempBSet(uint16_t value);

// The unsaved per-game area.
struct GWGAMEWORK {
    uint32_t gameFlags[2];
    uint32_t mgFlags[3];
    uint16_t tempA;
    uint16_t tempB;
};
extern GWGAMEWORK GwGameWork;
}
