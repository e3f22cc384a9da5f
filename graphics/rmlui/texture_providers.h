// Pictures the host supplies from memory under a URL-like source ("jbxtex://wordmark"):
// a provider registered for a scheme serves every source that starts with it and "://".
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace prism::rmlui {

// RGBA8 rows top to bottom, packed. The provider keeps the pixels; they must stay valid
// until the load that asked for them returns.
struct RuntimeTexture {
    uint32_t width = 0;
    uint32_t height = 0;
    const uint8_t* pixels = nullptr;
    uint64_t size = 0;
    bool premultiplied = false;
};

// Given the whole source, scheme included; empty when it does not serve that source.
using RuntimeTextureProvider = std::function<std::optional<RuntimeTexture>(std::string_view)>;

// Registers or replaces the provider of a scheme ("jbxtex" and "jbxtex://" alike).
void register_texture_provider(std::string_view name, RuntimeTextureProvider provider);
void unregister_texture_provider(std::string_view name);
// Empty when the source has no scheme, no provider serves it, or the provider declines.
std::optional<RuntimeTexture> find_runtime_texture(std::string_view source);

} // namespace prism::rmlui
