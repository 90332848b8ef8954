// The Genesis store: six players' keys and controller bindings, kept in settings.ini's
// "[input.p%d]" sections beside the lines the runner writes there.
#include <cstdio>
#include <cstring>

#include "launcher/binding/bind_files.h"
#include "launcher/binding/stores.h"

namespace {

int32_t s_key[kGenPlayers][kGenButtonCount];
PadBinding s_pad[kGenPlayers][kGenButtonCount];
bool s_loaded = false;

bool in_store(int player, int button) {
    return player >= 0 && player < kGenPlayers && button >= 0 && button < kGenButtonCount;
}

void fill_defaults() {
    for (int p = 0; p < kGenPlayers; ++p) gen_reset_player(p);
}

}  // namespace

void gen_reset_player(int p) {
    if (p < 0 || p >= kGenPlayers) return;
    for (int b = 0; b < kGenButtonCount; ++b) {
        s_key[p][b] = p == 0 ? kGenDefaultKeyP1[b] : p == 1 ? kGenDefaultKeyP2[b] : 0;
        s_pad[p][b] = kGenDefaultPad[b];
    }
}

void gen_store_ensure(const char* path) {
    if (s_loaded) return;
    fill_defaults();
    gen_load_ini(path);
    s_loaded = true;
}

// Read by the settings reader itself, so the store and the runner agree on every line.
void gen_load_ini(const char* path) {
    AppConfig c;
    InputMap in;
    if (app_config_read(path, &c, &in) <= 0) return;
    for (int p = 0; p < kGenPlayers; ++p) {
        std::memcpy(s_key[p], in.players[p].keys, sizeof s_key[p]);
        std::memcpy(s_pad[p], in.players[p].pads, sizeof s_pad[p]);
    }
}

// The player's bindings over what the file gives, through the settings writer: only the bindings
// that differ from the file are put in, so a line the store could not read stays as written.
int gen_write_player(const char* path, int player) {
    if (player < 0 || player >= kGenPlayers) return 0;
    AppConfig c;
    InputMap in;
    if (app_config_read(path, &c, &in) < 0) {
        bind_report_unreadable(path);
        return 0;
    }
    std::memcpy(in.players[player].keys, s_key[player], sizeof s_key[player]);
    std::memcpy(in.players[player].pads, s_pad[player], sizeof s_pad[player]);
    if (app_config_store(path, c, in)) return 1;
    std::fprintf(stderr, "[Keybinds] cannot write %s; bindings not saved\n", path);
    return 0;
}

int32_t gen_key(int player, int button) { return in_store(player, button) ? s_key[player][button] : 0; }
PadBinding gen_pad(int player, int button) { return in_store(player, button) ? s_pad[player][button] : PadBinding{}; }
void gen_set_key(int player, int button, int32_t code) {
    if (in_store(player, button)) s_key[player][button] = code;
}
void gen_set_pad(int player, int button, PadBinding pad) {
    if (in_store(player, button)) s_pad[player][button] = pad;
}

void gen_store_unload() { s_loaded = false; }
