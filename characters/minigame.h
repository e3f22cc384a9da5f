// The minigame framework: the sequence slots (short sprite shows that run by themselves),
// the text builders, the minigame table with the score conversion, the placeholders that
// stand where a minigame would start, and the pause calls the overlays make.
#pragma once

#include <array>
#include <cstdarg>
#include <cstdint>

struct OMOBJECT;
struct KYPROCESS;
struct KYANM;

enum {
    MGSEQ_MAX = 8,
    MGSEQ_TYPE_MAX = 15,
    MGSEQ_GRP_MAX = 16,
    MGSEQ_SPR_MAX = 16,
    MGSEQ_TEXT_MAX = 100, // letters a text builder takes
    MGTABLE_ROWS = 82,
    MGSCORE_TYPES = 10,
};

enum : uint16_t {
    MGSEQ_NONE = 0xFFFF,    // no slot, no group index
    MGSEQ_ALL = 0x8000,     // MgSeqStatGet: the OR of every slot
    MGSEQ_FADE = 0xFFFF,    // the countdown's fade-out phase
    MGTABLE_END = 0xFFFF,   // overlay number of the end row
    MGTABLE_NO_ROW = 0xFFFF // the current-minigame word without a minigame
};

enum : uint8_t {
    MGSEQ_STAT_BUSY = 0x01,
    MGSEQ_STAT_CLOSING = 0x04,
    MGSEQ_STAT_ENDED = 0x08,
    MGSEQ_STAT_MOMENT = 0x10, // a banner's main moment
};

struct MgSeqWork;
// Nonzero while the show goes on; 0 frees the slot.
typedef int32_t (*MgSeqExecFunc)(MgSeqWork* work);
// Reads the creator's arguments (64-bit words); nonzero on success.
typedef int32_t (*MgSeqInitFunc)(MgSeqWork* work, va_list args);

struct MgSeqWork {
    MgSeqExecFunc execOverride; // run instead of the type's exec when set
    void* buffer;               // owned heap block
    float x, y;
    float scaleX, scaleY;
    uint32_t work0; // cleared at create
    float time;     // phase clock
    float workValue;
    uint32_t work1; // kept across creates
    uint16_t frame;
    uint16_t frames;
    int16_t value;
    uint16_t phase;
    uint16_t spare;
    int16_t memberNum; // letter sprites the last builder made
    uint16_t command;
    int16_t param;
    int16_t stage; // kept across creates
    int16_t grp[MGSEQ_GRP_MAX];
    int16_t spr[MGSEQ_SPR_MAX];
    uint8_t type;
    uint8_t stat;
    uint8_t workByte;
    uint8_t workByte2; // 0xFF at create
};

struct MgSeqType {
    MgSeqInitFunc init;
    MgSeqExecFunc exec;
    float x, y;
    float scaleX, scaleY;
    uint32_t frames;
    uint32_t zero;
};

struct MgTableRow {
    uint16_t ovl; // overlay number, MGTABLE_END on the end row
    uint8_t category;
    uint8_t zero;
    uint8_t flags; // bit 7 single-player use, bit 6 coins from the score
    uint8_t count;
    uint8_t ff;
    uint8_t zero2;
    uint32_t nameMes;
    uint32_t dataNum; // the minigame's own directory
    uint32_t data0[3];
    uint32_t data1[3];
    const char* movie[6];
    uint32_t mes0[5]; // entries 1 and 2: the instruction texts
    uint32_t mes1[5];
    uint32_t mes2[5]; // while game flag 0x30002 is set
    uint32_t zero3;
};

struct MgScoreEntry {
    float points;
    float key;
};

struct MgScoreTable {
    uint32_t id;
    int16_t dir; // 1: a higher raw value is better
    int16_t num;
    MgScoreEntry entry[7];
};

extern "C" {
extern const MgSeqType MgSeqTypeTbl[MGSEQ_TYPE_MAX];
// Retraces of the last pass, the language of the last create, set during MgSeqKillAll.
extern int32_t MgSeqRetrace;
extern int32_t MgSeqLang;
extern uint8_t MgSeqKillFlag;
// The framed panel's two animations.
extern KYANM* MgSeqBoxAnim[2];

// Once at boot: clears the slots and stages the letter and icon directories in ARAM.
void MgSeqInit(void);
void MgSeqAnimClear(void);
// Runs every busy minigame sequence slot once.
void MgSeqExec(void);
// Frees every slot in one pass, also during a 3D pause.
void MgSeqKillAll(void);
// The slot number, or MGSEQ_NONE.
uint16_t MgSeqCreate(int32_t type, ...);
MgSeqWork* MgSeqGet(uint16_t slot);
uint8_t MgSeqStatGet(uint16_t slot);
void MgSeqPosSet(uint16_t slot, float x, float y);
void MgSeqParamSet(uint16_t slot, uint16_t command, int16_t param);
void MgSeqEnd(uint16_t slot);
// Kills the slot's recorded groups and sprites; the ids stay.
void MgSeqSprKill(MgSeqWork* work);
// One file of an ARAM-held directory, in the general heap under the overlay tag.
void* MgSeqDataRead(uint32_t num);
// A sprite of one letter file's animation (bank 0), which then holds the animation; -1 when
// the file cannot be read or no sprite is free.
int16_t MgSeqSprCreate(uint32_t num, int16_t pri);

// A centred group of letter sprites: its index among the slot's groups, or MGSEQ_NONE.
uint16_t MgSeqMesCreate(MgSeqWork* work, uint32_t mes);
uint16_t MgSeqWordCreate(MgSeqWork* work, const char* text);
uint16_t MgSeqGrpCopy(MgSeqWork* work, uint16_t index);

int32_t MgCountdownInit(MgSeqWork* work, va_list args);
int32_t MgCountdownExec(MgSeqWork* work);

// Row k is overlay 6 + k and minigame number 601 + k; the end row follows.
extern const std::array<MgTableRow, MGTABLE_ROWS + 1> MgTableRowTbl;
extern const MgScoreTable MgScoreTbl[MGSCORE_TYPES];
// Row of a minigame overlay in the minigame table, -1 for other overlays.
int32_t MgNoToIndex(int16_t overlay);
// Points 0..1000 of a raw result.
int32_t MgScoreConv(int32_t type, int32_t raw);

// Placeholders: every minigame request is reported as skipped.
extern uint8_t jbx_minigame_skipped;
int32_t jbx_minigame_skip_turn_end(void);
void jbx_minigame_skip_duel(void);
void jbx_minigame_skip_guest(void);
void jbx_minigame_skip_antagonist(void);
void jbx_minigame_skip_solo(int32_t kind);
void jbx_minigame_skip_solo_antagonist(int32_t kind);
int64_t jbx_minigame_result_event(int32_t category);
int64_t jbx_minigame_result_solo(void);
void jbx_minigame_hook_board(void);
void jbx_minigame_hook_turn(void);
// The skipped flag as 0 or 1, cleared.
int jbx_minigame_skipped_take(void);

// The system pause on or off, unless game flag 0x1000B or 0x30005 holds it.
void MgPauseEnable(int32_t on);
// At each overlay start: the skip prompt of the listed minigame overlays.
void MgPauseStart(void);
// The pause screen's process, which runs while the system pause holds the others.
KYPROCESS* MgPauseCreate(void);
// Asks the pause screen to slide out.
void MgPauseRequest(void);
// 1 while the pause screen is fully in and waits.
int32_t MgPauseShown(void);
// Lets the pausing player end the minigame with Z.
void MgPauseObj(OMOBJECT* object);
}
