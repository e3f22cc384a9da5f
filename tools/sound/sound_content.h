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
// Frames of the pack's tone streams 7..79 (a little over one second each); all loop but
// 40 and 41.
enum { PACK_TONE_FRAMES = 2288 };
uint32_t pack_tone_hz(int id);

// The sound bank "files/sound/JBX_SND.vrx": 115 group-info entries (gid 0x100 + index),
// base groups 1, 2, 3, 1024 effect ids (0 free, 1..9 hand-made, 10..1023 short tones).
VrxBank pack_bank();
// The same without effects 10..1023 (their ids free): quick to make, for fuzzing.
VrxBank pack_bank_light();
// The group-info index that holds effect id n of 10..1023.
inline int pack_tone_group(int n) {
    return 4 + n % 111;
}

} // namespace jbx::sound_tools
