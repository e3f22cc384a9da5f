// A save state's audio shadow as outside data: every block the preflight accepts must
// replay into a sound system started on the pack's hand-made sounds without reaching the
// fatal path.
#include "sound/audio_shadow.h"
#include "sound/vrx.h"
#include "tests/sound/support/sound_files_dir.h"
#include "tools/sound/pdt_writer.h"
#include "tools/sound/sound_content.h"
#include "tools/sound/vrx_writer.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = sound_files_root(
        {{"sound/JBX_Str.pdt",
          jbx::sound_tools::encode_pdt(jbx::sound_tools::pack_stream_file_light())},
         {"sound/JBX_SND.vrx",
          jbx::sound_tools::encode_bank(jbx::sound_tools::pack_bank_light())}});
    if (!ready)
        return 0;
    vrx_reset_for_test();
    const vrxSysInitParam init = {"/sound/JBX_SND.vrx", "/sound/JBX_Str.pdt", {}, nullptr, 0};
    vrxSysInit(&init, nullptr);
    vrx_audio_shadow block;
    memset(&block, 0, sizeof block);
    if (size)
        memcpy(&block, data, size < sizeof block ? size : sizeof block);
    if (vrx_shadow_preflight(&block) == 0) {
        vrx_shadow_replay(&block);
        int16_t out[2 * 64];
        vrx_mix(out, 64);
    }
    return 0;
}
