// Arbitrary bytes as "imgui.ini": the filter's output loaded into Dear ImGui, then a
// frame with a window and a table that take stored settings.
#include "graphics/imgui/imgui_settings_filter.h"

#include <imgui.h>

#include <cstdint>
#include <cstring>

namespace {

void ensure_context() {
    if (ImGui::GetCurrentContext())
        return;
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.DisplaySize = ImVec2(640, 480);
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ensure_context();
    prism::imgui::SettingsFilterResult kept =
        prism::imgui::filter_settings(reinterpret_cast<const char*>(data), size);
    ImGui::LoadIniSettingsFromMemory(kept.text.c_str(), kept.text.size());
    ImGui::NewFrame();
    ImGui::Begin("Stored");
    if (ImGui::BeginTable("t", 3, ImGuiTableFlags_Resizable | ImGuiTableFlags_Reorderable |
                                      ImGuiTableFlags_Hideable | ImGuiTableFlags_Sortable)) {
        ImGui::TableSetupColumn("a");
        ImGui::TableSetupColumn("b");
        ImGui::TableSetupColumn("c");
        ImGui::TableHeadersRow();
        ImGui::EndTable();
    }
    ImGui::End();
    ImGui::Render();
    // The next input starts from no stored settings.
    ImGui::DestroyContext();
    return 0;
}
