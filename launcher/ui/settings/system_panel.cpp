// The "system" settings panel: the host's system files, the console's common key, and the BIOS
// with its OpenBIOS alternative.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "launcher/launcher_model.h"
#include "launcher/model_ops.h"
#include "launcher/ui/pickers/launcher_picks.h"
#include "launcher/ui/pickers/pickers.h"
#include "launcher/theme.h"
#include "launcher/ui/dashboard/player_inputs.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/panels.h"
#include "launcher/ui/settings/psx_settings.h"
#include "launcher/ui/settings/settings_panels.h"
#include "launcher/ui/settings_rows.h"
#include "launcher/ui/widgets.h"

namespace {

// A host that reports more slots than this gets the unavailable message, not a shortened list.
constexpr int kMaxSystemFiles = 16;
constexpr const char* kUnavailable = "System file information is unavailable.";

char s_pick_title[160];  // the named BIOS pick's title lives until the next such pick

// Locks the system file rows. common_key uses a narrower test that leaves out launch_state.
bool busy(const LauncherModel* m) { return m->prep_busy || m->host.in_game || m->launch_state; }

// A value shortened from the left to the room before a right-aligned button of width bw.
void value_then_button(const LauncherTheme* t, const char* value, bool set, float bw, size_t cap) {
    // The value gets what the button and the gap leave, but at least 50, so in a very narrow panel
    // the row can run past the edge.
    const float room = std::max(50.0f, ImGui::GetContentRegionAvail().x - bw - ui_gap(t));
    char shown[256];
    // cap limits the shortened text and can only lower the limit set by the local buffer.
    elide_left(value, room, shown, std::min(cap, sizeof shown));
    ImGui::AlignTextToFramePadding();
    ImGui::TextColored(ui_vec(set ? t->text : t->text_muted), "%s", shown);
    shim_publish("##system_value");
    // The full text is offered for a real path only; a placeholder such as "Not selected" has
    // nothing more to show.
    if (set && ImGui::IsItemHovered()) shim_set_tooltip("%s", value);
    ImGui::SameLine();
    // The sum is the x at which the button ends at the right edge. If that lies left of the
    // cursor, max leaves the button directly after the value.
    ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), ImGui::GetCursorPosX() + ImGui::GetContentRegionAvail().x - bw));
}

