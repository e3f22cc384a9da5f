// The stream file as outside data: its header, tables and every stream's pack header
// and decode, read through the disc-file layer as the game reads it, then mixed.
#include "sound/vrx.h"
#include "tests/sound/support/sound_files_dir.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!sound_files_root("sound/JBX_Str.pdt", std::vector<uint8_t>(data, data + size)))
        return 0;
    vrx_reset_for_test();
    const vrxSysInitParam init = {"/sound/JBX_SND.vrx", "/sound/JBX_Str.pdt", {}, nullptr, 0};
    vrxSysInit(&init, nullptr);
    int16_t out[2 * 256];
    const int32_t count = vrx_pdt_loaded ? vrx_stream_count : 4;
    for (int32_t id = -1; id <= count; ++id) {
        const int32_t chan = vrxStreamPlay(id, nullptr);
        if (chan >= 0) {
            vrx_mix(out, 256);
            vrxStreamStop(chan, id & 1 ? 0 : 5);
            vrx_mix(out, 256);
        }
    }
    vrx_reset_for_test();
    return 0;
}
