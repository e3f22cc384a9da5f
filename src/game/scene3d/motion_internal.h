// What the motion files share: the model's data, the motion checks and lengths.
#pragma once

#include <cstdint>

#include "src/game/scene3d/model.h"
#include "src/game/scene3d/motion.h"
#include "src/game/scene3d/vxm_data.h"

// The model's own VXM data; null for hook-function and camera models.
VXMData* Ky3DModelVxm(const KY3DMODEL* m);
// The model record of a live model id, or null after the operation's "Error: " line.
KY3DMODEL* Ky3DMotionModel(const char* op, int32_t id);
// True for a used slot; otherwise prints the operation's "Error: " line.
bool Ky3DMotionIdCheck(const char* op, int32_t motion);
// True for a cluster channel 0..3; otherwise prints the operation's "Error: " line.
bool Ky3DClusterChannelCheck(const char* op, int32_t channel);
// Length in whole frames (0 for a free slot or -1).
float Ky3DMotionFrames(int16_t motion);
// The slot's motion record, or null.
VXMMotion* Ky3DMotionRecord(int16_t motion);
// Applies one track evaluated at the time to the model (the per-track dispatch).
void Ky3DTrackApply(int16_t model, KY3DMODEL* m, VXMData* data, int16_t motion,
                    VXMTrack* track, float time);
// The camera tracks of a motion on a model: object tracks aimed at camera objects of the
// motion's own data (camera models) or of the model's data (other models).
bool Ky3DCameraTrackSelect(const KY3DMODEL* m, const VXMData* own, const VXMTrack* track);
// A track's value held within 0..1; a NaN from the file's keys counts as 0.
inline float clamp01(float v) {
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}
// A node object (it has transforms); cameras and lights are not.
inline bool Ky3DObjIsNode(const VXMObject* o) {
    return o->type != VXM_OBJ_CAMERA && o->type != VXM_OBJ_LIGHT;
}
// The "MLOOP" capture and the "NOW" event of a channel-24 value; true when the event ran.
bool Ky3DTrackEvents(int16_t model, KY3DMODEL* m, int16_t motion, VXMObject* object,
                     float value, float time, float* start);
