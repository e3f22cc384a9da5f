// Lookups of a model's objects by name: the name key, the null-safe comparison and the
// binding of a motion's clusters to a model's objects.
#include "src/game/scene3d/vxm_load.h"

#include "src/null/shims_manual.h"

#include <cctype>
#include <cstring>

namespace {
char s_key[768];
} // namespace

extern "C" char* Ky3DNameKey(const char* name) {
    size_t n = 0;
    if (name) {
        const char* dash = strchr(name, '-');
        const char* p = dash ? dash + 1 : name;
        for (; *p && n < sizeof s_key - 1; ++p) {
            // An '_' not followed by a letter ends the key.
            if (*p == '_' && !isalpha(static_cast<unsigned char>(p[1])))
                break;
            s_key[n++] = *p;
        }
    }
    s_key[n] = 0;
    return s_key;
}

extern "C" int32_t VXMNameCompare(const char* a, const char* b) {
    if (!a || !b)
        return a ? 1 : b ? -1 : 0;
    return strcmp(a, b);
}

extern "C" void Ky3DClusterBind(VXMData* model, VXMData* motion) {
    if (!model || !motion || motion->clusterNum <= 0 || !motion->cluster ||
        motion->cluster[0].state)
        return;
    motion->cluster[0].state = 1;
    for (int32_t k = 0; k < motion->clusterNum; ++k) {
        VXMCluster& c = motion->cluster[k];
        int32_t found = -1;
        for (int32_t i = 0; c.target && i < model->objectNum && model->object; ++i)
            if (model->object[i].name && strcmp(model->object[i].name, c.target) == 0) {
                found = i;
                break;
            }
        if (found < 0)
            sdk_report_printf("Search Object Error %s\n", c.target ? c.target : "(null)");
        c.target = nullptr;
        c.targetIndex = found;
    }
}
