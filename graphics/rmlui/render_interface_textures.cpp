// The renderer's textures: generated from the engine's bytes, from runtime texture
// providers, or decoded from PNG files; uploaded at their first draw.
#include "graphics/rmlui/render_interface.h"

#include "graphics/frame/frame_device.h"
#include "graphics/log.h"
#include "graphics/rmlui/texture_providers.h"
#include "graphics/sdl3_adapter/sdl3.h"
#include "graphics/sdl3_adapter/sdl3_io.h"
#include "graphics/sdl3_adapter/sdl3_png.h"
#include "ui/rml/core.h"
#include "ui/rml/file_interface.h"

#include <cstring>
#include <string>

namespace prism::rmlui {
namespace {

constexpr LogModule Log("prism::rmlui::RenderInterface");

void premultiply(uint8_t* pixels, size_t count) {
    for (size_t i = 0; i < count; ++i, pixels += 4) {
        const uint32_t a = pixels[3];
        pixels[0] = static_cast<uint8_t>(pixels[0] * a / 255);
        pixels[1] = static_cast<uint8_t>(pixels[1] * a / 255);
        pixels[2] = static_cast<uint8_t>(pixels[2] * a / 255);
    }
}

// The file's bytes through the engine's file interface (documents and images come the
// same way); empty when it cannot be opened.
bool read_source(const std::string& source, std::string& bytes) {
    Rml::FileInterface* files = Rml::GetFileInterface();
    return files && files->LoadFile(source, bytes);
}

} // namespace

WebGPURenderInterface::Texture* WebGPURenderInterface::make_texture(const uint8_t* bytes,
                                                                     size_t size, uint32_t width,
                                                                     uint32_t height) {
    auto* t = new Texture;
    t->width = width;
    t->height = height;
    t->bytes_per_row = width * 4;
    create_texture(t->texture, t->view, width, height, 1, WGPUTextureFormat_RGBA8Unorm,
                   WGPUTextureUsage_CopyDst | WGPUTextureUsage_TextureBinding, "RmlUi Texture");
    t->pending.assign(bytes, bytes + size);
    t->uploaded = size == 0;
    return t;
}

Rml::TextureHandle WebGPURenderInterface::GenerateTexture(Rml::Span<const Rml::byte> source,
                                                          Rml::Vector2i dimensions) {
    if (dimensions.x <= 0 || dimensions.y <= 0)
        return 0;
    // Never more than the texture holds: the upload reads width x height x 4 bytes.
    const uint64_t expected = uint64_t(uint32_t(dimensions.x)) * uint32_t(dimensions.y) * 4;
    if (!source.empty() && source.size() < expected)
        return 0;
    const size_t size = source.empty() ? 0 : static_cast<size_t>(expected);
    return reinterpret_cast<Rml::TextureHandle>(make_texture(
        source.data(), size, static_cast<uint32_t>(dimensions.x),
        static_cast<uint32_t>(dimensions.y)));
}

Rml::TextureHandle WebGPURenderInterface::LoadTexture(Rml::Vector2i& dimensions,
                                                      const Rml::String& source) {
    if (const std::optional<RuntimeTexture> runtime = find_runtime_texture(source)) {
        // In 64 bits: a 65536 x 65536 texture would wrap to 0 bytes in 32.
        const uint64_t needed = uint64_t{runtime->width} * runtime->height * 4;
        if (runtime->width == 0 || runtime->height == 0 || !runtime->pixels ||
            runtime->size < needed || runtime->width > INT32_MAX || runtime->height > INT32_MAX) {
            Log.error("Runtime texture provider returned invalid texture! Path: {}", source);
            return 0;
        }
        std::vector<uint8_t> pixels(runtime->pixels, runtime->pixels + needed);
        if (!runtime->premultiplied)
            premultiply(pixels.data(), pixels.size() / 4);
        dimensions = Rml::Vector2i(static_cast<int>(runtime->width),
                                   static_cast<int>(runtime->height));
        return GenerateTexture(Rml::Span<const Rml::byte>(pixels.data(), pixels.size()),
                               dimensions);
    }
    std::string bytes;
    if (read_source(source, bytes)) {
        SDL_IOStream* stream = SDL_IOFromConstMem(bytes.data(), bytes.size());
        SDL_Surface* loaded = stream ? SDL_LoadPNG_IO(stream, true) : nullptr;
        if (!loaded) {
            Log.error("Failed to load image '{}': {}", source, SDL_GetError());
        } else {
            SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
            SDL_DestroySurface(loaded);
            if (!rgba) {
                Log.error("Failed to convert image '{}': {}", source, SDL_GetError());
            } else if (rgba->w > 0 && rgba->h > 0) {
                const auto w = static_cast<size_t>(rgba->w), h = static_cast<size_t>(rgba->h);
                std::vector<uint8_t> pixels(w * h * 4);
                for (size_t y = 0; y < h; ++y)
                    std::memcpy(&pixels[y * w * 4],
                                static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch, w * 4);
                SDL_DestroySurface(rgba);
                premultiply(pixels.data(), w * h);
                dimensions = Rml::Vector2i(static_cast<int>(w), static_cast<int>(h));
                return GenerateTexture(Rml::Span<const Rml::byte>(pixels.data(), pixels.size()),
                                       dimensions);
            } else {
                SDL_DestroySurface(rgba);
            }
        }
    }
    Log.error("Failed to load texture! Path: {}", source);
    return 0;
}

void WebGPURenderInterface::ReleaseTexture(Rml::TextureHandle texture) {
    if (!texture)
        return;
    // The last reference destroys the texture on the device.
    gfx::DeviceContextScope context;
    delete reinterpret_cast<Texture*>(texture);
}

} // namespace prism::rmlui
