// The model records the collision manager reads until the engine's model table lands.
#include "characters/col_model_standin.h"

namespace {
ColModelView* s_models[256];
}

extern "C" ColModelView* ColModelViewGet(int16_t id) {
    return id >= 0 && id < 256 ? s_models[id] : nullptr;
}

extern "C" void ColModelViewSet(int16_t id, ColModelView* view) {
    if (id >= 0 && id < 256)
        s_models[id] = view;
}
