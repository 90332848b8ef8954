// The root window's Import custom content, FMV, Join Lobby, Join Direct, Ignored & Blocked and
// Import save dialogs, and the Assist Tools page.
#include "launcher/ui/root_dialogs.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "launcher/emoji.h"
#include "launcher/launcher_model.h"
#include "launcher/model_ops.h"
#include "launcher/netplay/moderation.h"
#include "launcher/netplay/netplay_network.h"
#include "launcher/netplay/netplay_pages.h"
#include "launcher/prep_worker.h"
#include "launcher/services.h"
#include "launcher/theme.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/widgets.h"

namespace {

// The label is published whether or not the button was pressed, and on each frame it is drawn.
bool button(const char* label, ImVec2 size) {
    const bool pressed = ImGui::Button(label, size);
    shim_publish_label(label);
    return pressed;
}

// Opens the popup on a frame its request is set, centred when it appears.
void open_centred(const char* id, bool request, float width = 0) {
    if (!request) return;
    ImGui::OpenPopup(id);
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    // The position is the centre of the viewport and the 0.5 pivot puts the window's own centre
    // there: a 1280x720 viewport at the origin gives (640, 360). The Appearing condition leaves
    // the window alone afterwards, so it can be moved while the request stays set.
    ImGui::SetNextWindowPos(ImVec2(vp->Pos.x + vp->Size.x * 0.5f, vp->Pos.y + vp->Size.y * 0.5f), ImGuiCond_Appearing,
                            ImVec2(0.5f, 0.5f));
    // A height of 0 lets the window fit its content; callers that pass no width get the automatic
    // width too.
    if (width > 0) ImGui::SetNextWindowSize(ImVec2(width, 0), ImGuiCond_Appearing);
}

void wrapped(const LauncherColor& c, const char* text, float width) {
    // The wrap position is measured from the window's left edge, not from the cursor, so the
    // cursor's x is added to get a column of the wanted width.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width);
    // The text goes through "%s" so that a percent sign in a path or message is printed instead of
    // being read as a format.
    ImGui::TextColored(ui_vec(c), "%s", text);
    ImGui::PopTextWrapPos();
}

void join_error_line(const LauncherModel* m, const LauncherTheme& t) {
    // Both join dialogs write the same np_join_error field, and joined() empties it on success.
    if (!m->np_join_error[0]) return;
    ImGui::TextColored(ui_vec(t.warn), "%s", m->np_join_error);
    shim_publish("##join_error");
}

// A joined lobby: the LAN fields from its id, the room size, the dialog's request and error cleared.
void joined(LauncherModel* m, const char* id, int max_players, uint8_t* request) {
    const bool lan = std::strncmp(id, "lan:", 4) == 0;
    m->np_lan_lobby = lan;
    // The prefix is four characters long, so "lan:myhost:7778" stores "myhost:7778". For other ids
    // the field is emptied, so no address from an earlier lobby remains.
    lm_copy_text(m->np_lan_address, sizeof m->np_lan_address, lan ? id + 4 : "");
    // A count of 12 is cut to 8 and 4 stays 4, while 0 or 1 is taken as unknown and replaced by
    // np_room_limit.
    m->np_room_max_players = max_players > 1 ? std::min(max_players, 8) : np_room_limit(m, lan);
    m->np_join_error[0] = '\0';
    *request = 0;
    ImGui::CloseCurrentPopup();
}

// Copies into the fixed field that join_error_line draws, so the message appears on the next frame
// when set by a button below that line.
void set_error(LauncherModel* m, const char* text) { lm_copy_text(m->np_join_error, sizeof m->np_join_error, text); }

// What differs between the two FMV dialogs, so that modal_fmv can draw both with one body. The id
// is the popup's title and its identity at once: the open call and BeginPopupModal have to receive
// the same string.
struct FmvTexts {
    const char* id;
    const char* body;
    const char* expect;
    const char* peers;
    const char* start;
    float start_w;
    // Handed unchanged to launcher_model_start_build to select the job: 3 for kOptimize, 4 for
    // kTiming.
    int kind;
    const char* title;
    // Used when the host supplies no status text of its own, or an empty one.
    const char* status;
    // Goes to prep_error instead of starting a build when no disc path is set.
    const char* no_image;
};

constexpr FmvTexts kOptimize = {
    "Optimize FMV Playback?",
    "This will rebuild an instrumented binary, run the intro FMV in PGO training mode (video window open \u2014 do "
    "not close or interact with it), then rebuild the game with those profiles. Existing generated C is reused; the "
    "setup wizard is not run.",
    "Expect several minutes. Keep this launcher open until training finishes, then the optimized binary relaunches.",
    "Each peer may run this independently for rollback netplay. Digests must still match.",
    "Start training",
    160,
    3,
    "Optimize FMV Playback",
    "Optimizing FMV (instrument \u2192 train \u2192 rebuild)\u2026",
    "Select a disc image before optimizing FMV.",
};

constexpr FmvTexts kTiming = {
    "Apply FMV Timing Opt?",
    "This regenerates game C from game.toml (including load_charge_batch for VLC leaves), then rebuilds. It does not "
    "disable load-delay and does not run PGO training.",
    "Expect a few minutes for generate + rebuild. The launcher will relaunch the new binary when done.",
    "Both peers need the same load_charge_batch setting for matching rollback digests.",
    "Generate & rebuild",
    180,
    4,
    "Apply FMV Timing Opt",
    "Regenerating sources and rebuilding\u2026",
    "Select a disc image before applying FMV timing.",
};

}  // namespace

