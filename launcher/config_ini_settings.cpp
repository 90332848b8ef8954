// Hosts that keep their settings in a config.ini: the table of rows from file keys to settings
// members, the reader, and the writer of what the launcher changed.
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/binding/bind_files.h"
#include "launcher/config_ini_settings.h"
#include "launcher/launcher_model.h"
#include "files/outside_file.h"

namespace {

constexpr uint64_t kConfigIniMax = 1u << 20;  // far above every key of every host

enum Gate {
    kGateNone,
    kGateKeyBindings,   // the host keeps bindings in the settings record
    kGateShortcuts,     // the host's shortcut editor, Wii hosts only
    kGateWii,           // Wii hosts only
    kGateShader,
    kGateAspect,
    kGateFrameBlend,
    kGateVsync,
    kGateRenderer,
    kGateMsu1,
    kGateRunAhead,
    kGateRewind,
    kGateViewMode,
    kGateResolution,
};

enum Type { kInt, kFlag, kText, kOutputMethod, kVsync, kAspect, kViewMode, kResolution };

struct Row {
    std::string section, key;
    size_t offset, size;
    Gate gate;
    Type type;
    long long min, max;
};

std::vector<Row> build_settings() {
    std::vector<Row> t;
    auto add = [&](const char* sec, std::string key, size_t off, size_t size, Gate g, Type ty, long long lo,
                   long long hi) { t.push_back({sec, std::move(key), off, size, g, ty, lo, hi}); };
    using R = LauncherSettingsRecord;
    const size_t i32 = sizeof(int32_t);
    for (int p = 0; p < kLauncherPlayers; ++p) {
        const std::string sec = "BindingsP" + std::to_string(p + 1);
        for (int b = 0; b < kLauncherButtons; ++b) {
            const size_t at = size_t(p * kLauncherButtons + b) * i32;
            t.push_back({sec, "Key" + std::to_string(b), offsetof(R, key_bindings) + at, i32, kGateKeyBindings, kInt, 0,
                         517});
            t.push_back({sec, "Pad" + std::to_string(b), offsetof(R, pad_bindings) + at, i32, kGateKeyBindings, kInt, 0,
                         INT32_MAX});
        }
    }
    for (int k = 0; k < 2; ++k) {
        add("HostShortcuts", "Key" + std::to_string(k), offsetof(R, shortcut_keys) + size_t(k) * i32, i32,
            kGateShortcuts, kInt, 0, 517);
        add("HostShortcuts", "Pad" + std::to_string(k), offsetof(R, shortcut_pads) + size_t(k) * i32, i32,
            kGateShortcuts, kInt, 0, INT32_MAX);
    }
    add("Graphics", "OutputMethod", offsetof(R, output_method), i32, kGateNone, kOutputMethod, 0, 2);
    add("Graphics", "WindowScale", offsetof(R, window_scale), i32, kGateNone, kInt, 1, 8);
    add("Graphics", "Fullscreen", offsetof(R, fullscreen), i32, kGateNone, kInt, 0, 2);
    add("Graphics", "IgnoreAspectRatio", offsetof(R, ignore_aspect_ratio), i32, kGateNone, kFlag, 0, 1);
    add("Graphics", "LinearFiltering", offsetof(R, linear_filtering), i32, kGateNone, kFlag, 0, 1);
    add("Graphics", "DisplayAspect", offsetof(R, display_aspect), i32, kGateAspect, kAspect, 0, 2);
    add("Graphics", "ViewMode", offsetof(R, display_aspect), i32, kGateViewMode, kViewMode, 0, INT32_MAX);
    add("Graphics", "Shader", offsetof(R, shader_path), sizeof(R::shader_path), kGateShader, kText, 0, 0);
    add("Graphics", "VSync", offsetof(R, vsync), i32, kGateVsync, kVsync, 1, 3);
    add("Graphics", "FrameBlend", offsetof(R, frame_blend), i32, kGateFrameBlend, kFlag, 0, 1);
    add("Graphics", "Renderer", offsetof(R, renderer), sizeof(R::renderer), kGateRenderer, kText, 0, 0);
    add("Graphics", "InternalResolution", offsetof(R, internal_resolution), i32, kGateResolution, kResolution, -1,
        INT32_MAX);
    add("Sound", "EnableAudio", offsetof(R, enable_audio), i32, kGateNone, kFlag, 0, 1);
    add("Sound", "AudioFreq", offsetof(R, audio_freq), i32, kGateNone, kInt, 8000, 96000);
    add("Sound", "Volume", offsetof(R, volume), i32, kGateNone, kInt, 0, 100);
    add("Sound", "Msu1Enabled", offsetof(R, msu1_enabled), i32, kGateMsu1, kFlag, 0, 1);
    add("Sound", "Msu1Dir", offsetof(R, msu1_dir), sizeof(R::msu1_dir), kGateMsu1, kText, 0, 0);
    add("General", "SkipLauncher", offsetof(R, skip_launcher), i32, kGateNone, kFlag, 0, 1);
    add("General", "RunAhead", offsetof(R, run_ahead), i32, kGateRunAhead, kInt, 0, 4);
    add("Rewind", "Enabled", offsetof(R, rewind_enabled), i32, kGateRewind, kFlag, 0, 1);
    add("Rewind", "Depth", offsetof(R, rewind_depth), i32, kGateRewind, kInt, 1, 600);
    add("Rewind", "Interval", offsetof(R, rewind_interval), i32, kGateRewind, kInt, 1, 60);
    for (int p = 0; p < kLauncherPlayers; ++p) {
        const std::string n = std::to_string(p + 1);
        const Gate players = p < 2 ? kGateNone : kGateWii;
        add("Controller", "SourceP" + n, offsetof(R, source) + size_t(p) * i32, i32, players, kInt, 0, 2);
        add("Controller", "GuidP" + n, offsetof(R, gamepad_guid) + size_t(p) * sizeof(R::gamepad_guid[0]),
            sizeof(R::gamepad_guid[0]), players, kText, 0, 0);
        add("Controller", "IdentityP" + n, offsetof(R, gamepad_identity) + size_t(p) * sizeof(R::gamepad_identity[0]),
            sizeof(R::gamepad_identity[0]), kGateWii, kText, 0, 0);
        add("Controller", "NameP" + n, offsetof(R, gamepad_name) + size_t(p) * sizeof(R::gamepad_name[0]),
            sizeof(R::gamepad_name[0]), kGateWii, kText, 0, 0);
        add("GamepadMap", p == 0 ? std::string("Deadzone") : "DeadzoneP" + n, offsetof(R, deadzone) + size_t(p) * i32,
            i32, players, kInt, 0, 100);
    }
    return t;
}

const std::vector<Row>& settings_table() {
    static const std::vector<Row> kSettings = build_settings();
    return kSettings;
}

bool is_wii(const LauncherHostDesc& d) { return lps_streq_ci(d.console_name, "NINTENDO WII"); }

bool applies(const Row& r, const LauncherHostDesc& d) {
    switch (r.gate) {
    case kGateNone: return true;
    case kGateKeyBindings: return d.bindings_in_settings != 0;
    case kGateShortcuts: return is_wii(d) && d.host_shortcut_editor;
    case kGateWii: return is_wii(d);
    case kGateShader: return d.shader_supported != 0;
    case kGateAspect: return d.aspect_supported != 0;
    case kGateFrameBlend: return d.frame_blend_supported != 0;
    case kGateVsync: return d.vsync_supported != 0;
    case kGateRenderer: return d.renderer_choice != 0;
    case kGateMsu1: return d.msu1_supported != 0;
    case kGateRunAhead: return d.run_ahead_supported != 0;
    case kGateRewind: return d.rewind_available != 0;
    case kGateViewMode: return is_wii(d) && d.view_mode_count > 0 && !d.aspect_supported;
    case kGateResolution: return d.resolution_values && d.resolution_count > 0;
    }
    return false;
}

bool in_list(const LauncherHostDesc& d, long long v) {
    for (int i = 0; i < d.resolution_count; ++i)
        if (d.resolution_values[i] == v) return true;
    return false;
}

bool in_range(const Row& r, const LauncherHostDesc& d, long long v) {
    if (v < r.min || v > r.max) return false;
    if (r.type == kViewMode) return v < d.view_mode_count;
    if (r.type == kResolution) return in_list(d, v);
    return true;
}

bool whole_integer(const std::string& s, long long* out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno || *end) return false;
    *out = v;
    return true;
}

