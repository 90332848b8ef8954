// The game panel's system media view, for consoles whose game is imported system data (a console
// backup or an extracted system folder) or a WAD that needs the console's common key: what has
// been imported, the import buttons, the keys row and the job's result.
#include <imgui.h>

#include <algorithm>
#include <cstring>

#include "launcher/launcher_images.h"
#include "launcher/launcher_model.h"
#include "launcher/theme.h"
#include "launcher/ui/game/dlc_import.h"
#include "launcher/ui/game/game_look.h"
#include "launcher/ui/game/system_media.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/pickers/launcher_picks.h"
#include "launcher/ui/settings/settings_panels.h"
#include "launcher/ui/widgets.h"

namespace {

// Draws the system media view and turns its buttons into import requests. draw_system_media picks
// one of two layouts by needs_system_key, draw_wad or draw_system_data, under a shared picture and
// above the shared result lines. Both layouts send their clicks through import_button, which
// imports_off can disable, to request_system_media. The outcome comes back through the model:
// prep_error and prep_status are read anew on each draw, so nothing is kept here between frames.
void wrapped(const char* text) {
    ImGui::PushTextWrapPos(0);
    ImGui::TextUnformatted(text);
    ImGui::PopTextWrapPos();
}

// A drawn console menu: a grid of channel tiles, the first with a disc, under a light frame.
void menu_picture(float w) {
    // Keeps the picture at 1.6 to 1 and at most 192 wide: a width of 300 gives 192 by 120, a width
    // of 160 gives 160 by 100.
    const float bw = w > 192 ? 192 : w, bh = w > 192 ? 120 : w / 1.6f;
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (w - bw) * 0.5f));
    const ImVec2 o = ImGui::GetCursorScreenPos();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImU32 tile = IM_COL32(239, 246, 249, 255), line = IM_COL32(54, 183, 221, 255);
    dl->AddRectFilled(o, ImVec2(o.x + bw, o.y + bh), IM_COL32(207, 221, 228, 255), 0.045f * bw);
    // Four tiles and five gaps fill the width exactly. At 192 by 120 the gap is 4.8 and a tile 42
    // by 26.4, so the third row ends at 93.6 and leaves the bottom strip free for the round button
    // centred at 108.
    const float g = 0.025f * bw, tw = (bw - 5 * g) / 4, th = 0.22f * bh, stroke = std::max(1.0f, 0.003f * bw);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            const ImVec2 a(o.x + g + float(c) * (tw + g), o.y + g + float(r) * (th + g));
            const ImVec2 b(a.x + tw, a.y + th);
            dl->AddRectFilled(a, b, tile, 0.018f * bw);
            dl->AddRect(a, b, line, 0.018f * bw, 0, stroke);
            if (r == 0 && c == 0) {
                const ImVec2 mid((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
                dl->AddCircle(mid, 0.31f * th - 0.5f, line, 0, std::max(1.0f, 0.005f * bw));
                dl->AddCircleFilled(mid, 0.08f * th, line);
                // The disc tile has no inner panel.
                continue;
            }
            const int k = r * 4 + c;
            // The shade shifts with row and column so that neighbours differ; the last tile, r = 2
            // and c = 3, gets 114, 174, 134.
            const ImU32 inner = IM_COL32(90 + 12 * r, 150 + 8 * c, 200 - 6 * k, 255);
            dl->AddRectFilled(ImVec2(a.x + 0.2f * tw, a.y + 0.28f * th), ImVec2(b.x - 0.2f * tw, b.y - 0.28f * th), inner,
                              0.015f * bw);
        }
    }
    const ImVec2 button(o.x + 0.08f * bw, o.y + 0.9f * bh);
    dl->AddCircleFilled(button, 0.045f * bh, tile);
    dl->AddCircle(button, 0.045f * bh, line, 0, stroke);
    dl->AddRectFilled(ImVec2(o.x + 0.76f * bw, o.y + 0.87f * bh), ImVec2(o.x + 0.94f * bw, o.y + 0.93f * bh), tile);
    // Draw list shapes take no room in the layout. The dummy claims their area, and it is also the
    // item whose rectangle is published.
    ImGui::Dummy(ImVec2(bw, bh));
    shim_publish("##system_menu_art");
}

// With menu_art set there is always a picture, the drawn menu standing in for missing box art. A
// WAD without it shows box art or nothing, and then no gap either.
void top_picture(const LauncherModel* m, float w, bool wad) {
    const LauncherSystemMedia* media = m->host.system_media;
    if (media && media->menu_art) {
        if (texture_usable(g_boxart)) hero_boxart_centered(g_boxart, 120, w);
        else menu_picture(w);
        ImGui::Dummy(ImVec2(0, 16));
    } else if (wad && texture_usable(g_boxart)) {
        hero_boxart_centered(g_boxart, 120, w);
        ImGui::Dummy(ImVec2(0, 16));
    }
}

// Imports wait while a preparation runs or a game is open, and they need a host that offers at
// least one of the two prepare jobs.
bool imports_off(const LauncherModel* m) {
    const LauncherHostJobs* j = m->host.jobs;
    return m->prep_busy || m->host.in_game || !(j && (j->prepare_media || j->prepare_media_progress));
}

