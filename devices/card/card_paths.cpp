// Card paths of the CARD slots.
#include "devices/card/card_paths.h"

#include "devices/card.h"
#include "devices/card/card_backend.h"
#include "graphics/log.h"
#include "graphics/prism.h"

#include <cstdlib>

namespace prism::card {

namespace {
constexpr prism::LogModule Log("prism::card");

const char* nonempty_env(const char* name) {
    const char* value = getenv(name);
    return value && value[0] ? value : nullptr;
}

// Linux has no registry to name the emulator's user folder: the Documents fallback.
std::string documents_folder() {
    if (const char* docs = nonempty_env("XDG_DOCUMENTS_DIR"))
        return docs;
    if (const char* home = nonempty_env("HOME"))
        return join_path(home, "Documents");
    return {};
}
} // namespace

const char* card_region_name() {
    switch (prism_game_id[3]) {
    case 'P':
        return "EUR";
    case 'J':
        return "JAP";
    default:
        return "USA";
    }
}

std::string card_default_path(const std::string& base, int32_t slot, int32_t kind) {
    if (base.empty())
        return {};
    const char* letter = slot == 0 ? "A" : "B";
    if (kind == CARD_KIND_GCI_FOLDER)
        return join_path(join_path(base, card_region_name()), std::string("Card ") + letter);
    return join_path(base, fmt::format("MemoryCard{}.{}.raw", letter, card_region_name()));
}

std::string card_find_dolphin_paths(int32_t slot, const char* region, int32_t kind) {
    std::string docs = documents_folder();
    if (docs.empty()) {
        Log.error("Unable to find Dolphin Emulator user directory!");
        return {};
    }
    std::string user = join_path(docs, "Dolphin Emulator");
    char letter = slot == 0 ? 'A' : 'B';
    std::string path = kind == CARD_KIND_GCI_FOLDER
                           ? fmt::format("{}/GC/{}/Card {}", user, region, letter)
                           : fmt::format("{}/GC/MemoryCard{}.{}.raw", user, letter, region);
    if (path_kind(path) == PathKind::missing) {
        Log.error("Unable to find Dolphin Card file! Search Path: {}", path);
        return {};
    }
    return path;
}

} // namespace prism::card
