// The modal window of a running provider job, with a bar that also shows unknown progress.
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

#include "launcher/mod_jobs.h"
#include "launcher/theme.h"
#include "launcher/ui/artwork/backgrounds.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/widgets.h"

// This ImGui's ProgressBar has no indeterminate form: a negative fraction draws a segment of a
// third of the bar that sweeps across it once every 1.5 seconds.
void draw_job_progress_bar(float fraction, float width, float height, double time) {
    // Works on the current window directly, because the bar is a hand-made item: it takes the
    // cursor position, reserves its rectangle and paints into that window's draw list.
    ImGuiWindow* w = ImGui::GetCurrentWindow();
    const ImVec2 p = w->DC.CursorPos;
    const ImRect bb(p, ImVec2(p.x + width, p.y + height));
    ImGui::ItemSize(bb);
    // ItemSize has already moved the layout on, so a clipped bar still takes up its space.
    // Registering the rectangle also makes it the last item, which is what the caller's
    // shim_publish names.
    if (!ImGui::ItemAdd(bb, 0)) return;
    ImDrawList* dl = w->DrawList;
    const float rounding = ImGui::GetStyle().FrameRounding;
    dl->AddRectFilled(bb.Min, bb.Max, ImGui::GetColorU32(ImGuiCol_FrameBg), rounding);
    float a, b;
    if (fraction >= 0.0f) {
        a = 0.0f;
        b = std::min(fraction, 1.0f);
    } else {
        // The absolute value keeps the phase in [0, 1) for a negative time too, such as the one
        // the caller below passes; fmod would otherwise return a negative phase.
        const double phase = std::fmod(std::fabs(time) / 1.5, 1.0);
        // The start runs from -1/3 to 1, so the segment enters from beyond the left edge and
        // leaves past the right one. At 0.75 s the phase is 0.5, the start 1/3 and the end 2/3:
        // the middle third is filled.
        const float seg = 1.0f / 3.0f, start = float(phase) * (1.0f + seg) - seg;
        a = std::max(start, 0.0f);
        b = std::min(start + seg, 1.0f);
    }
    // Nothing is filled at fraction 0, or at phase 0 when the segment still lies wholly left of
    // the bar.
    if (b > a)
        dl->AddRectFilled(ImVec2(bb.Min.x + a * width, bb.Min.y), ImVec2(bb.Min.x + b * width, bb.Max.y),
                          ImGui::GetColorU32(ImGuiCol_PlotHistogram), rounding);
}

void draw_provider_job_progress(const LauncherTheme* theme, const char* title, const char* text,
                                LauncherModCommitJob* job, bool closing) {
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    draw_crt_background(vp->Pos, vp->Size);
    ImGui::SetNextWindowPos(ImVec2(vp->Pos.x + vp->Size.x * 0.5f, vp->Pos.y + vp->Size.y * 0.5f), ImGuiCond_Always,
                            ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(420, 0), ImGuiCond_Always);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ui_vec(theme->background));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                                   ImGuiWindowFlags_NoSavedSettings;
    if (ImGui::Begin(title, nullptr, flags)) {
        ImGui::TextUnformatted(text);
        float progress;
        char message[1024];
        // The window works from one snapshot per frame, so the bar and the message below it come
        // from the same call; progress has no value until this call writes it.
        job->snapshot(&progress, message, sizeof message);
        draw_job_progress_bar(progress, ImGui::GetContentRegionAvail().x, 12, -ImGui::GetTime());
        shim_publish("##job_progress");
        if (message[0]) ImGui::TextWrapped("%s", message);
        ImGui::TextUnformatted(closing ? "Closing when preparation finishes." : "Please wait for this operation to finish.");
        // Cancel is offered only for a job with a run_fn. Pressing it just raises the flag; from
        // the next frame the text above replaces the button while the job winds down by itself.
        if (job->run_fn) {
            if (job->cancel_requested.load()) {
                ImGui::TextUnformatted("Canceling preparation...");
            } else {
                if (ImGui::Button("Cancel")) job->cancel_requested.store(true);
                shim_publish("Cancel");
            }
        }
    }
    // End belongs outside the if: ImGui wants it even when Begin returns false.
    ImGui::End();
    ImGui::PopStyleColor();
}
