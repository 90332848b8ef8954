// The saved cover, the fetch button and its status line. The download itself runs on the cover
// thread of the launcher core; this side starts it and takes its result under g_cover_lock.
#include "launcher/ui/artwork/cover_art.h"

#include <imgui.h>
#include <pthread.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "launcher/cover_download.h"
#include "launcher/launcher_images.h"
#include "launcher/launcher_model.h"
#include "launcher/theme.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/widgets.h"

// Runs the GUI side of fetching a disc's cover into the game folder. draw_cover_buttons is the
// hub: on each call it polls the shared g_cover_job, turns a posted result into a status line and
// a loaded picture, and then draws the button, whose press goes to start_job. start_job fills the
// job under g_cover_lock and hands it to a detached thread, so the job's state field is what tells
// later calls that a download is running. Status text goes through g_cover_line, which
// draw_cover_line paints until its time runs out.
std::string g_cover_path;
int g_cover_tool = -1;
char g_cover_line[200];
double g_cover_line_until = 0.0;

namespace {

// The value 1 is the job's running state, used by the callers as a code of its own beside the
// kCover results. An unknown code gives an empty text, which draw_cover_line does not draw.
const char* result_text(int code) {
    switch (code) {
        case kCoverSaved: return "Cover saved.";
        case kCoverNotFound: return "No cover for this disc at the source.";
        case kCoverFailed: return "The cover could not be fetched (no network?).";
        case kCoverBadPicture: return "The file that came back is not a picture.";
        case kCoverNoSerial: return "This disc has no serial to look up.";
        case kCoverNoTool: return "This system has no curl to fetch the cover with.";
        case kCoverBadDest: return "The cover could not be saved in the game folder.";
        case kCoverBadTemplate: return "This game does not name a place to fetch covers from.";
        case 1: return "Fetching the cover...";
        default: return "";
    }
}

// The name is appended without a separator, so game_folder has to end in one: "games/x/" gives
// "games/x/launcher-cover.jpg". A null model or an empty folder gives an empty string, which
// callers read as unknown.
std::string cover_destination(const LauncherModel* m) {
    if (!m || !m->game_folder[0]) return std::string();
    return std::string(m->game_folder) + "launcher-cover.jpg";
}

// Gives cover_thread_main the signature pthread_create wants. The job is the global g_cover_job,
// so nothing has to be freed when the thread ends.
void* cover_thread(void* job) {
    cover_thread_main(static_cast<LauncherCoverJob*>(job));
    return nullptr;
}

// The candidate serials: the current one, then disc 1's when a later disc is selected.
int gather_serials(const LauncherModel* m, char out[2][16]) {
    int n = 0;
    if (m->disc_serial[0]) std::snprintf(out[n++], 16, "%s", m->disc_serial);
    // With active_disc 1 of two discs the first disc is looked up as well; with active_disc 0 its
    // serial is already the current one. verify_media runs on the calling thread, here during the
    // button press.
    if (m->disc_count > 1 && m->active_disc >= 0 && std::min(m->active_disc, m->disc_count - 1) != 0 &&
        m->host.verify_media && m->host.discs) {
        const char* first = m->disc_paths[0][0] ? m->disc_paths[0] : m->host.discs[0].default_path;
        if (first && first[0]) {
            DiscVerifyResult r{};
            if (m->host.verify_media(m->host.verify_user_data, first, &r) && r.serial[0])
                std::snprintf(out[n++], 16, "%.15s", r.serial);
        }
    }
    return n;
}

void start_job(const LauncherModel* m) {
    char candidates[2][16];
    const int n = gather_serials(m, candidates);
    if (n == 0) {
        cover_set_line(result_text(kCoverNoSerial));
        return;
    }
    if (g_cover_path.empty() || g_cover_path.size() > 1024) return;
    {
        std::lock_guard<std::mutex> lock(g_cover_lock);
        // One job object serves every download, so a second start is refused while the thread may
        // still be using it.
        if (g_cover_job.state == 1) return;
        LauncherCoverJob& j = g_cover_job;
        j.serial_count = 0;
        // Candidates that launcher_cover_serial rejects are dropped, and so are repeats: two discs
        // with the same serial take one entry.
        for (int i = 0; i < n && j.serial_count < 4; ++i) {
            char s[16];
            if (!launcher_cover_serial(candidates[i], s)) continue;
            bool seen = false;
            for (int k = 0; k < j.serial_count; ++k) seen |= std::strcmp(j.serials[k], s) == 0;
            if (!seen) std::memcpy(j.serials[j.serial_count++], s, sizeof s);
        }
        const char* tmpl = m->host.cover_url_template;
        // A template too long for the field becomes empty instead of being cut, since a shortened
        // URL would point somewhere else.
        std::snprintf(j.url_template, sizeof j.url_template, "%s",
                      tmpl && std::strlen(tmpl) < sizeof j.url_template ? tmpl : "");
        std::snprintf(j.dest_path, sizeof j.dest_path, "%s", g_cover_path.c_str());
        j.fetch = launcher_cover_fetch_curl;
        j.fetch_context = nullptr;
        j.found_serial[0] = '\0';
        // Drops a result that was not read yet, so that an old outcome is not reported as this
        // job's.
        j.result_ready = 0;
        j.status = kCoverFailed;
        j.state = 1;
    }
    // The job is complete and the lock released before the thread exists, because the new thread
    // may read the job at once.
    pthread_t th;
    if (pthread_create(&th, nullptr, cover_thread, &g_cover_job) != 0) {
        {
            std::lock_guard<std::mutex> lock(g_cover_lock);
            // Left at 1, the job would count as running for good and the button would stay
            // disabled.
            g_cover_job.state = 0;
        }
        // Said, not silent: the button would otherwise do nothing visible.
        cover_set_line("The cover download could not be started.");
        return;
    }
    pthread_detach(th);
    cover_set_line(result_text(1));
}

void draw_fetch_icon(ImDrawList* dl, ImVec2 p, ImU32 c) {
    const float X = p.x + 15, Y = p.y + 15;
    dl->AddLine(ImVec2(X, Y - 8), ImVec2(X, Y + 3), c, 2);
    dl->AddLine(ImVec2(X - 5, Y - 2), ImVec2(X, Y + 3.5f), c, 2);
    dl->AddLine(ImVec2(X + 5, Y - 2), ImVec2(X, Y + 3.5f), c, 2);
    dl->AddLine(ImVec2(X - 8, Y + 4), ImVec2(X - 8, Y + 8), c, 2);
    dl->AddLine(ImVec2(X - 8, Y + 8), ImVec2(X + 8, Y + 8), c, 2);
    dl->AddLine(ImVec2(X + 8, Y + 8), ImVec2(X + 8, Y + 4), c, 2);
}

}  // namespace

