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
    uint8_t unk406[10];       // 0x406
    uint64_t unk410[3];       // 0x410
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
static_assert(offsetof(GWCOMMON, unk410) == 0x410 && offsetof(GWCOMMON, unk430) == 0x430);
static_assert(offsetof(GWCOMMON, starBank) == 0x59A && offsetof(GWCOMMON, mgRecord) == 0x5B0);

// The current game's system work; saved with it.
struct GWSYSTEM {
    uint16_t flags;          // 0x000
    uint16_t settings;       // 0x002 bits 6-7 message speed
    uint8_t unk004[0x30];    // 0x004
    uint8_t mesWait;         // 0x034 message auto-advance wait in frames
    uint8_t unk035[3];       // 0x035
    int16_t mgNo;            // 0x038 row of the current minigame, -1 none
    uint8_t unk03A[0x204];   // 0x03A
    uint8_t flagBank[3][16]; // 0x23E game flag banks 0, 1, 2
    uint8_t unk26E[0x52];    // 0x26E
};
static_assert(sizeof(GWSYSTEM) == 704 && offsetof(GWSYSTEM, flagBank) == 0x23E);
static_assert(offsetof(GWSYSTEM, mgNo) == 0x38);

// Per-player game values; saved.
struct GWPLAYER {
    uint8_t unk00[0x1E]; // 0x00
    int16_t coins;       // 0x1E 0..999
    uint8_t unk20[4];    // 0x20
    int16_t coinMax;     // 0x24 most coins held
    uint16_t unk26;      // 0x26
    uint16_t screen28;   // 0x28 cleared at every screen's set-up
    uint16_t screen2A;   // 0x2A cleared unless flag 0x1000F is set
    uint32_t screen2C;   // 0x2C cleared at every screen's set-up
    int16_t stars;       // 0x30 0..999
    int16_t starMax;     // 0x32 most stars held
    uint8_t unk34[0xD4]; // 0x34
};
static_assert(sizeof(GWPLAYER) == 264 && offsetof(GWPLAYER, stars) == 0x30);

// Who plays with which pad; not saved.
struct GWPLAYERCONF {
    int16_t character; // -1 none
    int16_t padPort;
    int16_t unk4;
    int16_t unk6;
    int16_t computer;
};

extern GWCOMMON GwCommon;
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
