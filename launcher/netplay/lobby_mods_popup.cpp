// The "Lobby Mods" popup, the "Mod files needed" popup and the lobby's ROM pick. The plan, the
// download states and the progress live in the back end and are read every frame; entries from
// the back end are terminated before use.
#include <imgui.h>

#include <cstring>
#include <string>
#include <vector>

#include "launcher/netplay/np_widgets.h"
#include "launcher/launcher_model.h"
#include "launcher/mod_listing.h"
#include "launcher/netplay/lobby_mods.h"
#include "launcher/netplay/lobby_snapshot.h"
#include "launcher/netplay/netplay_text.h"
#include "launcher/theme.h"
#include "launcher/ui/pickers/launcher_picks.h"
#include "launcher/ui/pickers/pickers.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/widgets.h"

namespace {

constexpr float kWrap = 520.0f;

// The key of the missing-file set shown last, and whether its popup is wanted.
std::string s_lobby_files_seen;
bool s_lobby_files_open = false;

// Draws text in a colour without treating it as a format string, so a percent sign in a mod's
// version or status is printed as it is; ImGui::TextColored would parse it.
void colored(const LauncherColor& c, const char* text) {
    ImGui::PushStyleColor(ImGuiCol_Text, ui_vec(c));
    ImGui::TextUnformatted(text);
    ImGui::PopStyleColor();
}

// Puts the provider's own reason in m->notice, or a general sentence when there is no last_error
// callback or it returns null or an empty text. draw_lobby_mods_popup shows the notice under the
// list in the same frame.
void provider_failure(LauncherModel* m) {
    const VantorLauncherCModProvider* mp = m->host.mod_provider;
    const char* why = mp->last_error ? mp->last_error(mp->user_data) : nullptr;
    np_copy_text(m->notice, sizeof m->notice, why && *why ? why : "The mod operation failed.");
}

// The struct is zeroed before the provider fills it, but a provider may use a field to its last
// byte. Ending the texts here lets the code below hand them to ImGui and std::string as plain C
// strings.
void terminate(VantorLauncherCModFeature& f) {
    f.id[sizeof f.id - 1] = f.package_id[sizeof f.package_id - 1] = '\0';
    f.package_version[sizeof f.package_version - 1] = f.package_name[sizeof f.package_name - 1] = '\0';
    f.name[sizeof f.name - 1] = f.status[sizeof f.status - 1] = '\0';
}

// The same for a plan entry. The walk through host_runs in draw_plan_row and the strstr on status
// depend on it, since both stop at the terminator.
void terminate(NpLobbyMod& e) {
    e.package_id[sizeof e.package_id - 1] = e.version[sizeof e.version - 1] = e.name[sizeof e.name - 1] = '\0';
    e.status[sizeof e.status - 1] = e.host_runs[sizeof e.host_runs - 1] = '\0';
    e.feature_ids[sizeof e.feature_ids - 1] = '\0';
}

// ---- Host: the features the lobby runs ----

void draw_host_features(LauncherModel* m, const LauncherTheme& t, const VantorLauncherCNetplayCallbacks* np) {
    const VantorLauncherCModProvider* mp = m->host.mod_provider;
    ImGui::BeginChild("##lobby_mod_list", ImVec2(520, 300), true);
    int listed = 0;
    const int n = mp->features && mp->feature_get ? mp->features(mp->user_data) : 0;
    for (int i = 0; i < n; ++i) {
        VantorLauncherCModFeature f;
        std::memset(&f, 0, sizeof f);
        if (!mp->feature_get(mp->user_data, i, &f)) continue;
        terminate(f);
        if (!launcher_mod_feature_listed(mp, f)) continue;
        ++listed;
        // Both ids go on the stack because the checkbox label is the same on every row; two
        // packages may each have a feature with the same id and still get separate checkboxes.
        ImGui::PushID(f.package_id);
        ImGui::PushID(f.id);
        bool on = f.enabled != 0;
        const bool changed = ImGui::Checkbox("##en", &on);
        shim_publish((std::string(f.package_id) + "/" + f.id + "##en").c_str());
        if (changed && mp->enable) {
            // A nonzero result means success. Until then the change lives in the local on, so a
            // refused switch leaves f.enabled alone and the next frame reads the provider's value
            // again.
            if (mp->enable(mp->user_data, f.package_id, f.id, on ? 1 : 0)) {
                // Copied back so the option rows below appear or vanish in this same frame. The
                // back end is then told that the plan changed.
                f.enabled = on;
                if (np->mod_plan_changed) np->mod_plan_changed(np->user_data);
                if (on) prompt_missing_mod_resources(m, f.package_id, f.id, 0);
            } else {
                provider_failure(m);
            }
        }
        if (f.status_is_warning) {
            ImGui::SameLine();
            colored(t.warn, "!");
            if (f.status[0]) shim_tooltip(f.status, 0.0f);
        }
        ImGui::SameLine();
        ImGui::TextUnformatted(f.name);
        // The package name wins; without one the package id stands in, but only when there is a
        // version to go with it. An empty name with version 1.2 shows the id and 1.2 in brackets;
        // with neither, nothing is drawn.
        const char* pkg = f.package_name[0] ? f.package_name : f.package_version[0] ? f.package_id : nullptr;
        if (pkg) {
            ImGui::SameLine();
            ImGui::TextColored(ui_vec(t.text_muted), "(%s %s)", pkg, f.package_version);
        }
        if (f.enabled && f.option_count > 0 && mp->option_get) {
            ImGui::Indent(24);
            for (int j = 0; j < f.option_count && j < 256; ++j) {
                VantorLauncherCModOption o;
                std::memset(&o, 0, sizeof o);
                if (!mp->option_get(mp->user_data, f.package_id, f.id, j, &o)) continue;
                o.key[sizeof o.key - 1] = o.label[sizeof o.label - 1] = o.value[sizeof o.value - 1] = '\0';
                ImGui::PushID(j);
                draw_mod_feature_option(m, &f, &o);
                ImGui::PopID();
            }
            ImGui::Unindent(24);
        }
        ImGui::Separator();
        ImGui::PopID();
        ImGui::PopID();
    }
    if (listed == 0) colored(t.text_muted, "No mod features installed.");
    ImGui::EndChild();
}

// ---- Guest: the host's plan ----

// An arrow into a tray, in a square button; dimmed and inert without downloads.
bool download_button(const LauncherTheme& t, int row, float side, bool enabled) {
    // The button is invisible: it reserves the square and takes the click, and the icon is painted
    // over its rectangle below. That rectangle is read from ImGui's last item, so no other widget
    // may be submitted between the button and those reads.
    ImGui::BeginDisabled(!enabled);
    const bool pressed = ImGui::InvisibleButton("##get", ImVec2(side, side));
    ImGui::EndDisabled();
    char name[24];
    np_format(name, sizeof name, "##get %d", row);
    shim_publish(name);
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const bool hovered = enabled && ImGui::IsItemHovered();
    if (hovered) dl->AddRectFilled(a, b, ui_col(t.text, 0.12f), 4.0f);
    const ImU32 c = ui_col(t.text, enabled ? 1.0f : 0.35f);
    // The points are fractions of the side. With a side of 20 the shaft runs from 3.6 to 12.4
    // below the top, the head from 9.2 to 13.2, and the tray's walls from 12.4 down to its floor
    // at 16.
    const float cx = (a.x + b.x) * 0.5f, s = side;
    dl->AddLine(ImVec2(cx, a.y + s * 0.18f), ImVec2(cx, a.y + s * 0.62f), c, 1.5f);
    dl->AddTriangleFilled(ImVec2(cx - s * 0.18f, a.y + s * 0.46f), ImVec2(cx + s * 0.18f, a.y + s * 0.46f),
                          ImVec2(cx, a.y + s * 0.66f), c);
    dl->AddLine(ImVec2(a.x + s * 0.2f, a.y + s * 0.62f), ImVec2(a.x + s * 0.2f, a.y + s * 0.8f), c, 1.5f);
    dl->AddLine(ImVec2(a.x + s * 0.2f, a.y + s * 0.8f), ImVec2(b.x - s * 0.2f, a.y + s * 0.8f), c, 1.5f);
    dl->AddLine(ImVec2(b.x - s * 0.2f, a.y + s * 0.8f), ImVec2(b.x - s * 0.2f, a.y + s * 0.62f), c, 1.5f);
    if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    return pressed && enabled;
}

void draw_plan_row(LauncherModel* m, const LauncherTheme& t, const VantorLauncherCNetplayCallbacks* np, int i,
                   const NpLobbyMod& e, bool downloads) {
    void* ud = np->user_data;
    // 0 to 99 is the progress in percent and -2 a failed download, which keeps the button for
    // another try. Without the callback the state is -1, and the row shows neither progress nor
    // failure.
    const int state = np->mod_download_state ? np->mod_download_state(ud, i) : -1;
    ImGui::PushID(i);
    colored(e.installed ? t.good : t.warn, e.installed ? "OK" : "--");
    ImGui::SameLine();
    ImGui::TextUnformatted(e.name);
    std::string detail = e.version;
    if (state == -2)
        detail += "  \u2014 download failed";
    else if (e.status[0])
        detail += std::string("  \u2014 ") + e.status;
    else if (!e.installed)
        detail += "  \u2014 not installed";
    if (e.built_in) detail += "  [built-in]";
    ImGui::SameLine();
    colored(t.text_muted, detail.c_str());

    const float side = ImGui::GetFontSize() + 4.0f;
    // Puts the button against the right edge of the content. The cursor is only moved forwards, so
    // a long name or status pushes the button further along and is not covered by it.
    const float right = ImGui::GetWindowContentRegionMax().x - side;
    ImGui::SameLine();
    if (ImGui::GetCursorPosX() < right) ImGui::SetCursorPosX(right);
    char tip[512];
    if (state >= 0 && state <= 99) {
        ImGui::ProgressBar(float(state) / 100.0f, ImVec2(side, side), "");
        np_format(tip, sizeof tip, "Downloading\u2026 %d%%", state);
        shim_tooltip(tip, 0.0f);
    } else if (downloads) {
        if (e.installed)
            np_format(tip, sizeof tip,
                      "Get %s %s from the host again (replaces your copy \u2014 use this if the mod is not working)",
                      e.name, e.version);
        else
            np_format(tip, sizeof tip, "Download %s %s from the host", e.name, e.version);
        const bool pressed = download_button(t, i, side, true);
        shim_tooltip(tip, 0.0f);
        if (pressed) {
            // 0 means started and -2 that another download is still running; a missing callback
            // counts as -1 and gives the general failure text. A start that works clears any older
            // notice.
            const int r = np->download_mod ? np->download_mod(ud, i) : -1;
            if (r == -2)
                np_format(m->notice, sizeof m->notice, "Already downloading \u2014 let it finish, then get %s.", e.name);
            else if (r != 0)
                np_format(m->notice, sizeof m->notice, "Could not start the download for %s.", e.name);
            else
                m->notice[0] = '\0';
        }
    } else {
        download_button(t, i, side, false);
        np_format(tip, sizeof tip, "%s %s cannot be downloaded from the host in this build", e.name, e.version);
        shim_tooltip(tip, 0.0f);
    }
    if (e.host_runs[0]) {
        ImGui::Indent(24);
        // Draws one line of host_runs at a time. For "a", a newline and "bc", the first pass has
        // len 1 and moves on by 2, past the newline; the second has len 2, lands on the terminator
        // and ends the loop.
        const char* line = e.host_runs;
        while (*line) {
            const char* end = std::strchr(line, '\n');
            const int len = end ? int(end - line) : int(std::strlen(line));
            char text[256];
            np_format(text, sizeof text, "host runs: %.*s", len, line);
            np_wrapped(t.text_muted, text, 460);
            line += len + (end ? 1 : 0);
        }
        ImGui::Unindent(24);
    }
    ImGui::Separator();
    ImGui::PopID();
}

void draw_guest_plan(LauncherModel* m, const LauncherTheme& t, const VantorLauncherCNetplayCallbacks* np) {
    const VantorLauncherCModProvider* mp = m->host.mod_provider;
    void* ud = np->user_data;
    // Each callback has its own fallback: no count means an empty plan, no missing count means
    // nothing is missing, no progress means no bar, while an absent mod_downloads_supported counts
    // as yes.
    const int count = np->mod_plan_count ? np->mod_plan_count(ud) : 0;
    const int missing = np->mod_plan_missing ? np->mod_plan_missing(ud) : 0;
    const int progress = np->mod_download_progress ? np->mod_download_progress(ud) : -1;
    const bool downloads = !np->mod_downloads_supported || np->mod_downloads_supported(ud);
    bool other_dump = false;
    ImGui::BeginChild("##lobby_plan_list", ImVec2(520, 260), true);
    if (count <= 0) colored(t.text_muted, "The host has not enabled any mods \u2014 vanilla match.");
    for (int i = 0; i < count && i < 256 && np->mod_plan_get; ++i) {
        NpLobbyMod e;
        std::memset(&e, 0, sizeof e);
        if (!np->mod_plan_get(ud, i, &e)) continue;
        terminate(e);
        // A status containing the word "image" is taken as a mod made for another copy of the
        // game; one such entry is enough for the extra warning below the list.
        if (!e.installed && std::strstr(e.status, "image")) other_dump = true;
        // Installed packages that the provider does not list are left out, while a missing mod is
        // shown whatever that filter says. Rows keep the plan index i, not a count of visible
        // rows, because the download callbacks are called with it.
        if (e.installed && !launcher_mod_package_listed(mp, e.package_id)) continue;
        draw_plan_row(m, t, np, i, e, downloads);
    }
    ImGui::EndChild();
    if (missing > 0) {
        ImGui::Spacing();
        char text[512];
        np_format(text, sizeof text, "%d mod(s) unavailable. The match cannot start until they are.", missing);
        np_wrapped(t.warn, text);
        if (other_dump)
            np_wrapped(t.warn,
                    "One or more mods target a different dump of this game than yours. Downloading will not help "
                    "\u2014 the host and you need the same disc image.",
                    kWrap);
        if (downloads) {
            np_format(text, sizeof text,
                      "Download All fetches the %d missing mod(s) one after another; the arrow beside a row fetches "
                      "just that one. Only accept mods from a host you trust.",
                      missing);
            np_wrapped(t.text_muted, text, kWrap);
            // Progress from 0 to 99 means a running batch and swaps the start button for a bar
            // with Cancel; any other value brings the button back.
            if (progress >= 0 && progress <= 99) {
                ImGui::ProgressBar(float(progress) / 100.0f, ImVec2(320, 0));
                ImGui::SameLine();
                if (np_named_button("Cancel", ImVec2(100, 0)) && np->cancel_mod_download) np->cancel_mod_download(ud);
            } else if (np_named_button(missing == 1 ? "Download" : "Download All", ImVec2(200, 0))) {
                if (np->download_all_mods && np->download_all_mods(ud) == 0)
                    m->notice[0] = '\0';
                else
                    np_copy_text(m->notice, sizeof m->notice,
                                 "The download did not start. Leave and re-join to be offered these mods, or install "
                                 "them yourself.");
            }
        } else {
            np_wrapped(t.text_muted,
                    "This build cannot download mods from the host yet. Install them yourself to play. You can stay "
                    "in the lobby \u2014 the match simply will not start until every player has them.",
                    kWrap);
        }
        char error[256] = {};
        if (np->mod_transfer_error && np->mod_transfer_error(ud, error, sizeof error)) {
            error[sizeof error - 1] = '\0';
            if (error[0]) {
                np_format(text, sizeof text, "Transfer failed: %s", error);
                np_wrapped(t.warn, text);
            }
        }
    } else if (count > 0) {
        ImGui::Spacing();
        colored(t.good, "You have every mod this lobby needs.");
    }
}

}  // namespace

