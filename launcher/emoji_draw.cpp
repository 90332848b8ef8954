// Emoji drawn by the screens: the lobby's country flags, the kick button's boot, and a text drawn over
// the root window for the launcher harness (this host has no netplay texts of its own).
#include <imgui.h>

#include <cstdio>
#include <cstring>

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

bool emoji_draw_flag(const char* emoji_utf8) {
    uint32_t a, b;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(emoji_utf8 ? emoji_utf8 : "");
    const size_t len = std::strlen(reinterpret_cast<const char*>(p));
    if (len != 8 || utf8_decode(p, 4, &a) != 4 || utf8_decode(p + 4, 4, &b) != 4) return false;
    if (a < 0x1F1E6 || a > 0x1F1FF || b < 0x1F1E6 || b > 0x1F1FF) return false;
    if (!emoji_can_draw_flag(char('A' + (a - 0x1F1E6)), char('A' + (b - 0x1F1E6)))) return false;
    char shown[32];
    emoji_display(emoji_utf8, shown, sizeof shown);
    ImGui::TextUnformatted(shown);
    return true;
}

void emoji_label(const char* emoji, const char* fallback, const char* id, char* out, size_t size) {
    char shown[64];
    emoji_display(emoji, shown, sizeof shown);
    const bool mapped = std::strcmp(shown, emoji) != 0;  // a sprite stands in for it
    std::snprintf(out, size, "%s%s", mapped ? shown : fallback, id);
}
