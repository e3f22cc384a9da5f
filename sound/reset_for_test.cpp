// Returns the sound manager to its state before start-up, keeping the locks (which
// live for the whole process); tests start from it.
#include "sound/vrx.h"

#include <cstdlib>
#include <cstring>

extern "C" void vrx_wav_capture_reset_for_test(void);
extern "C" void vrx_switches_reset_for_test(void);
extern "C" void vrx_audio_service_reset_for_test(void);

extern "C" void vrx_reset_for_test(void) {
    for (vrx_stream_chan& c : vrx_stream_chans)
        free(c.pcm);
    for (vrx_voice& v : vrx_voices)
        free(v.pcm);
    memset(vrx_stream_chans, 0, sizeof vrx_stream_chans);
    memset(vrx_voices, 0, sizeof vrx_voices);
    free(vrx_stream_list);
    free(vrx_pack_blob);
    free(vrx_coef_tables);
    vrx_stream_list = nullptr;
    vrx_pack_blob = nullptr;
    vrx_coef_tables = nullptr;
    vrx_pdt_loaded = 0;
    vrx_pdt_size = 0;
    vrx_pdt_path[0] = 0;
    vrx_stream_count = 0;
    vrx_coef_count = 0;
    vrx_pack_base = vrx_pack_size = 0;
    vrx_chan_max = 4;
    vrx_stream_master_vol = vrx_se_master_vol = 127;
    vrx_first_play_started = 0;
    vrx_output_muted = 0;
    vrx_reap_pending = 0;
    vrx_live_voice_limit = 0;
    vrx_handle_counter = 1;
    vrx_wav_capture_reset_for_test();
    vrx_switches_reset_for_test();
    vrx_audio_service_reset_for_test();
    for (vrx_group_slot& s : vrx_group_slots)
        vrx_group_slot_free(&s);
    vrx_load_counter = 1;
    free(vrx_se_defs);
    free(vrx_grp_infos);
    vrx_se_defs = nullptr;
    vrx_grp_infos = nullptr;
    vrx_se_count = vrx_grp_info_count = vrx_base_count = 0;
    vrx_bank_loaded = 0;
    vrx_bank_size = 0;
    vrx_bank_path[0] = 0;
    vrx_stage_max_base = vrx_stage_max_dyn = 0;
    vrx_kg_release_events = vrx_kg_released_voices = 0;
}
