// What a presented UI picture is made of, and the rule by which a loop that draws only the
// UI (the launcher) leaves out a frame that would present the same picture again.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace prism::rmlui {

struct PictureKey {
    std::vector<uint64_t> lists;   // the documents' draw list stamps, bottom to top
    int32_t viewport[4] = {};      // where the UI lands in the surface
    uint32_t surface[3] = {};      // width, height, format
    uint32_t present_modes[2] = {}; // the present's sampler and post-AA modes
    float clear_color[4] = {};     // the game picture under the UI: the frame's clear
    bool backdrop = false;         // the UI reads the game picture
    bool imgui = false;            // the frame had ImGui draws, which no key covers
    bool operator==(const PictureKey&) const = default;
};

// True when a pass must draw: nothing drawn yet (or its present failed), window events or
// input since the last pass, a document whose draw list must be recorded again (`now`
// empty), a UI that reads the game picture, ImGui drawn last time, or any other difference.
bool must_draw(const std::optional<PictureKey>& drawn, const std::optional<PictureKey>& now,
               bool window_changed);

} // namespace prism::rmlui
