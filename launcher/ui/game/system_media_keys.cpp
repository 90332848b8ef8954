// The console keys row of system media: the key file, its pick and Clear, and why the host refused
// the last one. The system settings page and the system media view both draw it.
#include <imgui.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "launcher/launcher_model.h"
#include "launcher/model_ops.h"
#include "launcher/prep_worker.h"
#include "launcher/theme.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/pickers/pickers.h"
#include "launcher/ui/settings/settings_panels.h"
#include "launcher/ui/widgets.h"

namespace {

// Draws the keys row and acts on its two buttons. draw_system_media_keys reads the key path,
// readiness and last error from the model; pick_key hands a chosen file to the model, and
// clear_key empties the key through the host's key_op or directly. When the game needs a key the
// row stands open with a Ready or Required mark, otherwise it sits in a collapsible node.
void pick_key(LauncherModel* m, bool wad) {
    const LauncherSystemMedia* media = m->host.system_media;
    PickRequest r;
    r.kind = kPickOpen;
    r.title = wad ? "Wii common key" : "Console keys";
    if (media && media->key_patterns)
        for (int i = 0; i < media->key_pattern_count; ++i)
            if (media->key_patterns[i]) r.patterns.emplace_back(media->key_patterns[i]);
    // Reached with no usable host pattern, null entries included.
    if (r.patterns.empty()) r.patterns.emplace_back("*.bin");
    r.filter_label = media && media->key_picker_text ? media->key_picker_text : "Console keys backup (keys.bin)";
    r.on_pick = [m](const char* path) {
        if (path) launcher_model_set_system_media_key_path(m, path);
    };
    ui_pick(m, std::move(r));
}

void clear_key(LauncherModel* m) {
    // The key stays as it is while a preparation is running.
    if (m->prep_busy) return;
    m->system_key_error[0] = '\0';
    const LauncherSystemMedia* media = m->host.system_media;
    if (media && media->key_op) {
        if (!media->key_op("", m->system_key_error, int(sizeof m->system_key_error))) {
            // On refusal the old key and its readiness stay. The buffer was filled by the host, so
            // its end is set here before the row prints it.
            m->system_key_error[sizeof m->system_key_error - 1] = '\0';
            return;
        }
    } else {
        // Writes through the host's pointer, which the draw function has checked for null.
        m->host.system_key_path[0] = '\0';
    }
    // Read back from the path, because key_op may leave one in place; a waiting WAD can then be
    // prepared at once.
    m->system_key_ready = m->host.system_key_path[0] != '\0';
    if (m->system_key_ready && m->wad_path[0]) {
        char wad[512];
        // A copy, so the argument does not point into the model the call also receives.
        copy_str(wad, sizeof wad, m->wad_path);
        launcher_model_start_prepare_disc(m, wad);
    }
}

}  // namespace

void draw_system_media_keys(LauncherModel* m, const LauncherTheme* t) {
    // Without a path buffer from the host there is no row.
    if (!m->host.system_key_path || m->host.system_key_path_size <= 0) return;
    const LauncherSystemMedia* media = m->host.system_media;
    const bool wad = m->host.needs_system_key != 0;
    const char* heading = media && media->key_title ? media->key_title : "Console keys (optional)";
    if (!wad) {
        const bool open = ImGui::TreeNode(heading);
        shim_publish(heading);
        // A closed node was never pushed, so this return needs no TreePop.
        if (!open) return;
    }
    ImGui::PushID("system_media_keys");
    ImGui::TextColored(ui_vec(t->accent), "%s", heading);
    shim_publish("##system_keys_heading");
    help_mark(media && media->key_help ? media->key_help
                                       : "Select matching keys.bin for an encrypted NAND backup without embedded "
                                         "keys. Extracted folders do not need it.");
    const bool set = m->host.system_key_path[0] != '\0';
    ImGui::PushTextWrapPos(0);
    ImGui::TextUnformatted(set ? lm_base_name(m->host.system_key_path) : "Not selected");
    ImGui::PopTextWrapPos();
    shim_publish("##system_key_file");
    if (set) shim_tooltip(m->host.system_key_path);
    const char* select = wad ? "Select key file..." : "Select keys backup...";
    if (ImGui::Button(select)) pick_key(m, wad);
    shim_publish_label(select);
    if (set) {
        ImGui::SameLine();
        if (ImGui::Button("Clear")) clear_key(m);
        shim_publish("##system_key_clear");
    }
    if (wad) {
        ImGui::SameLine();
        ImGui::AlignTextToFramePadding();
        // Read after the buttons, so a clear on this frame already shows.
        const bool ok = m->system_key_ready != 0;
        ImGui::TextColored(ui_vec(ok ? t->good : t->warn), "%s", ok ? "Ready" : "Required");
        shim_publish("##system_key_state");
    }
    if (m->system_key_error[0]) {
        ImGui::TextColored(ui_vec(t->warn), "%s", "File rejected");
        shim_publish("##system_key_rejected");
        help_mark(m->system_key_error);
        shim_publish("##system_key_reason");
    }
    ImGui::PopID();
    // Closes the node opened above, after the ID pushed inside it.
    if (!wad) ImGui::TreePop();
}