void system_files(LauncherModel* m, const LauncherTheme* t) {
    const SystemFileProvider* sp = m->host.system_files;
    // A missing provider or a missing callback becomes -1 and shares the warning with a failed
    // count. A count of 0 is valid and draws no rows.
    const int count = sp && sp->count && sp->get && sp->set ? sp->count(sp->user_data) : -1;
    if (count < 0 || count > kMaxSystemFiles) {
        ImGui::TextColored(ui_vec(t->warn), "%s", kUnavailable);
        shim_publish("##system_unavailable");
    } else {
        ImGui::BeginDisabled(busy(m));
        for (int i = 0; i < count; ++i) {
            SystemFileSlot slot;
            // A slot that cannot be read, or has no id to set it by, shows the warning and the
            // other slots still draw. The continue comes before PushID, so the ID stack stays
            // balanced.
            if (!launcher_model_system_file_get(m, i, &slot) || !slot.id[0]) {
                ImGui::TextColored(ui_vec(t->warn), "%s", kUnavailable);
                shim_publish("##system_unavailable");
                continue;
            }
            // Every row has the same "Select..." and "Clear" labels; the index keeps their IDs
            // apart.
            ImGui::PushID(i);
            const char* name = slot.name[0] ? slot.name : "System file";
            ImGui::TextWrapped("%s", name);
            const bool set = slot.path[0] != '\0';
            value_then_button(t, set ? slot.path : "Not selected", set, 104, 256);
            if (ImGui::Button("Select...", ImVec2(104, 34))) {
                PickRequest r;
                r.kind = kPickOpen;
                r.title = std::string("Select ") + name;
                r.filter_label = name;
                r.start_path = slot.path;
                char parts[16][64];
                // The slot's note holds the file patterns: "*.bin; *.rom" gives the picker two.
                const int n = system_file_patterns(slot.note, parts, 16);
                for (int k = 0; k < n; ++k) r.patterns.emplace_back(parts[k]);
                // The callback takes its own copy of the id because slot ends with this pass of
                // the loop. Going by id instead of index also keeps the pick on its file if the
                // slots change order. A null path changes nothing.
                const std::string id = slot.id;
                r.on_pick = [m, id](const char* path) {
                    if (path) launcher_model_set_system_file(m, id.c_str(), path);
                };
                ui_pick(m, std::move(r));
            }
            shim_publish("Select...");
            // A chosen file is ready when it is present and a warning when it is not. With nothing
            // chosen, only a required slot warns; an optional one stays muted.
            const bool ready = set && slot.present;
            const bool warn = set ? !slot.present : slot.required != 0;
            // A reason given by the host takes precedence over the texts chosen here.
            const char* status = slot.reason[0] ? slot.reason : ready ? "Ready" : slot.required ? "Required" : "Optional";
            ImGui::PushTextWrapPos(0);
            ImGui::TextColored(ui_vec(warn ? t->warn : ready ? t->good : t->text_muted), "%s", status);
            ImGui::PopTextWrapPos();
            char status_id[24];
            std::snprintf(status_id, sizeof status_id, "##system_status_%d", i);
            shim_publish(status_id);
            // Clearing uses the same setter as a pick, with an empty path. set was read before the
            // click, so the button drawn in this frame is still published below.
            if (set && ImGui::SmallButton("Clear")) launcher_model_set_system_file(m, slot.id, "");
            if (set) shim_publish("Clear");
            ImGui::Dummy(ImVec2(0, 8));
            ImGui::PopID();
        }
        ImGui::EndDisabled();
    }
    // Outside the branches above, so the message also shows when the file list is unavailable.
    if (m->system_file_message[0]) {
        ImGui::TextColored(ui_vec(t->warn), "%s", m->system_file_message);
        shim_publish("##system_message");
    }
}

// Asks for an empty path through the request function and does not empty bios_path itself, as "Use
// OpenBIOS" does too.
void clear_button(LauncherModel* m, const char* tip) {
    if (ImGui::Button("Clear", ImVec2(0, 34))) launcher_model_request_bios_path(m, "");
    shim_publish("Clear");
    shim_tooltip(tip, kHoverDelayNormal);
}

// Profile-guided training on the intro FMV; its dialog is the root window's.
void fmv_block(LauncherModel* m, const LauncherTheme* t) {
    ImGui::Dummy(ImVec2(0, 14));
    ImGui::PushTextWrapPos(0);
    ImGui::TextColored(ui_vec(t->text_muted), "%s",
                       "Train this PC on the intro FMV, then rebuild with profile-guided optimization. Safe for "
                       "rollback netplay — each peer may optimize independently.");
    ImGui::PopTextWrapPos();
    ImGui::Dummy(ImVec2(0, 8));
    // Any one of these signs counts as having no disc image: nothing loaded, an empty path, or a
    // size text of "--".
    const bool no_image = !m->rom_loaded || !m->rom_path[0] || std::strcmp(m->size_text, "--") == 0;
    const bool off = no_image || m->prep_busy;
    ImGui::BeginDisabled(off);
    // The click only raises a request; no job is started here.
    if (ImGui::Button("Optimize FMV Playback", ImVec2(0, 34)) && !off) m->fmv_optimize_request = 1;
    ImGui::EndDisabled();
    shim_publish("Optimize FMV Playback");
    // A running job is named first, since selecting an image would not enable the button while it
    // runs.
    shim_tooltip(m->prep_busy ? "A build job is already running."
                 : no_image   ? "Select a disc image first."
                              : "Instrument → play intro (~3 min) → rebuild with PGO. Uses existing generated C (no "
                                "setup wizard).",
                 kHoverDelayNormal);
}

