#include "graphics/sdl3_adapter/sdl3_png.h"

#include "graphics/gx_back/image_files.h"

#include <cstring>
#include <vector>

namespace {
// The stream to its end: memory streams and pipes have no size worth trusting.
bool read_all(SDL_IOStream* src, std::vector<uint8_t>& bytes) {
    uint8_t chunk[16384];
    for (;;) {
        const size_t n = SDL_ReadIO(src, chunk, sizeof chunk);
        bytes.insert(bytes.end(), chunk, chunk + n);
        if (n < sizeof chunk)
            return SDL_GetIOStatus(src) != SDL_IO_STATUS_ERROR;
    }
}

SDL_Surface* decode(SDL_IOStream* src) {
    std::vector<uint8_t> bytes;
    if (!read_all(src, bytes))
        return nullptr;
    const auto image = prism::gfx::decode_png(bytes);
    if (!image || image->width == 0 || image->height == 0 ||
        image->data.size() < size_t{image->width} * image->height * 4) {
        SDL_SetError("Not a PNG image, or one that does not decode");
        return nullptr;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(
        0, static_cast<int>(image->width), static_cast<int>(image->height), 32,
        SDL_PIXELFORMAT_ABGR8888);
    if (!surface)
        return nullptr;
    const size_t row = size_t{image->width} * 4;
    for (uint32_t y = 0; y < image->height; ++y)
        std::memcpy(static_cast<uint8_t*>(surface->pixels) + size_t{y} * surface->pitch,
                    image->data.data() + y * row, row);
    return surface;
}
} // namespace

extern "C" SDL_Surface* SDL_LoadPNG_IO(SDL_IOStream* src, bool closeio) {
    if (!src) {
        SDL_SetError("Parameter 'src' is invalid");
        return nullptr;
    }
    SDL_Surface* surface = decode(src);
    if (closeio)
        SDL_CloseIO(src);
    return surface;
}
