// The stream file as outside data: its header, tables and every stream's pack header
// and decode, read through the disc-file layer as the game reads it, then mixed.
#include "runtime/dvd_files.h"
#include "sound/vrx.h"
#include "tools/contentpack/content_pack.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
std::string g_dir;

void once() {
    if (!g_dir.empty())
        return;
    setenv("SDL_AUDIODRIVER", "jbx-no-audio", 1); // no audio thread: the mixer runs here
    char tmpl[] = "/tmp/jbx_sound_fuzz.XXXXXX";
    g_dir = mkdtemp(tmpl) ? tmpl : "/tmp";
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    once();
    jbx::contentpack::ContentPack pack;
    if (size)
        pack.put("sound/JBX_Str.pdt", std::vector<uint8_t>(data, data + size));
    std::string error;
    if (!jbx::contentpack::write_content_folder(g_dir, pack, &error))
        return 0;
    dvd_files_reset();
    dvd_files_set_root((g_dir + "/files").c_str(), (g_dir + "/sys/fst.bin").c_str());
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
