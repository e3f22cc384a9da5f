// The sound bank as outside data: bank start-up, every group materialised, every effect
// resolved and started, read through the disc-file layer as the game reads it.
#include "sound/sound.h"
#include "sound/vrx.h"
#include "tests/sound/support/sound_files_dir.h"

#include <vector>

namespace {
char g_staging[32];
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!sound_files_root("sound/JBX_SND.vrx", std::vector<uint8_t>(data, data + size)))
        return 0;
    vrx_reset_for_test();
    const vrxSysInitParam init = {"/sound/JBX_SND.vrx", "/sound/JBX_Str.pdt", {}, nullptr, 0};
    vrxSysInit(&init, nullptr);
    vrx_live_voice_limit = 32;
    int16_t out[2 * 128];
    if (vrx_bank_loaded) {
        const int32_t groups = vrx_grp_info_count < 300 ? vrx_grp_info_count : 300;
        for (int32_t g = 0; g <= groups; ++g) {
            vrxSysLoadGroup(g, g_staging, 0);
            if (g % 20 == 19)
                vrxSysDelGroupAll();
        }
        vrxSysDelGroupAll();
        for (int32_t g = 1; g < groups && g < 24; ++g)
            vrxSysLoadGroup(g, g_staging, 0);
        const int32_t ids = vrx_se_count < 2000 ? vrx_se_count : 2000;
        for (int32_t id = -1; id <= ids; ++id) {
            const int32_t h = vrxSePlay(id, nullptr);
            vrx_mix(out, 128);
            if (h > 0)
                vrxSeStop(h, id & 1 ? 0 : 3);
        }
        vrx_mix(out, 128);
        vrx_reap_finished();
    }
    vrx_reset_for_test();
    return 0;
}