void draw_lobby_mods_popup(LauncherModel* m, const LauncherTheme* theme, const VantorLauncherCNetplayCallbacks* np,
                           bool editable) {
    const LauncherTheme& t = *theme;
    const char* id = "Lobby Mods";
    if (!m->host.mod_provider || !np) return;
    // np_mods_open is the wish and the ImGui popup follows it: the popup is opened while the flag
    // is set, but not while a picker is open.
    if (m->np_mods_open && !g_picker.open && !ImGui::IsPopupOpen(id)) ImGui::OpenPopup(id);
    bool open = true;
    if (!ImGui::BeginPopupModal(id, &open, ImGuiWindowFlags_AlwaysAutoResize)) {
        // BeginPopupModal also returns false on the frame its title bar cross is clicked; open
        // tells that case from a popup that is just not showing. If the flag stayed set, the popup
        // would open again on the next frame.
        if (!open) m->np_mods_open = 0;
        return;
    }
    // When the flag was cleared outside this popup, it is closed from inside, and EndPopup is
    // still due because BeginPopupModal returned true.
    if (!m->np_mods_open) {
        ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
        return;
    }
    np_wrapped(t.text_muted,
            editable ? "Everyone in this lobby runs the mods you pick here."
                     : "The host picks this lobby's mods. You will run this set when the match starts.",
            kWrap);
    ImGui::Spacing();
    if (editable)
        draw_host_features(m, t, np);
    else
        draw_guest_plan(m, t, np);
    if (m->notice[0]) np_wrapped(t.warn, m->notice);
    ImGui::Spacing();
    if (np_named_button("Close", ImVec2(120, 0))) {
        m->np_mods_open = 0;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
    if (!open) m->np_mods_open = 0;
}

void draw_lobby_mod_files_popup(LauncherModel* m, const LauncherTheme* theme,
                                const VantorLauncherCNetplayCallbacks* np, bool editable) {
    const LauncherTheme& t = *theme;
    const char* id = "Mod files needed";
    const std::vector<LobbyMissingFile> files = lobby_local_missing_files(m, np);
    std::string key;
    // Each file adds its three ids and a semicolon, so resources a and b of one feature give
    // "p/f/a;p/f/b;". The key is rebuilt every frame and compared with the one seen last.
    for (const LobbyMissingFile& f : files) key += f.package_id + "/" + f.feature_id + "/" + f.resource.id + ";";
    // With nothing missing the remembered key is wiped, so the next missing file counts as new
    // even if it was shown before.
    if (files.empty()) {
        s_lobby_files_open = false;
        s_lobby_files_seen.clear();
    } else {
        // A set that changes without growing does not reopen a popup the user put away.
        if (key.size() > s_lobby_files_seen.size() || s_lobby_files_seen.empty()) s_lobby_files_open = true;
        // The key is stored even when it got shorter. After a set of two shrinks to one, a second
        // file that goes missing later makes the key longer again and reopens the popup.
        if (key != s_lobby_files_seen) s_lobby_files_seen = key;
    }
    if (s_lobby_files_open && !g_picker.open && !ImGui::IsPopupOpen(id)) ImGui::OpenPopup(id);
    bool open = true;
    if (!ImGui::BeginPopupModal(id, &open, ImGuiWindowFlags_AlwaysAutoResize)) {
        if (!open) s_lobby_files_open = false;
        return;
    }
    if (!s_lobby_files_open) {
        ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
        return;
    }
    np_wrapped(t.text,
            editable ? "Mods enabled for this lobby use files from your own copy of other games. Select them before "
                       "you start the match."
                     : "The host enabled mods that use files from your own copy of other games. Select them so the "
                       "match can start.",
            kWrap);
    ImGui::Spacing();
    for (const LobbyMissingFile& f : files) {
        const std::string piece = f.package_id + "/" + f.feature_id + "/" + f.resource.id;
        ImGui::PushID(piece.c_str());
        ImGui::Separator();
        ImGui::TextUnformatted(f.resource.label);
        ImGui::SameLine();
        ImGui::TextColored(ui_vec(t.text_muted), "(%s)", f.mod_name.c_str());
        if (f.resource.description[0]) np_wrapped(t.text_muted, f.resource.description, kWrap);
        np_wrapped(t.warn, f.resource.status[0] ? f.resource.status : "Not selected", kWrap);
        // Picking a file leaves s_lobby_files_open set, so the popup stays wanted until the list
        // is empty or the user puts it away.
        if (np_named_button(f.resource.path[0] ? "Change file" : "Select file"))
            pick_mod_feature_resource(m, f.package_id.c_str(), f.feature_id.c_str(), f.resource, nullptr);
        ImGui::PopID();
    }
    ImGui::Separator();
    ImGui::Spacing();
    if (np_named_button("Later", ImVec2(120, 0))) {
        s_lobby_files_open = false;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
    if (!open) s_lobby_files_open = false;
}

LobbyRomPick lobby_rom_pick(const LauncherModel* m) {
    // Starts zeroed, so without patterns from the host or the profile the pick has a null list, a
    // count of 0 and a null label. The pointers are borrowed from the host or the profile, so the
    // pick must not outlive them.
    LobbyRomPick p{};
    const char* noun = m->host.media_noun && *m->host.media_noun ? m->host.media_noun : "ROM";
    np_format(p.title, sizeof p.title, "Select %s", noun);
    if (m->host.rom_patterns && m->host.rom_pattern_count > 0) {
        p.patterns = m->host.rom_patterns;
        p.pattern_count = m->host.rom_pattern_count;
        p.filter_label = m->host.picker_filter_text;
    } else if (m->profile && m->profile->patterns && m->profile->pattern_count > 0) {
        p.patterns = m->profile->patterns;
        p.pattern_count = m->profile->pattern_count;
        p.filter_label = m->profile->filter_label;
    }
    return p;
}

void lobby_pick_game_rom(LauncherModel* m) {
    const LobbyRomPick p = lobby_rom_pick(m);
    request_rom_picker(m, p.title, p.patterns, p.pattern_count, p.filter_label, false);
}
