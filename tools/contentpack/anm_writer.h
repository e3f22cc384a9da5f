// The ANM sprite-animation writer: every field of the format, and one knob for each
// rule the loader checks, so tests, fuzz seeds and the pack make good and broken files
// from one description.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace jbx::contentpack {

struct AnmFrame {
    int16_t pattern = 0;
    int16_t time = 1;
    int16_t shift_x = 0, shift_y = 0, flip = 0, extra = 0;
};

struct AnmBank {
    int16_t extra = 0; // carried, not played
    std::vector<AnmFrame> frames;
    std::optional<int16_t> frame_count; // knob: the stored count
    std::optional<uint32_t> frame_offset;
};

struct AnmLayer {
    uint8_t alpha = 255;
    uint8_t flip = 0;
    int16_t bitmap = 0;
    int16_t start_x = 0, start_y = 0, size_w = 0, size_h = 0, shift_x = 0, shift_y = 0;
    std::array<int16_t, 8> corners{}; // (x, y) top-left, top-right, bottom-right, bottom-left
};

struct AnmPattern {
    int16_t center_x = 0, center_y = 0, size_w = 0, size_h = 0;
    std::vector<AnmLayer> layers;
    std::optional<int16_t> layer_count{};
    std::optional<uint32_t> layer_offset{};
};

struct AnmBitmap {
    uint8_t bpp = 32;
    uint8_t format = 0;
    int16_t width = 1, height = 1;
    std::vector<uint8_t> image;             // tiled console bytes, written as they are
    std::vector<uint8_t> palette;           // RGB5A3 entries, big-endian
    std::optional<int16_t> palette_count;   // default: palette bytes / 2
    std::optional<uint32_t> data_size;      // default: image bytes
    std::optional<uint32_t> image_offset;   // default: where the image is written
    std::optional<uint32_t> palette_offset; // default: where the palette is written, 0 without
    bool palette_at_image = false;          // the 24-bit index exception: offset = image offset
};

struct Anm {
    std::vector<AnmBank> banks;
    std::vector<AnmPattern> patterns;
    std::vector<AnmBitmap> bitmaps;
    std::optional<int16_t> bank_count, pattern_count, bitmap_count;
    std::optional<uint32_t> bank_offset, pattern_offset, bitmap_offset;
};

std::vector<uint8_t> write_anm(const Anm& anm);

// Bytes of a w x h picture of the format with every texel of value v (RGBA8 colour
// for format 0, the first byte pattern otherwise), in the GX tiled layout.
std::vector<uint8_t> anm_tiled_bytes(uint8_t format, int16_t w, int16_t h);
std::vector<uint8_t> anm_rgba8_solid(int16_t w, int16_t h, uint8_t r, uint8_t g, uint8_t b,
                                     uint8_t a);

// One bank of one frame showing one pattern of one layer covering the whole bitmap.
Anm anm_single(AnmBitmap bitmap);
// A solid RGBA8 picture.
Anm anm_solid(int16_t w, int16_t h, uint8_t r, uint8_t g, uint8_t b, uint8_t a);

// A data archive of the files in order, stored with every compression type in turn.
std::vector<uint8_t> anm_archive(const std::vector<std::vector<uint8_t>>& files);

// The window archive's files (directory 0xF2): a valid animation for every file.
std::vector<std::vector<uint8_t>> win_archive_files();
std::vector<uint8_t> win_archive();

// Seed inputs of the loader's fuzz target: good files of every kind and one broken
// file per rule, as {name, bytes}.
std::vector<std::pair<std::string, std::vector<uint8_t>>> anm_seed_files();

} // namespace jbx::contentpack
