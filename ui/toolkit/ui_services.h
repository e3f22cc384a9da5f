// Services every screen shares: the resource folder and the rewriting of resource paths
// in RML text, HTML escaping for RML, element creation, the key-to-command mapping and
// the window's safe-area insets. Main thread only.
#pragma once

#include <cstddef>

extern "C" {
// The folder of style sheets and fonts, computed once: "res" in the working directory
// when it holds "res/rml/window.rcss", else the executable's folder's "res".
const char* jbx_ui_resource_root(void);
// Copies source into out with every `"res/` turned into `"<root>/`; always
// zero-terminated, cut where out runs out of room.
void jbx_ui_rewrite_resource_paths(const char* source, char* out, size_t capacity);
// True while a document of the main stack is shown (launcher enabled and UI up).
bool jbx_ui_any_document_visible(void);
// Whether the in-game settings window was made since the last call; clears it.
bool jbx_ui_take_settings_ready(void);
}

#ifdef __cplusplus
#include "ui/toolkit/nav_command.h"

#include <string>
#include <string_view>

namespace Rml {
class Context;
class Element;
class Event;
} // namespace Rml

// The text with `"`, `&`, `<` and `>` as entities; every other byte unchanged.
std::string escape_rml_text(std::string_view text);

namespace jbx::ui {

// Buffers RML templates are rewritten into before loading.
inline constexpr size_t kRmlBufferBytes = 4096;
// The resource root's limit in bytes.
inline constexpr size_t kResourceRootBytes = 1199;

// The resource root joined with a relative path.
std::string jbx_ui_resource_path(std::string_view relative);
// The template rewritten to the resource root, as a document loads it.
std::string rewrite_rml(const char* rml);
// A new element of tag appended to parent; null without a parent or its document.
Rml::Element* append_child_element(Rml::Element* parent, const std::string& tag);
NavCommand nav_command_from_key(const Rml::Event& event);

struct SafeAreaInsets {
    float top = 0, right = 0, bottom = 0, left = 0;
};
// The window's unsafe margins in context pixels; zeros without a context or window.
SafeAreaInsets jbx_ui_safe_area_insets(Rml::Context* context);

// For tests: the root computed again at the next call, from `root` when it is not null.
void reset_resource_root_for_tests(const char* root);

} // namespace jbx::ui
#endif
