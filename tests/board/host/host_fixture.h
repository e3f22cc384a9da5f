// What the host, last-five and script tests share on the running test board: finding
// the host object, and the height of the ring clip in force.
#pragma once

#include "src/board/board.h"
#include "src/board/events/events.h"
#include "src/board/host/host_scripts.h"
#include "src/board/scene/model.h"
#include "src/board/scene/model_fx.h"
#include "src/game/objman.h"
#include "src/game/scene3d/model.h"
#include "src/game/scene3d/scene_state.h"

#include <cmath>
#include <cstring>

// The first live host object of the board, or null.
inline OMOBJECT* host_find() {
    KYPROCESS* man = tqBoardObjManGet();
    auto* m = man ? static_cast<OMOBJMAN*>(man->user) : nullptr;
    for (int i = 0; m && i < m->objMax; ++i) {
        OMOBJECT* o = &m->objects[i];
        if (o->stat != OM_STAT_FREE && o->func == tqHostObjProc && o->data)
            return o;
    }
    return nullptr;
}

// The height of the first ring clip in force, NaN for none.
inline float ring_height() {
    for (int16_t m = 1; m < TQ_MODEL_MAX; ++m)
        if (const tqModelFxVtqt* fx = tq_model_fx_vtqt(m))
            return fx->origin[1];
    return NAN;
}

// The blend length of a board model's running motion change.
inline float host_blend_frames(int16_t model) {
    return Ky3DModel[tqModelIdGet(model)].shiftDuration;
}
