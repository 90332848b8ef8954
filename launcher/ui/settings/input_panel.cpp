// The console-wide input switches of the settings page: the PlayStation multitap with its analog
// hack, and the virtual stylus.
#include <imgui.h>

#include <algorithm>

#include "launcher/launcher_model.h"
#include "launcher/model_ops.h"
#include "launcher/theme.h"
#include "launcher/ui/dashboard/player_inputs.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/panels.h"
#include "launcher/ui/settings/psx_settings.h"
#include "launcher/ui/settings_rows.h"
#include "launcher/ui/widgets.h"

namespace {

// Draws the console-wide input switches and reports whether there are any to draw. The multitap
// rows need a "psx" profile and more than two host players, and the stylus row needs a host that
// offers one. panel_input_draw wraps draw_input_controls in its own child region. Changes go
// straight into the model's settings record.
bool multitap_offered(const LauncherModel* m) { return m->host.player_count > 2 && profile_id_is(m, "psx"); }

}  // namespace

void draw_input_controls(LauncherModel* m, const LauncherTheme* t) {
    eyebrow_tracked("INPUT");
    shim_publish("##input_heading");
    LauncherSettingsRecord& s = m->settings;
    bool above = false;
    if (multitap_offered(m)) {
        bool on = s.multitap != 0;
        if (ImGui::Checkbox("Multitap", &on) && multitap_offered(m)) {
            s.multitap = on ? 1 : 0;
            // Counted after the new value is stored, so the count can follow it. A selected seat
            // past the end moves to the last visible one: seat 3 with two visible becomes 1, and a
            // count of 0 gives 0, not -1.
            const int visible = launcher_model_visible_player_count(m);
            if (m->selected_player >= visible) m->selected_player = std::max(visible - 1, 0);
        }
        shim_publish("Multitap");
        shim_tooltip_wrapped("Enable SCPH-1070 multitap for 3+ player seats. Off limits Play Local to two native "
                             "controller ports. Netplay lobbies with 3 or more players always use multitap.",
                             320);
        above = true;
        if (m->host.pad_modes || m->host.default_port_type != 2) {
            ImGui::Dummy(ImVec2(0, ui_gap(t)));
            bool analog = s.multitap_analog != 0;
            if (ImGui::Checkbox("Multitap analog (hack)", &analog)) s.multitap_analog = analog ? 1 : 0;
            shim_publish("Multitap analog (hack)");
            shim_tooltip_wrapped("Allow DualShock sticks on multitap tap seats (not faithful \xe2\x80\x94 many titles "
                                 "expect digital taps). Saved to game.toml / settings. Netplay hosts can enforce "
                                 "this for the lobby.",
                                 320);
        }
    }
    if (m->host_stylus) {
        // The gap is wanted only when multitap rows stand above; otherwise the stylus row starts
        // the list.
        if (above) ImGui::Dummy(ImVec2(0, ui_gap(t)));
        // Zero or more means on and a negative value off, so a stored 0 shows as ticked. Switching
        // on stores 1, switching off stores -1.
        bool on = s.virtual_stylus >= 0;
        if (ImGui::Checkbox("Virtual Stylus", &on)) {
            if (on && s.virtual_stylus < 0) s.virtual_stylus = 1;
            else if (!on && s.virtual_stylus >= 0) s.virtual_stylus = -1;
        }
        shim_publish("Virtual Stylus");
    }
}

// Repeats the two conditions draw_input_controls tests; a new row there needs its condition added
// here too.
bool avail_input(const LauncherModel* m) { return m && (multitap_offered(m) || m->host_stylus); }

void panel_input_draw(LauncherModel* m, const LauncherTheme* t) {
    shim_begin_auto_child("input", 0, 0, true);
    draw_input_controls(m, t);
    shim_end_auto_child();
}
