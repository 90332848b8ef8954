// The footers of the two netplay views: the lobby room's (leave, settings, mods, the host's PLAY or
// the guest's prompt) and the lobby browser's (host, network settings, refresh, automatch).
#include "launcher/ui/lobby_footer.h"

#include <imgui.h>

#include <cstdio>
#include <cstring>

#include "launcher/emoji.h"
#include "launcher/launcher_model.h"
#include "launcher/model_ops.h"
#include "launcher/netplay/lobby_mods.h"
#include "launcher/netplay/lobby_room.h"
#include "launcher/netplay/lobby_snapshot.h"
#include "launcher/netplay/match_start.h"
#include "launcher/netplay/netplay_callbacks.h"
#include "launcher/netplay/netplay_network.h"
#include "launcher/netplay/netplay_pages.h"
#include "launcher/netplay/netplay_text.h"
#include "launcher/netplay/np_widgets.h"
#include "launcher/theme.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/widgets.h"

namespace {

// kPlayW is also the width of the guest's select button, and it sets the left edge of whatever
// stands at the right end of the room's row.
constexpr float kButtonH = 46, kPlayW = 210;
// Below this width the browser's actions fold into one menu.
constexpr float kWideBrowserFooter = 708;

// A null and an empty noun both fall back to "ROM", so the guest's button always has something to
// name.
const char* noun(const LauncherModel* m) { return m->host.media_noun && *m->host.media_noun ? m->host.media_noun : "ROM"; }

// A button published under its whole label: "Settings##lobby_footer" stays apart from the top bar's.
bool at(float x, float y, const char* label, ImVec2 size) {
    // Absolute screen coordinates make a button's place independent of what was drawn before it,
    // so a button left out does not shift its neighbours.
    ImGui::SetCursorScreenPos(ImVec2(x, y));
    const bool pressed = ImGui::Button(label, size);
    shim_publish(label);
    return pressed;
}

// Clears the model's lobby fields first, then tells the back end if it has a handler, then changes
// the view. np_listing_started is zeroed last, so the browser starts with it at 0 whatever the
// view change did to it.
void leave_lobby(LauncherModel* m, const VantorLauncherCNetplayCallbacks* np) {
    s_lobby_rom_dismissed = false;
    m->np_lan_lobby = 0;
    m->np_settings_open = 0;
    m->np_mods_open = 0;
    m->np_room_max_players = 0;
    if (np->leave_lobby) np->leave_lobby(np->user_data);
    launcher_model_set_view(m, kViewLobbyBrowser);
    m->np_listing_started = 0;
}

}  // namespace

// The order of the tests decides which message the host reads: an empty seat first, then what the
// host can put right alone, then what the other players still owe. With two seated, one local file
// missing and one player waiting, the answer is the local file message.
const char* lobby_play_refusal(const LobbySnapshot& s) {
    if (s.seated < 2) return "Waiting for another player to join";
    if (s.cannot_launch) return "Select your copy of the game first";
    if (s.local_missing_count > 0) return "Select the files this lobby's mods need first";
    if (s.waiting_count > 0) return "Waiting for every player to be ready (their copy of the game, or this lobby's mods)";
    if (s.files_count > 0) return "Waiting for every player to select the files this lobby's mods need";
    return nullptr;
}

