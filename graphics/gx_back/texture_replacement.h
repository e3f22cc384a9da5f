// Texture replacement: registered images stand in for game textures, matched by the
// texture's data address or by a key over its content; lookups that find nothing feed
// the texture dumps when dumping is on. One mutex guards the module's state; texture
// binding looks up on the thread that decodes the command stream, registration may come
// from any thread.
#pragma once

#include "graphics/gx_back/draw_state.h"
#include "graphics/gx_back/texture_objects.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace prism::texture {

// In a registered key: any texture hash, any palette.
constexpr uint64_t kAnyTextureHash = 0xFFFFFFFFFFFFFFFF;
constexpr uint64_t kAnyPaletteHash = 0xFFFFFFFFFFFFFFFE;

// A game texture by content: XXH64 of its level-0 bytes (and of the palette entries its
// indices use), its size and GX format.
struct TextureKey {
    uint64_t texture_hash = 0;
    uint64_t tlut_hash = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t format = 0;
    bool has_tlut = false;

    friend bool operator==(const TextureKey&, const TextureKey&) = default;
    template <typename H> friend H AbslHashValue(H h, const TextureKey& k) {
        return H::combine(std::move(h), k.texture_hash, k.tlut_hash, k.width, k.height, k.format,
                          k.has_tlut);
    }
};

// A texture data address (host address of the game's image bytes; 0 is the empty key),
// or a content key.
using ReplacementKey = std::variant<uint64_t, TextureKey>;

// Bytes the host keeps alive while they are registered, in a GX format.
struct ReplacementSource {
    const void* data = nullptr;
    uint64_t size = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t mip_count = 0;
    uint32_t format = 0;
    std::string name;
};

// Fills `out` with the whole file named by `path`; false when it cannot.
using ReplacementReadFn = bool (*)(void* user, const char* path, std::vector<uint8_t>& out);
struct ReplacementReader {
    ReplacementReadFn read = nullptr;
    void* user = nullptr;
};

// Id 0 with the empty key: nothing was registered.
struct RegistrationHandle {
    uint64_t id = 0;
    ReplacementKey key = uint64_t{0};
};

void initialize();
void shutdown();

RegistrationHandle register_replacement(const ReplacementKey& key, const ReplacementSource& source,
                                        int32_t priority);
// The file name (after the last '/') gives the key; the reader reads the file when a
// draw first needs it.
RegistrationHandle register_replacement_file(std::string_view path, ReplacementReader reader,
                                             int32_t priority);
// Unregisters `handles`, registers every replacement file below `root` and puts their
// handles into `handles`.
void load_registrations(const std::filesystem::path& root, std::vector<RegistrationHandle>& handles,
                        int32_t priority);
void unregister_replacement(const RegistrationHandle& handle);
void unregister_replacements(std::span<const RegistrationHandle> handles);
void unregister_key(const ReplacementKey& key);
void clear_replacements();

bool has_replacement(const gx::TexMap& texture, const gx::TlutSlot* palette = nullptr);
// Texture binding's lookup: the replacement to bind instead of converting the texture.
std::optional<gfx::TextureHandle> find_replacement(const gx::TexMap& texture);
std::optional<gfx::TextureHandle> find_replacement(const gx::TexMap& texture,
                                                   const gx::TlutSlot& palette);

// Without a palette object, an indexed texture's palette is the draw state's slot named
// by the texture.
TextureKey texture_key(const gx::TexMap& texture);
TextureKey texture_key(const gx::TexMap& texture, const gx::TlutSlot& palette);
// Bytes of the texture's level 0 as the game stores them; 0 when that is no size.
uint32_t texture_data_size(const gx::TexMap& texture);
// XXH64 of the palette entries the texture's indices use; none when the texture or the
// palette cannot give it.
std::optional<uint64_t> palette_hash(const gx::TexMap& texture, std::span<const uint8_t> palette);
// The registered key that serves `key`: itself, with any palette, with any texture hash.
std::optional<ReplacementKey> find_registration(const TextureKey& key);
// tex1_{w}x{h}_[m_]{hash}[_{tlut}]_{fmt}[_arb].{dds|png}
std::optional<TextureKey> parse_replacement_name(std::string_view file_name);
void evict_loaded(const ReplacementKey& key);

// "64x32 tex=0000000000000123 fmt=5", with " tlut=…" before fmt for indexed keys.
std::string describe_key(const TextureKey& key);
// The dump file name of the texture's key, which parses back to that key.
std::string replacement_file_name(const gx::TexMap& texture);

// Largest total size of loaded replacements; least recently used ones go first.
constexpr uint64_t kDefaultCacheBudget = uint64_t{1} << 30;
void set_cache_budget(uint64_t bytes);
uint64_t cache_budget();

// The label a loaded replacement of `key` carries (its winning registration's name), or
// none when the key has no registration.
std::optional<std::string> replacement_label(const ReplacementKey& key);

} // namespace prism::texture