bool ieq(const std::string& a, const char* b) { return lps_streq_ci(a.c_str(), b); }

// The value text as the row's type reads it; false when it is not one.
bool parse_value(const Row& r, const std::string& v, long long* out) {
    switch (r.type) {
    case kFlag:
        if (ieq(v, "true")) return *out = 1, true;
        if (ieq(v, "false")) return *out = 0, true;
        return whole_integer(v, out);
    case kOutputMethod:
        if (ieq(v, "SDL")) return *out = 0, true;
        if (ieq(v, "SDL-Software")) return *out = 1, true;
        if (ieq(v, "OpenGL")) return *out = 2, true;
        return false;
    case kVsync:
        if (ieq(v, "adaptive")) return *out = 3, true;
        if (v == "0" || ieq(v, "false")) return *out = 2, true;
        if (v == "1" || ieq(v, "true")) return *out = 1, true;
        return false;
    case kAspect:
        if (ieq(v, "4:3") || ieq(v, "CRT") || v == "0") return *out = 0, true;
        if (ieq(v, "8:7") || ieq(v, "SquarePixels") || v == "1") return *out = 1, true;
        if (ieq(v, "1:1") || ieq(v, "SquareFrame") || v == "2") return *out = 2, true;
        return false;
    default: return whole_integer(v, out);
    }
}