// Returns true only on the frame of the click, and never while imports are off.
bool import_button(const LauncherModel* m, const char* label, float w) {
    const bool off = imports_off(m);
    ImGui::BeginDisabled(off);
    const bool pressed = ImGui::Button(label, ImVec2(w, 34)) && !off;
    ImGui::EndDisabled();
    shim_publish_label(label);
    return pressed;
}

// A path wins over the state words: its base name is shown and the whole path sits in the tooltip.
// Without one, "Ready" needs both the caller's consent and a verified image.
void path_line(const LauncherModel* m, const LauncherTheme* t, const char* path, bool ready_word) {
    if (path && path[0]) {
        wrapped(lm_base_name(path));
        shim_publish("##system_media_file");
        // Publishing submits no item, so the tooltip still belongs to the file name.
        shim_tooltip(path);
    } else if (ready_word && m->rom_state == kVerdictVerified) {
        ImGui::TextColored(ui_vec(t->good), "%s", "Ready");
        shim_publish("##system_media_file");
    } else {
        ImGui::TextColored(ui_vec(t->text_muted), "%s", "Not selected");
        shim_publish("##system_media_file");
    }
}

void draw_wad(LauncherModel* m, const LauncherTheme* t, float w) {
    // The host may supply no media description, so every use of it below has a fallback or is
    // skipped.
    const LauncherSystemMedia* media = m->host.system_media;
    const char* help = media && media->help ? media->help : "Select your original game file.";
    ImGui::TextColored(ui_vec(t->accent), "%s", media && media->wad_title ? media->wad_title : "Game WAD");
    help_mark(help);
    const char* original = media ? media->original_media_path : nullptr;
    // A WAD held in wad_path is shown ahead of the original file the host reports; an empty string
    // counts as no path in both.
    const char* shown = m->wad_path[0] ? m->wad_path : original && original[0] ? original : nullptr;
    path_line(m, t, shown, m->rom_loaded != 0);
    if (m->wad_path[0]) help_mark("Select the common key in Settings to finish importing this WAD.");
    // In these calls the second argument is true for a folder and the third for the system backup
    // offered beside a WAD; a plain file import passes false for both.
    if (import_button(m, media && media->wad_import_label ? media->wad_import_label : "Import NAND backup...", w))
        request_system_media(m, false, false);
    if (m->host.jobs && m->host.jobs->dlc_import) draw_dlc_import(m, t, w);
    // This section needs both folder support and a non-empty offer text, since one of its two
    // buttons imports a folder.
    if (media && media->folder_import && media->original_system_offer && *media->original_system_offer) {
        ImGui::Dummy(ImVec2(0, 16));
        ImGui::Separator();
        ImGui::TextColored(ui_vec(t->accent), "%s", "Original system data");
        help_mark("Use an original console backup or extracted system folder. Matching console keys must be beside "
                  "nand.bin or in its footer. Existing profiles and saves are preserved.");
        if (import_button(m, "Import system backup...", w)) request_system_media(m, false, true);
        if (import_button(m, "Import extracted folder...", w)) request_system_media(m, true, false);
        if (media->status) wrapped(media->status);
    }
}

void draw_system_data(LauncherModel* m, const LauncherTheme* t, float w) {
    const LauncherSystemMedia* media = m->host.system_media;
    ImGui::TextColored(ui_vec(t->accent), "%s", m->system_media_title);
    wrapped(media && media->status ? media->status : "System files have not been imported.");
    shim_publish("##system_media_status");
    if (media && media->help) wrapped(media->help);
    if (import_button(m, "Import NAND backup...", w)) request_system_media(m, false, false);
    // The test comes before the button, so without folder support the button is left out, not
    // greyed.
    if (media && media->folder_import && import_button(m, "Import extracted folder...", w))
        request_system_media(m, true, false);
    draw_system_media_keys(m, t);
}

}  // namespace

void draw_system_media(LauncherModel* m, const LauncherTheme* t, float w) {
    // A null title means the game has no system media, and the whole view stays away.
    if (!m->system_media_title) return;
    const bool wad = m->host.needs_system_key != 0;
    const LauncherSystemMedia* media = m->host.system_media;
    top_picture(m, w, wad);
    if (wad) draw_wad(m, t, w);
    else draw_system_data(m, t, w);
    if (m->prep_error[0]) {
        ImGui::TextColored(ui_vec(t->warn), "%s", "Import failed");
        shim_publish("##system_media_failed");
        help_mark(m->prep_error);
    }
    if (!wad && m->prep_status[0]) {
        wrapped(m->prep_status);
        shim_publish("##system_media_job");
    }
    // For a WAD the file details belong to the original system data, so they appear only when that
    // was offered.
    if (wad && !(media && media->original_system_offer && *media->original_system_offer)) return;
    // TreePop must run only when TreeNode returned true.
    if (m->rom_loaded && ImGui::TreeNode("System file details")) {
        wrapped(m->rom_path);
        ImGui::TreePop();
    }
}