void draw_lobby_room_footer(LauncherModel* m, const LauncherTheme& t, float x0, float y, float w) {
    const VantorLauncherCNetplayCallbacks* np = np_table(m);
    if (!np) return;
    LobbySnapshot s;
    // The whole row is drawn from this one snapshot, so the host test, the refusal and the guest's
    // prompt agree within a frame.
    np_lobby_snapshot(m, np, &s);
    const bool host = s.local_is_host;

    ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.72f, 0.20f, 0.24f, 1));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImVec4(0.84f, 0.28f, 0.32f, 1));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, ImVec4(0.58f, 0.14f, 0.18f, 1));
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1, 1, 1, 1));
    const bool leave = at(x0, y, "Leave Lobby", ImVec2(150, kButtonH));
    // All four colours are popped before the early return below, which keeps ImGui's style stack
    // balanced on both paths.
    ImGui::PopStyleColor(4);
    if (leave) {
        leave_lobby(m, np);
        // The snapshot still describes the lobby just left, so the rest of the row is not drawn
        // from it.
        return;
    }

    if (at(x0 + 160, y, host ? "Settings##lobby_footer" : "Room Info", ImVec2(130, kButtonH))) {
        g_lobby_settings_synced = false;
        m->np_settings_open = 1;
    }
    // A tooltip attaches to the last item, so this call must stay ahead of the next button.
    shim_tooltip(host ? "Room address, match settings, and the mod plan" : "Room address and the settings the host chose");
    // Without a mod provider the slot at x0 + 300 simply stays empty; the right-hand part is
    // placed from the row's far end and does not move.
    if (m->host.mod_provider) {
        if (at(x0 + 300, y, host ? "Mods##lobby_footer" : "View Mods", ImVec2(130, kButtonH))) m->np_mods_open = 1;
        shim_tooltip(host ? "Pick the mods everyone in this lobby will run"
                          : "See the mods the host has enabled for this lobby");
    }

    const float px = x0 + w - kPlayW;
    if (host) {
        // One answer drives both the state of PLAY and its tooltip, so a disabled button comes
        // with its reason.
        const char* why = lobby_play_refusal(s);
        ImGui::SetCursorScreenPos(ImVec2(px, y));
        if (neon_cta("##lobby_play", "PLAY", ImVec2(kPlayW, kButtonH), why == nullptr, true)) np_lobby_start(m, np);
        shim_publish("##lobby_play");
        if (why) shim_tooltip(why);
    } else if (!s.cannot_launch) {
        // Centres the line of text on the button height: with a 16-unit font it starts (46 - 16) /
        // 2 = 15 units below y.
        ImGui::SetCursorScreenPos(ImVec2(px, y + (kButtonH - ImGui::GetFontSize()) * 0.5f));
        np_muted(t, "Waiting for the host to start\u2026");
        shim_publish("Waiting for the host to start");
    } else {
        char label[64];
        np_format(label, sizeof label, "Select %s\u2026", noun(m));
        ImGui::SetCursorScreenPos(ImVec2(px, y));
        // The visible label changes with the noun, so the button's id and its published name are
        // fixed strings instead.
        if (neon_cta("##lobby_select_rom", label, ImVec2(kPlayW, kButtonH), true, false)) lobby_pick_game_rom(m);
        shim_publish("##lobby_select_rom");
        shim_tooltip("The match cannot start until you select your copy of the game.");
    }
}

