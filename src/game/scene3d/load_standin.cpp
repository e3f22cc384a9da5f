// Stand-in for the VXM load entry, name keys and cluster binding until the native loader
// is in the program: no image loads (model creation refuses), a name is its own key and
// clusters bind to nothing. Weak, so that the loader's own definitions take over.
#include "src/game/scene3d/vxm_load.h"

#include <cstring>

extern "C" __attribute__((weak)) VXMData* LoadVXM(void*) {
    return nullptr;
}
extern "C" __attribute__((weak)) char* Ky3DNameKey(const char* name) {
    static char key[768];
    strncpy(key, name ? name : "", sizeof key - 1);
    return key;
}
extern "C" __attribute__((weak)) void Ky3DClusterBind(VXMData*, VXMData*) {}