std::string value_text(const Row& r, int32_t v) {
    static const char* const kOutput[] = {"SDL", "SDL-Software", "OpenGL"};
    static const char* const kAspects[] = {"4:3", "8:7", "1:1"};
    if (r.type == kOutputMethod) return kOutput[v];
    if (r.type == kAspect) return kAspects[v];
    if (r.type == kVsync) return v == 2 ? "0" : v == 3 ? "adaptive" : "1";
    return std::to_string(v);
}

std::string trimmed(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

void apply(const Row& r, const LauncherHostDesc& d, std::string value, LauncherSettingsRecord* rec) {
    unsigned char* member = reinterpret_cast<unsigned char*>(rec) + r.offset;
    if (r.type == kText) {
        if (value.size() < r.size) std::memcpy(member, value.c_str(), value.size() + 1);
        return;
    }
    size_t cut = value.find_first_of("#;");
    if (cut != std::string::npos) value = trimmed(value.substr(0, cut));
    long long v = 0;
    if (!parse_value(r, value, &v) || !in_range(r, d, v)) return;
    const int32_t stored = int32_t(v);
    std::memcpy(member, &stored, sizeof stored);
}

}  // namespace

bool launcher_settings_supported(const char* console_name) {
    return lps_streq_ci(console_name, "SUPER NINTENDO") || lps_streq_ci(console_name, "NINTENDO WII");
}

void launcher_config_ini_read(const char* path, const LauncherHostDesc& d, LauncherSettingsRecord* rec) {
    std::string why;
    FILE* f = outside_file_stream(path, kConfigIniMax, &why);
    if (!f) return;
    std::string section, line;
    bool overlong = false;
    auto take = [&](const std::string& raw) {
        std::string l = trimmed(raw);
        if (l.empty() || l[0] == '#' || l[0] == ';') return;
        if (l[0] == '[') {
            size_t close = l.find(']');
            section = close == std::string::npos ? std::string() : trimmed(l.substr(1, close - 1)).substr(0, 63);
            return;
        }
        size_t eq = l.find('=');
        if (eq == std::string::npos) return;
        const std::string key = trimmed(l.substr(0, eq)), value = trimmed(l.substr(eq + 1));
        for (const Row& r : settings_table())
            if (ieq(section, r.section.c_str()) && ieq(key, r.key.c_str()) && applies(r, d)) {
                apply(r, d, value, rec);
                return;
            }
    };
    for (int c; (c = std::fgetc(f)) != EOF;) {
        if (c != '\n') {
            if (line.size() < 2047) line += char(c);
            else overlong = true;  // a longer line is skipped whole
            continue;
        }
        if (!overlong) take(line);
        line.clear();
        overlong = false;
    }
    if (!overlong) take(line);
    std::fclose(f);
}

int launcher_config_ini_write(const char* path, const LauncherHostDesc& d, const LauncherSettingsRecord& now,
                              const LauncherSettingsRecord& snapshot) {
    const unsigned char* a = reinterpret_cast<const unsigned char*>(&now);
    const unsigned char* b = reinterpret_cast<const unsigned char*>(&snapshot);
    int failed = 0;
    auto write = [&](const char* section, const char* key, const std::string& text) {
        if (!launcher_ini_kv_write(path, section, key, text.c_str())) ++failed;
    };
    for (const Row& r : settings_table()) {
        if (!applies(r, d) || std::memcmp(a + r.offset, b + r.offset, r.size) == 0) continue;
        if (r.type == kText) {
            const char* n = reinterpret_cast<const char*>(a + r.offset);
            const char* o = reinterpret_cast<const char*>(b + r.offset);
            if (!std::memchr(n, 0, r.size) || !std::memchr(o, 0, r.size) || std::strpbrk(n, "\r\n")) continue;
            write(r.section.c_str(), r.key.c_str(), n);
            continue;
        }
        int32_t v;
        std::memcpy(&v, a + r.offset, sizeof v);
        if (in_range(r, d, v)) write(r.section.c_str(), r.key.c_str(), value_text(r, v));
    }
    for (int p = 0; p < 2; ++p)
        if (now.source[p] != snapshot.source[p])
            write("GamepadMap", p == 0 ? "EnableGamepad1" : "EnableGamepad2", now.source[p] == 2 ? "true" : "false");
    return failed;
}
