// The synthetic content pack's sound files; tests rely on their exact content.
#pragma once

#include "tools/sound/pdt_writer.h"
#include "tools/sound/vrx_writer.h"

namespace jbx::sound_tools {

// The pack's coefficient table 0: pairs (0,0), (2048,0), (4096,0), then five (0,0).
const CoefTable& pack_plain_coefs();
// The stream file "files/sound/JBX_Str.pdt": 80 ids, 4 channels, streams 1..79.
PdtFile pack_stream_file();
// The same without the tones (ids 0..6): quick to make, for fuzzing.
PdtFile pack_stream_file_light();
// Frames of the pack's tone streams 7..79 (a little over one second each, at an eighth of
// full scale); all loop but 40 and 41.
enum { PACK_TONE_FRAMES = 2288 };
uint32_t pack_tone_hz(int id);

// The sound bank "files/sound/JBX_SND.vrx": 115 group-info entries (gid 0x100 + index),
// base groups 1, 2, 3, and PACK_SE_COUNT effect ids: 1..9 hand-made, 0 and 10 up to the
// last but one short tones, the last free. The game plays ids up to the 1500s in every
// scene, so the short tones sit in the base groups, which no scene unloads.
enum { PACK_SE_COUNT = 2048, PACK_SE_FREE = PACK_SE_COUNT - 1 };
VrxBank pack_bank();
// The same without the short tones (their ids free): quick to make, for fuzzing.
VrxBank pack_bank_light();
// Whether effect id n is a short tone, and the base group that holds it.
inline bool pack_is_tone(int n) {
    return n == 0 || (n >= 10 && n < PACK_SE_FREE);
}
inline int pack_tone_group(int n) {
    return 1 + n % 3;
}
// The pitch and length of short tone n: 100 ms of 200 + n Hz at a quarter of full scale.
enum { PACK_EFFECT_TONE_SAMPLES = 3200 };
inline double pack_effect_tone_hz(int n) {
    return 200.0 + n;
}

} // namespace jbx::sound_tools
