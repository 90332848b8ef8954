// The NES store: four players' eight keys, twelve camera keys and the two Zapper switches of the
// NES runtime's keybinds.ini. Changes are written key by key, keeping every other line.
#include <SDL.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "launcher/binding/bind_files.h"
#include "launcher/binding/stores.h"
#include "settings/ini_rewrite.h"

const char* const kNesCameraKeyName[kNesCameraKeys] = {
    "look_up", "look_down", "look_left", "look_right", "roll_left", "roll_right",
    "zoom_in", "zoom_out", "sprite_smaller", "sprite_larger", "reset", "toggle"};

namespace {

constexpr int32_t kNesDefaultsP1[kNesButtons] = {SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT,
                                                 SDL_SCANCODE_RIGHT, SDL_SCANCODE_Z, SDL_SCANCODE_X,
                                                 SDL_SCANCODE_RETURN, SDL_SCANCODE_BACKSLASH};
constexpr int32_t kNesDefaultsP2[kNesButtons] = {SDL_SCANCODE_W, SDL_SCANCODE_S, SDL_SCANCODE_A,
                                                 SDL_SCANCODE_D, SDL_SCANCODE_K, SDL_SCANCODE_L,
                                                 SDL_SCANCODE_BACKSLASH, SDL_SCANCODE_RSHIFT};
constexpr int32_t kNesCameraDefaults[kNesCameraKeys] = {
    SDL_SCANCODE_KP_8, SDL_SCANCODE_KP_2, SDL_SCANCODE_KP_4,    SDL_SCANCODE_KP_6, SDL_SCANCODE_KP_7, SDL_SCANCODE_KP_9,
    SDL_SCANCODE_KP_PLUS, SDL_SCANCODE_KP_MINUS, SDL_SCANCODE_KP_1, SDL_SCANCODE_KP_3, SDL_SCANCODE_KP_5,
    SDL_SCANCODE_KP_0};
// The order the runtime writes a player's keys in: a, b, select, start, up, down, left, right.
constexpr int kRunnerOrder[kNesButtons] = {4, 5, 7, 6, 0, 1, 2, 3};

int32_t s_nes_binds[kNesPlayers][kNesButtons];
int32_t s_nes_camera[kNesCameraKeys];
bool s_nes_camera_seen[kNesCameraKeys];
bool s_nes_zapper[2];
bool s_nes_loaded = false;
std::string s_nes_path;

void defaults() {
    for (int p = 0; p < kNesPlayers; ++p)
        for (int b = 0; b < kNesButtons; ++b) s_nes_binds[p][b] = nes_default_key(p, b);
    for (int r = 0; r < kNesCameraKeys; ++r) {
        s_nes_camera[r] = kNesCameraDefaults[r];
        s_nes_camera_seen[r] = false;
    }
    s_nes_zapper[0] = s_nes_zapper[1] = true;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string key_line(const char* name, int32_t code) { return std::string(name) + " = " + keybinds_key_name(code, false); }

std::vector<std::string> default_file() {
    std::vector<std::string> l = {"# NES Controller Keybinds", "# Edit key names to customize. Use SDL key names.",
                                  "# Common keys: Z, X, Tab, Return, Up, Down, Left, Right",
                                  "# A, B, C, ..., W, S, D, K, L, Space, Left Shift, Right Shift", ""};
    for (int p = 0; p < 2; ++p) {
        l.push_back("[player" + std::to_string(p + 1) + "]");
        for (int b : kRunnerOrder) l.push_back(key_line(kb_gb_ids[b], s_nes_binds[p][b]));
        l.emplace_back();
    }
    const char* yes[2] = {s_nes_zapper[0] ? "true" : "false", s_nes_zapper[1] ? "true" : "false"};
    for (const std::string& s :
         {std::string("[zapper]"), std::string("# Mouse as the Zapper light gun (default on for Zapper games):"),
          std::string("# left click = trigger, mouse position = aim.  Set false to disable."),
          std::string("mouse = ") + yes[0], std::string("# Show a crosshair at the aim point (and hide the OS cursor)."),
          std::string("crosshair = ") + yes[1], std::string(), std::string("[camera]"),
          std::string("# Optional Voxel/3D camera keys. Gamepad look defaults to the right stick.")})
        l.push_back(s);
    for (int r = 0; r < kNesCameraKeys; ++r) l.push_back(key_line(kNesCameraKeyName[r], s_nes_camera[r]));
    for (const char* s : {"", "# Gamepad bindings (SDL game-controller button names).",
                          "# Values may list multiple buttons separated by commas, e.g. \"a, b\".",
                          "# Valid names: a b x y back start guide leftshoulder rightshoulder",
                          "#   leftstick rightstick dpup dpdown dpleft dpright (use \"none\" to unbind).",
                          "# deadzone: left-stick threshold 0-32767.  analog: stick also moves the d-pad.",
                          "# Names are positional (a=bottom, b=right, x=left, y=top on an Xbox pad).", ""})
        l.push_back(s);
    for (int p = 1; p <= 2; ++p) {
        l.push_back("[gamepad" + std::to_string(p) + "]");
        for (const char* s : {"a = a,b", "b = x,y", "select = back", "start = start", "up = dpup", "down = dpdown",
                              "left = dpleft", "right = dpright", "deadzone = 16000", "analog = true", ""})
            l.push_back(s);
    }
    return l;
}

void write_key(const char* path, const char* section, const char* key, int32_t code) {
    launcher_ini_kv_write(path, section, key, keybinds_key_name(code, false).c_str());
}

}  // namespace

int32_t nes_default_key(int p, int b) {
    if (b < 0 || b >= kNesButtons) return 0;
    return p == 0 ? kNesDefaultsP1[b] : p == 1 ? kNesDefaultsP2[b] : 0;
}

void nes_kb_load_ini(const char* path) {
    std::string text;
    if (ini_read_whole(path, &text) <= 0) return;
    enum { kNone, kPlayer, kZapper, kCamera } section = kNone;
    int player = 0;
    for (const SettingsIniLine& l : settings_ini_read(text)) {
        if (l.kind == SettingsIniKind::Header) {
            const std::string_view name = l.name;
            section = kNone;
            if (name.size() == 7 && name.substr(0, 6) == "player" && name[6] >= '1' && name[6] <= '4') {
                section = kPlayer;
                player = name[6] - '1';
            } else if (name == "zapper") {
                section = kZapper;
            } else if (name == "camera") {
                section = kCamera;
            }
            continue;
        }
        if (section == kNone || l.kind != SettingsIniKind::Assign) continue;
        const std::string key = lower(l.name);
        const std::string value(l.value);
        if (section == kPlayer) {
            for (int b = 0; b < kNesButtons; ++b)
                if (key == kb_gb_ids[b]) s_nes_binds[player][b] = nes_kb_name_to_scancode(value.c_str());
        } else if (section == kCamera) {
            for (int r = 0; r < kNesCameraKeys; ++r)
                if (key == kNesCameraKeyName[r]) {
                    s_nes_camera[r] = nes_kb_name_to_scancode(value.c_str());
                    s_nes_camera_seen[r] = true;
                }
        } else if (key == "mouse" || key == "crosshair") {
            const std::string v = lower(std::string_view(value).substr(0, 15));
            s_nes_zapper[key == "mouse" ? 0 : 1] = v == "true" || v == "1" || v == "yes";
        }
    }
}

void vui_nes_binds_init(const char* path) {
    defaults();
    s_nes_path = path ? path : "";
    std::string text;
    const int present = ini_read_whole(path, &text);
    if (present > 0) {
        nes_kb_load_ini(path);
        for (int r = 0; r < kNesCameraKeys; ++r)  // an older runtime's file gains the camera keys
            if (!s_nes_camera_seen[r]) write_key(path, "camera", kNesCameraKeyName[r], s_nes_camera[r]);
    } else if (present == 0) {
        bind_write_lines(path, default_file());
    }
    s_nes_loaded = true;
}

void nes_ensure(const char* path) {
    if (!s_nes_loaded || s_nes_path != (path ? path : "")) vui_nes_binds_init(path);
}

int32_t nes_key(int p, int b) { return p >= 0 && p < kNesPlayers && b >= 0 && b < kNesButtons ? s_nes_binds[p][b] : 0; }

void nes_set_key(const char* path, int p, int b, int32_t code) {
    if (p < 0 || p >= kNesPlayers || b < 0 || b >= kNesButtons || code < 0 || code > 511) return;
    nes_ensure(path);
    s_nes_binds[p][b] = code;
    write_key(path, ("player" + std::to_string(p + 1)).c_str(), kb_gb_ids[b], code);
}

void nes_reset_player(const char* path, int p) {
    if (p < 0 || p >= kNesPlayers) return;
    for (int b = 0; b < kNesButtons; ++b) nes_set_key(path, p, b, nes_default_key(p, b));
}

int32_t nes_default_camera_key(int r) { return r >= 0 && r < kNesCameraKeys ? kNesCameraDefaults[r] : 0; }

int32_t nes_camera_key(int r) { return r >= 0 && r < kNesCameraKeys ? s_nes_camera[r] : 0; }

void nes_set_camera_key(const char* path, int r, int32_t code) {
    if (r < 0 || r >= kNesCameraKeys || code < 0 || code > 511) return;
    nes_ensure(path);
    s_nes_camera[r] = code;
    write_key(path, "camera", kNesCameraKeyName[r], code);
}

bool nes_zapper(NesZapper which) { return s_nes_zapper[which == kNesZapperMouse ? 0 : 1]; }

void nes_set_zapper(const char* path, NesZapper which, bool on) {
    nes_ensure(path);
    s_nes_zapper[which == kNesZapperMouse ? 0 : 1] = on;
    launcher_ini_kv_write(path, "zapper", which == kNesZapperMouse ? "mouse" : "crosshair", on ? "true" : "false");
}

void nes_store_unload() { s_nes_loaded = false; }
