// The multi-disc frame and the progress modal of the setup screens.
#include "launcher/ui/setup/setup_screens.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "launcher/launcher_model.h"
#include "launcher/prep_worker.h"
#include "launcher/theme.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/pickers/pickers.h"
#include "launcher/ui/setup/setup_texts.h"
#include "launcher/ui/widgets.h"

namespace {

// Per disc, the label the frame shows.
char s_disc_labels[kLauncherDiscs][32];

// Returns a pointer into this disc's own row of s_disc_labels, so the labels of several discs can
// be held at once; the text stays until the same index is asked for again. The host's name wins,
// cut at 31 characters. Without one a positive host number is used, else the index plus one, so
// index 0 gives "Disc 1".
const char* disc_label(const LauncherModel* m, int i) {
    const DiscSlot* d = m->host.discs ? &m->host.discs[i] : nullptr;
    if (d && d->name && d->name[0])
        std::snprintf(s_disc_labels[i], sizeof s_disc_labels[i], "%s", d->name);
    else
        std::snprintf(s_disc_labels[i], sizeof s_disc_labels[i], "Disc %d", d && d->number > 0 ? d->number : i + 1);
    return s_disc_labels[i];
}

// Cuts at the later of the two separators, so mixed paths work: "a\b/c.cue" gives "c.cue". A path
// without a separator comes back whole, and one ending in a separator gives an empty string, which
// the disc frame tests for.
const char* last_name(const char* path) {
    const char* a = std::strrchr(path, '/');
    const char* b = std::strrchr(path, '\\');
    const char* s = std::max(a, b);
    return s ? s + 1 : path;
}

}  // namespace

void request_disc_slot_picker(LauncherModel* m, int slot, const char* title, bool in_wizard) {
    // disc_count is capped at kLauncherDiscs here as in the frame below, so a larger count does
    // not let a higher slot through.
    if (!m || slot < 0 || slot >= std::min(m->disc_count, kLauncherDiscs)) return;
    PickRequest r;
    r.kind = kPickOpen;
    r.title = title ? title : "";
    r.patterns = {"*.cue", "*.bin", "*.img", "*.iso", "*.car", "*.chd"};
    r.filter_label = "Disc image (.cue .bin .img .iso .car .chd)";
    r.in_wizard = in_wizard;
    // Runs once the pick is answered, so it carries the model pointer and the slot by value; the
    // model must still exist then. A null path leaves the disc as it was.
    r.on_pick = [m, slot](const char* path) {
        if (path) launcher_model_set_disc_path(m, slot, path);
    };
    ui_pick(m, std::move(r));
}

void draw_setup_disc_frame(LauncherModel* m, const LauncherTheme* theme, const char* help) {
    const LauncherTheme& t = *theme;
    const int n = std::min(m->disc_count, kLauncherDiscs);
    int located = 0;
    // Each test tries to open the disc's file, and the rows below test again, so one draw of n
    // discs can open up to 2n files.
    for (int i = 0; i < n; ++i) located += setup_disc_located(m, i);
    char count[48];
    std::snprintf(count, sizeof count, "%d of %d located", located, n);
    ImGui::TextColored(ui_vec(located < n ? t.warn : t.good), "%s", count);
    shim_publish("##discs_located");
    shim_publish(count);
    ImGui::SameLine();
    ImGui::TextColored(ui_vec(t.text_muted), "%s", "- all discs are required.");
    ImGui::SameLine();
    ImGui::TextColored(ui_vec(t.text_muted), "%s", "(?)");
    if (help) shim_tooltip_wrapped(help, ImGui::GetFontSize() * 32);

    const ImGuiStyle& st = ImGui::GetStyle();
    // Tall enough for n rows plus the padding above and below, as the child has no scrollbar. With
    // 4 discs, a frame height of 20, spacing 4 and padding 8 this is 4 * 24 + 16 = 112.
    const float h = float(n) * (ImGui::GetFrameHeight() + st.ItemSpacing.y) + 2 * st.WindowPadding.y;
    ImGui::BeginChild("##setup_discs", ImVec2(0, h), true, ImGuiWindowFlags_NoScrollbar);
    for (int i = 0; i < n; ++i) {
        // The rows share the button text "Browse", so the index is what keeps their ImGui ids
        // apart.
        ImGui::PushID(i);
        const char* label = disc_label(m, i);
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(label);
        ImGui::SameLine();
        // What is left for the file text after the 88 wide button and a gap of 12: 400 available
        // leaves 300.
        const float room = ImGui::GetContentRegionAvail().x - 88 - 12;
        const char* chosen = m->disc_paths[i];
        const char* expected = m->host.discs && m->host.discs[i].default_path ? m->host.discs[i].default_path : "";
        char shown[260];
        // The path shown follows the same order as the located test: the chosen one if set, else
        // the host's default. A chosen file that does not open lands in the branches below, which
        // name the file the host expects.
        if (setup_disc_located(m, i)) {
            const char* path = chosen[0] ? chosen : expected;
            elide_left(path, room, shown, sizeof shown);
            ImGui::TextUnformatted(shown);
            shim_tooltip(path);
        } else if (expected[0] && last_name(expected)[0]) {
            elide_left(last_name(expected), room, shown, sizeof shown);
            ImGui::TextColored(ui_vec(t.text_muted), "%s", shown);
            const std::string tip = std::string("Look for a file named:\n") + last_name(expected);
            shim_tooltip(tip.c_str());
        } else {
            ImGui::TextColored(ui_vec(t.text_muted), "%s", "(not selected)");
        }
        std::string row = std::string("row:") + label;
        shim_publish(row.c_str());
        ImGui::SameLine();
        const float right = ImGui::GetWindowContentRegionMax().x - 88;
        // The cursor moves right to line the buttons up, never left, so a long text pushes its
        // button along instead of being drawn over.
        if (ImGui::GetCursorPosX() < right) ImGui::SetCursorPosX(right);
        if (ImGui::Button("Browse", ImVec2(88, 0))) {
            char title[80];
            std::snprintf(title, sizeof title, "Select %s (.cue/.bin/.car/.chd)", label);
            request_disc_slot_picker(m, i, title, true);
        }
        std::string browse = std::string("Browse ") + label;
        shim_publish(browse.c_str());
        ImGui::PopID();
    }
    ImGui::EndChild();

    // The search derives names from a disc already located, so it needs at least one, and it has
    // nothing to do once all n are there.
    const bool can = located >= 1 && located < n;
    ImGui::BeginDisabled(!can);
    if (ImGui::Button("Find other discs", ImVec2(150, 28)) && can) setup_find_other_discs(m);
    ImGui::EndDisabled();
    shim_publish_label("Find other discs");
    if (located == 0) shim_tooltip("Pick one disc first, then this looks for the rest.");
}

