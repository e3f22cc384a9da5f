// Save-image fixtures: 40960-byte "GALACRS" file images written from the file layout
// alone, for tests and fuzz seeds. Nothing here shares code with the game's save image.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace jbx::contentpack {

constexpr uint32_t kSaveImageSize = 40960;

// A valid image: header with its sum, three written boxes (their bytes a pattern of
// the seed) with their sums, and backups equal to the boxes.
std::vector<uint8_t> save_image_fixture(uint32_t seed = 1);
// Box `box` damaged after its sum was set; its backup still good.
std::vector<uint8_t> save_image_damaged_box(uint32_t box, uint32_t seed = 1);
// The header sum broken.
std::vector<uint8_t> save_image_bad_header(uint32_t seed = 1);
// A file the card flows have just created: "ERASE" and NUL, the rest 0.
std::vector<uint8_t> save_image_new_file();

// The seed inputs of the save-image fuzz target, wrong sizes included: {name, bytes}.
std::vector<std::pair<std::string, std::vector<uint8_t>>> save_image_seed_files();

} // namespace jbx::contentpack
