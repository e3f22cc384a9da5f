// Stand-in for motions until they are built: no motion slot is ever taken, so models
// keep their loaded pose, and the deformation leaves the vertex buffers as loaded (the
// loader calls the bind-pose step on every model it finishes).
#include "src/game/scene3d/deform.h"
#include "src/game/scene3d/motion.h"

#include "src/game/gx_enums.h"

#include "graphics/gx_front/gx.h"

extern "C" {
void Ky3DMotionInit(void) {}
void Ky3DMotionAllKill(void) {}
int32_t Ky3DMotionKill(int16_t motion) {
    return motion >= 0 ? 1 : 0;
}
int16_t Ky3DMotionModelRegister(int16_t) {
    return -1;
}
void Ky3DMotionOwnerSet(int16_t, int16_t) {}
VXMData* Ky3DMotionDataGet(int16_t) {
    return nullptr;
}
int16_t Ky3DMotionClusterSet(int16_t, int16_t) {
    return -1;
}
void Ky3DMotionShapeSet(int16_t, int16_t) {}
float Ky3DMotionMaxTimeGet(int16_t) {
    return 0.0f;
}
float Ky3DMotionLengthGet(int16_t) {
    return 0.0f;
}
void Ky3DMotionStartEndSet(int16_t, float, float) {}
void Ky3DMotionTimeSet(int16_t, float) {}
void Ky3DMotionExec(int16_t, int16_t, float, int32_t) {}
void Ky3DMotionShiftExec(int16_t) {}
void Ky3DMotionCameraExec(int16_t) {}
void Ky3DMotionAdvance(int16_t) {}
void Ky3DModelMotionExec(int16_t) {}
void Ky3DDeformCountReset(VXMData*) {}
void Ky3DShapeExec(VXMData*) {}
void Ky3DModelClusterExec(int16_t) {}
void Ky3DModelClusterApply(int16_t) {}
void Ky3DEnvelopeExec(VXMData*) {}
void Ky3DEnvelopeBindInit(VXMData*) {}

void Ky3DTexObjLoad(void* data, int32_t width, int32_t height, uint32_t format, uint32_t wrap_s,
                    uint32_t wrap_t, void*, uint32_t map) {
    if (!data)
        return;
    GXTexObj obj;
    GXInitTexObj(&obj, data, static_cast<uint16_t>(width), static_cast<uint16_t>(height), format,
                 wrap_s, wrap_t, 0);
    GXInitTexObjLOD(&obj, GX_LINEAR, GX_LINEAR, 0.0f, 0.0f, 0.0f, 0, 0, GX_ANISO_1);
    GXLoadTexObj(&obj, map);
}
}