void draw_setup_progress_modal(LauncherModel* m, const LauncherTheme& t) {
    // The original-image preparation is the cancellable one; its job says so.
    const LauncherHostJobs* host = m->host.jobs;
    const bool original = host && host->prepare_media_report && host->prepare_cancellable;
    bool own_original = false, cancel_asked = false;
    // The job record is shared with the worker, so it is read under its lock and copied into two
    // flags; the lock is released before any drawing. A job belonging to another model counts as
    // not cancellable here.
    if (original && m->prep_busy) {
        std::lock_guard<std::mutex> lock(g_prep_lock);
        own_original = g_prep_job.model == m && g_prep_job.cancellable;
        cancel_asked = own_original && g_prep_job.cancel_requested;
    }
    // ImGui takes the id from "###" onward, so the text before it is just the title. The choice
    // rests on the host's job table, not on the running job.
    const char* id = original ? "Preparing game image###Setup progress" : "Setup progress";
    // The worker reports no sweep of its own: the modal steps it once a frame.
    m->prep_pulse += 0.02f;
    // At 0.02 a frame the sweep starts over after about fifty frames.
    if (m->prep_pulse > 1.0f) m->prep_pulse = 0.0f;
    if (!ImGui::IsPopupOpen(id)) ImGui::OpenPopup(id);
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    // Centred again each frame with a middle pivot, because the height follows the content and
    // would otherwise drift off centre.
    ImGui::SetNextWindowPos(ImVec2(vp->Pos.x + vp->Size.x * 0.5f, vp->Pos.y + vp->Size.y * 0.5f), ImGuiCond_Always,
                            ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(480, 0));
    // The null open flag leaves out the close button. EndPopup belongs to a successful begin, so
    // the early return must skip it.
    if (!ImGui::BeginPopupModal(id, nullptr,
                                ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                                    ImGuiWindowFlags_AlwaysAutoResize))
        return;
    ImGui::TextColored(ui_vec(t.accent), "%s", m->prep_title[0] ? m->prep_title : "Setup");
    ImGui::PushTextWrapPos(0);
    if (own_original)
        ImGui::TextColored(ui_vec(t.text_muted), "%s", "Preparing your original game image.");
    else
        ImGui::TextColored(ui_vec(t.text_muted), "Please wait \xE2\x80\x94 %s is working. Do not close this window.",
                           m->host.title && m->host.title[0] ? m->host.title : "this game");
    ImGui::PopTextWrapPos();
    ImGui::Dummy(ImVec2(0, 14));
    const float w = ImGui::GetContentRegionAvail().x;
    const std::string status = setup_status_two_lines(m->prep_status, w);
    // Tested on the full status, not the cut one, so a warning phrase lost behind the ellipsis
    // still colours the line.
    const bool loud = std::strncmp(m->prep_status, "WARNING", 7) == 0 || std::strstr(m->prep_status, "Do not close") ||
                      std::strstr(m->prep_status, "DO NOT");
    const float y0 = ImGui::GetCursorPosY();
    ImGui::PushTextWrapPos(0);
    ImGui::TextColored(ui_vec(loud ? t.warn : t.accent), "%s", status.c_str());
    ImGui::PopTextWrapPos();
    shim_publish("##setup_status");
    // The status area keeps two lines' height so the window does not jump.
    const float used = ImGui::GetCursorPosY() - y0, two = 2 * ImGui::GetTextLineHeightWithSpacing();
    // Dummy adds one item spacing itself, so that is taken off. With line height 16 and spacing 4
    // the target is 40: one line uses 20, and a dummy of 16 plus 4 fills the rest.
    if (used < two) ImGui::Dummy(ImVec2(0, two - used - ImGui::GetStyle().ItemSpacing.y));
    ImGui::Dummy(ImVec2(0, 8));
    shim_pulse_bar(m->prep_progress, m->prep_pulse, ImVec2(w, 14));
    shim_publish("##setup_progress");
    if (own_original) {
        // Once a cancel is requested the button gives way to a text, so it cannot be pressed again
        // while the worker winds down.
        if (cancel_asked) {
            ImGui::TextUnformatted("Canceling preparation...");
            shim_publish("##setup_canceling");
        } else {
            if (ImGui::Button("Cancel")) launcher_model_cancel_prepare(m);
            shim_publish_label("Cancel");
        }
    }
    if (m->prep_error[0]) {
        ImGui::Dummy(ImVec2(0, 8));
        ImGui::PushTextWrapPos(0);
        ImGui::TextColored(ui_vec(t.warn), "%s", m->prep_error);
        ImGui::PopTextWrapPos();
    }
    ImGui::EndPopup();
}
