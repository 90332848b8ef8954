// ROM sources view: slots read through the model; status 0 ready, 1 not ready yet, 2 refused.
#include "launcher/ui/game/rom_sources.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "launcher/launcher_images.h"
#include "launcher/launcher_model.h"
#include "launcher/mod_jobs.h"
#include "launcher/model_ops.h"
#include "launcher/textures.h"
#include "launcher/theme.h"
#include "launcher/ui/artwork/cover_art.h"
#include "launcher/ui/game/game_look.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/pickers/launcher_picks.h"
#include "launcher/ui/pickers/pickers.h"
#include "launcher/ui/widgets.h"

namespace {

const LauncherColor kRefusedRed = {0.95f, 0.28f, 0.30f, 1.0f};

// Returns a pointer into path, not a copy, so it lives only as long as path does. A path ending in
// a separator gives an empty string.
const char* file_part(const char* path) {
    const char* s = std::max(std::strrchr(path, '/'), std::strrchr(path, '\\'));
    return s ? s + 1 : path;
}

// Any status other than 0 and 2 counts as pending and gets the muted colour.
const LauncherColor& status_colour(int status, const LauncherTheme& t) {
    return status == 0 ? t.good : status == 2 ? kRefusedRed : t.text_muted;
}

// The wrap position is measured from the window's edge, not from the cursor, so the cursor's x is
// added to make w the width of the text itself.
void wrapped(const LauncherColor& c, const char* text, float w) {
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + w);
    ImGui::TextColored(ui_vec(c), "%s", text);
    ImGui::PopTextWrapPos();
}

// The selected slot's cover follows its asset name: loaded once when the name changes.
void follow_cover(const char* name) {
    if (std::strcmp(name, g_source_boxart_path) == 0) return;
    // The old texture is freed before its handle is overwritten, or it could no longer be
    // released. The name is recorded even when the load yields nothing, so a missing cover is not
    // tried again every frame. An empty name just leaves no cover.
    launcher_texture_free(&g_source_boxart);
    g_source_boxart = LauncherTexture{};
    lm_copy_text(g_source_boxart_path, sizeof g_source_boxart_path, name);
    if (name[0]) g_source_boxart = g_source_cover_load(asset(name), -1);
}

// Either job pointer may be null, which counts as not running.
bool save_job_running() {
    return (s_launch_commit && s_launch_commit->job.busy) || (s_save_import && s_save_import->job.busy);
}

// The native save that goes with the selected image: its file, the pick and Clear, and what went wrong.
void draw_save_import(LauncherModel* m, const LauncherTheme& t, int slot, const SaveImportSlot& rec, float button_w,
                      float w) {
    // The ID scope keeps this row's Clear and Browse (built-in) buttons apart from those of the
    // image above, which carry the same labels.
    ImGui::PushID("native_save_import");
    ImGui::Separator();
    const LauncherColor& colour = rec.kind == 1 ? t.warn : rec.kind == 3 ? t.good : t.text_muted;
    ImGui::TextColored(ui_vec(colour), "%s", rec.file_path[0] ? file_part(rec.file_path) : "No file selected");
    shim_publish("##save_import_file");
    if (rec.file_path[0]) shim_tooltip(rec.file_path);
    ImGui::Dummy(ImVec2(0, 10));
    // The save cannot be changed during a game, while preparation runs, or while an import or
    // launch commit is still under way.
    const bool locked = m->host.in_game || m->prep_busy || m->save_import_state != 0 || save_job_running();
    ImGui::BeginDisabled(locked);
    if (ImGui::Button("Choose Save", ImVec2(button_w, 34)) && !locked) request_save_import_picker(m, slot, false);
    shim_publish_label("Choose Save");
    ImGui::SameLine(0, 8);
    // Nested inside the lock: Clear needs a chosen file as well as an unlocked row, while Choose
    // Save needs only the latter.
    ImGui::BeginDisabled(!rec.file_path[0]);
    if (ImGui::Button("Clear", ImVec2(70, 34)) && !locked && rec.file_path[0])
        launcher_model_save_import_preview(m, slot, "");
    shim_publish("##save_import_clear");
    ImGui::EndDisabled();
    if (builtin_file_picker_should_be_offered()) {
        if (ImGui::Button("Browse (built-in)", ImVec2(w, 28)) && !locked) request_save_import_picker(m, slot, true);
        shim_publish("##save_import_builtin");
    }
    ImGui::EndDisabled();
    if (rec.kind == 1 && rec.message[0]) {
        wrapped(t.warn, rec.message, w);
        shim_publish("##save_import_problem");
    }
    // The model holds one import message for all slots, so it shows only under the slot it belongs
    // to, and only when it differs from the record's own message, which would otherwise appear
    // twice.
    if (m->save_import_message[0] && m->save_import_slot == slot && std::strcmp(m->save_import_message, rec.message) != 0) {
        wrapped(t.warn, m->save_import_message, w);
        shim_publish("##save_import_message");
    }
    ImGui::PopID();
}

}  // namespace

