// The mode-select screen: a stage with six mode buildings on a grid of two rows by three
// columns, two hosts, a cursor marker with the mode label, the help line; and the crowd
// that the microphone's words set moving.
#pragma once

#include "src/REL/modhelper/modhelper.h"
#include "src/game/mic.h"
#include "src/game/objman.h"
#include "src/game/scene3d/particles.h"

#include <cstdint>

extern "C" {
enum {
    MDSEL_MODES = 6,
    MDSEL_TRAIL_GROUPS = 6,
    MDSEL_TRAIL_MODELS = 5,
    MDSEL_TRACK_SLOTS = 15,
    MDSEL_FLYERS = 30,
    MDSEL_RUNNERS = 8,
    MDSEL_JUMP_FRAMES = 90,
    MDSEL_BUILDINGS_IDLE = 99,
};
enum : uint32_t { MDSEL_WORD_CONTEXT_NONE = 0xFFFF };

// Mode index -> overlay; grid cell (row * 3 + column) -> mode index; cell positions.
extern const int32_t MdSelModeTbl[MDSEL_MODES];
extern const int16_t MdSelGridTbl[MDSEL_MODES];
extern const Vec3 MdSelCellPos[MDSEL_MODES];

// Cursor and saved history entry.
extern int16_t MdSelMode, MdSelColumn, MdSelRow;
extern int32_t MdSelSavedEvt;
extern uint32_t MdSelSavedStat;
extern int16_t MdSelCursorActive, MdSelLabelMode;
extern float MdSelLabelScale;
extern Vec3 MdSelMarkerGoal;
// While 1 microphone words may start reactions.
extern int16_t MdSelSceneActive;
extern int32_t MdSelStream;
extern int16_t MdSelTrail[MDSEL_TRAIL_GROUPS][MDSEL_TRAIL_MODELS];
extern int16_t MdSelBuildingState;
extern MODHELPER MdSelHelper;
extern KYPROCESS* MdSelObjMan;

// The scene objects.
extern OMOBJECT* MdSelStageObj;
extern OMOBJECT* MdSelBuildingObj;
extern OMOBJECT* MdSelHostObj[2]; // left, right
extern OMOBJECT* MdSelMarkerObj;
extern int16_t MdSelLabelGrp;

// One jumping host.
struct MDSELJUMP {
    Vec3 p0, p1, p2;
    float t;
    int32_t se;
};
extern MDSELJUMP MdSelJump[2];

void MdSelSetup(void);
void MdSelMain(void);
int16_t MdSelChoose(void);
void MdSelIntro(void);
int16_t MdSelCursor(void);
void MdSelExit(void);
void MdSelKill(void);
void MdSelDataRelease(void);
// The four directory lines and the ARAM block list, after set-up and before leaving.
void MdSelDirDump(void);

// The camera goal for a cell position.
void MdSelCellCamera(const Vec3* cell, Vec3* eye, Vec3* at);
// One push of the stick (direction bits): whether the cursor moved.
int32_t MdSelCursorMove(uint8_t dir);
// The cursor on the mode of a saved stat; a stat that names no mode (a save state or a
// module may leave one) puts it on party.
void MdSelCursorRestore(uint32_t stat);
// The cell of the cursor's row and column.
int16_t MdSelCell(void);
// Where a mode index lies on the grid; 0 for none.
int32_t MdSelModeCell(int16_t mode, int16_t* column, int16_t* row);
// Where the label of a cell sits on the screen.
void MdSelLabelPoint(int16_t cell, Vec3* screen);

// Scene objects.
void MdSelStageCreate(void);
void MdSelBuildingCreate(void);
void MdSelHostCreate(void);
void MdSelMarkerCreate(void);
void MdSelBuildingSet(int16_t a);
void MdSelHostMotion(int16_t host, int16_t motion, float blend, uint32_t loop);
// A jumping host's object function, and its scale at frame t.
void MdSelHostJump(OMOBJECT* object);
float MdSelHostJumpScale(float t);
void MdSelHostJumpStart(int16_t host, const Vec3* p0, const Vec3* p1, const Vec3* p2, int32_t se);

// Trail particles.
void MdSelTrailCreate(void);
void MdSelTrailKill(void);
void MdSelTrailSet(int16_t group, const Vec3* pos, int16_t mode, int16_t color);
void MdSelTrailFunc(KY3DMODEL* model, Ky3DParticleWork* work, Mtx34 mtx);

// Microphone and crowd.
extern int16_t MdSelMicOpen;
extern uint16_t MdSelMicContext;
struct MDSELTRACK {
    int16_t model; // -1 free
    int32_t se;    // -1 none
};
extern MDSELTRACK MdSelTrack[MDSEL_TRACK_SLOTS];
extern OMOBJECT* MdSelCrowdObj;
extern OMOBJECT* MdSelCrowdWatchObj;
extern int16_t MdSelRunnerNum; // runners of the last run
extern int16_t MdSelRunnerSide;
extern int16_t MdSelRunnersOut;

struct MDSELWALKER {
    int16_t state; // 0, 100, 200, 300, 400
    int16_t mood;  // 0, 1, 2
    int16_t decay;
    int16_t excite; // 0..30
    float t, d;
    float goalYaw;
    Vec3 start, goal;
};
extern MDSELWALKER MdSelWalker[2];

void MdSelMicInit(void);
int16_t MdSelMicCheck(void);
void MdSelMicWordFunc(KYMCRESULT* result, int32_t readIndex);
// The words of a result (its first candidate's, in the library's word list): their count,
// 0 for a result that is no recognition.
int32_t MdSelMicWords(const KYMCRESULT* result, const int16_t** words);
void MdSelMicStop(void);
// The word reactions.
void MdSelReactHost(int16_t host);
void MdSelReactCheer(void);
void MdSelReactRunners(void);
void MdSelReactFlock(void);
// The crowd object's set-up and the watcher's frame.
void MdSelCrowdSetup(OMOBJECT* object);
void MdSelCrowdWatch(OMOBJECT* object);
// Tracked effects: pan by the model's screen x, volume by its world x.
int32_t MdSelTrackPan(float screenX);
int32_t MdSelTrackVol(float worldX);
}
