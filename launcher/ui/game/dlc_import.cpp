// The DLC import row: the packs last added, the pick that adds more, and what could not be added.
#include <imgui.h>

#include <cstring>

#include "launcher/launcher_model.h"
#include "launcher/theme.h"
#include "launcher/ui/game/dlc_import.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/pickers/launcher_picks.h"
#include "launcher/ui/widgets.h"

// Draws the DLC section when the host has a dlc_import job: what was added, the button that opens
// the picker, and a failure line. It changes no model field itself; request_dlc_picker starts the
// work, and later draws show the outcome from the dlc_ fields.
void draw_dlc_import(LauncherModel* m, const LauncherTheme* t, float w) {
    if (!m->host.jobs || !m->host.jobs->dlc_import) return;
    ImGui::Dummy(ImVec2(0, 12));
    ImGui::TextColored(ui_vec(t->accent), "%s", "DLC");
    help_mark("Optional downloadable content. Features included in these packs will be missing without them. "
                 "Select one or more DLC files, or a folder containing them.");
    // An empty report counts as none, so the tooltips fall back to the last path or the message.
    const char* detail = m->dlc_report && m->dlc_report[0] ? m->dlc_report : nullptr;
    const size_t count = m->dlc_installed_count;
    if (count > 0 && m->dlc_last_path[0]) {
        ImGui::PushTextWrapPos(0);
        if (count == 1) ImGui::TextUnformatted(lm_base_name(m->dlc_last_path));
        else ImGui::Text("%zu files", count);
        ImGui::PopTextWrapPos();
        shim_publish("##dlc_files");
        shim_tooltip(detail ? detail : m->dlc_last_path);
    }
    const bool key_missing = m->host.needs_system_key && !m->system_key_ready;
    // Adding packs waits while a preparation runs or a needed system key is not ready; only the
    // missing key gets an explaining tooltip.
    const bool off = m->prep_busy || key_missing;
    ImGui::BeginDisabled(off);
    if (ImGui::Button("Add DLC packs...", ImVec2(w, 34)) && !off) request_dlc_picker(m);
    ImGui::EndDisabled();
    shim_publish("Add DLC packs...");
    if (key_missing) shim_tooltip("Select the common key in Settings first.");
    if (m->dlc_failed) {
        ImGui::TextColored(ui_vec(t->warn), "%s", "Some files could not be added");
        shim_publish("##dlc_failed");
        shim_tooltip(detail ? detail : m->dlc_message);
    }
}
