// SDL3's property groups, which SDL2 lacks: a table of named values per group id.
#include "graphics/sdl3_adapter/sdl3.h"

#include <map>
#include <mutex>
#include <string>
#include <variant>

namespace {
using Value = std::variant<void*, std::string, Sint64, bool>;

std::mutex g_mutex;
std::map<SDL_PropertiesID, std::map<std::string, Value>> g_groups;
SDL_PropertiesID g_next = 1;

template <typename T> bool set(SDL_PropertiesID props, const char* name, T value) {
    if (!name || !*name) {
        SDL_SetError("Parameter 'name' is invalid");
        return false;
    }
    std::lock_guard lock(g_mutex);
    auto group = g_groups.find(props);
    if (group == g_groups.end()) {
        SDL_SetError("Parameter 'props' is invalid");
        return false;
    }
    group->second[name] = Value(std::move(value));
    return true;
}

template <typename T> T get(SDL_PropertiesID props, const char* name, T default_value) {
    if (!name)
        return default_value;
    std::lock_guard lock(g_mutex);
    auto group = g_groups.find(props);
    if (group == g_groups.end())
        return default_value;
    auto it = group->second.find(name);
    if (it == group->second.end() || !std::holds_alternative<T>(it->second))
        return default_value;
    return std::get<T>(it->second);
}
} // namespace

extern "C" SDL_PropertiesID SDL_CreateProperties(void) {
    std::lock_guard lock(g_mutex);
    SDL_PropertiesID id = g_next++;
    g_groups[id];
    return id;
}

extern "C" void SDL_DestroyProperties(SDL_PropertiesID props) {
    std::lock_guard lock(g_mutex);
    g_groups.erase(props);
}

extern "C" bool SDL_SetPointerProperty(SDL_PropertiesID props, const char* name, void* value) {
    return set(props, name, value);
}

extern "C" bool SDL_SetStringProperty(SDL_PropertiesID props, const char* name, const char* value) {
    return set(props, name, std::string(value ? value : ""));
}

extern "C" bool SDL_SetNumberProperty(SDL_PropertiesID props, const char* name, Sint64 value) {
    return set(props, name, value);
}

extern "C" bool SDL_SetBooleanProperty(SDL_PropertiesID props, const char* name, bool value) {
    return set(props, name, value);
}

extern "C" void* SDL_GetPointerProperty(SDL_PropertiesID props, const char* name,
                                        void* default_value) {
    return get<void*>(props, name, default_value);
}

extern "C" const char* SDL_GetStringProperty(SDL_PropertiesID props, const char* name,
                                             const char* default_value) {
    if (!name)
        return default_value;
    std::lock_guard lock(g_mutex);
    auto group = g_groups.find(props);
    if (group == g_groups.end())
        return default_value;
    auto it = group->second.find(name);
    if (it == group->second.end() || !std::holds_alternative<std::string>(it->second))
        return default_value;
    // Stays valid until the value is replaced or the group destroyed, as in SDL3.
    return std::get<std::string>(it->second).c_str();
}

extern "C" Sint64 SDL_GetNumberProperty(SDL_PropertiesID props, const char* name,
                                        Sint64 default_value) {
    return get<Sint64>(props, name, default_value);
}

extern "C" bool SDL_GetBooleanProperty(SDL_PropertiesID props, const char* name,
                                       bool default_value) {
    return get<bool>(props, name, default_value);
}
