// The texture replacement module's state and the operations its parts run with the
// module mutex held.
#pragma once

#include "graphics/config.h"
#include "graphics/gx_back/texture_replacement.h"
#include "graphics/log.h"

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>

#include <list>
#include <mutex>

namespace prism::texture {

enum RegistrationKind : int32_t { kInMemory = 0, kScannedFile = 1, kReaderFile = 2 };

struct Registration {
    uint64_t id = 0;
    int32_t priority = 0;
    uint64_t sequence = 0;
    int32_t kind = kInMemory;
    // Kind 0's source; the files keep a mip count of 1 and the rest zero.
    const void* data = nullptr;
    uint64_t size = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t mip_count = 1;
    uint32_t format = 0;
    std::string name;
    std::filesystem::path path; // kind 1
    std::string file;           // kind 2
    ReplacementReader reader;   // kind 2
};

struct LoadedReplacement {
    gfx::TextureHandle texture;
    uint64_t registration_id = 0;
    uint64_t bytes = 0;
    std::list<ReplacementKey>::iterator recency;
};

struct ReplacementKeyHash {
    size_t operator()(const ReplacementKey& key) const {
        if (const uint64_t* address = std::get_if<uint64_t>(&key))
            return absl::Hash<uint64_t>{}(*address);
        return absl::Hash<TextureKey>{}(std::get<TextureKey>(key));
    }
};

struct ModuleState {
    absl::flat_hash_map<ReplacementKey, std::vector<Registration>, ReplacementKeyHash> registry;
    uint32_t content_keys = 0;
    uint64_t next_id = 1;
    uint64_t next_sequence = 1;
    absl::flat_hash_map<ReplacementKey, LoadedReplacement, ReplacementKeyHash> loaded;
    std::list<ReplacementKey> recency; // most recently used first
    uint64_t loaded_bytes = 0;
    uint64_t budget = kDefaultCacheBudget;
    absl::flat_hash_set<uint64_t> failed;
    absl::flat_hash_set<TextureKey> dumped;
};

extern const LogModule ReplacementLog;

// Holds the module mutex for one public operation. A call made while this thread
// already holds it (a host reader calling back into the module) would deadlock: it is
// refused with an error line, and the caller returns an empty result.
class ModuleLock {
  public:
    explicit ModuleLock(const char* operation);
    ~ModuleLock();
    ModuleLock(const ModuleLock&) = delete;
    ModuleLock& operator=(const ModuleLock&) = delete;
    explicit operator bool() const { return m_held; }

  private:
    bool m_held = false;
};

// Only with the module mutex held.
ModuleState& module_state();

inline bool is_content_key(const ReplacementKey& key) {
    return std::holds_alternative<TextureKey>(key);
}

// Appends a registration under its key with the shared bookkeeping.
RegistrationHandle add_registration(const ReplacementKey& key, Registration registration);
void evict_loaded_locked(const ReplacementKey& key);
std::optional<ReplacementKey> find_registration_locked(const TextureKey& key);
// Highest priority, then the latest registered; null for an empty list.
const Registration* winning_registration(const std::vector<Registration>& list);
std::string registration_label(const Registration& r);
// What messages name a file registration by: its path or the host's text.
std::string source_text(const Registration& r);

std::optional<gfx::TextureHandle> load_replacement(const ReplacementKey& key);
void dump_texture(const gx::TexMap& texture, const TextureKey& key);

// `len` bytes at `address` when the game owns them, else empty.
std::span<const uint8_t> game_bytes(uint64_t address, uint64_t len);
// The draw state's palette slot a texture names, when it has data.
const gx::TlutSlot* named_palette(const gx::TexMap& texture);
uint32_t texture_width(const gx::TexMap& texture);
uint32_t texture_height(const gx::TexMap& texture);
uint32_t texture_format(const gx::TexMap& texture);
// Inline and through a held reference to the one configuration: texture binding asks on
// every lookup, most often of an empty registry.
inline bool dumping_enabled() {
    static const prism_init_config& config = prism::config();
    return config.dump_textures == 1;
}
// "tex1_{w}x{h}_{hash}[_{tlut}]_{fmt}.dds" with 16 hex digits a hash.
std::string dump_file_name(const TextureKey& key);
// The cache directory's "texture_dumps" folder.
std::filesystem::path dumps_folder();

} // namespace prism::texture
