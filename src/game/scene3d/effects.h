// Scene effects: shadow passes, the reflection model, texture projections, screen
// capture and the foliage receivers of ambient occlusion.
#pragma once

#include <cstdint>

extern "C" {
// The shadow passes before the cameras are drawn.
void Ky3DShadowExec(void);
// Renders the reflection model into its texture.
void Ky3DReflectModelExec(void);
// Rebuilds a projection record's view matrix for the current camera.
void Ky3DProjectionMtxSet(int16_t record);
int32_t jbx_ao_foliage_receiver_redraw(int32_t camera, int32_t draw);
// Copies a rectangle of the frame into a texture buffer, at half size when asked.
void Ky3DScreenCopyTex(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t format,
                       int32_t half, void* buffer);
}
