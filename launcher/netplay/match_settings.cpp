// The "MATCH SETTINGS" block of the Lobby Settings modal: a guest always shows the host's current
// values, the host reads them back once per opening and then edits its own copy.
#include <imgui.h>

#include <algorithm>
#include <cstring>

#include "launcher/launcher_model.h"
#include "launcher/netplay/lobby_mods.h"
#include "launcher/netplay/netplay_callbacks.h"
#include "launcher/netplay/netplay_text.h"
#include "launcher/theme.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/widgets.h"

bool g_lobby_settings_synced = false;

namespace {

constexpr float kTipWrap = 360.0f;

const char* const kTipManualDelay =
    "Off (default): at match start the host sets input delay from the highest peer latency in the lobby.\n\n"
    "On: use the frame value to the right for every player.";
const char* const kTipDelay =
    "Committed input delay D (send lead / buffer).\n\n"
    "With rollback (Disable Rollback off), auto D from max peer RTT (\u00a759/\u00a760 WAN-aware):\n"
    "  0\u201350 ms \u2192 4, 50\u201380 \u2192 5, 80\u2013120 \u2192 7,\n"
    "  120\u2013160 \u2192 8, 160\u2013200 \u2192 9, 200+ \u2192 10.\n\n"
    "With delay-sync (Disable Rollback on), auto D covers the input/confirmation round trip plus a 3-frame jitter "
    "pad:\n  D = ceil(RTT_ms * 60 / 1000) + 3  (min 4, max 20)\n\n"
    "Too low stalls when packets arrive late. Too high adds input lag for everyone.";
const char* const kTipManualPrediction =
    "Rollback invent runway P. Off (default): host sets P from peer RTT at match start. On: use the frame value to "
    "the right.\n\nLocked when Disable Rollback is on (delay-sync).";
const char* const kTipPrediction =
    "How far ahead of the remote tip a peer may invent hold-last inputs before stalling (phase_lock).\n\n"
    "Tip: prediction should be 4 + delay.\n\nAuto (checkbox off): P = 4 + D (clamped 6..16).\n"
    "Manual: keep the same relationship unless you are deliberately tuning.\n\n"
    "Outside this window the fast peer freezes until the buffer refills; sustained freezes raise delay.";
const char* const kTipMultitap =
    "Host-enforced DualShock sticks on multitap tap seats for this match (match_caps.multitap_analog). Off = "
    "faithful digital taps. Peers apply the host setting at launch.";

void muted_same_line(const LauncherTheme& t, const char* text) {
    ImGui::SameLine();
    ImGui::TextColored(ui_vec(t.text_muted), "%s", text);
}

void read_back(LauncherModel* m, const VantorLauncherCNetplayCallbacks* np) {
    void* ud = np->user_data;
    m->np_input_delay = std::clamp(np->input_delay ? np->input_delay(ud) : m->np_input_delay, 2, 20);
    m->np_prediction = std::clamp(np->prediction_window ? np->prediction_window(ud) : m->np_prediction, 2, 16);
    if (np->rollback_enabled) m->np_rollback = np->rollback_enabled(ud) != 0;
    g_lobby_settings_synced = true;
}

void connection_type_combo(const VantorLauncherCNetplayCallbacks* np) {
    void* ud = np->user_data;
    if (!np->connection_type_count || !np->connection_type_get || !np->connection_type) return;
    const int n = std::min(np->connection_type_count(ud), 64);
    if (n < 1) return;
    const int current = np->connection_type(ud);
    char preview[128];
    np_copy_text(preview, sizeof preview, "Unsupported connection type");
    for (int i = 0; i < n; ++i) {
        int id = 0;
        const char* name = np->connection_type_get(ud, i, &id);
        if (name && id == current) np_copy_text(preview, sizeof preview, name);
    }
    const char* label = np->connection_type_label ? np->connection_type_label(ud) : nullptr;
    char shown[160];
    np_format(shown, sizeof shown, "%s##connection_type", label && *label ? label : "Connection type");
    if (!ImGui::BeginCombo(shown, preview)) return;
    for (int i = 0; i < n; ++i) {
        int id = 0;
        const char* name = np->connection_type_get(ud, i, &id);
        if (!name) continue;
        char item[128];
        np_copy_text(item, sizeof item, name);
        ImGui::PushID(i);
        if (ImGui::Selectable(item, id == current) && np->set_connection_type) np->set_connection_type(ud, id);
        ImGui::PopID();
    }
    ImGui::EndCombo();
}

void help_button(const char* id, const char* tip) {
    const float side = ImGui::GetFontSize() + 2.0f * ImGui::GetStyle().FramePadding.x;
    ImGui::SameLine();
    ImGui::Button(id, ImVec2(side, side));
    shim_publish(id);
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
        ImGui::BeginTooltip();
        ImGui::PushTextWrapPos(kTipWrap);
        ImGui::TextUnformatted(tip);
        ImGui::PopTextWrapPos();
        ImGui::EndTooltip();
    }
}

