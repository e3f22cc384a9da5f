#include "ui/toolkit/ui_services.h"

#include "graphics/sdl3_adapter/sdl3.h"
#include "graphics/sdl3_adapter/sdl3_io.h"
#include "graphics/sdl3_adapter/sdl3_ui.h"
#include "graphics/window/window.h"
#include "runtime/config/launcher_config.h"
#include "ui/rml/context.h"
#include "ui/rml/element_document.h"
#include "ui/rml/event.h"
#include "ui/rml/input.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>

namespace {

std::optional<std::string> g_root;

// UTF-16 units of valid UTF-8 text; -1 for invalid text.
long utf16_units(const std::string& text) {
    long units = 0;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > text.size())
            return -1;
        uint32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (size_t k = 1; k < n; ++k) {
            const unsigned char d = static_cast<unsigned char>(text[i + k]);
            if ((d & 0xC0) != 0x80)
                return -1;
            cp = cp << 6 | (d & 0x3F);
        }
        static const uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return -1;
        units += cp >= 0x10000 ? 2 : 1;
        i += n;
    }
    return units;
}

std::string compute_root() {
    SDL_PathInfo info{};
    if (SDL_GetPathInfo("res/rml/window.rcss", &info) && info.type == SDL_PATHTYPE_FILE) {
        char full[1200 * 2] = {};
        if (config_host_path("res", full, sizeof full) != 0)
            return "res";
        std::string root = full;
        const long units = utf16_units(root);
        if (units < 0 || units > 259 || root.size() > jbx::ui::kResourceRootBytes)
            return "res";
        return root;
    }
    const char* base = SDL_GetBasePath();
    std::string root = base ? base : "";
    if (!root.empty() && root.back() != '/' && root.back() != '\\')
        root += '/';
    if (root.size() > 1196)
        return "res";
    return root + "res";
}

} // namespace

extern "C" const char* jbx_ui_resource_root(void) {
    if (!g_root) {
        std::string root = compute_root();
        std::replace(root.begin(), root.end(), '\\', '/');
        g_root = std::move(root);
    }
    return g_root->c_str();
}

extern "C" void jbx_ui_rewrite_resource_paths(const char* source, char* out, size_t capacity) {
    if (!out || capacity == 0)
        return;
    size_t at = 0;
    if (source) {
        const char* root = jbx_ui_resource_root();
        const size_t root_len = strlen(root);
        for (const char* p = source; *p && at + 1 < capacity;) {
            if (p[0] == '"' && strncmp(p + 1, "res/", 4) == 0) {
                // The quote, the root and a slash, or nothing more when they do not fit.
                if (at + 2 + root_len >= capacity)
                    break;
                out[at++] = '"';
                memcpy(out + at, root, root_len);
                at += root_len;
                out[at++] = '/';
                p += 5;
                continue;
            }
            out[at++] = *p++;
        }
    }
    out[at] = '\0';
}

std::string escape_rml_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '"':
            out += "&quot;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

namespace jbx::ui {

std::string jbx_ui_resource_path(std::string_view relative) {
    return (std::filesystem::path(jbx_ui_resource_root()) / std::filesystem::path(relative))
        .generic_string();
}

std::string rewrite_rml(const char* rml) {
    char buffer[kRmlBufferBytes];
    jbx_ui_rewrite_resource_paths(rml, buffer, sizeof buffer);
    return buffer;
}

Rml::Element* append_child_element(Rml::Element* parent, const std::string& tag) {
    if (!parent)
        return nullptr;
    Rml::ElementDocument* document = parent->GetOwnerDocument();
    if (!document)
        return nullptr;
    return parent->AppendChild(document->CreateElement(tag), true);
}

NavCommand nav_command_from_key(const Rml::Event& event) {
    using namespace Rml::Input;
    switch (event.GetParameter<int>("key_identifier", 0)) {
    case KI_UP:
        return NavCommand::Up;
    case KI_DOWN:
        return NavCommand::Down;
    case KI_LEFT:
        return NavCommand::Left;
    case KI_RIGHT:
        return NavCommand::Right;
    case KI_NEXT:
        return NavCommand::PageDown;
    case KI_PRIOR:
        return NavCommand::PageUp;
    case KI_RETURN:
        return NavCommand::Confirm;
    case KI_ESCAPE:
        return NavCommand::Back;
    case KI_F1:
        return event.GetParameter<int>("shift_key", 0) != 0 ? NavCommand::None : NavCommand::Menu;
    default:
        return NavCommand::None;
    }
}

SafeAreaInsets jbx_ui_safe_area_insets(Rml::Context* context) {
    SafeAreaInsets insets;
    SDL_Window* window = prism::window::get_sdl_window();
    if (!context || !window)
        return insets;
    const prism_window_size size = prism::window::get_window_size();
    if (size.width == 0 || size.height == 0)
        return insets;
    SDL3_Rect safe{};
    if (!SDL_GetWindowSafeArea(window, &safe))
        return insets;
    const float W = static_cast<float>(size.width), H = static_cast<float>(size.height);
    insets.top = std::max(0.0f, static_cast<float>(safe.y));
    insets.right = std::max(0.0f, W - static_cast<float>(safe.x + safe.w));
    insets.bottom = std::max(0.0f, H - static_cast<float>(safe.y + safe.h));
    insets.left = std::max(0.0f, static_cast<float>(safe.x));
    const Rml::Vector2i dims = context->GetDimensions();
    insets.top *= static_cast<float>(dims.y) / H;
    insets.bottom *= static_cast<float>(dims.y) / H;
    insets.right *= static_cast<float>(dims.x) / W;
    insets.left *= static_cast<float>(dims.x) / W;
    return insets;
}

void reset_resource_root_for_tests(const char* root) {
    if (root)
        g_root = root;
    else
        g_root.reset();
}

} // namespace jbx::ui
