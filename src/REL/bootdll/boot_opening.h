// The opening: a floating book whose pages show a live stage drawn with a camera of its
// own and copied into textures, narration windows, and scene tasks run by a timeline.
#pragma once

#include "runtime/memory/process.h"
#include "src/game/scene.h"

#include <cstdint>

struct KYANM;

namespace bootdll {

enum {
    OP_FACE_MAX = 79,
    OP_FACE_TEX_MAX = 12, // ten characters, then the two hosts
    OP_HOST_TEX = 10,     // texture of host 1; host 2 follows
    OP_STAGE_OBJ_MAX = 13,
    OP_WIN_MAX = 4,
    OP_PROP_MAX = 4,
};

// The motion attribute bits the opening sets on its models.
constexpr uint32_t kMotPause = uint32_t{KY3D_ATTR_MOTION_SEL} | KY3D_MOT_PAUSE;
constexpr uint32_t kMotLoop = uint32_t{KY3D_ATTR_MOTION_SEL} | KY3D_MOT_LOOP;

// Page-copy modes.
enum : uint16_t { OP_COPY_PAGE_A = 0, OP_COPY_PAGE_B = 1, OP_COPY_DARK = 2, OP_COPY_NONE = 3 };

// All zero until the opening is made (the program image carries no other start values).
struct OpeningState {
    int16_t bg, book, stage, finale;
    int16_t prop[OP_PROP_MAX];
    void* page[2]; // page A (disc heap), page B
    void* dark;    // the darkened copy (intensity)
    KYANM* pageAnim[2];
    int16_t pageTex[2];
    KYANM* face[OP_FACE_MAX];
    int16_t faceTex[OP_FACE_TEX_MAX];
    uint16_t copyMode;
    float darkLevel;
    uint16_t stageNo;
    float rootAngle;
    int32_t done;
    float hostAngle[2];
    int32_t talkStop, talkScaleOff;
    float floatOfs[3];
    float floatBase[3];
    float floatRot[3];
    float floatWeight;
    float propAnchor[3];
    int16_t win[OP_WIN_MAX];
    int16_t help;
    KYPROCESS* stageProc;
};
extern OpeningState Op;

// The data number of face table entry i.
uint32_t OpeningFaceNum(int32_t i);
// The stage model's face textures and objects, in table order.
extern const char* const kOpFaceTex[OP_FACE_TEX_MAX];
extern const char* const kOpStageObj[OP_STAGE_OBJ_MAX];

// The book's float offset at frame angle a (degrees) with weight w.
void BookFloatOffset(float a, float w, float out[3]);
// Frame f (1..180) of the book's approach: its float base position and rotation, the
// x of its base matrix and the float weight.
void BookApproach(int32_t f, float pos[3], float rot[3], float* mtxX, float* weight);
// Where a host stands on the turning root at an angle (degrees).
void HostPlace(float angle, float* x, float* y);
// The darkening level after one more frame of the darkened copy.
float DarkStep(float level);

// Shows face `face` of the table on face texture `tex`; texture animations that could not
// be made (ids below 0) are skipped.
void FaceShow(int32_t tex, int32_t face);
// Writes a host's place for its angle into its object's transform.
void HostSet(int32_t host, float angle);
// The transform of a stage object (base and current).
void StageObjRotZ(int32_t object, float z);
float StageObjRotZGet(int32_t object);
void StageObjScale(int32_t object, float x, float y);

// Starts a scene task: a child of the stage process that runs func(a, b) once and ends.
typedef void (*OpTaskFunc)(uint32_t a, uint32_t b);
void TaskStart(OpTaskFunc func, uint32_t a, uint32_t b);
// The stage process: the opening's timeline.
void StageProc();

// Scene tasks.
void TaskRootTurner(uint32_t, uint32_t);
void TaskHostBob(uint32_t frames, uint32_t);
void TaskIdleFaces(uint32_t frames, uint32_t);
void TaskHostFaces(uint32_t frames, uint32_t);
void TaskPropFloat(uint32_t, uint32_t);
void TaskTalk(uint32_t object, uint32_t frames);
void TaskPose(uint32_t face, uint32_t);
void TaskFace(uint32_t tex, uint32_t face);
void TaskExcitedFaces(uint32_t frames, uint32_t);
void TaskTalkingFaces(uint32_t frames, uint32_t);
void TaskProp1PopIn(uint32_t frames, uint32_t);
void TaskProp1PopOut(uint32_t frames, uint32_t);
void TaskProp2PopIn(uint32_t frames, uint32_t);
void TaskPropsAway(uint32_t frames, uint32_t);
void TaskProps34PopIn(uint32_t frames, uint32_t);
void TaskFinale(uint32_t, uint32_t);
} // namespace bootdll
