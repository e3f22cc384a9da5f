// The single-player board mode: its state, set-up and results, the notifications with
// their statistics, the minigame markers and their particle hooks, the space events and
// the return from a minigame, as the board and the tests reach them.
#pragma once

#include "graphics/gx_front/gxmath.h"

#include <cstddef>
#include <cstdint>

struct KYANM;
struct KY3DMODEL;
struct OMOBJECT;
struct tqEffWork;
struct KYMCRESULT;
struct MgTableRow;

enum {
    TQ_SOLO_ROWS = 3,        // board rows with a layout, visited words and clear counts
    TQ_SOLO_LAYOUT_MAX = 32, // layout pairs a board can hold
    TQ_SOLO_MARKERS = 5,
    TQ_SOLO_MG_FIRST = 601,
    TQ_SOLO_MG_LAST = 728,
    TQ_SOLO_STAT_CAP = 99,
};

// The game's statistics, at their saved offsets.
struct tqSoloStats {
    uint8_t type6Bits; // bit n: a kind-10 value 6 while the event counter was n
    uint8_t mgReturns; // capped
    uint8_t hints;
    int8_t heard = -1; // last recognised number 0..5, -1 none
    uint8_t rolledUnheard;
    uint8_t matches; // rolls equal to heard + 1
    uint8_t rolls;   // capped
    uint8_t even;
    uint8_t odd;
    uint8_t pad9;
    uint16_t total;
    uint8_t roll[3];
    uint8_t rollPos;
    uint8_t kind4; // capped
    uint8_t kind5; // capped
    uint8_t kind5Val[3];
    uint8_t kind5Pos;
    uint8_t kind4Other;
    uint8_t kind4Two;
    uint8_t kind6; // capped
    uint8_t land[13]; // capped, by space type
};
static_assert(sizeof(tqSoloStats) == 38 && offsetof(tqSoloStats, total) == 10 &&
              offsetof(tqSoloStats, kind4) == 16 && offsetof(tqSoloStats, land) == 25);

struct tqSoloMarker {
    int32_t inUse;
    int32_t eff1On;
    int32_t eff2On;
    int16_t type;
    int16_t number; // 1..5
    int16_t state;  // TQ_MARKER_*
    int16_t eff[3]; // main, sparkle, burst
    Vec3 pos;
    Vec3 base;
    Vec3 rot;
    Vec3 scale;
    float spin;
    float alpha;
    OMOBJECT* obj;
    int32_t particles; // the sparkles renew
    float grey;
    float fade;
    int16_t counter;
    int16_t count;
    int32_t se; // -1 none
};

enum : int16_t {
    TQ_MARKER_IDLE = 0,
    TQ_MARKER_RISE = 1,
    TQ_MARKER_SINK = 2,
    TQ_MARKER_COLLECT = 3,
    TQ_MARKER_BURST = 4,
    TQ_MARKER_LOSE = 5,
};

struct tqSoloWork {
    uint8_t engineOpen;
    uint8_t recogOn;
    uint8_t recogWanted;
    int16_t context = -1;
    int32_t row;     // 0..4
    KYANM* anim[4];  // marker pictures, sparkle, burst, the fourth sheet
    uint8_t endFlag;
    uint8_t abandonFlag;
    uint32_t collected[4]; // bit n: minigame 601 + n
    tqSoloStats stats;
    uint32_t visited[2 * TQ_SOLO_ROWS];
    int32_t layoutNum;
    uint8_t layout[TQ_SOLO_LAYOUT_MAX][2]; // space id, type
    uint8_t ringPos;
    uint8_t ring[TQ_SOLO_MARKERS]; // types of the last collected minigames
    tqSoloMarker marker[TQ_SOLO_MARKERS];
    uint8_t saved[32]; // the common record as the game began
    // The space events' part.
    int32_t eventCounter; // rival of the last rival space
    uint8_t playedCopy[16];
    uint8_t recordCopy[32];
    int32_t outcome;
    int32_t challengeType;
    int32_t markerSe;
};

extern "C" {
extern tqSoloWork tqSolo;

void tqSoloCharSet(int32_t character);
int32_t tqSoloCharGet(void);
void tqSoloEnd(void);
void tqSoloAbandon(void);
void tqSoloMgAdd(int32_t number);
void tqSoloMgDel(int32_t number);
int32_t tqSoloMgCheck(int32_t number);
int32_t tqSoloMgAny(void);
int32_t tqSoloMgCount(void);
void tqSoloMgClear(void);
void tqSoloMgPlayedMark(void);
void tqSoloRecordCheck(void);
int32_t tqSoloCounterGet(void);
int32_t tqSoloMgAllCollected(void);
// The board row of a board number.
int32_t tqSoloRowOf(int32_t board);

// The heard number a recognition result gives, stored; the engine's callback wraps it.
int32_t tqSoloVoiceResult(const KYMCRESULT* result);
int32_t tqSoloMgUncollectedList(int32_t category, uint8_t* out);
int32_t tqSoloStarDist(void);
void tqSoloGameFlagClear(int32_t n);
void tqSoloHostAppear(void);
// A minigame table row usable at all (not the end row), and the rows in the table.
int32_t tqSoloMgRowNum(void);

// Markers: built and hidden with the mode; a request with all five in use answers -1.
void tqSoloMarkerInit(void);
void tqSoloMarkerKill(void);
void tqSoloMarkerRingClear(void);
void tqSoloMarkerRingPush(int32_t type);
int16_t tqSoloMarkerAdd(const Vec3* pos, int16_t type);
// Marker 1..5, or null.
tqSoloMarker* tqSoloMarkerGet(int16_t number);
// Frees a marker and hides its three effect models.
void tqSoloMarkerFree(int16_t number);
// Starts a state: base := position, counter 0.
void tqSoloMarkerStateSet(int16_t number, int16_t state, int16_t count);
void tqSoloMarkerPop(int16_t number, int32_t big);
void tqSoloMarkerObj(OMOBJECT* object);
// The picture cell of a marker type, -1 none.
int32_t tqSoloMarkerCell(int32_t type);
void tqSoloMarkerEffMain(KY3DMODEL* model, tqEffWork* work, Mtx34 mtx, int32_t frame);
void tqSoloMarkerEffSparkle(KY3DMODEL* model, tqEffWork* work, Mtx34 mtx, int32_t frame);
void tqSoloEffBurst(KY3DMODEL* model, tqEffWork* work, Mtx34 mtx, int32_t frame);
void tqSoloEffRing(KY3DMODEL* model, tqEffWork* work, Mtx34 mtx, int32_t frame);
void tqSoloEffFirework(KY3DMODEL* model, tqEffWork* work, Mtx34 mtx, int32_t frame);
void tqSoloEffFirework2(KY3DMODEL* model, tqEffWork* work, Mtx34 mtx, int32_t frame);
// An effect of one of the mode's sheets (0..3) with a hook at a point, hidden; -1 none.
int16_t tqSoloEffMake(int32_t sheet, int16_t count, void (*hook)(KY3DMODEL*, tqEffWork*,
                                                                 Mtx34, int32_t),
                      const Vec3* pos);
float tqSoloAbs(float x);
}

// The minigame table row of a row index, null outside the table or past its end row.
const MgTableRow* tq_solo_mg_row(int32_t row);
// The current player, 0 when none is current.
int32_t tq_solo_player(void);
// Frames pass in the calling process.
void tq_solo_wait(int32_t frames);
// The two result words of a player's record, summed.
int32_t tq_solo_score(int32_t player);
