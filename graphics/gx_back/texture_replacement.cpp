// The replacement registry: registrations under their keys, the lookup texture binding
// makes, and the one mutex over all of it.
#include "graphics/gx_back/texture_replacement_state.h"

#include "graphics/gx_back/gx_backend.h"

#include <atomic>

namespace prism::texture {

const LogModule ReplacementLog("prism::texture");

namespace {
std::mutex g_mutex;
thread_local bool t_holding = false;
// Whether the registry holds anything, for lookups that need not take the mutex to
// learn that it does not.
std::atomic<bool> g_has_registrations{false};

ModuleState& state_storage() {
    static ModuleState* s = new ModuleState;
    return *s;
}

RegistrationHandle empty_handle() {
    return {};
}

bool is_empty_key(const ReplacementKey& key) {
    return !is_content_key(key) && std::get<uint64_t>(key) == 0;
}

// After every change of the registry, under the mutex.
void registry_changed() {
    g_has_registrations.store(!module_state().registry.empty(), std::memory_order_release);
    gx::mark_replacements_changed();
}

// The lookup past the early out, out of line: the empty registry's lookup pays for
// none of its frame.
[[gnu::noinline]] std::optional<gfx::TextureHandle> lookup_locked(const gx::TexMap& texture,
                                                                  const gx::TlutSlot* palette) {
    ModuleLock lock("find_replacement");
    if (!lock)
        return std::nullopt;
    ModuleState& s = module_state();
    const bool dumping = dumping_enabled();
    if (s.registry.empty() && !dumping)
        return std::nullopt;
    if (texture.data != 0 && s.registry.contains(ReplacementKey(texture.data)))
        return load_replacement(ReplacementKey(texture.data));
    if (s.content_keys == 0 && !dumping)
        return std::nullopt;
    const TextureKey key = palette ? texture_key(texture, *palette) : texture_key(texture);
    if (const std::optional<ReplacementKey> found = find_registration_locked(key))
        return load_replacement(*found);
    dump_texture(texture, key);
    return std::nullopt;
}

inline std::optional<gfx::TextureHandle> lookup(const gx::TexMap& texture,
                                                const gx::TlutSlot* palette) {
    if (!g_has_registrations.load(std::memory_order_acquire) && !dumping_enabled())
        return std::nullopt;
    return lookup_locked(texture, palette);
}
} // namespace

ModuleLock::ModuleLock(const char* operation) {
    if (t_holding) {
        ReplacementLog.error("texture_replacement: {} called back from inside the module; refused",
                             operation);
        return;
    }
    g_mutex.lock();
    t_holding = true;
    m_held = true;
}

ModuleLock::~ModuleLock() {
    if (!m_held)
        return;
    t_holding = false;
    g_mutex.unlock();
}

ModuleState& module_state() {
    return state_storage();
}

void initialize() {}

void shutdown() {
    clear_replacements();
}

RegistrationHandle add_registration(const ReplacementKey& key, Registration r) {
    ModuleState& s = module_state();
    r.id = s.next_id++;
    r.sequence = s.next_sequence++;
    const uint64_t id = r.id;
    s.registry[key].push_back(std::move(r));
    if (is_content_key(key))
        ++s.content_keys;
    evict_loaded_locked(key);
    registry_changed();
    return {id, key};
}

RegistrationHandle register_replacement(const ReplacementKey& key, const ReplacementSource& source,
                                        int32_t priority) {
    if (is_empty_key(key) || source.size == 0 || source.width == 0 || source.height == 0 ||
        source.mip_count == 0)
        return empty_handle();
    ModuleLock lock("register_replacement");
    if (!lock)
        return empty_handle();
    Registration r;
    r.priority = priority;
    r.kind = kInMemory;
    r.data = source.data;
    r.size = source.size;
    r.width = source.width;
    r.height = source.height;
    r.mip_count = source.mip_count;
    r.format = source.format;
    r.name = source.name;
    return add_registration(key, std::move(r));
}

RegistrationHandle register_replacement_file(std::string_view path, ReplacementReader reader,
                                             int32_t priority) {
    if (!reader.read)
        return empty_handle();
    const size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::optional<TextureKey> key = parse_replacement_name(name);
    if (!key)
        return empty_handle();
    ModuleLock lock("register_replacement_file");
    if (!lock)
        return empty_handle();
    Registration r;
    r.priority = priority;
    r.kind = kReaderFile;
    r.name = fmt::format("TextureReplacement {}", name);
    r.file = std::string(path);
    r.reader = reader;
    return add_registration(*key, std::move(r));
}

void unregister_replacement(const RegistrationHandle& handle) {
    if (handle.id == 0)
        return;
    ModuleLock lock("unregister_replacement");
    if (!lock)
        return;
    ModuleState& s = module_state();
    const auto it = s.registry.find(handle.key);
    if (it == s.registry.end())
        return;
    std::vector<Registration>& list = it->second;
    const size_t before = list.size();
    std::erase_if(list, [&](const Registration& r) { return r.id == handle.id; });
    if (list.size() != before && is_content_key(handle.key) && s.content_keys > 0)
        --s.content_keys;
    s.failed.erase(handle.id);
    evict_loaded_locked(handle.key);
    if (list.empty())
        s.registry.erase(it);
    registry_changed();
}

void unregister_replacements(std::span<const RegistrationHandle> handles) {
    for (const RegistrationHandle& h : handles)
        unregister_replacement(h);
}

void unregister_key(const ReplacementKey& key) {
    ModuleLock lock("unregister_key");
    if (!lock)
        return;
    ModuleState& s = module_state();
    const auto it = s.registry.find(key);
    if (it == s.registry.end())
        return;
    if (is_content_key(key)) {
        const uint32_t n = static_cast<uint32_t>(it->second.size());
        s.content_keys = s.content_keys > n ? s.content_keys - n : 0;
    }
    for (const Registration& r : it->second)
        s.failed.erase(r.id);
    evict_loaded_locked(key);
    s.registry.erase(it);
    registry_changed();
}

void clear_replacements() {
    ModuleLock lock("clear_replacements");
    if (!lock)
        return;
    ModuleState& s = module_state();
    s.registry.clear();
    s.loaded.clear();
    s.recency.clear();
    s.failed.clear();
    s.dumped.clear();
    s.loaded_bytes = 0;
    s.content_keys = 0;
    registry_changed();
}

bool has_replacement(const gx::TexMap& texture, const gx::TlutSlot* palette) {
    ModuleLock lock("has_replacement");
    if (!lock)
        return false;
    ModuleState& s = module_state();
    if (s.registry.empty())
        return false;
    if (texture.data != 0 && s.registry.contains(ReplacementKey(texture.data)))
        return true;
    if (s.content_keys == 0)
        return false;
    const TextureKey key = palette ? texture_key(texture, *palette) : texture_key(texture);
    return find_registration_locked(key).has_value();
}

std::optional<gfx::TextureHandle> find_replacement(const gx::TexMap& texture) {
    return lookup(texture, nullptr);
}

std::optional<gfx::TextureHandle> find_replacement(const gx::TexMap& texture,
                                                   const gx::TlutSlot& palette) {
    return lookup(texture, &palette);
}

std::optional<ReplacementKey> find_registration_locked(const TextureKey& key) {
    const ModuleState& s = module_state();
    if (s.registry.contains(ReplacementKey(key)))
        return key;
    if (key.has_tlut) {
        TextureKey any_palette = key;
        any_palette.tlut_hash = kAnyPaletteHash;
        if (s.registry.contains(ReplacementKey(any_palette)))
            return any_palette;
    }
    TextureKey any_texture = key;
    any_texture.texture_hash = kAnyTextureHash;
    if (s.registry.contains(ReplacementKey(any_texture)))
        return any_texture;
    return std::nullopt;
}

std::optional<ReplacementKey> find_registration(const TextureKey& key) {
    ModuleLock lock("find_registration");
    if (!lock)
        return std::nullopt;
    return find_registration_locked(key);
}

void evict_loaded_locked(const ReplacementKey& key) {
    ModuleState& s = module_state();
    const auto it = s.loaded.find(key);
    if (it == s.loaded.end())
        return;
    s.loaded_bytes = s.loaded_bytes > it->second.bytes ? s.loaded_bytes - it->second.bytes : 0;
    s.recency.erase(it->second.recency);
    s.loaded.erase(it);
}

void evict_loaded(const ReplacementKey& key) {
    ModuleLock lock("evict_loaded");
    if (lock)
        evict_loaded_locked(key);
}

void set_cache_budget(uint64_t bytes) {
    ModuleLock lock("set_cache_budget");
    if (lock)
        module_state().budget = bytes;
}

uint64_t cache_budget() {
    ModuleLock lock("cache_budget");
    return lock ? module_state().budget : 0;
}

const Registration* winning_registration(const std::vector<Registration>& list) {
    const Registration* best = nullptr;
    for (const Registration& r : list)
        if (!best || r.priority > best->priority ||
            (r.priority == best->priority && r.sequence > best->sequence))
            best = &r;
    return best;
}

std::string registration_label(const Registration& r) {
    if (!r.name.empty())
        return r.name;
    return r.kind == kInMemory ? fmt::format("{}", r.id)
                               : fmt::format("TextureReplacement {}", r.id);
}

std::string source_text(const Registration& r) {
    switch (r.kind) {
    case kScannedFile:
        return r.path.string();
    case kReaderFile:
        return r.file;
    default:
        return {};
    }
}

std::optional<std::string> replacement_label(const ReplacementKey& key) {
    ModuleLock lock("replacement_label");
    if (!lock)
        return std::nullopt;
    const ModuleState& s = module_state();
    const auto it = s.registry.find(key);
    if (it == s.registry.end())
        return std::nullopt;
    const Registration* winner = winning_registration(it->second);
    if (!winner)
        return std::nullopt;
    return registration_label(*winner);
}

} // namespace prism::texture
