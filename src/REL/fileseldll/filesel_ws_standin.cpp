#include "src/REL/fileseldll/filesel_ws_standin.h"

#include "src/game/scene3d/camera.h"

extern "C" void jbx_ws_setup_camera(uint16_t mask, float fov, float near, float far,
                                    float aspect, float height) {
    Ky3DCameraPerspectiveSet(mask, fov, near, far, aspect);
    float width = height * 4.0f / 3.0f;
    Ky3DCameraViewportSet(mask, 0, 0, width, height, 0, 1);
    Ky3DCameraScissorSet(mask, 0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height));
}

extern "C" void jbx_ws_track_model_filesel(int16_t) {}
