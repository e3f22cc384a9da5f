// What of a settings file ("imgui.ini") Dear ImGui may see. This ImGui trusts the numbers
// it reads: a table's column count sizes a heap block it then writes past, and window
// positions are narrowed to 16 bits. Only entries whose every number is in range pass,
// and the file as a whole is bounded.
#pragma once

#include <cstddef>
#include <string>

namespace prism::imgui {

// A settings file larger than this is refused whole.
constexpr size_t SETTINGS_FILE_LIMIT = 1 << 20;
// Entries past this many are dropped (ImGui finds each by a linear search).
constexpr size_t SETTINGS_ENTRY_LIMIT = 1024;
// The most columns a table of this ImGui has.
constexpr int SETTINGS_TABLE_COLUMNS = 64;

struct SettingsFilterResult {
    std::string text;     // the entries that passed, as ImGui reads them
    size_t kept = 0;      // entries passed
    size_t dropped = 0;   // entries left out
};

// The text's entries that ImGui can take, in order; the lines ImGui would ignore anyway
// are left out. Never fails: the worst input keeps nothing.
SettingsFilterResult filter_settings(const char* text, size_t size);

} // namespace prism::imgui
