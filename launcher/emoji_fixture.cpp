// A text drawn through the emoji display on top of the root window, for the launcher harness: this
// host has no netplay texts of its own to show emoji with.
#include <imgui.h>

#include "launcher/emoji.h"
#include "launcher/ui/imgui_shim.h"

std::string g_emoji_fixture_text;

void emoji_draw_fixture() {
    if (g_emoji_fixture_text.empty()) return;
    char shown[1024];
    emoji_display(g_emoji_fixture_text.c_str(), shown, sizeof shown);
    ImGui::SetNextWindowPos(ImVec2(40, 320));
    ImGui::Begin("##emoji_fixture", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav);
    ImGui::TextUnformatted(shown);
    shim_publish("##emoji_fixture");
    ImGui::End();
}
