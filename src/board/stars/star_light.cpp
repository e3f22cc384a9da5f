// The star models' material hook: they are lit by a fixed white light from the upper left
// whatever the board's lighting, global light 0 lent for the set-up and given back.
#include "src/board/events/events.h"
#include "src/board/scene/model_fx.h"

#include "src/game/scene3d/draw.h"
#include "src/game/scene3d/draw_cache.h"
#include "src/game/scene3d/light.h"

#include <cstring>

extern "C" void tqStarModelDrawHook(Ky3DDrawEntry* entry, VXMMaterial* material) {
    Vec3 pos, dir;
    uint32_t colour = 0;
    const bool lent = Ky3DGLightGet(0, &pos, &dir, &colour) != -1;
    if (lent) {
        Ky3DGLightColorSet(0, 255, 255, 255, 255);
        Ky3DGLightPosDirSet(0, pos.x, pos.y, pos.z, 0.5f, -0.5f, -1.0f);
        // The set-up loads the lights only when their key changed.
        Ky3DDrawCacheState.lightKey = -1;
    }
    tqModelFxMatSet(entry, material, nullptr, nullptr);
    if (!lent)
        return;
    uint8_t c[4];
    std::memcpy(c, &colour, 4);
    Ky3DGLightColorSet(0, c[0], c[1], c[2], c[3]);
    Ky3DGLightPosDirSet(0, pos.x, pos.y, pos.z, dir.x, dir.y, dir.z);
    // The next material loads the board's own light again.
    Ky3DDrawCacheState.lightKey = -1;
}
