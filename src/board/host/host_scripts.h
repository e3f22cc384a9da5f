// The board host, the last-five-turns event, the metal and electrified looks, the
// single-player opening and scripted play, as the rest of the board calls them.
#pragma once

#include "graphics/gx_front/gxmath.h"

#include <cstdint>

struct OMOBJECT;
struct KY3DMODEL;
struct tqEffWork;

enum { TQ_HOST_SLOTS = 24 }; // motion slots 1..23

// Host object flags (tqHostWork.flags).
enum : uint16_t {
    TQ_HOST_REMOVE = 0x002,
    TQ_HOST_FACING = 0x004,
    TQ_HOST_ONESHOT = 0x010,
    TQ_HOST_SEQ_SHIFT = 5,
    TQ_HOST_SEQ_MASK = 0x1E0,
};
enum : int32_t { TQ_HOST_SEQ_NONE = 0, TQ_HOST_SEQ_APPEAR = 1, TQ_HOST_SEQ_EXIT = 3 };

// The host object's data: models (host, second, sparkle effect, spare), flags, the running
// sequence and the standing motion.
struct tqHostWork {
    int16_t model[4];
    uint16_t flags;
    uint16_t step;
    int16_t frame;
    int16_t length;
    int16_t stand;
    int8_t variant;
    Vec3 base;
};

typedef void (*tqScriptFunc)(void);

extern "C" {
// Host.
OMOBJECT* tqHostObjCreate(int32_t variant, const Vec3* pos, const Vec3* rot,
                          const uint8_t* motions, float scale, uint32_t options);
OMOBJECT* tqHostCreate(const Vec3* pos, const uint8_t* motions, int32_t facing, int32_t appear,
                       int32_t motion1);
OMOBJECT* tqHostCreateDefault(void);
void tqHostHide(OMOBJECT* host);
void tqHostExit(OMOBJECT* host);
void tqHostExitKeep(OMOBJECT* host);
void tqHostAppear(OMOBJECT* host);
int32_t tqHostIdleCheck(OMOBJECT* host);
int16_t tqHostModelGet(OMOBJECT* host);
void tqHostStateSet(OMOBJECT* host, int32_t slot);
void tqHostMotionLoopSet(OMOBJECT* host, int32_t slot, int32_t blend);
void tqHostMotionSet(OMOBJECT* host, int32_t slot, int32_t blend);
int32_t tqHostMotionDone(OMOBJECT* host);
void tqHostMotionRelease(OMOBJECT* host);
void tqHostFaceCamera(OMOBJECT* host, int32_t on);
int32_t tqHostVariantGet(void);
// The frame type of a window the host speaks.
int32_t tqHostVoiceGet(void);
void tqHostObjProc(OMOBJECT* object);
// The data number of a motion slot 1..23 for a variant; 0 for any other slot.
uint32_t tqHostMotionNum(int32_t variant, int32_t slot);
void tqHostAppearFx(KY3DMODEL* model, tqEffWork* work, Mtx34 mtx, int32_t frame);
void tqHostExitFx(KY3DMODEL* model, tqEffWork* work, Mtx34 mtx, int32_t frame);
// The host data of a host object, null for none.
tqHostWork* tqHostWorkGet(OMOBJECT* host);

// Last five turns.
void tqLastFiveEvent(void);
void tqLastFiveOrder(int32_t* order, int32_t count);
void tqLastFiveDiceHook(int32_t number);

// Metal and electrified looks.
void tqPlayerMetalSet(int32_t player, int32_t on);
void tqPlayerElecSet(int32_t player, int32_t on);
void tqPlayerFxShowSet(int32_t player, int32_t on);

// Single-player opening.
void tqSoloStart(void);
void tqSoloOpeningProc(void);
void tqSoloTrailHook(KY3DMODEL* model, tqEffWork* work, Mtx34 mtx, int32_t frame);

// Scripted play: the game's side.
void tqScriptInit(void);
void tqScriptProcSet(tqScriptFunc func);
void tqScriptStart(void);
// Sends a script event and waits for the answer; -1 when not scripted.
int32_t tqScriptSync(int32_t event);
int32_t tqScriptSkipped(void);
// The script's side.
void tqScriptWaitEvent(int32_t event);
void tqScriptWaitEventN(int32_t event, int32_t n);
void tqScriptWaitAnswer(int32_t event, int32_t value);
void tqScriptAnswerSet(int32_t value);
void tqScriptAnswerDice(int32_t n);
void tqScriptAnswerPath(int32_t n);
void tqScriptAnswerCapsule(int32_t kind);
void tqScriptRelease(void);
void tqScriptYield(void);
int32_t tqScriptEventGet(void);
void tqScriptValueSet(int32_t value);
int32_t tqScriptValueGet(void);
void tqScriptSkipForce(void);
void tqScriptHintShow(int32_t flag);
int32_t tqScriptTalkStart(int32_t mes);
void tqScriptTalkWait(int32_t slot);
void tqScriptTalk(int32_t mes);
void tqScriptWaitTalk(int32_t event, int32_t mes);
void tqScriptTalkPic(int32_t mes, uint32_t picture);
void tqScriptWaitTalkPic(int32_t event, int32_t mes, uint32_t picture);
int32_t tqScriptPageWait(int32_t slot);
void tqScriptPageReset(int32_t slot);
int16_t tqScriptSprCreate(uint32_t dataNum);
int16_t tqScriptSprPopIn(uint32_t dataNum);
void tqScriptSprKill(int16_t sprite);
void tqScriptSprPopOut(int16_t sprite);
int32_t tqScriptGrpAdd(int16_t group);
void tqScriptGrpKill(int16_t group);
int16_t tqScriptModelCreate(uint32_t dataNum, int32_t link);
void tqScriptModelKill(int16_t model);
OMOBJECT* tqScriptHostCreate(const uint8_t* motions, int32_t variant);
void tqScriptHostHide(void);
OMOBJECT* tqScriptHostGet(void);
int32_t tqScriptCameraStart(void);
void tqScriptCameraSpace(int32_t space);
void tqScriptPicker(int32_t kind);
void tqScriptPickerEnd(void);
void tqScriptPickerClear(void);
void tqScriptSkipProc(void);
// The voice a host line starts with, -1 none.
int32_t tqScriptVoiceOf(int32_t mes);
}
