// theme_game.ini: a game's own colours over the launcher's preset.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "files/outside_file.h"
#include "settings/ini_rewrite.h"
#include "theme/theme.h"

namespace {

constexpr size_t kMaxBytes = 65536;

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#RRGGBB" or "#RRGGBBAA".
bool parse_colour(const std::string& v, LauncherColor* out) {
    if ((v.size() != 7 && v.size() != 9) || v[0] != '#') return false;
    float ch[4] = {0, 0, 0, 1};
    for (size_t i = 1, k = 0; i < v.size(); i += 2, ++k) {
        int hi = hex(v[i]), lo = hex(v[i + 1]);
        if (hi < 0 || lo < 0) return false;
        ch[k] = float(hi * 16 + lo) / 255.0f;
    }
    *out = {ch[0], ch[1], ch[2], ch[3]};
    return true;
}

// The value ends at ';' or at a '#' after white space (a colour's own '#' opens it).
std::string value_of(const std::string& text) {
    const std::string raw = trim(text);
    size_t end = raw.size();
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == ';' || (raw[i] == '#' && i > 0 && (raw[i - 1] == ' ' || raw[i - 1] == '\t'))) {
            end = i;
            break;
        }
    }
    return trim(raw.substr(0, end));
}

bool apply_colour(std::string_view key, const std::string& value, ThemeOverrides* out) {
    for (int i = 0; i < kThemeTokens; ++i) {
        if (key != k_tokens[i].name) continue;
        if (!parse_colour(value, &out->colors[i])) return false;
        out->mask |= 1u << i;
        return true;
    }
    return false;
}

}  // namespace

// Lines as every INI file of the program is read; only the [colors] section's keys count.
void launcher_theme_game_parse(const char* text, size_t length, ThemeOverrides* out) {
    bool in_colors = false;
    for (const SettingsIniLine& l : settings_ini_read(std::string_view(text, length))) {
        if (l.kind == SettingsIniKind::Header) in_colors = l.name == "colors";
        if (!in_colors || l.kind != SettingsIniKind::Assign) continue;
        if (!apply_colour(l.name, value_of(std::string(l.value)), out))
            std::fprintf(stderr, "vantor-ui: theme_game.ini: skipped \"%.*s = %.*s\"\n", int(l.name.size()), l.name.data(),
                         int(l.value.size()), l.value.data());
    }
}

void launcher_theme_game_load_once(const char* assets_dir) {
    if (g_game_overrides_loaded) return;
    g_game_overrides_loaded = true;
    std::string path = std::string(assets_dir) + "/theme_game.ini";
    std::string why;
    FILE* f = outside_file_stream(path.c_str(), kMaxBytes, &why);
    if (!f) {
        // No file is the usual case; one that cannot be taken is named with its reason.
        if (!outside_file_absent(errno)) std::fprintf(stderr, "vantor-ui: %s; the preset's colours stay\n", why.c_str());
        return;
    }
    std::string text(kMaxBytes, '\0');
    size_t n = std::fread(text.data(), 1, kMaxBytes, f);
    std::fclose(f);
    launcher_theme_game_parse(text.data(), n, &g_game_overrides);
}
