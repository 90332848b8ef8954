// The two BIOS questions the root window asks: "Switch BIOS?" for a chosen BIOS that the build does
// not carry yet, and "BIOS not ready to Play" when PLAY meets one. Each is driven by its request
// flag: raised elsewhere it opens the popup, every button lowers it, and the popup closes on the
// first frame it is down.
#include <imgui.h>

#include "launcher/launcher_model.h"
#include "launcher/model_ops.h"
#include "launcher/prep_worker.h"
#include "launcher/theme.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/settings/settings_panels.h"
#include "launcher/ui/widgets.h"

namespace {

constexpr const char* kConfirmPopup = "Switch BIOS?";
constexpr const char* kPlayPopup = "BIOS not ready to Play";
constexpr const char* kPrepareText =
    "This BIOS is not part of the build yet. Preparing it compiles a backend from your own image on this machine, "
    "once; no disc or rebuild is needed. Or switch back to OpenBIOS to play now.";

// Null when the host offers no jobs; callers must check before use.
const LauncherHostJobs* jobs_of(const LauncherModel* m) { return m->host.jobs; }

// First-run setup with the host's BIOS build: the BIOS is prepared, not rebuilt into the game.
bool prepare_mode(const LauncherModel* m) {
    const LauncherHostJobs* j = jobs_of(m);
    return m->host.setup_wizard && j && j->bios_prepare;
}

// Either of the two callbacks is enough.
bool can_generate(const LauncherModel* m) {
    const LauncherHostJobs* j = jobs_of(m);
    return j && (j->prepare_media || j->prepare_media_progress);
}

// Call only when prepare_mode holds, since the jobs pointer is used unchecked. A null or empty
// host text falls back to the built-in one.
const char* prepare_text(const LauncherModel* m) {
    const char* t = jobs_of(m)->bios_prepare_text;
    return t && *t ? t : kPrepareText;
}

// Turns a request flag into a modal popup. On true the popup is open and the caller must end it
// with EndPopup; on false there is nothing to end.
bool open_while(bool requested, const char* id) {
    // Opens once per request: later frames find the popup open and leave it alone.
    if (requested && !ImGui::IsPopupOpen(id)) {
        ImGui::OpenPopup(id);
        const ImGuiViewport* vp = ImGui::GetMainViewport();
        // The pivot of 0.5 puts the window's middle on the viewport's middle, at (640, 360) for
        // 1280 x 720 at the origin. It applies only as the window appears.
        ImGui::SetNextWindowPos(ImVec2(vp->Pos.x + vp->Size.x * 0.5f, vp->Pos.y + vp->Size.y * 0.5f),
                                ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    }
    if (!ImGui::BeginPopupModal(id, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return false;
    // Catches a flag lowered outside the dialog. BeginPopupModal has succeeded by now, so EndPopup
    // is still due before leaving.
    if (!requested) {
        ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
        return false;
    }
    return true;
}

// The wrap position is an x coordinate within the window, not a width, which is why callers add
// the width to the cursor's x.
void body(const char* text, float wrap) {
    ImGui::PushTextWrapPos(wrap);
    ImGui::TextUnformatted(text);
    ImGui::PopTextWrapPos();
    shim_publish("##bios_modal_text");
}

void selection(const LauncherTheme* t, const char* label, const char* path, float wrap) {
    ImGui::Dummy(ImVec2(0, 8));
    ImGui::PushTextWrapPos(wrap);
    // An empty path means the built-in OpenBIOS.
    if (path[0]) ImGui::TextColored(ui_vec(t->text_muted), "%s %s", label, path);
    else ImGui::TextColored(ui_vec(t->text_muted), "%s OpenBIOS", label);
    ImGui::PopTextWrapPos();
    shim_publish("##bios_modal_selection");
}

// The last gap is added with or without a status, so the buttons keep their distance from the
// text.
void status_line(const LauncherModel* m, const LauncherTheme* t) {
    if (m->bios_status[0]) {
        ImGui::Dummy(ImVec2(0, 6));
        ImGui::TextColored(ui_vec(t->warn), "%s", m->bios_status);
        shim_publish("##bios_modal_status");
    }
    ImGui::Dummy(ImVec2(0, 12));
}

// The first button of both dialogs: prepare the BIOS, or generate and rebuild with it.
bool first_button(const LauncherModel* m) {
    const bool prepare = prepare_mode(m);
    const char* label = "Generate & rebuild…";
    const char* why = nullptr;
    // Preparing needs neither the generate jobs nor a disc, so those two tests apply only to the
    // rebuild. A missing generate job is reported before a missing disc.
    if (prepare) {
        const char* own = jobs_of(m)->bios_prepare_button;
        label = own && *own ? own : "Prepare BIOS";
    } else if (!can_generate(m)) {
        why = "Generate is unavailable (project/SDK not found).\nLaunch from Ostrel Launcher, or run the game from its "
              "source tree (src/current).";
    } else if (!m->rom_loaded || !m->rom_path[0]) {
        why = "Select a disc image first";
    }
    ImGui::BeginDisabled(why != nullptr);
    const bool pressed = ImGui::Button(label, ImVec2(200, 32)) && !why;
    ImGui::EndDisabled();
    shim_publish_label(label);
    if (why) shim_tooltip(why);
    // While a job runs the button still looks active, but a press is dropped so that no second job
    // starts.
    return pressed && !m->prep_busy;
}

// Clearing the flag first makes this happen once. Without the flag, the wizard is left as it is.
void reopen_wizard_after_kick(LauncherModel* m) {
    if (!m->setup_bios_kick) return;
    m->setup_bios_kick = 0;
    m->setup_wizard_open = 1;
}

// A confirmed switch: the chosen BIOS goes in with the old one kept for the build's result.
void confirm_switch(LauncherModel* m) {
    m->bios_confirm_switch = 0;
    // The old path must be saved before the next line overwrites it; a rollback has nothing else
    // to return to.
    copy_str(m->bios_previous_path, sizeof m->bios_previous_path, m->bios_path);
    copy_str(m->bios_path, sizeof m->bios_path, m->bios_pending_generate_path);
    // Set before the job is started, so that the check after it can undo the switch if no job is
    // running.
    m->bios_rollback_pending = 1;
    launcher_model_refresh_bios_status(m);
    lm_bios_kick_generate(m);
    // No job started (a refusal or a thread that could not start): the old BIOS comes back at once;
    // the reason stays in prep_error.
    if (!m->prep_busy && m->bios_rollback_pending) lm_bios_rollback_pending(m);
}

}  // namespace

// Until the first button is pressed, the chosen BIOS exists only as the pending path and bios_path
// is untouched. Cancel therefore just drops the pending path, while "Use OpenBIOS" also requests
// the empty path.
void draw_bios_confirm_modal(LauncherModel* m, const LauncherTheme* t) {
    if (!open_while(m->bios_confirm_switch != 0, kConfirmPopup)) return;
    const bool openbios = m->builtin_bios_offered != 0;
    const char* text =
        prepare_mode(m) ? prepare_text(m)
        : openbios ? "This retail BIOS is not compiled into the current build yet. Generate & rebuild will emit its "
                     "BIOS C and rebuild the game binary with your current disc and toolchain. OpenBIOS switches "
                     "never need this — use Use OpenBIOS instead."
                   : "This retail BIOS is not compiled into the current build yet. Generate & rebuild will emit its "
                     "BIOS C and rebuild the game binary with your current disc and toolchain.";
    // Taken before any text is drawn, so both paragraphs wrap 420 px from the same left edge.
    const float wrap = ImGui::GetCursorPosX() + 420;
    body(text, wrap);
    selection(t, "Selected:", m->bios_pending_generate_path, wrap);
    status_line(m, t);
    if (first_button(m)) confirm_switch(m);
    if (openbios) {
        ImGui::SameLine();
        if (ImGui::Button("Use OpenBIOS", ImVec2(130, 32))) {
            // The request and its pending path are cleared before the new BIOS is requested, so
            // this handler's later steps cannot wipe out what that call sets.
            m->bios_confirm_switch = 0;
            m->bios_pending_generate_path[0] = '\0';
            reopen_wizard_after_kick(m);
            launcher_model_refresh_bios_status(m);
            launcher_model_request_bios_path(m, "");
        }
        shim_publish_label("Use OpenBIOS");
    }
    ImGui::SameLine();
    if (ImGui::Button("Cancel", ImVec2(100, 32))) {
        m->bios_confirm_switch = 0;
        m->bios_pending_generate_path[0] = '\0';
        reopen_wizard_after_kick(m);
        launcher_model_refresh_bios_status(m);
    }
    shim_publish_label("Cancel");
    // Closes in the same frame as the press; EndPopup still has to follow.
    if (!m->bios_confirm_switch) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

// Here the BIOS in question is already the selected one. The first button starts the job without
// swapping paths or arming a rollback, and Cancel only lowers the request.
void draw_bios_play_modal(LauncherModel* m, const LauncherTheme* t) {
    if (!open_while(m->bios_play_request != 0, kPlayPopup)) return;
    const bool openbios = m->builtin_bios_offered != 0;
    const char* text =
        prepare_mode(m) ? prepare_text(m)
        : openbios ? "The selected retail BIOS is not compiled into this build. Generate & rebuild with it (same disc "
                     "and toolchain), switch to OpenBIOS to Play without rebuilding, or cancel and keep the current "
                     "selection."
                   : "The selected retail BIOS is not compiled into this build. Generate & rebuild with it (same disc "
                     "and toolchain), or cancel and keep the current selection.";
    const float wrap = ImGui::GetCursorPosX() + 440;
    body(text, wrap);
    selection(t, "Current selection:", m->bios_path, wrap);
    status_line(m, t);
    if (first_button(m)) {
        // Lowered whether or not the job starts, so the dialog closes either way.
        m->bios_play_request = 0;
        lm_bios_kick_generate(m);
    }
    if (openbios) {
        ImGui::SameLine();
        if (ImGui::Button("Use OpenBIOS", ImVec2(130, 32))) {
            m->bios_play_request = 0;
            launcher_model_request_bios_path(m, "");
        }
        shim_publish_label("Use OpenBIOS");
    }
    ImGui::SameLine();
    if (ImGui::Button("Cancel", ImVec2(100, 32))) m->bios_play_request = 0;
    shim_publish_label("Cancel");
    if (!m->bios_play_request) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}