namespace {

// What the back end says of automatch this frame.
struct Automatch {
    bool server = false;  // the server offers automatch
    int state = 0;        // 1 queued, 2 and 3 a match offered
    int waiting = 0;
    int seconds = 0;
    int queues = 0;
    bool queued() const { return state == 1; }
    bool offer() const { return state == 2 || state == 3; }
    // A queued player still counts as usable, because the same button then leaves the queue; an
    // open match offer has to be answered first.
    bool usable() const { return server && !offer(); }
};

// Without a back end or with netplay switched off the defaults stand, so usable() is false and the
// label reads as not queued. A callback the back end lacks counts as 0 or false.
Automatch automatch_of(const LauncherModel* m, const VantorLauncherCNetplayCallbacks* np) {
    Automatch a;
    if (!np || !m->host.netplay_enabled) return a;
    void* ud = np->user_data;
    a.server = np->automatch_available && np->automatch_available(ud);
    a.state = np->automatch_state ? np->automatch_state(ud) : 0;
    a.waiting = np->automatch_waiting ? np->automatch_waiting(ud) : 0;
    a.seconds = np->automatch_wait_seconds ? np->automatch_wait_seconds(ud) : 0;
    a.queues = np->automatch_queue_count ? np->automatch_queue_count(ud) : 0;
    // A negative wait would spoil the label's minutes and seconds: -5 would print as "0:-5".
    if (a.seconds < 0) a.seconds = 0;
    return a;
}

// Tests run from the most basic obstacle to the normal case. A waiting count of 1 is read as the
// player alone, so "Others are waiting" needs at least 2.
const char* automatch_tooltip(const VantorLauncherCNetplayCallbacks* np, const Automatch& a) {
    if (!np) return "This build has no automatch support yet";
    if (!a.server) return "This lobby server does not offer automatch";
    if (a.offer()) return "Answer the match offer to continue";
    if (a.queued())
        return a.waiting > 1 ? "Others are waiting in this queue - click to leave"
                             : "Nobody else is waiting yet - click to leave";
    return "Queue for a match against anyone else waiting";
}

// One button with three effects: leave the queue, open the chooser when there is more than one
// queue, or else queue at once. np is used unchecked only in the queued case, which automatch_of
// cannot report without a back end.
void automatch_press(LauncherModel* m, const VantorLauncherCNetplayCallbacks* np, const Automatch& a) {
    if (a.queued()) {
        if (np->automatch_cancel) np->automatch_cancel(np->user_data);
    } else if (a.queues > 1) {
        m->np_automatch_open = 1;
    } else {
        np_automatch_queue(m, "");
    }
}

// Two gates come before the host dialog: a back end with an accepted disc, then a player name. A
// failed gate shows its message or the name dialog and ends this press with the host fields
// untouched.
void host_press(LauncherModel* m) {
    if (!np_table(m) || !np_disc_rule_passes(m)) {
        np_copy_text(m->np_status, sizeof m->np_status,
                     m->rom_message[0] ? m->rom_message : "Mount the supported .cue dump before hosting.");
        return;
    }
    const char* name = np_effective_name(m);
    if (!name[0]) {
        np_open_name_modal(m);
        return;
    }
    m->np_host_lan = m->np_mode == 1;
    // Mode 1 is the LAN mode and hosts without the server; the other modes connect first.
    if (m->np_mode != 1) np_connect_and_list(m);
    np_refresh_host_ip(m);
    // A default is filled in only when the field is empty, so a lobby name already there survives
    // another press. The password, by contrast, is cleared on each opening.
    if (!m->lobby_name[0]) np_format(m->lobby_name, sizeof m->lobby_name, "%s's Lobby", name);
    m->np_host_password[0] = '\0';
    m->np_host_modal_open = 1;
}

void network_settings_press(LauncherModel* m, const VantorLauncherCNetplayCallbacks* np) {
    const char* url = np && np->lobby_url ? np->lobby_url(np->user_data) : nullptr;
    // Overwrites the edit field with the address the back end reports, so text left from an
    // earlier visit is dropped; without an address the field becomes empty.
    np_copy_text(m->lobby_url, sizeof m->lobby_url, url ? url : "");
    m->network_settings_request = 1;
}

void refresh_press(LauncherModel* m, const VantorLauncherCNetplayCallbacks* np) {
    if (m->np_mode == 1) {
        // The browse mode is set before the refresh so that the request already runs in LAN mode.
        if (np && np->set_browse_mode) np->set_browse_mode(np->user_data, 1);
        if (np && np->refresh_lobbies) np->refresh_lobbies(np->user_data);
        m->np_listing_started = 1;
        m->np_status[0] = '\0';
    } else {
        np_connect_and_list(m);
    }
    // Both paths drop the selection, since the reloaded list need not hold the same lobby at that
    // position.
    m->lobby_selected = -1;
}

constexpr const char* kRefreshTip = "Reload server lobbies and rescan LAN/Direct IP";

bool menu_item(const char* label, bool enabled = true) {
    const bool picked = ImGui::Selectable(label, false, enabled ? 0 : ImGuiSelectableFlags_Disabled);
    shim_publish(label);
    // The second test keeps a disabled entry from acting whatever Selectable returns.
    return picked && enabled;
}

void browser_menu(LauncherModel* m, const VantorLauncherCNetplayCallbacks* np, const Automatch& a,
                  const char* automatch_label) {
    if (ImGui::Button("Actions##np_footer", ImVec2(160, kButtonH))) ImGui::OpenPopup("##netplay_footer_menu");
    shim_publish("Actions##np_footer");
    // EndPopup may be called only after BeginPopup returned true, so a closed menu leaves here.
    // EndChild has no such condition and always pairs with BeginChild.
    if (!ImGui::BeginPopup("##netplay_footer_menu")) return;
    // The fixed size lets the entries scroll inside the popup instead of stretching it.
    ImGui::BeginChild("##np_footer_scroll", ImVec2(220, 168));
    if (menu_item("Host Lobby")) host_press(m);
    if (menu_item("Network Settings")) network_settings_press(m, np);
    if (menu_item("Refresh")) refresh_press(m, np);
    shim_tooltip(kRefreshTip);
    if (m->np_mode == 1) {
        if (menu_item("Join Direct")) m->join_direct_request = 1;
    } else {
        if (menu_item(automatch_label, a.usable())) automatch_press(m, np, a);
        shim_tooltip(automatch_tooltip(np, a));
    }
    ImGui::EndChild();
    ImGui::EndPopup();
}

}  // namespace