LauncherTexture g_source_boxart{};
char g_source_boxart_path[128] = "";
LauncherTexture (*g_source_cover_load)(const std::string& path, int key) = load_impl;

void draw_rom_sources(LauncherModel* m, const LauncherTheme* theme, float w) {
    const LauncherTheme& t = *theme;
    const RomSourceProvider* p = m ? m->host.rom_sources : nullptr;
    // A provider lacking any of its three callbacks counts as having no slots, so the code below
    // can rely on all of them.
    const int n = p && p->count && p->get && p->set ? p->count(p->user_data) : 0;
    // The arrays below hold kLauncherDiscs entries. A larger count is refused outright instead of
    // being cut, since a shortened list would hide required images.
    if (n < 1 || n > kLauncherDiscs) {
        wrapped(t.text, "The required game images could not be listed.", w);
        shim_publish("##rom_sources_unlisted");
        return;
    }
    RomSourceSlot slots[kLauncherDiscs];
    bool fetched[kLauncherDiscs];
    std::string labels[kLauncherDiscs];
    const char* label_ptrs[kLauncherDiscs];
    ImU32 colours[kLauncherDiscs];
    bool ready[kLauncherDiscs];
    for (int i = 0; i < n; ++i) {
        // Zeroed first so that a slot whose fetch fails has an empty path, message and cover name
        // for the code below.
        std::memset(&slots[i], 0, sizeof slots[i]);
        fetched[i] = launcher_model_rom_source_get(m, i, &slots[i]);
        if (!fetched[i]) {
            // A slot the host cannot describe is refused and, unlike a described one, not ready.
            labels[i] = "Game " + std::to_string(i + 1);
            slots[i].status = 2;
            ready[i] = false;
        } else {
            labels[i] = slots[i].id[0] ? slots[i].id : "Game image";
            ready[i] = slots[i].status == 0;
        }
        // These pointers reach into the strings in labels, which are not changed again before the
        // tabs are drawn.
        label_ptrs[i] = labels[i].c_str();
        colours[i] = ui_col(status_colour(slots[i].status, t));
    }
    // The number of slots can differ from the last frame, so the remembered tab is brought into
    // range before it is used as an index.
    m->rom_source_tab = std::clamp(m->rom_source_tab, 0, n - 1);
    m->rom_source_tab = vui_tab_rows("game_sources", n, m->rom_source_tab, label_ptrs, kVuiTabsColours, w,
                                     dash_tabs_look(&t), 4, 0, nullptr, colours, ready);
    ImGui::Dummy(ImVec2(0, 10));
    const int k = m->rom_source_tab;
    const RomSourceSlot& s = slots[k];
    // Called after the tabs have returned their choice, so a click shows the new slot's cover in
    // the same frame.
    follow_cover(s.cover_asset);

    SaveImportSlot save{};
    const bool has_save_import = launcher_model_save_import_get(m, k, &save);
    // Height to keep for everything under the cover: more when a save row or the primary image's
    // password part follows. The built-in browser adds 70 and a host message its wrapped height at
    // width w.
    float reserve = has_save_import                                                    ? 298
                    : (s.is_primary && (m->host.password_text_path || m->host.password_save_path)) ? 300
                                                                                         : 210;
    if (builtin_file_picker_should_be_offered()) reserve += 70;
    if (s.message[0]) reserve += ImGui::CalcTextSize(s.message, nullptr, false, w).y;
    const float box = std::min(320.0f, g_game_visible_h - reserve);
    // The cover is left out when too little height remains. With 300 visible and a reserve of 210
    // the box would be 90, under the limit of 96, so none is drawn. With a save row the limit
    // drops to 64: 380 visible less 298 leaves 82, which is enough.
    if (box >= (has_save_import ? 64 : 96)) {
        if (s.is_primary && m->profile && m->profile->disc_based == 1) {
            // A disc game's main image shows the artwork gallery, as the disc panel does.
            const ImVec2 at = ImGui::GetCursorPos(), screen = ImGui::GetCursorScreenPos();
            draw_artwork_gallery(m, box, w);
            // The line and buttons are laid over the gallery, so they use the positions taken
            // before it was drawn and moved the cursor.
            if (m->profile->id && std::strcmp(m->profile->id, "psx") == 0) {
                draw_cover_line(&t, screen.x, screen.y + box, screen.x + w);
                draw_cover_buttons(m, &t, at, w);
            }
        } else {
            // Only the primary image falls back to the game's general box art when it names no
            // cover. Other slots keep their own texture even if it is empty, so they do not show
            // the wrong picture.
            hero_boxart_centered(!s.is_primary || s.cover_asset[0] ? g_source_boxart : g_boxart, box, w);
        }
        ImGui::Dummy(ImVec2(0, 10));
    }

    // The host's message outranks the standard texts. Status 0 without a path is not called
    // verified; it falls through to the request to choose an image.
    const char* verdict = s.message[0]                ? s.message
                          : s.status == 0 && s.path[0] ? "Original game image verified"
                          : s.status == 2              ? "This game image is not supported"
                                                       : "Choose this game image";
    wrapped(status_colour(s.status, t), verdict, w);
    shim_publish("##source_verdict");
    shim_publish(verdict);
    ImGui::TextColored(ui_vec(t.text_muted), "%s", s.path[0] ? file_part(s.path) : "No file selected");
    if (s.path[0]) shim_tooltip(s.path);
    ImGui::Dummy(ImVec2(0, 10));

    const bool locked = m->host.in_game || m->prep_busy;
    const char* noun = m->host.media_noun && m->host.media_noun[0] ? m->host.media_noun : "ROM";
    // Browse takes what is left beside Clear's 70 and the gap of 8: a width of 300 gives 222. It
    // does not shrink below 80.
    const float browse_w = std::max(80.0f, w - 70 - 8);
    char browse[64];
    std::snprintf(browse, sizeof browse, "%s %s", "Browse For", noun);
    ImGui::BeginDisabled(locked);
    if (ImGui::Button(browse, ImVec2(browse_w, 34)) && !locked)
        request_rom_source_picker(m, k, false);
    shim_publish_label(browse);
    ImGui::SameLine(0, 8);
    ImGui::BeginDisabled(!s.path[0]);
    // Clearing uses the same model call as setting a source, with an empty path.
    if (ImGui::Button("Clear", ImVec2(70, 34)) && !locked && s.path[0]) launcher_model_set_rom_source(m, k, "");
    shim_publish_label("Clear");
    ImGui::EndDisabled();
    if (builtin_file_picker_should_be_offered()) {
        wrapped(t.text_muted, "Use the built-in file browser if the desktop picker is unavailable.", w);
        if (ImGui::Button("Browse (built-in)", ImVec2(w, 28)) && !locked) request_rom_source_picker(m, k, true);
        shim_publish_label("Browse (built-in)");
    }
    ImGui::EndDisabled();

    // Asks about all slots, not just the selected one, so the hint can appear under an image that
    // is itself verified.
    if (!launcher_model_rom_sources_ready(m)) {
        ImGui::Dummy(ImVec2(0, 6));
        wrapped(t.text_muted, "Select every required game image to enable Play.", w);
    }
    if (m->prep_error[0]) wrapped(t.warn, m->prep_error, w);
    // Passing browse_w gives the save row the same button columns as the image row above.
    if (has_save_import) draw_save_import(m, t, k, save, browse_w, w);
}
