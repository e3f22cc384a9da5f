// The title art: the game's wordmark and a character picture, decoded once a run from
// the content's "data/title.bin" and served to the UI under "jbxtex"; a crop of the
// wordmark becomes the window icon. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "graphics/rmlui/texture_providers.h"

extern "C" {
// Decode when not yet done; true when that image exists.
bool wordmark_available(void);
bool watermark_available(void);
}

namespace jbx::ui {

// RGBA8, rows top down, straight alpha.
struct title_art_image {
    std::unique_ptr<uint8_t[]> pixels;
    uint32_t width = 0;
    uint32_t height = 0;
};

struct title_art_images {
    title_art_image wordmark;
    title_art_image watermark;
};

inline constexpr uint32_t kTitleIconSide = 120;
inline constexpr size_t kTitleIconBytes = kTitleIconSide * kTitleIconSide * 4;

// Finds the bitmap of that name in a VXM file image and decodes it from RGB5A3; null
// when the file or the bitmap fails a check or the bitmap is in another format.
std::unique_ptr<uint8_t[]> vxm_find_rgb5a3_bitmap(const uint8_t* data, size_t size,
                                                  const char* name, uint32_t* out_width,
                                                  uint32_t* out_height);
// One GX RGB5A3 texel as R, G, B, A.
void rgb5a3_to_rgba(uint16_t texel, uint8_t out[4]);

// The decoded bytes of one archive entry; empty when the entry fails a check.
std::vector<uint8_t> title_archive_entry(std::FILE* archive, uint32_t index);

// What a scan did with one entry it came to.
struct title_entry_visit {
    uint32_t index;
    bool read;
};
// Looks through the entries 20, 19, 21 for what images still lacks, printing a line per
// image found; on_wordmark runs for a newly found wordmark. Visits go to `visits`.
void title_art_scan(std::FILE* archive, const char* path, title_art_images& images,
                    std::vector<title_entry_visit>* visits = nullptr,
                    void (*on_wordmark)(const title_art_image&) = nullptr);

// The 120 x 120 window icon out of a wordmark at least 128 pixels each way; false
// (out untouched) for a smaller one.
bool title_art_icon_pixels(const title_art_image& wordmark, uint8_t out[kTitleIconBytes]);

// The "jbxtex" provider: "wordmark" and "watermark", with or without the scheme.
std::optional<prism::rmlui::RuntimeTexture> title_art_texture(std::string_view source);

// The images of this run (decoding them first when not yet done).
const title_art_images& title_art();
// For tests: forget the decode, so the next demand runs it again.
void title_art_reset_for_tests();

} // namespace jbx::ui
