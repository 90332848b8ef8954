#include "launcher/binding/assist_shortcuts.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "launcher/binding/binds.h"
#include "launcher/binding/pad_poll.h"
#include "launcher/launcher_model.h"
#include "launcher/services.h"
#include "launcher/theme.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/widgets.h"

namespace {

bool is_psx(const LauncherModel* m) { return m->profile && m->profile->id && !std::strcmp(m->profile->id, "psx"); }

void start_shortcut_capture(LauncherModel* m, int row, bool pad) {
    m->capture_active = 1;
    m->capture_armed = 1;
    m->capture_shortcut = 1;
    m->capture_pad = pad;
    m->capture_row = row;
    m->capture_slot = 0;
}

void store_speed(LauncherModel* m, float value) {
    if (!std::isfinite(value)) return;
    const float scale = float(m->host.fast_forward_scale);
    const float lo = m->host.fast_forward_min / scale, hi = m->host.fast_forward_max / scale;
    m->settings.fast_forward_speed = int(std::lround(scale * std::clamp(value, lo, hi)));
}

void fast_forward_block(LauncherModel* m, const LauncherTheme* t) {
    const float scale = float(m->host.fast_forward_scale);
    ImGui::Separator();  // this ImGui has no separator text: a rule and the title under it
    ImGui::TextColored(ui_vec(t->text_muted), "%s", "FAST FORWARD");
    float speed = m->settings.fast_forward_speed / scale;
    ImGui::SetNextItemWidth(220);
    if (ImGui::SliderFloat("##ff_slider", &speed, m->host.fast_forward_min / scale, m->host.fast_forward_max / scale, "%.1fx"))
        store_speed(m, speed);
    shim_publish("##ff_slider");
    shim_tooltip("Set fast-forward speed in 0.1 steps. Music and sound also speed up. Normal play remains at the "
                 "original speed.");
    ImGui::SameLine();
    float typed = m->settings.fast_forward_speed / scale;
    ImGui::SetNextItemWidth(120);
    if (ImGui::InputFloat("Speed", &typed, 0.1f, 1.0f, "%.1f")) store_speed(m, typed);
    shim_publish("Speed");
    shim_tooltip("Enter a target speed from 1.0x to 5.0x. Actual speed depends on your PC.");
    for (int f = 2; f <= 5; ++f) {
        char label[8];
        std::snprintf(label, sizeof label, "%dx", f);
        if (f > 2) ImGui::SameLine();
        if (ImGui::Button(label)) m->settings.fast_forward_speed = int(f * scale);
        shim_publish(label);
        shim_tooltip("Select this fast-forward speed preset.");
    }
    static const char* const kModes[] = {"Hold", "Toggle"};
    int mode = m->settings.fast_forward_toggle ? 1 : 0;
    ImGui::SetNextItemWidth(160);
    if (ImGui::Combo("Shortcut mode", &mode, kModes, 2)) m->settings.fast_forward_toggle = mode;
    shim_publish("Shortcut mode");
    shim_tooltip("Hold: fast-forward while pressed. Toggle: press once to start and again to stop.");
    ImGui::TextWrapped("%s", "Target speed: 1.0x to 5.0x in 0.1 steps. Actual speed depends on hardware. "
                             "Fast-forward Toggle always switches on/off independently.");
}

void key_text(int32_t code, char out[32]) {
    if (code <= 0) std::snprintf(out, 32, "%s", "(unbound)");
    else bind_key_label(code, out);
}

}  // namespace

const char* settings_pad_button_label(int button) {
    const char* n = SDL_GameControllerGetStringForButton(SDL_GameControllerButton(button));
    if (!n || !*n) return "button";
    static constexpr struct { const char* sdl; const char* ours; } kOurs[] = {
        {"back", "select"}, {"leftstick", "l3"}, {"rightstick", "r3"}, {"leftshoulder", "l1"}, {"rightshoulder", "r1"}};
    for (const auto& o : kOurs)
        if (!std::strcmp(n, o.sdl)) return o.ours;
    return n;
}

bool assist_pad_column_available(const LauncherModel* m) {
    if (!is_psx(m)) return true;
    if (m->settings.source[0] != 2) return false;
    const char* guid = m->settings.gamepad_guid[0];
    for (int i = 0; i < vui::g_pad_count && i < kLauncherMaxPads; ++i) {
        const ConnectedPad& pad = vui::g_pads[i];
        if ((m->resolved_pad[0] && pad.instance_id == m->resolved_pad[0]) || (guid[0] && !std::strcmp(pad.guid, guid)))
            return true;
    }
    return false;
}