// Call it for nonzero results only: 0, which the dialogs treat as success, would fall through to
// the general failure text.
const char* np_join_lobby_error(int result) {
    if (result == -2) return "Incorrect password.";
    if (result == -3) return "No LAN/Direct IP lobby at that address.";
    return "Could not join lobby.";
}

// Uses the same result codes as np_join_lobby_error, but words them for an address the user typed:
// -3 lists what to check on the host's side.
const char* np_join_direct_error(int result) {
    if (result == -2) return "Incorrect password.";
    if (result == -3)
        return "No response from that IP:port. Check the host is in the LAN waiting room, UDP is forwarded, and the "
               "firewall allows the game port.";
    return "Could not join (lobby full, already started, or game/version mismatch).";
}

void draw_assist_tools_page(LauncherModel* m, const LauncherTheme* theme) {
    const LauncherTheme& t = *theme;
    ImGui::BeginChild("assist_tools_page", ImVec2(0, 0));
    eyebrow_tracked("ASSIST TOOLS / CHEATS");
    // The setting is an integer and the checkbox needs a bool, so a local copy is edited and
    // written back only on a click. Drawing the page thus leaves the stored value as it was.
    bool on = m->settings.assist_enabled != 0;
    if (ImGui::Checkbox("Enable Assist Tools / Cheats", &on)) m->settings.assist_enabled = on ? 1 : 0;
    shim_publish_label("Enable Assist Tools / Cheats");
    ImGui::Dummy(ImVec2(0, 6));
    // A wrap position of 0 means the right edge of the window. It is popped before the slider so
    // that the setting covers just this paragraph.
    ImGui::PushTextWrapPos(0);
    ImGui::TextColored(ui_vec(t.text_muted), "%s",
                       m->assist_text && m->assist_text[0]
                           ? m->assist_text
                           : "This optional host mode enables game-specific convenience features. The game window "
                             "should disclose when it is active.");
    ImGui::PopTextWrapPos();
    // Hosts with fractional speeds set them in the shortcut editor; this slider counts whole steps.
    if (m->host.fast_forward_scale < 2 && m->host.fast_forward_min < m->host.fast_forward_max) {
        ImGui::Dummy(ImVec2(0, 8));
        ImGui::TextColored(ui_vec(t.accent2), "%s", "FAST-FORWARD SPEED");
        ImGui::TextColored(ui_vec(t.text_muted), "%s", "Target emulation speed while Fast-forward is held or latched.");
        ImGui::SetNextItemWidth(360);
        // Writes straight into the model's settings; the format shows a value of 4 as "4x".
        ImGui::SliderInt("##assist_fast_forward_speed", &m->settings.fast_forward_speed, m->host.fast_forward_min,
                         m->host.fast_forward_max, "%dx");
        shim_publish("##assist_fast_forward_speed");
    }
    if (m->host.host_shortcut_editor) {
        ImGui::Dummy(ImVec2(0, 8));
        // The editor is called only with a names table present and a positive count, so the host's
        // flag alone does not bring it up.
        if (m->host.shortcut_names && m->host.shortcut_count > 0) draw_assist_binding_editor(m, theme, "assist_binds");
    }
    ImGui::EndChild();
}

