// The settings window's tab builders, each run with the tab's content element every time
// its tab is selected, and what they work out that tests check on their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Rml {
class Element;
}

namespace jbx::ui {

class SettingsWindow;

void build_video_tab(SettingsWindow& window, Rml::Element* content);
void build_audio_tab(SettingsWindow& window, Rml::Element* content);
void build_game_tab(SettingsWindow& window, Rml::Element* content);
void build_mods_tab(SettingsWindow& window, Rml::Element* content);
void build_advanced_tab(SettingsWindow& window, Rml::Element* content);
void build_savestates_tab(SettingsWindow& window, Rml::Element* content);
void build_about_tab(SettingsWindow& window, Rml::Element* content);

// Moves the window to the named display and stores the name; a toast when it cannot.
void select_display(const char* name);

// "file://" and the absolute path with every byte outside the unreserved set and "/"
// percent-encoded (backslashes become slashes first); false when it would not fit in
// `capacity` bytes with its end.
bool saves_folder_url(const char* path, char* out, size_t capacity);
inline constexpr size_t kSavesUrlBytes = 1200;

// The graphics back end number of a stored name (0, automatic, for any other text), and
// the numbers the Graphics Driver row offers: automatic, then the layer's own but Null.
uint32_t settings_backend_id(const char* name);
std::vector<uint32_t> settings_backend_choices();

// What a save-state slot's heading says about its file.
std::string slot_status(int slot);

} // namespace jbx::ui
