// Motions: the motion table, the model's channels, their per-frame step and the vertex
// deformation that follows it.
#pragma once

#include <cstdint>

struct VXMData;

extern "C" {
void Ky3DMotionInit(void);
void Ky3DMotionAllKill(void);
// 1 when freed, 0 when another live model still uses the motion.
int32_t Ky3DMotionKill(int16_t motion);
int16_t Ky3DMotionModelRegister(int16_t model);
// Hands a model-owned slot to another owner (-1: the slot owns the data itself).
void Ky3DMotionOwnerSet(int16_t motion, int16_t owner);
int16_t Ky3DMotionClusterSet(int16_t model, int16_t motion);
void Ky3DMotionShapeSet(int16_t model, int16_t motion);
float Ky3DMotionMaxTimeGet(int16_t model);
float Ky3DMotionLengthGet(int16_t motion);
void Ky3DMotionStartEndSet(int16_t model, float start, float end);
void Ky3DMotionTimeSet(int16_t model, float time);
void Ky3DMotionExec(int16_t model, int16_t motion, float time, int32_t keep);
void Ky3DMotionShiftExec(int16_t model);
void Ky3DMotionCameraExec(int16_t model);
void Ky3DMotionAdvance(int16_t model);
void Ky3DModelMotionExec(int16_t model);

void Ky3DDeformCountReset(VXMData* data);
void Ky3DShapeExec(VXMData* data);
void Ky3DModelClusterExec(int16_t model);
void Ky3DModelClusterApply(int16_t model);
void Ky3DEnvelopeExec(VXMData* data);

// A texture object over raw texture data, loaded into a texture map.
void Ky3DTexObjLoad(void* data, int32_t width, int32_t height, uint32_t format, uint32_t wrap_s,
                    uint32_t wrap_t, void* palette, uint32_t map);
}

extern "C" {
// The VXM data a motion slot plays, or null.
VXMData* Ky3DMotionDataGet(int16_t motion);
}
