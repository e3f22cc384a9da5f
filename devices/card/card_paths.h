// Where the CARD slots' cards live on the host: region names, default card paths and
// the search for an installed Dolphin Emulator's cards.
#pragma once

#include <cstdint>
#include <string>

namespace prism::card {

// "EUR", "JAP" or "USA" from the fourth character of the running game's ID.
const char* card_region_name();
// An empty base gives an empty path.
std::string card_default_path(const std::string& base, int32_t slot, int32_t kind);
// The emulator's card of a slot, or an empty path (each failure logged as an error).
std::string card_find_dolphin_paths(int32_t slot, const char* region, int32_t kind);

} // namespace prism::card
