// Stand-in for the VXM load entry and cluster binding until the native loader is in
// the program: no image loads (model creation refuses) and clusters bind to nothing.
// Weak, so that the loader's own definitions take over.
#include "src/game/scene3d/vxm_load.h"

extern "C" __attribute__((weak)) VXMData* LoadVXM(void*) {
    return nullptr;
}
extern "C" __attribute__((weak)) void Ky3DClusterBind(VXMData*, VXMData*) {}
