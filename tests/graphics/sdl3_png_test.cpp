// SDL3's PNG loader over the layer's PNG reader, from memory streams.
#include "graphics/sdl3_adapter/sdl3.h"
#include "graphics/sdl3_adapter/sdl3_png.h"
#include "tools/contentpack/image_file_encoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(Sdl3Png, APngBecomesAnRgbaSurface) {
    const image_encode::Bytes png = image_encode::png_rgba8(2, 1, {200, 100, 50, 128, 1, 2, 3, 4});
    SDL_Surface* s = SDL_LoadPNG_IO(SDL_IOFromConstMem(png.data(), png.size()), true);
    ASSERT_TRUE(s) << SDL_GetError();
    EXPECT_EQ(s->w, 2);
    EXPECT_EQ(s->h, 1);
    EXPECT_EQ(s->format->format, Uint32(SDL_PIXELFORMAT_ABGR8888));
    const auto* p = static_cast<const uint8_t*>(s->pixels);
    EXPECT_EQ(std::vector<uint8_t>(p, p + 8), (std::vector<uint8_t>{200, 100, 50, 128, 1, 2, 3, 4}));
    SDL_DestroySurface(s);
}

TEST(Sdl3Png, WhatDoesNotDecodeIsRefusedWithAReason) {
    const char junk[] = "not a picture";
    SDL_ClearError();
    EXPECT_FALSE(SDL_LoadPNG_IO(SDL_IOFromConstMem(junk, sizeof junk), true));
    EXPECT_STRNE(SDL_GetError(), "");
    EXPECT_FALSE(SDL_LoadPNG_IO(nullptr, true));
    EXPECT_FALSE(SDL_IOFromConstMem(junk, 0)) << "an empty stream is refused as SDL3 refuses it";
    // Without closeio the stream stays the caller's.
    SDL_IOStream* stream = SDL_IOFromConstMem(junk, sizeof junk);
    EXPECT_FALSE(SDL_LoadPNG_IO(stream, false));
    EXPECT_EQ(SDL_GetIOSize(stream), Sint64(sizeof junk));
    EXPECT_TRUE(SDL_CloseIO(stream));
}

} // namespace
