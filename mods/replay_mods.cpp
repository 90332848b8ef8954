// The effective mod choices of a recording (".mods.txt"), captured from the mod provider, and their
// restoration through it before a report is played back.
#include <cstdio>
#include <cstring>
#include <string>

#include "diagnostics/build_identity.h"
#include "generated/game_identity.h"
#include "mods/mod_provider.h"
#include "mods/replay_mods.h"
#include "persist/feedback_format.h"
#include "persist/feedback_replay.h"
#include "persist/feedback_state.h"
#include "persist/outside_file.h"

namespace {

constexpr size_t kModsLineBytes = 2048;
constexpr const char* kNoMods = "(none)\n";

bool clean(const char* s) { return std::strpbrk(s, "\t\r\n") == nullptr; }

// Appends one line; false when it would not fit the effective text.
bool put(size_t* used, const char* kind, const char* a, const char* b, const char* c, const char* d) {
    const size_t room = sizeof s_fr.effective - *used;
    const int n = d ? std::snprintf(s_fr.effective + *used, room, "%s\t%s\t%s\t%s\t%s\n", kind, a, b, c, d)
                    : std::snprintf(s_fr.effective + *used, room, "%s\t%s\t%s\t%s\n", kind, a, b, c);
    if (n < 0 || static_cast<size_t>(n) >= room) return false;
    *used += static_cast<size_t>(n);
    return true;
}

int capture(const VantorLauncherCModProvider* p) {
    s_fr.effective[0] = '\0';
    size_t used = 0;
    if (p && p->features && p->feature_get) {
        const int count = p->features(p->user_data);
        for (int i = 0; i < count; ++i) {
            VantorLauncherCModFeature f{};
            if (!p->feature_get(p->user_data, i, &f)) return 0;
            if (!f.enabled) continue;
            if (!clean(f.package_id) || !clean(f.id)) return 0;
            if (p->resource_count) {
                const int resources = p->resource_count(p->user_data, f.package_id, f.id);
                for (int r = 0; r < resources; ++r) {
                    VantorLauncherCModResource res{};
                    if (!p->resource_get || !p->resource_get(p->user_data, f.package_id, f.id, r, &res)) return 0;
                    if (!clean(res.id) || !clean(res.path)) return 0;
                    if (res.path[0] && !put(&used, "P", f.package_id, f.id, res.id, res.path)) return 0;
                }
            }
            for (int o = 0; o < f.option_count; ++o) {
                VantorLauncherCModOption opt{};
                if (!p->option_get || !p->option_get(p->user_data, f.package_id, f.id, o, &opt)) return 0;
                if (!clean(opt.key) || !clean(opt.value) || !opt.value[0]) return 0;
                if (!put(&used, "O", f.package_id, f.id, opt.key, opt.value)) return 0;
            }
            if (!put(&used, "F", f.package_id, f.id, "1", nullptr)) return 0;
        }
    }
    if (used == 0) std::memcpy(s_fr.effective, kNoMods, std::strlen(kNoMods) + 1);
    return 1;
}

// Splits at tabs (a run of tabs is one separator); returns the number of fields, at most 6 stored.
int split(char* line, char* fields[6]) {
    int n = 0;
    for (char* p = line; *p;) {
        while (*p == '\t') ++p;
        if (!*p) break;
        if (n == 6) return 7;
        fields[n++] = p;
        while (*p && *p != '\t') ++p;
        if (*p) *p++ = '\0';
    }
    return n;
}

// -1 no readable header, 0 another build or ROM, 1 this build and ROM.
int report_matches(const char* replay_path) {
    std::string why;
    FILE* text = outside_file_stream(replay_path, kReplayTextMax, &why);
    if (!text) return -1;
    ReplayHeader h{};
    const bool read = replay_read_header(text, &h);
    std::fclose(text);
    if (!read) return -1;
    return h.version == 1 && h.build == genesis_build_exe_fingerprint() && h.rom_crc == kGameImageCrc32 &&
           h.rom_size == kGameImageBytes;
}

int restore(const VantorLauncherCModProvider* p, const char* replay_path) {
    s_fr.playing = 1;
    s_fr.effective[0] = '\0';
    // The battery RAM loader reads the report before playback starts.
    if (!replay_copy_text(s_fr.path, sizeof s_fr.path, replay_path)) return 0;
    // A report of another build or ROM applies nothing: the start-up checks after this refuse it.
    const int matches = report_matches(replay_path);
    if (matches <= 0) return matches == 0;
    const std::string path = std::string(replay_path) + ".mods.txt";
    std::string why;
    FILE* f = outside_file_stream(path.c_str(), kReplayTextMax, &why);
    if (!f) return 0;
    int ok = 1;
    if (p && p->features && p->feature_get && p->enable) {
        const int count = p->features(p->user_data);
        for (int i = 0; ok && i < count; ++i) {
            VantorLauncherCModFeature feat{};
            ok = p->feature_get(p->user_data, i, &feat) && p->enable(p->user_data, feat.package_id, feat.id, 0);
        }
    }
    char line[kModsLineBytes];
    while (ok && std::fgets(line, sizeof line, f)) {
        line[std::strcspn(line, "\r\n")] = '\0';
        if (!std::strcmp(line, "(none)")) continue;
        char* v[6];
        const int n = split(line, v);
        if (!p || n < 4 || n > 5) {
            ok = 0;
        } else if (!std::strcmp(v[0], "F") && n == 4 && !std::strcmp(v[3], "1")) {
            ok = p->enable && p->enable(p->user_data, v[1], v[2], 1);
        } else if (!std::strcmp(v[0], "O") && n == 5) {
            ok = p->set_option && p->set_option(p->user_data, v[1], v[2], v[3], v[4]);
        } else if (!std::strcmp(v[0], "P") && n == 5) {
            ok = p->resource_set && p->resource_set(p->user_data, v[1], v[2], v[3], v[4]);
        } else {
            ok = 0;
        }
    }
    if (std::ferror(f)) ok = 0;
    std::fclose(f);
    return ok;
}

} // namespace

int genesis_replay_mods(const VantorLauncherCModProvider* provider, const char* replay_path) {
    return replay_path ? restore(provider, replay_path) : capture(provider);
}
