// The voice engine's data for the engine path: the two language files and the word
// contexts, each in both spellings (Japanese, and the "US" suffix of the other languages).
// The library reads them whole and hands them to the engine, so their bytes only need
// to tell the files apart; the ".bin" word table is a 16-bit count and the words'
// 16-bit lengths.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace jbx::contentpack {

// The context every file here belongs to, as game code names it.
inline constexpr const char* MIC_TEST_CONTEXT = "/mic/ctx/mic_yesno";
// The mode select's five words (ids 0..4).
inline constexpr const char* MIC_MDSEL_CONTEXT = "/mic/ctx/mselect_words";

// {path below files/, bytes}; each file's bytes begin with its own path.
std::vector<std::pair<std::string, std::vector<uint8_t>>> mic_engine_files();

} // namespace jbx::contentpack
