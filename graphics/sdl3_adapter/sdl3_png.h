// SDL3's PNG loader over the layer's PNG reader: any PNG becomes a 32-bit surface with
// bytes R, G, B, A (SDL_PIXELFORMAT_ABGR8888).
#pragma once

#include "graphics/sdl3_adapter/sdl3_io.h"

extern "C" {
// Null with the reason for SDL_GetError when the stream holds no PNG that decodes. With
// `closeio` the stream is closed in every case.
SDL_Surface* SDL_LoadPNG_IO(SDL_IOStream* src, bool closeio);
}
