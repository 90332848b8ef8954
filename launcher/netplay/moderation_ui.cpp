// The player menu and the country flag of the player rows.
#include <imgui.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "launcher/launcher_model.h"
#include "launcher/netplay/moderation.h"
#include "launcher/netplay/netplay_callbacks.h"
#include "launcher/netplay/netplay_draw.h"
#include "launcher/netplay/netplay_text.h"
#include "launcher/theme.h"
#include "launcher/ui/imgui_shim.h"

namespace {

void muted(const LauncherTheme* theme, const char* text) {
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(theme->text_muted.r, theme->text_muted.g, theme->text_muted.b,
                                                theme->text_muted.a));
    ImGui::TextUnformatted(text);
    ImGui::PopStyleColor();
}

// Tooltips show on disabled items too.
void tooltip(const char* text) {
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) shim_set_tooltip("%s", text);
}

}  // namespace

void np_player_menu(LauncherModel* m, const LauncherTheme* theme, const char* account_id, const char* name,
                    const char* message_id) {
    if (m->np_mode != 2) return;
    if (!ImGui::BeginPopupContextItem("##player_menu")) return;
    const char* shown = name && *name ? name : "Player";
    np_emoji_text(shown, 96, &theme->text_muted);
    ImGui::Separator();
    if (!account_id || !*account_id) {
        muted(theme, "Signed-out players cannot be ignored:");
        muted(theme, "there is no account to remember.");
        ImGui::EndPopup();
        return;
    }
    int level = vantor_moderation_level(account_id);
    if (ImGui::MenuItem("Ignore Player", nullptr, level != 0, level != 2))
        vantor_moderation_set(account_id, name, level == 0 ? 1 : 0);
    tooltip(level == 2 ? "Already blocked, which includes this" : "Hide their chat. They can still be in your lobby.");
    if (ImGui::MenuItem("Block Player", nullptr, level == 2)) vantor_moderation_set(account_id, name, level == 2 ? 0 : 2);
    tooltip("Hide their chat, hide them from the lists, and ask the matchmaker not to pair you.");
    const VantorLauncherCNetplayCallbacks* np = np_table(m);
    if (np && message_id && *message_id && np->report_messages) {
        ImGui::Separator();
        if (ImGui::MenuItem("Report Message...")) {
            np_copy_text(m->np_report_message_id, sizeof m->np_report_message_id, message_id);
            np_copy_text(m->np_report_target, sizeof m->np_report_target, shown);
            m->np_report_reason = 0;
            m->np_report_note[0] = '\0';
            m->np_report_status[0] = '\0';
            m->np_report_open = 1;
        }
        tooltip("Send this line to the server's moderation queue. The server records what IT relayed, not text "
                "from here.");
    }
    ImGui::Separator();
    if (ImGui::MenuItem("Moderation list...")) m->np_moderation_open = 1;
    ImGui::EndPopup();
}

void np_draw_country_flag(const LauncherTheme* theme, const char* code) {
    if (!code || !code[0] || !code[1] || code[2]) return;
    char a = static_cast<char>(std::toupper(static_cast<unsigned char>(code[0])));
    char b = static_cast<char>(std::toupper(static_cast<unsigned char>(code[1])));
    if (a < 'A' || a > 'Z' || b < 'A' || b > 'Z') return;
    // Two regional indicators, U+1F1E6 + letter: F0 9F 87 (A6 + letter).
    char flag[32] = {};
    std::snprintf(flag, sizeof flag, "\xF0\x9F\x87%c\xF0\x9F\x87%c", static_cast<char>(0xA6 + (a - 'A')),
                  static_cast<char>(0xA6 + (b - 'A')));
    if (g_np_flag_drawer && g_np_flag_drawer(flag)) {
        if (ImGui::IsItemHovered()) shim_set_tooltip("%c%c", a, b);
    } else {
        char text[8];
        std::snprintf(text, sizeof text, "[%c%c]", a, b);
        muted(theme, text);
    }
    ImGui::SameLine(0.0f, 6.0f);
}
