// Seed inputs of the stream-file, bank and audio-shadow fuzz targets: small valid files cut
// from the pack's sounds and a few broken ones. {name, bytes} pairs.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace jbx::contentpack {

std::vector<std::pair<std::string, std::vector<uint8_t>>> sound_stream_seed_files();
std::vector<std::pair<std::string, std::vector<uint8_t>>> sound_bank_seed_files();
std::vector<std::pair<std::string, std::vector<uint8_t>>> audio_shadow_seed_files();

} // namespace jbx::contentpack