void generic_bios_row(LauncherModel* m, const LauncherTheme* t, float value_x) {
    const bool gba = profile_id_is(m, "gba"), psx = profile_id_is(m, "psx");
    const bool set = m->bios_path[0] != '\0';
    // The first case that holds wins: the chosen path, the GBA requirement, the bundled OpenBIOS,
    // then no selection.
    const char* value = set ? m->bios_path : gba ? "Retail GBA BIOS required"
                                           : m->builtin_bios_offered ? "OpenBIOS" : "(none selected)";
    value_then_button(t, value, set, 96, 192);
    if (ImGui::Button("Browse", ImVec2(96, 34)))
        request_bios_picker(m, gba ? "Select Game Boy Advance BIOS (gba_bios.bin)" : "Select BIOS file", false);
    shim_publish("Browse");
    // With nothing chosen, only psx has more to draw: the OpenBIOS button and the FMV block. For
    // other consoles this return skips the block below as well.
    if (!set && !psx) return;
    // Places the second line's button under the value instead of under the "BIOS" label.
    ImGui::SetCursorPosX(value_x);
    if (!psx) {
        clear_button(m, gba ? "Remove this selection. A retail GBA BIOS is required before the game can launch."
                            : "Stop using this BIOS and go back to the one included with this build.");
    } else if (m->builtin_bios_offered) {
        // Disabled instead of hidden when no path is set, so the row keeps its shape and the
        // tooltip can say that OpenBIOS is already selected.
        ImGui::BeginDisabled(!set);
        if (ImGui::Button("Use OpenBIOS", ImVec2(0, 34)) && set) launcher_model_request_bios_path(m, "");
        ImGui::EndDisabled();
        shim_publish("Use OpenBIOS");
        shim_tooltip(set ? "Switch to bundled OpenBIOS (no rebuild)." : "OpenBIOS is already selected.",
                     kHoverDelayNormal);
    } else {
        ImGui::NewLine();
    }
    // Drawn only for hosts whose job table exists and has pgo_optimize.
    if (m->host.jobs && m->host.jobs->pgo_optimize) fmv_block(m, t);
}

// The row for hosts that give the BIOS file a name; draw_system_controls sends all others to
// generic_bios_row.
void named_bios_row(LauncherModel* m, const LauncherTheme* t) {
    const bool set = m->bios_path[0] != '\0';
    // An empty path with bios_ok set means a usable file was found without a selection.
    const char* value = set ? m->bios_path : m->bios_ok ? "Found automatically" : "Not selected";
    value_then_button(t, value, set, 120, 192);
    if (ImGui::Button("Select BIOS...", ImVec2(120, 34))) {
        std::snprintf(s_pick_title, sizeof s_pick_title, "Select %s", m->host.system_file_name);
        request_bios_picker(m, s_pick_title, false);
    }
    shim_publish("Select BIOS...");
    char status[320];
    // The model's own status text takes precedence; otherwise the line is the file name with "OK"
    // or "required".
    if (m->bios_status[0]) std::snprintf(status, sizeof status, "%s", m->bios_status);
    else std::snprintf(status, sizeof status, "%s %s", m->host.system_file_name, m->bios_ok ? "OK" : "required");
    ImGui::PushTextWrapPos(0);
    // A rejected BIOS turns the line to the warning colour even while bios_ok is set.
    ImGui::TextColored(ui_vec(!m->bios_ok || m->bios_rejected ? t->warn : t->good), "%s", status);
    ImGui::PopTextWrapPos();
    shim_publish("##bios_status");
    if (set) {
        char tip[256];
        std::snprintf(tip, sizeof tip, "Forget this file and look for %s automatically (beside the game, then in bios/).",
                      m->host.system_file_name);
        clear_button(m, tip);
    }
}