void lobby_automatch_label(bool queued, int seconds, char* out, size_t size) {
    char text[80];
    // Minutes do not roll over into hours: 3725 seconds give "62:05".
    if (queued)
        std::snprintf(text, sizeof text, "\u26a1 %s %d:%02d", "Queued", seconds / 60, seconds % 60);
    else
        std::snprintf(text, sizeof text, "\u26a1 %s", "Automatch");
    emoji_display(text, out, size);
}

void draw_lobby_browser_footer(LauncherModel* m, const LauncherTheme& t, float x0, float y, float w) {
    const VantorLauncherCNetplayCallbacks* np = np_table(m);
    const Automatch a = automatch_of(m, np);
    char label[80];
    lobby_automatch_label(a.queued(), a.seconds, label, sizeof label);

    ImGui::SetCursorScreenPos(ImVec2(x0, y));
    // The limit leaves room between the two groups: at 708 Refresh ends at x0 + 500 and the
    // right-hand button starts at x0 + 518.
    if (w < kWideBrowserFooter) {
        browser_menu(m, np, a, label);
        return;
    }
    if (neon_cta("##np_host", "Host Lobby", ImVec2(190, kButtonH), true, true)) host_press(m);
    shim_publish("##np_host");
    if (at(x0 + 200, y, "Network Settings", ImVec2(170, kButtonH))) network_settings_press(m, np);
    if (at(x0 + 380, y, "Refresh", ImVec2(120, kButtonH))) refresh_press(m, np);
    shim_tooltip(kRefreshTip);
    const float ax = x0 + w - 190;
    // In LAN mode Join Direct takes the automatch button's place, and the return skips the queue
    // display as well.
    if (m->np_mode == 1) {
        if (at(ax, y, "Join Direct", ImVec2(190, kButtonH))) m->join_direct_request = 1;
        return;
    }
    ImGui::SetCursorScreenPos(ImVec2(ax, y));
    if (neon_cta("##np_automatch", label, ImVec2(190, kButtonH), a.usable(), false)) automatch_press(m, np, a);
    shim_publish("##np_automatch");
    shim_tooltip(automatch_tooltip(np, a));
    // The count hangs 2 units below the button, centred on it: a text 70 wide starts (190 - 70) /
    // 2 = 60 units in. The folded menu has no such line, so there the tooltip alone tells whether
    // others wait.
    if (a.queued()) {
        char waiting[32];
        np_format(waiting, sizeof waiting, "%d waiting", a.waiting);
        const float tw = ImGui::CalcTextSize(waiting).x;
        ImGui::SetCursorScreenPos(ImVec2(ax + (190 - tw) * 0.5f, y + kButtonH + 2));
        np_muted(t, waiting);
    }
}
