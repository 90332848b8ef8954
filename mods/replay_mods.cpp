// The effective mod choices of a recording (".mods.txt"), captured from the mod provider, and their
// restoration through it before a report is played back.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "diagnostics/build_identity.h"
#include "settings/game_identity.h"
#include "mods/mod_provider.h"
#include "mods/replay_mods.h"
#include "mods/video_mods.h"
#include "persist/feedback_format.h"
#include "persist/feedback_replay.h"
#include "persist/feedback_state.h"
#include "files/outside_file.h"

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

// One recorded choice: its line in ".mods.txt" and its tab-separated fields.
struct Choice {
    unsigned line;
    std::string kind, package, feature, key, value;
};

// Stops the restore at a line of ".mods.txt", naming the mod and why.
int refuse(unsigned line, const std::string& why) {
    replay_fail_in(".mods.txt", ("line " + std::to_string(line) + ": " + why).c_str());
    return 0;
}

std::string named(const Choice& c) { return c.package + "/" + c.feature; }

// Why the provider refused, when it says; else the fallback.
std::string provider_why(const VantorLauncherCModProvider* p, const char* fallback) {
    const char* e = p && p->last_error ? p->last_error(p->user_data) : nullptr;
    return e && *e ? e : fallback;
}

// The whole file into choices before anything is applied: a damaged line changes nothing.
int read_choices(FILE* f, std::vector<Choice>* out) {
    char line[kModsLineBytes];
    unsigned at = 0;
    for (int r; (r = (++at, replay_read_line(f, line, sizeof line))) != 0;) {
        if (r == kReplayLineCut) return refuse(at, kReplayCutLine);
        if (r < 0) return refuse(at, "not a line of text (or longer than " + std::to_string(kModsLineBytes - 2) + " bytes)");
        if (!std::strcmp(line, "(none)")) continue;
        char* v[6];
        const int n = split(line, v);
        const bool feature = n == 4 && !std::strcmp(v[0], "F") && !std::strcmp(v[3], "1");
        const bool keyed = n == 5 && (!std::strcmp(v[0], "O") || !std::strcmp(v[0], "P"));
        if (!feature && !keyed)
            return refuse(at, "not a recorded mod choice (F, O or P and its tab-separated fields)");
        out->push_back({at, v[0], v[1], v[2], keyed ? v[3] : "", keyed ? v[4] : ""});
    }
    return 1;
}

// The recorded choices replace the data folder's as one set: every feature off and the state
// shortcut buttons unbound first, then each choice, checked only against the recorded ones before it.
int apply(const VantorLauncherCModProvider* p, const std::vector<Choice>& choices) {
    if (!choices.empty() && (!p || !p->enable))
        return refuse(choices.front().line, named(choices.front()) + ": no mod catalog to restore it into");
    if (p && p->features && p->feature_get && p->enable) {
        const int count = p->features(p->user_data);
        for (int i = 0; i < count; ++i) {
            VantorLauncherCModFeature feat{};
            if (!p->feature_get(p->user_data, i, &feat) || !p->enable(p->user_data, feat.package_id, feat.id, 0)) {
                std::fprintf(stderr, "[feedback-replay] %s.mods.txt: cannot switch off mod %s/%s before the restore\n",
                             s_fr.path, feat.package_id, feat.id);
                return 0;
            }
        }
    }
    app_config_video_mods_unbind_shortcuts();
    for (const Choice& c : choices) {
        const char* pkg = c.package.c_str();
        const char* feat = c.feature.c_str();
        if (c.kind == "F") {
            if (!p->enable(p->user_data, pkg, feat, 1))
                return refuse(c.line, "mod " + named(c) + " cannot be enabled: " +
                                          provider_why(p, "this build and data folder have no such mod"));
        } else if (c.kind == "O") {
            if (!p->set_option || !p->set_option(p->user_data, pkg, feat, c.key.c_str(), c.value.c_str()))
                return refuse(c.line, "mod " + named(c) + " refused option " + c.key + " = " + c.value + ": " +
                                          provider_why(p, "no such option or value"));
        } else if (!p->resource_set || !p->resource_set(p->user_data, pkg, feat, c.key.c_str(), c.value.c_str())) {
            return refuse(c.line, "mod " + named(c) + " refused file " + c.key + " = " + c.value + ": " +
                                      provider_why(p, "no such file slot"));
        }
    }
    return 1;
}

int restore(const VantorLauncherCModProvider* p, const char* replay_path) {
    s_fr.playing = 1;
    s_fr.effective[0] = '\0';
    // The battery RAM loader reads the report before playback starts.
    if (!replay_copy_text(s_fr.path, sizeof s_fr.path, replay_path)) return 0;
    // A report of another build or ROM applies nothing: the start-up checks after this refuse it.
    const int matches = report_matches(replay_path);
    if (matches < 0) replay_fail("cannot read the report's header");
    if (matches <= 0) return matches == 0;
    const std::string path = std::string(replay_path) + ".mods.txt";
    std::string why;
    FILE* f = outside_file_stream(path.c_str(), kReplayTextMax, &why);
    if (!f) {
        std::fprintf(stderr, "[feedback-replay] %s\n", why.c_str());
        return 0;
    }
    std::vector<Choice> choices;
    const int read = read_choices(f, &choices);
    std::fclose(f);
    return read && apply(p, choices);
}

} // namespace

int genesis_replay_mods(const VantorLauncherCModProvider* provider, const char* replay_path) {
    return replay_path ? restore(provider, replay_path) : capture(provider);
}
