// When a loop that draws only the UI draws again: every difference in what the presented
// picture is made of, and every window event or input, draws; an unchanged pass does not.
#include "graphics/rmlui/picture_hold.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using prism::rmlui::must_draw;
using prism::rmlui::PictureKey;

PictureKey menu() {
    PictureKey key;
    key.lists = {3, 7};
    key.viewport[2] = 1280;
    key.viewport[3] = 960;
    key.surface[0] = 1280;
    key.surface[1] = 960;
    key.surface[2] = 23;
    key.clear_color[3] = 1;
    return key;
}

TEST(PictureHold, OnlyAPassWhosePictureCannotDifferIsLeftOut) {
    EXPECT_FALSE(must_draw(menu(), menu(), false)) << "nothing changed";
    EXPECT_TRUE(must_draw(std::nullopt, menu(), false)) << "nothing drawn yet, or its present failed";
    EXPECT_TRUE(must_draw(menu(), std::nullopt, false)) << "a document to record again";
    EXPECT_TRUE(must_draw(menu(), menu(), true)) << "an expose, a resize or input";

    struct Case {
        const char* name;
        std::function<void(PictureKey&)> change;
    } cases[] = {
        {"a toast's fade step recorded its document again", [](PictureKey& k) { k.lists[1] = 8; }},
        {"a window opened over the menu", [](PictureKey& k) { k.lists.push_back(9); }},
        {"documents reordered", [](PictureKey& k) { std::swap(k.lists[0], k.lists[1]); }},
        {"the window resized", [](PictureKey& k) { k.surface[0] = k.viewport[2] = 1440; }},
        {"the picture area letterboxed", [](PictureKey& k) { k.viewport[1] = 60; }},
        {"the surface format", [](PictureKey& k) { k.surface[2] = 24; }},
        {"the present's filter", [](PictureKey& k) { k.present_modes[1] = 1; }},
        {"the game picture's clear", [](PictureKey& k) { k.clear_color[0] = 0.5f; }},
    };
    for (const Case& c : cases) {
        PictureKey changed = menu();
        c.change(changed);
        EXPECT_TRUE(must_draw(menu(), changed, false)) << c.name;
        EXPECT_TRUE(must_draw(changed, menu(), false)) << c.name;
    }

    // What no key covers is drawn every pass.
    PictureKey backdrop = menu();
    backdrop.backdrop = true;
    EXPECT_TRUE(must_draw(backdrop, backdrop, false)) << "the UI reads the game picture";
    PictureKey imgui = menu();
    imgui.imgui = true;
    EXPECT_TRUE(must_draw(imgui, menu(), false)) << "ImGui drew in the last frame";
}

} // namespace
