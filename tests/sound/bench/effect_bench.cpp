// Figures of effect playback: a start against reading and decoding the same sample, the
// longest hold of the audio lock over many starts and stops against one mixer pass, and
// the bank's start-up and largest group load against plain reads of their bytes.
#include "runtime/disc/dvd_files.h"
#include "sound/vrx.h"
#include "tests/sound/bench/bench_figures.h"
#include "tests/sound/support/sound_files_dir.h"
#include "tools/contentpack/content_pack.h"
#include "tools/sound/sound_content.h"
#include "tools/sound/vrx_writer.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

using namespace jbx::sound_tools;

namespace {

char g_staging[32];

} // namespace

int main() {
    const VrxBank bank = pack_bank();
    if (!sound_files_root("sound/JBX_SND.vrx", encode_bank(bank)))
        return 1;
    const int saved_stdout = start_quietly();
    if (saved_stdout < 0)
        return 1;
    const double bank_init = best_ms(5, [] { vrx_se_bank_init("/sound/JBX_SND.vrx"); });
    std::vector<uint8_t> whole(vrx_bank_size);
    const double bank_read = best_ms(5, [&] { vrx_bank_read(0, vrx_bank_size, whole.data()); });

    // The largest group by blob that is not resident from the start.
    int32_t largest = 4;
    for (int32_t g = 4; g < vrx_grp_info_count; ++g)
        if (vrx_grp_infos[g].data_size > vrx_grp_infos[largest].data_size)
            largest = g;
    std::vector<uint8_t> blob(vrx_grp_infos[largest].data_size);
    const double group_load = best_ms(20, [&] {
        vrxSysLoadGroup(largest, g_staging, 0);
        vrxSysDelGroupAll();
    });
    const double blob_read = best_ms(20, [&] {
        vrx_bank_read(vrx_grp_data_off + vrx_grp_infos[largest].data_off,
                      static_cast<uint32_t>(blob.size()), blob.data());
    });

    // Effect 6: a 1 s tone of group 50.
    vrxSysLoadGroup(50, g_staging, 0);
    vrx_live_voice_limit = 32;
    const double play = best_ms(20, [] {
        const int32_t h = vrxSePlay(6, nullptr);
        vrxSeStop(h, 0);
    });
    const uint32_t frames = (32000 + 13) / 14; // effect 6's sample
    std::vector<uint8_t> adpcm(8ull * frames);
    std::vector<int16_t> pcm(14ull * frames);
    uint32_t sample_at = 0;
    {
        vrx_sdir_info info{};
        for (vrx_group_slot& slot : vrx_group_slots)
            if (slot.in_use && slot.grp_idx == 50 && vrx_sdir_find(&slot, 6, &info))
                sample_at = slot.samp_pool_file_off + info.pool_off;
    }
    const double read_decode = best_ms(20, [&] {
        std::vector<uint8_t> bytes(8ull * frames);
        vrx_bank_read(sample_at, static_cast<uint32_t>(bytes.size()), bytes.data());
        std::vector<int16_t> out(14ull * frames);
        int16_t h[2] = {0, 0};
        vrx_adpcm_decode(bytes.data(), frames, encoder_coefs().data(), h, out.data());
    });

    // Longest hold over 1000 starts and stops, against a mixer pass with 32 voices busy.
    // A hold the kernel interrupts (a busy machine's other work, the first write to a page
    // of the voice table) is as long as what it ran meanwhile: of several rounds, the one
    // disturbed least gives the figure.
    int64_t longest_ns = INT64_MAX;
    for (int round = 0; round < 7; ++round) {
        vrx_audio_lock_timing = 1;
        vrx_audio_lock_longest_ns = 0;
        for (int i = 0; i < 1000; ++i) {
            const int32_t h = vrxSePlay(2 + (i % 2) * 4, nullptr); // effects 2 and 6
            vrxSeStop(h, i % 3 ? 0 : 10);
        }
        vrx_audio_lock_timing = 0;
        longest_ns = std::min(longest_ns, vrx_audio_lock_longest_ns);
        vrxSeStopAll(0, 0);
    }
    const double longest_ms = static_cast<double>(longest_ns) / 1e6;
    vrxSeStopAll(0, 0);
    int busy = 0;
    for (int i = 0; i < 32; ++i)
        busy += vrxSePlay(6, nullptr) > 0;
    std::vector<int16_t> out(2 * 1024);
    const double pass = best_ms(20, [&] { vrx_mix(out.data(), 1024); });
    if (busy != 32)
        fprintf(stderr, "effect_bench: only %d voices started\n", busy);

    end_quietly(saved_stdout);
    figure("effect_bench", "vrxSePlay of a 1 s sample (lookup, read, decode, start)", play, "ms",
           read_decode, "read + decode");
    figure("effect_bench", "longest audio-lock hold over 1000 starts and stops",
           longest_ms * 1000.0, "us", pass * 1000.0, "mixer pass");
    figure("effect_bench", "bank start-up", bank_init, "ms", bank_read, "bank read");
    figure("effect_bench", "largest group load", group_load, "ms", blob_read, "blob read");
    vrx_reset_for_test();
    return 0;
}
