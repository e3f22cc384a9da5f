// Start-up of the sound manager: the locks, the voice cap, the stream file, the bank,
// the test-only self tests and stress threads, then the audio output.
#include "sound/vrx.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Copies at most cap characters of a non-empty variable; false when unset or empty.
bool env_copy(const char* name, char* out, size_t cap) {
    const char* v = getenv(name);
    if (!v || !*v)
        return false;
    strncpy(out, v, cap);
    out[cap] = 0;
    return true;
}

int32_t decimal(const char* text) {
    return static_cast<int32_t>(strtol(text, nullptr, 10));
}

// Calls fn with the decimal value of every non-empty comma-separated item.
template <typename F> void each_item(char* list, F fn) {
    char* save = nullptr;
    for (char* item = strtok_r(list, ",", &save); item; item = strtok_r(nullptr, ",", &save))
        fn(decimal(item));
}

void stream_self_tests() {
    char list[256];
    if (env_copy("JBX_AUDIO_SELFTEST_STREAMS", list, 255)) {
        printf("[AUDIO] JBX_AUDIO_SELFTEST_STREAMS=\"%s\" -- test-only: directly exercising "
               "vrxStreamPlay for these ids (see this file's vrxSysInit comment for why)\n",
               list);
        each_item(list, [](int32_t id) { vrxStreamPlay(id, nullptr); });
    }
    char fade[64];
    if (env_copy("JBX_AUDIO_SELFTEST_FADE", fade, 63)) {
        const int32_t id = decimal(fade);
        const char* comma = strchr(fade, ',');
        const int32_t speed = comma ? decimal(comma + 1) : 1000;
        printf("[AUDIO] JBX_AUDIO_SELFTEST_FADE=\"%s\" -- test-only: play streamId=%d then "
               "immediately arm vrxStreamStop(chan, %d) (a real, uncancelled fade)\n",
               fade, id, speed);
        const int32_t chan = vrxStreamPlay(id, nullptr);
        if (chan >= 0)
            vrxStreamStop(chan, speed);
    }
}

void bank_self_tests() {
    char groups[128];
    if (env_copy("JBX_AUDIO_SELFTEST_GROUPS", groups, 127)) {
        printf("[AUDIO] JBX_AUDIO_SELFTEST_GROUPS=\"%s\" -- test-only: vrxSysLoadGroup for these "
               "grpInfo indices (stands in for the game's own KyAudSndGrpSetSet)\n",
               groups);
        static char staging[32];
        each_item(groups, [](int32_t g) { vrxSysLoadGroup(g, staging, 0); });
        if (!vrx_bank_loaded)
            return;
    }
    char ids[256];
    if (env_copy("JBX_AUDIO_SELFTEST_SE", ids, 255)) {
        printf("[AUDIO] JBX_AUDIO_SELFTEST_SE=\"%s\" -- test-only: directly exercising vrxSePlay "
               "for these SE ids\n",
               ids);
        each_item(ids, [](int32_t id) { vrxSePlay(id, nullptr); });
    }
}

} // namespace

extern "C" int32_t vrxSysInit(const vrxSysInitParam* param, const vrxSysInitParam2*) {
    if (vrx_initialised == 0) {
        host_mutex_init(&vrx_audio_lock);
        host_mutex_init(&vrx_bank_lock);
        vrx_initialised = 1;
    }
    if (vrx_live_voice_limit == 0) {
        vrx_live_voice_limit = vrx_voice_limit_setting();
        if (vrx_live_voice_limit != 16)
            printf("[AUDIO] extended SFX voice table: %d of %d slots active\n",
                   static_cast<int>(vrx_live_voice_limit), VRX_VOICES);
    }
    const char* vrx_path = param ? param->vrx_path : nullptr;
    const char* pdt_path = param ? param->pdt_path : nullptr;
    printf("[AUDIO] vrxSysInit(vrxPath=\"%s\", pdtPath=\"%s\", heapSize=%u)\n",
           vrx_path ? vrx_path : "(null)", pdt_path ? pdt_path : "(null)",
           param ? param->heap_size : 0u);
    vrx_pdt_loaded = 0;
    vrx_pdt_size = 0;
    memset(vrx_stream_chans, 0, sizeof vrx_stream_chans);
    vrx_stream_master_vol = 127;
    vrx_pdt_load(pdt_path);
    if (vrx_pdt_loaded == 1)
        stream_self_tests();
    vrx_se_bank_init(vrx_path);
    if (vrx_bank_loaded)
        bank_self_tests();
    vrx_stress_stream_start();
    vrx_stress_se_start();
    vrx_stress_group_start();
    if (!audio_out_tick_open())
        audio_out_sdl_open();
    fflush(stdout);
    return 0;
}
