// The synthetic content pack's sound files; tests rely on their exact content.
#pragma once

#include "tools/sound/pdt_writer.h"

namespace jbx::sound_tools {

// The pack's coefficient table 0: pairs (0,0), (2048,0), (4096,0), then five (0,0).
const CoefTable& pack_plain_coefs();
// The stream file "files/sound/JBX_Str.pdt": 80 ids, 4 channels, streams 1..79.
PdtFile pack_stream_file();
// Frames of the pack's tone streams 7..79 (a little over one second each).
enum { PACK_TONE_FRAMES = 2288 };
uint32_t pack_tone_hz(int id);

} // namespace jbx::sound_tools
