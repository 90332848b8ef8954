// The first-run setup wizard's entry: the progress modal while a job runs, else the wizard in its
// setup form (headline by console family, the image or disc step, status and error, Continue and
// Quit), which also hosts the built-in browser's in-wizard picks.
#include <imgui.h>
#include <strings.h>

#include <cfloat>
#include <cstdio>
#include <cstring>
#include <string>

#include "launcher/launcher_model.h"
#include "launcher/services.h"
#include "launcher/theme.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/pickers/launcher_picks.h"
#include "launcher/ui/pickers/pickers.h"
#include "launcher/ui/setup/setup_screens.h"
#include "launcher/ui/setup/setup_texts.h"
#include "launcher/ui/widgets.h"

namespace {

const char* kPopup = "First-run setup";

const char* noun_of(const LauncherModel* m) { return m->media_noun && m->media_noun[0] ? m->media_noun : "ROM"; }
const char* title_of(const LauncherModel* m) { return m->title && m->title[0] ? m->title : "this game"; }

void wrapped(const LauncherColor& c, const char* text) {
    ImGui::PushTextWrapPos(0);
    ImGui::TextColored(ui_vec(c), "%s", text);
    ImGui::PopTextWrapPos();
}

void draw_heading(LauncherModel* m, const LauncherTheme& t, int family) {
    ImGui::TextColored(ui_vec(t.accent), "%s", "Setup required");
    shim_publish("Setup required");
    char body[320];
    const char* two = "%s needs a playable %s before you can launch. Pick your file below (you must legally own this dump).";
    const char* fmt = two;
    if (family == kFamilyPlayStation && m->bios_required)
        fmt = "%s needs a %s to launch. You must legally own the dumps.";
    else if (family == kFamilyGba && m->bios_required)
        fmt = "%s needs a Game Boy Advance BIOS dump and a playable %s before you can launch. Pick both below (you "
              "must legally own these dumps).";
    else if (family == kFamilySnes)
        fmt = "%s needs a playable Super Nintendo %s before you can launch. Pick your file below (you must legally "
              "own this dump).";
    else if (family == kFamilyOther && m->bios_required)
        fmt = "%s needs a BIOS image and a playable %s before you can launch. Pick both below (you must legally own "
              "these dumps).";
    std::snprintf(body, sizeof body, fmt, title_of(m), noun_of(m));
    wrapped(t.text_muted, body);
    ImGui::Dummy(ImVec2(0, 10));
}

void draw_image_step(LauncherModel* m, const LauncherTheme& t, int family, int number) {
    char heading[96];
    if (m->disc_count > 1) {
        std::snprintf(heading, sizeof heading, "%d. Disc images (%d)", number, m->disc_count);
        ImGui::TextColored(ui_vec(t.accent), "%s", heading);
        draw_setup_disc_frame(m, &t, "Always point Generate at the .cue when one exists.");
        return;
    }
    std::snprintf(heading, sizeof heading, "%d. %s image", number, noun_of(m));
    ImGui::TextColored(ui_vec(t.accent), "%s", heading);
    shim_publish("##setup_image_heading");
    wrapped(t.text_muted, setup_image_help(family));
    shim_publish(setup_image_help(family));
    const bool disc = m->profile && m->profile->disc_based == 1;
    const bool needed = !m->rom_loaded || (disc && (m->disc_verdict == 0 || m->disc_verdict == 3));
    ImGui::AlignTextToFramePadding();
    ImGui::TextColored(ui_vec(needed ? t.warn : t.good), "%s", needed ? "Needed" : "OK");
    ImGui::SameLine();
    char shown[260];
    elide_left(m->rom_loaded ? m->rom_path : "(none selected)", 360, shown, sizeof shown);
    ImGui::TextUnformatted(shown);
    shim_publish("##setup_image_path");
    ImGui::SameLine();
    char label[80];
    std::snprintf(label, sizeof label, "Browse %s##setup", noun_of(m));
    if (ImGui::Button(label, ImVec2(128, 32))) {
        char title[96];
        std::snprintf(title, sizeof title, family == kFamilyPlayStation ? "Select %s (.cue/.bin/.car/.chd)" : "Select %s",
                      noun_of(m));
        const bool own = m->rom_patterns && m->rom_pattern_count > 0;
        const LauncherSystemProfile* p = m->profile;
        if (own)
            request_rom_picker(m, title, m->rom_patterns, m->rom_pattern_count, m->picker_filter_text, true);
        else if (p && p->patterns && p->pattern_count > 0)
            request_rom_picker(m, title, p->patterns, p->pattern_count, p->filter_label, true);
        else
            request_rom_picker(m, title, nullptr, 0, nullptr, true);
    }
    shim_publish_label(label);
    if (family == kFamilyPlayStation && m->rom_loaded) {
        const char* dot = std::strrchr(m->rom_path, '.');
        if (dot && (!strcasecmp(dot, ".bin") || !strcasecmp(dot, ".img"))) {
            char warn[224];
            std::snprintf(warn, sizeof warn,
                          "You picked a track image (%s). Prefer the matching .cue in the same folder so multitrack "
                          "discs are handled correctly.",
                          dot);
            wrapped(t.warn, warn);
            shim_publish("##setup_track_warning");
        }
    }
}

void finish(LauncherModel* m) {
    m->setup_wizard_open = 0;
    m->prep_status[0] = '\0';
    m->prep_error[0] = '\0';
    ImGui::CloseCurrentPopup();
}

void draw_wizard(LauncherModel* m, const LauncherTheme& t) {
    if (!ImGui::IsPopupOpen(kPopup)) ImGui::OpenPopup(kPopup);
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    const bool browsing = g_picker.open && g_picker.in_wizard;
    ImGui::SetNextWindowPos(ImVec2(vp->Pos.x + vp->Size.x * 0.5f, vp->Pos.y + vp->Size.y * 0.5f), ImGuiCond_Always,
                            ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(browsing ? 720.0f : 640.0f, 0));
    ImGui::SetNextWindowSizeConstraints(ImVec2(520, 0), ImVec2(FLT_MAX, vp->WorkSize.y * 0.92f));
    if (!ImGui::BeginPopupModal(kPopup, nullptr, ImGuiWindowFlags_NoMove | ImGuiWindowFlags_AlwaysAutoResize)) return;
    if (browsing) {
        draw_builtin_rom_picker_contents(m, &t, false);
        ImGui::EndPopup();
        return;
    }
    const int family = setup_console_family(m->console_name);
    draw_heading(m, t, family);
    draw_image_step(m, t, family, m->bios_required ? 2 : 1);
    if (m->prep_status[0]) {
        ImGui::Dummy(ImVec2(0, 8));
        wrapped(t.good, m->prep_status);
    }
    if (m->prep_error[0]) {
        ImGui::Dummy(ImVec2(0, 6));
        wrapped(t.warn, m->prep_error);
    }
    ImGui::Dummy(ImVec2(0, 14));
    const bool can = launcher_model_can_launch(m) != 0;
    ImGui::BeginDisabled(!can);
    if (ImGui::Button("Continue to launcher", ImVec2(220, 34)) && can) finish(m);
    ImGui::EndDisabled();
    shim_publish_label("Continue to launcher");
    if (!can) {
        char tip[64];
        std::snprintf(tip, sizeof tip, "Select a %s first", noun_of(m));
        shim_tooltip(m->rom_loaded ? "Wait for the current job to finish" : tip);
    }
    ImGui::SameLine();
    if (ImGui::Button("Quit", ImVec2(100, 34))) m->action = kActionClose;
    shim_publish_label("Quit");
    ImGui::EndPopup();
}

}  // namespace

void draw_setup_wizard_modal(LauncherModel* m, const LauncherTheme* theme) {
    if (!(m->setup_wizard_offered && m->setup_wizard_open) && !m->prep_busy) return;
    launcher_model_poll_prepare_disc(m);
    if (m->prep_busy) {
        draw_setup_progress_modal(m, *theme);
        return;
    }
    if (m->setup_wizard_open) draw_wizard(m, *theme);
}
