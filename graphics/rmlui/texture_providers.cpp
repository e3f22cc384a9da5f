#include "graphics/rmlui/texture_providers.h"

#include <mutex>
#include <string>
#include <unordered_map>

namespace prism::rmlui {
namespace {

struct Registry {
    std::mutex mutex;
    std::unordered_map<std::string, RuntimeTextureProvider> providers;
    Registry() { providers.max_load_factor(1.0f); }
};

// Made on first use and kept to the end: providers may be looked up from any thread,
// also while static objects go away.
Registry& registry() {
    static Registry* r = new Registry;
    return *r;
}

// The text before the first "://"; npos when there is none.
size_t scheme_end(std::string_view text) {
    return text.find("://");
}

std::string_view scheme_of_name(std::string_view name) {
    const size_t end = scheme_end(name);
    return end == std::string_view::npos ? name : name.substr(0, end);
}

} // namespace

void register_texture_provider(std::string_view name, RuntimeTextureProvider provider) {
    if (name.empty() || !provider)
        return;
    const std::string scheme(scheme_of_name(name));
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.providers[scheme] = std::move(provider);
}

void unregister_texture_provider(std::string_view name) {
    const std::string scheme(scheme_of_name(name));
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.providers.erase(scheme);
}

std::optional<RuntimeTexture> find_runtime_texture(std::string_view source) {
    const size_t end = scheme_end(source);
    if (end == std::string_view::npos || end == 0)
        return std::nullopt;
    RuntimeTextureProvider provider;
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        const auto it = r.providers.find(std::string(source.substr(0, end)));
        if (it == r.providers.end())
            return std::nullopt;
        provider = it->second;
    }
    // Called without the lock: a provider may register or look up providers itself.
    return provider(source);
}

} // namespace prism::rmlui
