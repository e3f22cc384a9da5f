// SDL3's property groups, which SDL2 lacks: named values per group id (the booleans the
// input calls need).
#include "graphics/sdl3_adapter/sdl3_input.h"

#include <map>
#include <string>

namespace {
std::map<SDL_PropertiesID, std::map<std::string, bool>> g_groups;
SDL_PropertiesID g_next = 1;
} // namespace

extern "C" SDL_PropertiesID SDL_CreateProperties(void) {
    SDL_PropertiesID id = g_next++;
    g_groups[id];
    return id;
}

extern "C" void SDL_DestroyProperties(SDL_PropertiesID props) {
    g_groups.erase(props);
}

extern "C" bool SDL_SetBooleanProperty(SDL_PropertiesID props, const char* name, bool value) {
    auto group = g_groups.find(props);
    if (!name || !*name || group == g_groups.end()) {
        SDL_SetError("Parameter '%s' is invalid", group == g_groups.end() ? "props" : "name");
        return false;
    }
    group->second[name] = value;
    return true;
}

extern "C" bool SDL_GetBooleanProperty(SDL_PropertiesID props, const char* name,
                                       bool default_value) {
    auto group = g_groups.find(props);
    if (!name || group == g_groups.end())
        return default_value;
    auto it = group->second.find(name);
    return it == group->second.end() ? default_value : it->second;
}