void common_key(LauncherModel* m, const LauncherTheme* t) {
    ImGui::BeginDisabled(m->prep_busy || m->host.in_game);
    draw_system_media_keys(m, t);
    ImGui::EndDisabled();
    // The pointer is optional; a host that leaves it null gets the key row without the checkbox.
    if (!m->show_original_options) return;
    ImGui::Dummy(ImVec2(0, 12));
    bool on = *m->show_original_options != 0;
    if (ImGui::Checkbox("Show original system options", &on)) {
        // The setter returns 0 on failure, which raises the note below. The flag is not written
        // here in that case, so the next frame's checkbox shows whatever the setter left in it.
        // Without a setter the flag is written directly.
        if (m->set_show_original_options) m->show_original_failed = m->set_show_original_options(on ? 1 : 0) == 0;
        else *m->show_original_options = on ? 1 : 0;
    }
    shim_publish("Show original system options");
    help_mark("Show the original system-data import controls and file details. This is optional; a standalone "
              "game needs only its WAD and common key.");
    if (m->show_original_failed) ImGui::TextColored(ui_vec(t->warn), "%s", "This setting could not be saved.");
}


}  // namespace

// System files come first, then either the common key or the BIOS row; a host that needs the key
// never gets the BIOS row.
void draw_system_controls(LauncherModel* m, const LauncherTheme* t) {
    if (m->host.system_files) {
        system_files(m, t);
        // Joins the two tests that follow, so the separator is drawn only when a section comes
        // after it. A change to either test belongs here and in avail_system too.
        if (!m->host.needs_system_key && (!m->host.bios_required || m->bios_result_flag)) return;
        ImGui::Separator();
    }
    if (m->host.needs_system_key) {
        common_key(m, t);
        return;
    }
    if (!m->host.bios_required || m->bios_result_flag) return;
    eyebrow_tracked("SYSTEM");
    // Pushed after the last early return, and the row functions return to this one, so the pop
    // below is always reached.
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(14, 8));
    const float x0 = ImGui::GetCursorPosX();
    row_label("BIOS", t, 0);
    // Repeats the position row_label gives the value: with x0 = 20, a text width of 31.2 rounded
    // up to 32 and a gap of 12, value_x is 64.
    const float value_x = x0 + std::ceil(ImGui::CalcTextSize("BIOS").x) + ui_column_gap(t);
    if (m->host.system_file_name) named_bios_row(m, t);
    else generic_bios_row(m, t, value_x);
    ImGui::PopStyleVar();
}

// " *.bin ;, *.rom" gives "*.bin" and "*.rom" and returns 2; the empty part between the separators
// takes no slot. Null text gives 0. Parts beyond cap are dropped.
int system_file_patterns(const char* text, char out[][64], int cap) {
    int n = 0;
    const char* p = text ? text : "";
    while (*p && n < cap) {
        const char* end = p + std::strcspn(p, ",;");
        const char* a = p;
        const char* b = end;
        while (a < b && (*a == ' ' || *a == '\t')) ++a;
        while (b > a && (b[-1] == ' ' || b[-1] == '\t')) --b;
        if (b > a) {
            // 63 characters plus the terminator fill one entry of out; a longer pattern is cut.
            const size_t len = std::min(size_t(b - a), size_t(63));
            std::memcpy(out[n], a, len);
            out[n][len] = '\0';
            ++n;
        }
        // Steps over a separator but stays on the terminator, which ends the loop.
        p = *end ? end + 1 : end;
    }
    return n;
}

// True when draw_system_controls has at least one section to draw, so the two must test the same
// fields.
bool avail_system(const LauncherModel* m) {
    return m && (m->host.system_files || m->host.needs_system_key || (m->host.bios_required && !m->bios_result_flag));
}

// The early returns sit in draw_system_controls, so the child opened here is always closed.
void panel_system_draw(LauncherModel* m, const LauncherTheme* t) {
    shim_begin_auto_child("system", 0, 0, true);
    draw_system_controls(m, t);
    shim_end_auto_child();
}
