// Key names of the keybinds.ini formats: SDL's scancode names first, then each format's aliases.
#include <SDL.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "launcher/binding/stores.h"

namespace {

struct Alias {
    const char* name;
    int32_t code;
    bool nes, generic, psx;
};

constexpr Alias kAliases[] = {
    {"enter", 40, true, true, true},      {"return", 40, true, true, true},     {"tab", 43, true, true, true},
    {"space", 44, true, true, true},      {"lshift", 225, true, true, true},    {"rshift", 229, true, true, true},
    {"lctrl", 224, true, true, true},     {"rctrl", 228, true, true, true},     {"lalt", 226, false, false, true},
    {"ralt", 230, false, false, true},    {"backslash", 49, true, true, true},  {"escape", 41, true, true, true},
    {"esc", 41, true, true, true},        {"backspace", 42, true, true, true},  {"mouse1", 513, false, true, true},
    {"mouse2", 514, false, true, true},   {"mouse3", 515, false, true, true},   {"mouse4", 516, false, true, true},
    {"mouse5", 517, false, true, true},   {"lmb", 513, false, false, true},     {"mmb", 514, false, false, true},
    {"rmb", 515, false, false, true},     {"none", 0, false, false, true},
};

}  // namespace

int32_t keybinds_name_to_scancode(const char* name, KeybindsFormat format) {
    if (!name || !*name) return 0;
    const SDL_Scancode sc = SDL_GetScancodeFromName(name);
    if (sc != SDL_SCANCODE_UNKNOWN) return int32_t(sc);
    char low[32];
    size_t n = 0;
    for (; name[n] && n < sizeof low - 1; ++n) low[n] = char(std::tolower(static_cast<unsigned char>(name[n])));
    low[n] = '\0';
    for (const Alias& a : kAliases) {
        const bool in = format == kKeybindsNes ? a.nes : format == kKeybindsGeneric ? a.generic : a.psx;
        if (in && !std::strcmp(low, a.name)) return a.code;
    }
    return 0;
}

std::string keybinds_key_name(int32_t code, bool mouse) {
    if (mouse && code >= 513 && code <= 517) return "Mouse" + std::to_string(code - 512);
    const char* n = code > 0 && code < 512 ? SDL_GetScancodeName(SDL_Scancode(code)) : "";
    return n && *n ? n : "None";
}

int32_t nes_kb_name_to_scancode(const char* name) { return keybinds_name_to_scancode(name, kKeybindsNes); }
int32_t psx_kb_name_to_scancode(const char* name) { return keybinds_name_to_scancode(name, kKeybindsPsx); }