void cover_set_line(const char* text) {
    std::snprintf(g_cover_line, sizeof g_cover_line, "%s", text ? text : "");
    g_cover_line_until = ImGui::GetTime() + 8.0;
}

bool cover_applies(const LauncherModel* m) {
    return m && m->profile && m->profile->id && std::strcmp(m->profile->id, "psx") == 0;
}

// The path is stored even when no cover file is there yet, since start_job needs it as the
// destination. The old g_boxart is freed only after the new picture has loaded, so a file that
// fails to load leaves the previous cover in place.
void cover_show(const LauncherModel* m) {
    g_cover_path = cover_destination(m);
    if (g_cover_path.empty() || !launcher_cover_check_file(g_cover_path.c_str())) return;
    LauncherTexture t = load_impl(g_cover_path, -1);
    if (!t.name) return;
    launcher_texture_free(&g_boxart);
    g_boxart = t;
}

void draw_cover_buttons(LauncherModel* m, const LauncherTheme* t, ImVec2 box_pos, float box_w) {
    // The search for curl runs once; later calls use the stored 0 or 1.
    if (g_cover_tool < 0) {
        char curl[1024];
        g_cover_tool = cover_tool_path(curl, sizeof curl) ? 1 : 0;
    }
    int state, status;
    {
        std::lock_guard<std::mutex> lock(g_cover_lock);
        state = g_cover_job.state;
        status = g_cover_job.status;
    }
    bool posted;
    {
        std::lock_guard<std::mutex> lock(g_cover_lock);
        posted = g_cover_job.result_ready != 0;
        g_cover_job.result_ready = 0;
    }
    bool busy = false;
    if (state == 1) {
        busy = true;
        if (posted) cover_set_line(result_text(1));
    } else if (state == 2) {
        if (posted) {
            if (status == kCoverSaved) cover_show(m);
            cover_set_line(result_text(status));
        }
        busy = status == 1;
    } else if (posted) {
        cover_set_line("");
    }
    if (m && m->game_folder[0] && g_cover_path.empty()) g_cover_path = cover_destination(m);

    // The job was polled above this exit, so a result is still taken while the button is hidden.
    // The null test on m has to come before m->host is read.
    if (texture_usable(g_boxart) || !g_artwork.textures.empty() || !m ||
        !launcher_cover_template_ok(m->host.cover_url_template))
        return;
    const ImVec2 saved = ImGui::GetCursorPos();
    ImGui::SetCursorPos(ImVec2(box_pos.x + box_w - 30, box_pos.y));
    const bool folder = m->game_folder[0] != '\0';
    const bool enabled = g_cover_tool == 1 && folder && !busy;
    bool pressed = false, hovered = false;
    if (enabled) {
        pressed = ImGui::InvisibleButton("##cover_fetch", ImVec2(30, 30));
        hovered = ImGui::IsItemHovered();
    } else {
        // The button is submitted even when disabled, because the rectangle and the tooltip below
        // refer to the last item.
        ImGui::BeginDisabled();
        ImGui::InvisibleButton("##cover_fetch", ImVec2(30, 30));
        ImGui::EndDisabled();
    }
    shim_publish("##cover_fetch");
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    dl->AddRectFilled(a, b, ui_col(hovered ? t->control_hovered : t->control), t->radius_sm);
    if (t->border.a > 0) dl->AddRect(a, b, ui_col(t->border), t->radius_sm, 0, 1.0f);
    const ImU32 icon = !enabled ? ui_col(t->text_muted, 0.45f) : hovered ? ui_col(t->accent) : ui_col(t->text);
    draw_fetch_icon(dl, a, icon);
    if (pressed) start_job(m);
    if (shim_item_hovered_for(kHoverDelayShort)) {
        shim_set_tooltip("%s", !folder ? "The game folder is not known, so a cover cannot be saved."
                                : g_cover_tool == 1 ? "Downloads this game's cover and saves it in the\ngame folder "
                                                      "(launcher-cover.jpg)."
                                                    : "This system has no curl to fetch the cover with.");
    }
    ImGui::SetCursorPos(saved);
}

void draw_cover_line(const LauncherTheme* t, float left, float bottom, float right) {
    if (!g_cover_line[0] || ImGui::GetTime() > g_cover_line_until) return;
    const float wrap = right - left - 12;
    const ImVec2 size = ImGui::CalcTextSize(g_cover_line, nullptr, false, wrap);
    // The box grows upwards from bottom: 5 pixels of padding above and below the text, and 6 at
    // each side. A width of 312 therefore wraps the text at 300.
    const float top = bottom - size.y - 10;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->AddRectFilled(ImVec2(left, top), ImVec2(right, bottom), ui_col(t->panel, 0.92f), 4.0f);
    dl->AddRect(ImVec2(left, top), ImVec2(right, bottom), ui_col(t->border), 4.0f, 0, 1.0f);
    dl->AddText(nullptr, 0.0f, ImVec2(left + 6, top + 5), ui_col(t->text), g_cover_line, nullptr, wrap);
}