void modal_import_content(LauncherModel* m, const LauncherTheme* theme) {
    if (!launcher_model_custom_content_available(m)) return;
    const LauncherTheme& t = *theme;
    const char* id = "Import custom content";
    if (m->content_naming_open) {
        // Runs on each frame the flag is set. Cancel and a started import therefore clear the flag
        // as well as close the popup; with the flag left set, the dialog would open again on the
        // next frame.
        ImGui::OpenPopup(id);
        ImGui::SetNextWindowSize(ImVec2(520, 0));
    }
    bool open = true;
    if (!ImGui::BeginPopupModal(id, &open, ImGuiWindowFlags_AlwaysAutoResize)) return;
    if (!open) {  // the close box
        m->content_naming_open = 0;
        ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
        return;
    }
    ImGui::TextUnformatted("Content name");
    // Focus goes to the next item submitted, so this stands before the input field. It is asked
    // for on the first frame alone, as repeating it would keep pulling the focus back from the
    // buttons.
    if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
    ImGui::SetNextItemWidth(-1);
    // Typing edits the model's own buffer, so there is no separate copy to hand over when Import
    // is pressed.
    ImGui::InputText("##content_name", m->pending_content_name, sizeof m->pending_content_name);
    shim_publish("##content_name");
    wrapped(t.text_muted, m->pending_content_path, ImGui::GetContentRegionAvail().x);
    ImGui::TextUnformatted("This content will be checked before anything is installed.");
    // Worked out after the input field, so it already sees this frame's typing. An empty name or
    // an import in progress disables the button.
    const bool can = !launcher_model_custom_content_busy(m) && m->pending_content_name[0];
    ImGui::BeginDisabled(!can);
    const bool go = button("Import", ImVec2(120, 34));
    ImGui::EndDisabled();
    // A refused import returns false and leaves the dialog open with the name as typed, so the
    // user can correct it and try again.
    if (go && can &&
        launcher_model_custom_content_import(m, m->pending_content_type, m->pending_content_path,
                                             m->pending_content_name)) {
        m->content_naming_open = 0;
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    if (button("Cancel", ImVec2(120, 34))) {
        m->content_naming_open = 0;
        ImGui::CloseCurrentPopup();
    }
    // Drawn after the buttons, so a message set during this frame's import call shows at once.
    if (m->import_message[0]) {
        wrapped(t.warn, m->import_message, ImGui::GetContentRegionAvail().x);
        shim_publish("##content_error");
    }
    ImGui::EndPopup();
}

// Draws whichever of the two dialogs the flag selects. The root window calls it once for each on a
// frame, and they share nothing but the prep state, since each has its own text table and request
// flag.
void modal_fmv(LauncherModel* m, const LauncherTheme* theme, bool optimize) {
    const LauncherTheme& t = *theme;
    const FmvTexts& x = optimize ? kOptimize : kTiming;
    // A reference to the dialog's own flag: setting request to 0 below changes the model, and the
    // check before EndPopup turns that into closing the popup.
    uint8_t& request = optimize ? m->fmv_optimize_request : m->fmv_timing_request;
    open_centred(x.id, request);
    if (!ImGui::BeginPopupModal(x.id, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    // The flag was cleared elsewhere while the popup was open. BeginPopupModal returned true, so
    // EndPopup is still owed before leaving.
    if (!request) {
        ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
        return;
    }
    wrapped(t.text, x.body, 460);
    ImGui::Dummy(ImVec2(0, 8));
    wrapped(t.warn, x.expect, 460);
    ImGui::Dummy(ImVec2(0, 6));
    wrapped(t.text_muted, x.peers, 460);
    ImGui::Dummy(ImVec2(0, 12));
    const LauncherHostJobs* jobs = m->host.jobs;
    // The host may have no jobs table or lack this one job. A press then has no effect and the
    // dialog stays open, as it does while other preparation is running.
    const bool op = jobs && (optimize ? jobs->pgo_optimize != nullptr : jobs->fmv_timing != nullptr);
    if (button(x.start, ImVec2(x.start_w, 32)) && !m->prep_busy && op) {
        // Cleared before the disc check, so the dialog closes whether the build starts or the
        // missing image is reported through prep_error.
        request = 0;
        if (m->rom_path[0]) {
            // jobs cannot be null here, because op was part of the condition that led into this
            // block.
            const char* host_status = optimize ? jobs->pgo_status : jobs->fmv_timing_status;
            // The last run's error and progress pulse are reset before the new job starts, so they
            // are not shown as belonging to it.
            m->prep_error[0] = '\0';
            m->prep_pulse = 0;
            launcher_model_start_build(m, x.kind, x.title, host_status && host_status[0] ? host_status : x.status);
        } else {
            lm_copy_text(m->prep_error, sizeof m->prep_error, x.no_image);
        }
    }
    ImGui::SameLine();
    if (button("Cancel", ImVec2(100, 32))) request = 0;
    if (!request) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

void modal_join_lobby(LauncherModel* m, const LauncherTheme* theme) {
    const LauncherTheme& t = *theme;
    const char* id = "Join Lobby";
    // The flag keeps the popup requested until Cancel or a successful join clears it. A failed
    // attempt leaves it set, so the password can be corrected in place.
    open_centred(id, m->np_join_password_open);
    if (!ImGui::BeginPopupModal(id, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    ImGui::SetNextItemWidth(320);
    ImGui::InputText("Password", m->np_join_password, sizeof m->np_join_password, ImGuiInputTextFlags_Password);
    shim_publish_label("Password");
    join_error_line(m, t);
    if (button("Cancel", ImVec2(120, 0))) {
        m->np_join_password_open = 0;
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    const VantorLauncherCNetplayCallbacks* np = np_table(m);
    // The button comes first in the condition because it has to be drawn even when the netplay
    // table or its callbacks are absent; the later tests are evaluated only after a press.
    if (button("Join", ImVec2(120, 0)) && np && np->lobby_get && np->join_lobby) {
        NpLobbyInfo info;
        // Zeroed before the callback fills it, so fields the callback leaves alone read as 0 or
        // empty text.
        std::memset(&info, 0, sizeof info);
        // The lobby is looked up at the moment of the press, from the current selection. If it can
        // no longer be fetched, nothing is joined and the dialog stays.
        if (np->lobby_get(np->user_data, m->lobby_selected, &info)) {
            // The id is used as a C string by the join call and by joined(), so its last byte is
            // forced to be a terminator whatever the callback wrote.
            info.id[sizeof info.id - 1] = '\0';
            char bind[64];
            // The local bind text must be ready first, since join_lobby takes it as an argument.
            // If no port can be prepared, the join is not attempted.
            if (launcher_udp_prepare_guest_bind(bind) != 0) {
                set_error(m, "No free UDP port near 7778. Try again.");
            } else if (const int r = np->join_lobby(np->user_data, info.id, m->np_join_password, bind); r != 0) {
                set_error(m, np_join_lobby_error(r));
            } else {
                joined(m, info.id, info.max_players, &m->np_join_password_open);
            }
        }
    }
    ImGui::EndPopup();
}

// Joins by typed address instead of by a listed lobby, so it builds the lobby id itself. It shares
// the password and error fields with the Join Lobby dialog.
void modal_join_direct(LauncherModel* m, const LauncherTheme* theme) {
    const LauncherTheme& t = *theme;
    const char* id = "Join Direct";
    open_centred(id, m->join_direct_request);
    if (!ImGui::BeginPopupModal(id, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    wrapped(t.text,
            "Join a LAN/Direct IP lobby by IP (or pick a LAN row from the lobby list after Refresh \u2014 hosts announce "
            "via UDP broadcast). The host must create with LAN/Direct IP Only checked and keep the waiting room open. "
            "Use their LAN IP on the same network, or their Public IP with UDP port-forwarded to the host PC. Online "
            "(Olvan) lobbies: join from the server list instead.",
            460);
    ImGui::SetNextItemWidth(280);
    ImGui::InputText("Host IP", m->join_address, sizeof m->join_address);
    shim_publish_label("Host IP");
    ImGui::SetNextItemWidth(160);
    // The flag filters characters but still lets through signs, dots and arithmetic symbols, so
    // np_valid_port below has to judge the finished text.
    ImGui::InputText("Port", m->join_port, sizeof m->join_port, ImGuiInputTextFlags_CharsDecimal);
    shim_publish_label("Port");
    ImGui::SetNextItemWidth(280);
    ImGui::InputText("Password (optional)", m->np_join_password, sizeof m->np_join_password,
                     ImGuiInputTextFlags_Password);
    shim_publish_label("Password (optional)");
    join_error_line(m, t);
    if (button("Cancel", ImVec2(120, 0))) {
        m->join_direct_request = 0;
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    const bool ready = m->join_address[0] && m->join_port[0] && np_valid_port(m->join_port);
    ImGui::BeginDisabled(!ready);
    // The part after ## is not displayed; it gives the button an identity apart from its visible
    // text.
    const bool pressed = button("Join Direct##go", ImVec2(140, 0));
    shim_publish("##join_direct_go");
    ImGui::EndDisabled();
    const VantorLauncherCNetplayCallbacks* np = np_table(m);
    if (pressed && ready && np && np->join_lobby) {
        char lobby[96];
        // The "lan:" prefix marks the id as a direct one and is what joined() looks for: "myhost"
        // and "7778" become "lan:myhost:7778".
        std::snprintf(lobby, sizeof lobby, "lan:%s:%s", m->join_address, m->join_port);
        char bind[64];
        if (launcher_udp_prepare_guest_bind(bind) != 0) {
            set_error(m, "No free UDP port near 7778. Try again.");
        } else if (const int r = np->join_lobby(np->user_data, lobby, m->np_join_password, bind); r != 0) {
            set_error(m, np_join_direct_error(r));
        } else {
            // There is no listing to read a room size from, so 0 is passed and joined() falls back
            // on np_room_limit for a LAN lobby.
            joined(m, lobby, 0, &m->join_direct_request);
        }
    }
    ImGui::EndPopup();
}

// Draws straight from the shared g_entries list and its g_count, without a copy, so a change made
// elsewhere shows on the next frame.
void modal_moderation(LauncherModel* m, const LauncherTheme* theme) {
    const LauncherTheme& t = *theme;
    const char* id = "Ignored & Blocked";
    open_centred(id, m->np_moderation_open, 520);
    if (!ImGui::BeginPopupModal(id, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    if (g_count <= 0) {
        ImGui::TextUnformatted("Nobody is ignored or blocked.");
        shim_publish("##moderation_empty");
        ImGui::TextColored(ui_vec(t.text_muted), "%s", "Right-click a player's name to add one.");
    } else {
        ImGui::TextColored(ui_vec(t.text_muted), "%s",
                           "Names are only labels -- the list follows the account, so renaming does not escape it.");
        ImGui::Spacing();
        if (ImGui::BeginTable("##mod_list", 3)) {
            ImGui::TableSetupColumn("Player", ImGuiTableColumnFlags_WidthStretch);
            ImGui::TableSetupColumn("State", ImGuiTableColumnFlags_WidthFixed, 90);
            ImGui::TableSetupColumn("", ImGuiTableColumnFlags_WidthFixed, 90);
            for (int i = 0; i < g_count; ++i) {
                const ModerationEntry& e = g_entries[i];
                ImGui::TableNextRow();
                ImGui::TableSetColumnIndex(0);
                char shown[96];
                // An entry stored without a name still gets a row, so that it can be removed.
                emoji_display(e.name[0] ? e.name : "(unknown)", shown, sizeof shown);
                ImGui::TextUnformatted(shown);
                ImGui::TableSetColumnIndex(1);
                // Level 2 and above reads as Blocked, and lower levels as Ignored. Remove sets
                // level 0.
                if (e.level >= 2)
                    ImGui::TextColored(ui_vec(t.warn), "%s", "Blocked");
                else
                    ImGui::TextColored(ui_vec(t.text_muted), "%s", "Ignored");
                ImGui::TableSetColumnIndex(2);
                // The row buttons share the label "Remove"; the pushed index gives each its own
                // ImGui identity, without which they would clash.
                ImGui::PushID(i);
                const bool remove = ImGui::Button("Remove", ImVec2(84, 0));
                char name[64];
                // The published name carries the account id instead of the row index, so it still
                // means the same player after the list shifts.
                std::snprintf(name, sizeof name, "Remove:%s", e.account_id);
                shim_publish(name);
                ImGui::PopID();
                if (remove) {
                    // The list shifts under the loop: the rest is drawn next frame.
                    const ModerationEntry gone = e;
                    vantor_moderation_set(gone.account_id, gone.name, 0);
                    // The ID was popped above, so leaving here keeps ImGui's stack balanced, and
                    // EndTable still runs after the loop.
                    break;
                }
            }
            ImGui::EndTable();
        }
    }
    if (button("Close", ImVec2(120, 0))) {
        m->np_moderation_open = 0;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

void modal_import_save(LauncherModel* m, const LauncherTheme* theme) {
    const LauncherTheme& t = *theme;
    const char* id = "Import save?";
    open_centred(id, m->save_import_confirm_pending, 430);
    if (!ImGui::BeginPopupModal(id, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    const int slot = m->save_import_slot;
    // Source and preview are fetched afresh on each frame instead of being kept from when the
    // dialog opened, so the dialog follows changes in the model.
    RomSourceSlot source{};
    SaveImportSlot save{};
    // If the request was withdrawn, or either the source or the preview is gone, there is nothing
    // left to confirm: the flag is dropped and the popup closed before source and save are used.
    if (!m->save_import_confirm_pending || !launcher_model_rom_source_get(m, slot, &source) ||
        !launcher_model_save_import_get(m, slot, &save)) {
        m->save_import_confirm_pending = 0;
        ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
        return;
    }
    // The slot is checked against the player count before it indexes the array; outside that range
    // the choice is 0.
    const int choice = slot >= 0 && slot < kLauncherPlayers ? m->save_import_choice[slot] : 0;
    // True when the chosen id belongs to a listed candidate that may be selected. Ids are
    // compared, not positions: choice 2 with candidates 1 (selectable) and 2 (not selectable)
    // gives false, and the confirm button stays disabled.
    bool ready = false;
    for (int i = 0; i < save.candidate_count; ++i)
        ready |= save.candidates[i].id == choice && save.candidates[i].selectable;
    // A single candidate needs no list, but it still has to pass the ready test above.
    if (save.candidate_count > 1) {
        for (int i = 0; i < save.candidate_count; ++i) {
            const SaveCandidate& c = save.candidates[i];
            char label[160];
            // The hidden suffix keeps equal names apart: two saves called "Main" with ids 1 and 2
            // become "Main##save1" and "Main##save2", and both display "Main". A nameless save
            // with id 3 shows as "Save 3".
            if (c.name[0])
                std::snprintf(label, sizeof label, "%s##save%d", c.name, c.id);
            else
                std::snprintf(label, sizeof label, "Save %d##save%d", c.id, c.id);
            ImGui::BeginDisabled(!c.selectable);
            // The click goes to the model, while choice and ready were read earlier, so the mark
            // and the confirm button catch up on the next frame.
            if (ImGui::RadioButton(label, c.id == choice)) launcher_model_save_import_select_file(m, slot, c.id);
            ImGui::EndDisabled();
            shim_publish_label(label);
            if (c.detail[0]) wrapped(t.text_muted, c.detail, 400);
        }
        ImGui::Spacing();
    }
    const char* name = source.id[0] ? source.id : "this game";
    char question[192];
    if (ready)
        std::snprintf(question, sizeof question, "Use this save for %s?", name);
    else
        std::snprintf(question, sizeof question, "Choose a saved file for %s.", name);
    wrapped(t.text, question, 400);
    shim_publish("##import_save_question");
    shim_publish(question);
    // The game's own save is what the import overwrites.
    const bool replaces = m->has_save != 0;
    wrapped(t.text_muted,
            replaces ? "This replaces the selected destination save. Other saved progress is preserved."
                     : "Other saved progress is preserved.",
            400);
    if (button("Cancel", ImVec2(120, 0))) {
        m->save_import_confirm_pending = 0;
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    ImGui::BeginDisabled(!ready);
    const bool go = button(replaces ? "Replace Save" : "Import Save", ImVec2(150, 0));
    ImGui::EndDisabled();
    if (go && ready) {
        // The model can still refuse at this point. The dialog closes either way, and a refusal is
        // reported through save_import_message.
        if (!launcher_model_save_import_confirm(m, slot))
            lm_copy_text(m->save_import_message, sizeof m->save_import_message,
                         "The save preview changed. Choose the source file again.");
        m->save_import_confirm_pending = 0;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}
