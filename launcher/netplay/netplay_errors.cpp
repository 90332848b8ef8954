#include "launcher/netplay/netplay_errors.h"

#include <cstring>

#include "launcher/launcher_model.h"
#include "launcher/netplay/netplay_callbacks.h"
#include "launcher/netplay/netplay_text.h"

const VantorLauncherCNetplayCallbacks* np_table(const LauncherModel* m) {
    return m && m->host.netplay_enabled ? m->host.netplay : nullptr;
}

namespace {

struct ErrorRow {
    const char* code;
    const char* message;
};

// Rows 3 to 26 of the code words, which all write the status line; their order is the match order.
const ErrorRow kStatusRows[] = {
    {"password_invalid", "That password can't be used. Use a shorter one without control characters."},
    {"need_players", "Need two players before starting."},
    {"missing_endpoints", "Peer connection info missing \u2014 have guests rejoin, then retry Play."},
    {"ice_not_connected",
     "Couldn't start: not every player has a connection to the host yet. Wait for each seat to show connected, "
     "remove anyone stuck, and press Play again. Spectators can't join a match carried by the host."},
    {"host_relay_unproven",
     "Couldn't start through the host: a guest hasn't proven it can reach you. Wait for every seat to show "
     "connected, then press Play again."},
    {"host_relay_spectators",
     "A match carried by the host can't include spectators. Remove them and press Play again."},
    {"relay_unavailable", nullptr},  // wording depends on host_endpoint_found
    {"host_slot_fixed", "Host stays in seat 1. Rearrange guests among the other seats."},
    {"not_host", "Only the host can start the match."},
    {"not_all_ready", "Lobby server is outdated (ready gate). Retry Play, or redeploy vantor-net-server main."},
    {"connect_timeout_ice",
     "Online connection timed out. Allow the game through your firewall, then rejoin and retry."},
    {"connect_timeout_lan",
     "LAN connection timed out. Check the address, firewall, and that both players are still in the lobby."},
    {"peer_disconnected", "The other player stopped responding. Rejoin to retry."},
    {"transport_unavailable", "Online transport could not start. This build must include ICE/NAT traversal."},
    {"netplay_start_failed", "Netplay could not start. Check the log and retry."},
    {"disc_mismatch", "Disc dump does not match the host (TOC / tracks). Mount the same supported .cue dump."},
    {"version_mismatch", "Game version does not match the lobby."},
    {"game_mismatch", "This lobby is for a different game."},
    {"peer_needs_mods",
     "Cannot start yet: a player is missing mods this lobby uses. Open Mods to see who, or turn the mod off."},
    {"peer_not_ready", "Cannot start yet: a player has not selected their copy of the game."},
    {"local_not_ready", "Cannot start yet: select your copy of the game first."},
    {"peer_needs_files",
     "Cannot start yet: a player has not selected the files this lobby's mods need (a ROM of another game)."},
    {"need_mods", "This lobby needs mods you do not have. Open Mods to see which, install them, then join again."},
    {"mod_offer_too_large", "Too many mods installed to announce to the lobby. Remove some and try again."},
};
constexpr int kRowsBeforeEndpointAsk = 3;  // password_invalid, need_players, missing_endpoints

const char* kRelayReachable =
    "Couldn't start through the host. A guest has no connection to you yet. Wait for each seat to show "
    "connected and remove any spectators.";
const char* kRelayUnreachable =
    "Couldn't start through the host. A guest can't reach your port, or no public endpoint was found. Check "
    "port forwarding/UPnP and remove any spectators.";

void write_status_for(LauncherModel* m, const VantorLauncherCNetplayCallbacks* np, const char* code) {
    bool endpoint_found = false;
    for (int i = 0; i < static_cast<int>(sizeof kStatusRows / sizeof kStatusRows[0]); ++i) {
        if (i == kRowsBeforeEndpointAsk && np->host_endpoint_found)
            endpoint_found = np->host_endpoint_found(np->user_data) != 0;
        if (std::strcmp(code, kStatusRows[i].code) != 0) continue;
        const char* text = kStatusRows[i].message;
        if (!text) text = endpoint_found ? kRelayReachable : kRelayUnreachable;
        np_copy_text(m->np_status, sizeof m->np_status, text);
        return;
    }
    if (std::strcmp(code, "cooldown") == 0) {
        const char* why = np->automatch_message ? np->automatch_message(np->user_data) : nullptr;
        np_format(m->np_status, sizeof m->np_status, "Matchmaking: %s",
                  why && *why ? why : "Cooldown For Declining");
        return;
    }
    // The code is an argument, never the format: a code holding '%' shows as it is.
    np_format(m->np_status, sizeof m->np_status, "Lobby error: %s", code);
}

}  // namespace

void np_ingest_last_error(LauncherModel* m, const VantorLauncherCNetplayCallbacks* np) {
    if (!m || !np || !np->last_error_code) return;
    const char* code = np->last_error_code(np->user_data);
    if (!code || !*code) return;
    // Copied first: the back end may reuse the text once asked anything else.
    char word[256];
    np_copy_text(word, sizeof word, code);
    if (std::strcmp(word, "name_rejected") == 0) {
        np_copy_text(m->np_name_error, sizeof m->np_name_error, "That name can't be used. Please pick another one.");
        m->settings.player_name[0] = '\0';
        m->np_name_modal_open = 1;
        m->np_name_prompted = 1;
    } else if (std::strcmp(word, "lobby_name_rejected") == 0) {
        np_copy_text(m->np_host_error, sizeof m->np_host_error,
                     "That lobby name can't be used. Please rename the lobby.");
        m->np_host_modal_open = 1;
    } else {
        write_status_for(m, np, word);
    }
    if (np->clear_last_error) np->clear_last_error(np->user_data);
}