void draw_assist_pad_chord_hint(const LauncherModel* m, const LauncherTheme* t) {
    if (!is_psx(m)) return;
    bool single = false;
    for (int i = 0; i < std::min(m->host.shortcut_count, int(kLauncherShortcuts)); ++i)
        single |= m->settings.shortcut_pads[i] >= 1 && m->settings.shortcut_pads[i] <= 999;
    if (!single) return;
    const char* hint = "Single-button shortcuts fire with Select held; capture two buttons together for a chord without Select.";
    ImGui::TextColored(ui_vec(t->text_muted), "%s", hint);
    shim_publish(hint);
}

void draw_controller_assist_shortcuts(LauncherModel* m, const LauncherTheme* t) {
    const int count = std::min(m->host.shortcut_count, int(kLauncherShortcuts));
    if (m->host.host_shortcut_editor || m->host.shortcut_row_locks) {
        if (count > 0 && m->host.shortcut_names) draw_assist_binding_editor(m, t, "controller_shortcuts");
        return;
    }
    if (count <= 0 || !m->host.shortcut_names) return;
    shim_begin_auto_child("cfg_assist_binds", 0, ImGuiWindowFlags_AlwaysUseWindowPadding);
    const char* heading = m->host.assist_tools ? "ASSIST SHORTCUTS" : "HOST SHORTCUTS";
    const char* scope = m->host.assist_tools ? "(global; requires Assist Tools)" : "(keyboard and controller)";
    ImGui::TextColored(ui_vec(t->accent2), "%s", heading);
    shim_publish(heading);
    ImGui::SameLine();
    ImGui::TextColored(ui_vec(t->text_muted), "%s", scope);
    shim_publish(scope);
    if (m->host.fast_forward_scale > 1) fast_forward_block(m, t);
    const bool pad_column = assist_pad_column_available(m);
    if (ImGui::BeginTable("controller_assist_binds", pad_column ? 3 : 2)) {
        ImGui::TableSetupColumn("Action", ImGuiTableColumnFlags_WidthStretch, 1.1f);
        ImGui::TableSetupColumn("Keyboard", ImGuiTableColumnFlags_WidthStretch, 1.0f);
        if (pad_column) ImGui::TableSetupColumn("Controller", ImGuiTableColumnFlags_WidthStretch, 1.0f);
        ImGui::TableHeadersRow();
        for (int r = 0; r < count; ++r) {
            ImGui::PushID(r);
            const char* name = m->host.shortcut_names[r] ? m->host.shortcut_names[r] : "?";
            ImGui::TableNextColumn();
            ImGui::AlignTextToFramePadding();
            ImGui::TextUnformatted(name);
            const bool row_capture = m->capture_active && m->capture_shortcut && m->capture_row == r;
            char text[96], published[96];
            ImGui::TableNextColumn();
            if (row_capture && !m->capture_pad) std::snprintf(text, sizeof text, "%s", "[ key... ]");
            else key_text(m->settings.shortcut_keys[r], text);
            char label[128];
            std::snprintf(label, sizeof label, "%s##key", text);
            if (ImGui::Button(label, ImVec2(-1, 0))) start_shortcut_capture(m, r, false);
            std::snprintf(published, sizeof published, "shortcut.%s.key", name);
            shim_publish(published);
            if (row_capture && !m->capture_pad) shim_publish(text);
            if (pad_column) {
                ImGui::TableNextColumn();
                const int32_t code = m->settings.shortcut_pads[r];
                if (row_capture && m->capture_pad) {
                    std::snprintf(text, sizeof text, "%s", "[ button... ]");
                } else {
                    char pad[80];
                    settings_pad_label(code, pad, sizeof pad);
                    std::snprintf(text, sizeof text, "%s%s", is_psx(m) && code >= 1 && code <= 999 ? "select + " : "", pad);
                }
                std::snprintf(label, sizeof label, "%s##pad", text);
                if (ImGui::Button(label, ImVec2(-1, 0))) start_shortcut_capture(m, r, true);
                std::snprintf(published, sizeof published, "shortcut.%s.pad", name);
                shim_publish(published);
                if (row_capture && m->capture_pad) shim_publish(text);
            }
            ImGui::PopID();
        }
        ImGui::EndTable();
    }
    shim_publish(pad_column ? "controller_assist_binds 3" : "controller_assist_binds 2");
    if (!pad_column) {
        const char* hidden = m->settings.source[0] == 2 ? "Controller shortcuts hidden: Player 1's gamepad is not connected."
                                                        : "Controller shortcuts hidden: set Player 1's input source to a gamepad.";
        ImGui::TextColored(ui_vec(t->text_muted), "%s", hidden);
        shim_publish(hidden);
    } else {
        draw_assist_pad_chord_hint(m, t);
    }
    if (m->capture_active && m->capture_shortcut) {
        ImGui::TextColored(ui_vec(t->warn), "%s", "Listening... (Esc cancels, Backspace unbinds)");
        shim_publish("shortcut listening");
    }
    shim_end_auto_child();
}
