// Stand-in for the memory-card back ends until they are built: the card layer keeps
// its base folder and reports an empty slot A of the usual size.
#include "devices/card.h"

#include <cstring>

namespace {
char s_base[1200];
bool s_inited;
} // namespace

extern "C" void CARDSetBasePath(const char* folder, int32_t) {
    strncpy(s_base, folder ? folder : "", sizeof s_base - 1);
}

extern "C" void CARDInit(const char*, const char*) { s_inited = true; }

extern "C" int32_t CARDProbeCard(int32_t slot, int32_t* mem_size, int32_t* sector_size) {
    if (slot != 0 && slot != 1)
        return -128;
    if (!s_inited)
        return -3;
    if (mem_size)
        *mem_size = 16;
    if (sector_size)
        *sector_size = 8192;
    return 0;
}