// A frame count field: an edit stores the clamped value and sends it, leaving the field after an
// edit sends the clamped value once more.
void frames_field(const char* id, int32_t* value, int lo, int hi, bool enabled, void (*send)(void*, int),
                  void* ud) {
    ImGui::SameLine();
    ImGui::SetNextItemWidth(140);
    ImGui::BeginDisabled(!enabled);
    int v = *value;
    if (ImGui::InputInt(id, &v, 1, 1)) {
        *value = std::clamp(v, lo, hi);
        if (send) send(ud, *value);
    }
    if (ImGui::IsItemDeactivatedAfterEdit()) {
        *value = std::clamp(*value, lo, hi);
        if (send) send(ud, *value);
    }
    shim_publish(id);
    ImGui::EndDisabled();
}

}  // namespace

void draw_lobby_match_settings(LauncherModel* m, const LauncherTheme* theme,
                               const VantorLauncherCNetplayCallbacks* np, bool editable) {
    const LauncherTheme& t = *theme;
    void* ud = np->user_data;
    ImGui::TextColored(ui_vec(t.accent2), "%s", "MATCH SETTINGS");
    if (!editable) muted_same_line(t, " (set by the host)");
    ImGui::Spacing();
    if (!editable || !g_lobby_settings_synced) read_back(m, np);

    ImGui::BeginDisabled(!editable);
    connection_type_combo(np);

    ImGui::TextUnformatted("Manual Input Delay");
    muted_same_line(t, "(frames)");
    ImGui::SameLine();
    bool manual = m->np_manual_delay != 0;
    if (ImGui::Checkbox("##manual_input_delay", &manual)) m->np_manual_delay = manual;
    shim_publish("##manual_input_delay");
    shim_tooltip_wrapped(kTipManualDelay, kTipWrap);
    frames_field("##lobby_input_delay", &m->np_input_delay, 2, 20, m->np_manual_delay != 0, np->set_input_delay, ud);
    help_button("?##input_delay_help", kTipDelay);
    ImGui::Spacing();

    ImGui::TextUnformatted("Manual Input Prediction");
    muted_same_line(t, "(frames)");
    ImGui::SameLine();
    bool manual_p = m->np_manual_prediction != 0;
    ImGui::BeginDisabled(!m->np_rollback);
    if (ImGui::Checkbox("##manual_input_prediction", &manual_p)) m->np_manual_prediction = manual_p;
    shim_publish("##manual_input_prediction");
    ImGui::EndDisabled();
    shim_tooltip_wrapped(kTipManualPrediction, kTipWrap);
    frames_field("##lobby_input_prediction", &m->np_prediction, 2, 16, m->np_rollback && m->np_manual_prediction,
                 np->set_prediction_window, ud);
    help_button("?##input_prediction_help", kTipPrediction);
    ImGui::Spacing();

    const LauncherSystemProfile* p = m->profile;
    if (p && p->id && std::strcmp(p->id, "psx") == 0 && m->settings.multitap && m->np_room_max_players > 2) {
        bool on = np->multitap_analog ? np->multitap_analog(ud) != 0 : m->np_multitap_analog != 0;
        if (ImGui::Checkbox("Multitap analog (hack)", &on)) {
            m->np_multitap_analog = on;
            if (np->set_multitap_analog) np->set_multitap_analog(ud, on ? 1 : 0);
        }
        shim_tooltip_wrapped(kTipMultitap, kTipWrap);
        ImGui::Spacing();
    }
    ImGui::EndDisabled();
}
