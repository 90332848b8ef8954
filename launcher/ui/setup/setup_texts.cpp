// The progress status cut and the sibling-disc search.
#include "launcher/ui/setup/setup_texts.h"

#include <ctype.h>
#include <imgui.h>
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "launcher/launcher_model.h"
#include "files/outside_file.h"

namespace {

// The extra unit absorbs rounding: at font size 16 two lines measure 32 against a limit of 33,
// while three measure 48.
bool fits_two_lines(const std::string& text, float w) {
    return ImGui::CalcTextSize(text.c_str(), nullptr, false, w).y <= 2 * ImGui::GetFontSize() + 1;
}

// Steps back to the start of a UTF-8 sequence.
size_t char_boundary(const char* s, size_t n) {
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    return n;
}

int disc_number(const LauncherModel* m, int i) {
    const int n = m->host.discs ? m->host.discs[i].number : 0;
    return n > 0 ? n : i + 1;
}

// A chosen path hides the host's default even when it does not open. The result is never null, so
// callers can test its first character.
const char* disc_path(const LauncherModel* m, int i) {
    if (m->disc_paths[i][0]) return m->disc_paths[i];
    return m->host.discs && m->host.discs[i].default_path ? m->host.discs[i].default_path : "";
}

// Opens the file instead of just checking that it exists, so one without read access counts as
// missing. The reason for a failure is dropped.
bool readable(const char* path) {
    if (!path || !path[0]) return false;
    std::string why;
    FILE* f = outside_file_stream(path, UINT64_MAX, &why);
    if (!f) return false;
    std::fclose(f);
    return true;
}

}  // namespace

std::string setup_status_two_lines(const char* status, float w) {
    std::string text = status && status[0] ? status : "Working\xE2\x80\xA6";
    if (fits_two_lines(text, w)) return text;
    size_t lo = 0, hi = text.size();
    // Binary search for the largest byte count that still fits with the ellipsis added. mid rounds
    // up so that lo = mid makes progress when the two are neighbours: lo 4 and hi 5 give 5, not 4
    // again. Each trial is cut at a character boundary, as the final result is.
    while (lo < hi) {
        const size_t mid = (lo + hi + 1) / 2;
        if (fits_two_lines(text.substr(0, char_boundary(text.c_str(), mid)) + "\xE2\x80\xA6", w))
            lo = mid;
        else
            hi = mid - 1;
    }
    return text.substr(0, char_boundary(text.c_str(), lo)) + "\xE2\x80\xA6";
}

// Rewrites folders and file name alike: with "disc", " ", 1 and 2, "/Disc 1/Game (Disc 1).cue"
// becomes "/Disc 2/Game (Disc 2).cue". The separator must match exactly, and a padded number such
// as "Disc 01" does not match.
std::string setup_disc_candidate(const std::string& source, const char* word, const char* sep, int from, int to) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", from);
    const size_t wl = std::strlen(word), sl = std::strlen(sep), dl = std::strlen(digits);
    std::string out;
    bool replaced = false;
    for (size_t i = 0; i < source.size();) {
        // The length test comes first and keeps the comparisons inside the string. The last test
        // stops 1 from matching the start of 10.
        const bool match = i + wl + sl + dl <= source.size() && strncasecmp(source.c_str() + i, word, wl) == 0 &&
                           source.compare(i + wl, sl, sep) == 0 && source.compare(i + wl + sl, dl, digits) == 0 &&
                           (i + wl + sl + dl == source.size() || !isdigit(static_cast<unsigned char>(source[i + wl + sl + dl])));
        if (!match) {
            out += source[i++];
            continue;
        }
        // Word and separator are copied from the source, so their letter case survives.
        out.append(source, i, wl + sl);
        out += std::to_string(to);
        i += wl + sl + dl;
        replaced = true;
    }
    if (!replaced || out.size() > 511) return std::string();
    return out;
}

bool setup_disc_located(const LauncherModel* m, int disc) { return readable(disc_path(m, disc)); }

int setup_find_other_discs(LauncherModel* m) {
    const int n = std::min(m->disc_count, kLauncherDiscs);
    int source = -1;
    // The first located disc is the single source for all the guesses.
    for (int i = 0; i < n && source < 0; ++i)
        if (setup_disc_located(m, i)) source = i;
    int found = 0;
    if (n >= 2 && source >= 0) {
        const std::string from_path = disc_path(m, source);
        const int e = disc_number(m, source);
        // Tried in this order for each missing disc; the first form whose file opens is adopted
        // and the others are skipped.
        static const char* const kForms[][2] = {{"disc", " "}, {"disc", ""}, {"cd", " "}, {"cd", ""}};
        for (int j = 0; j < n; ++j) {
            if (j == source || setup_disc_located(m, j)) continue;
            const int d = disc_number(m, j);
            if (d == e) continue;  // the same number cannot be derived from itself
            for (const auto& f : kForms) {
                const std::string c = setup_disc_candidate(from_path, f[0], f[1], e, d);
                if (c.empty() || !readable(c.c_str())) continue;
                launcher_model_set_disc_path(m, j, c.c_str());
                ++found;
                break;
            }
        }
    }
    // The status is replaced on either outcome, also when there was no source disc or fewer than
    // two discs.
    if (found > 0)
        std::snprintf(m->prep_status, sizeof m->prep_status, "Located %d more disc image(s).", found);
    else
        lm_copy_text(m->prep_status, sizeof m->prep_status,
                     "No sibling disc images found next to the one you picked -- browse for them.");
    return found;
}

int setup_console_family(const char* name) {
    if (!name) return kFamilyOther;
    auto has = [name](const char* part) { return strcasestr(name, part) != nullptr; };
    // Tested first: a PS2 host must never be asked for a PlayStation BIOS or a .cue/.bin dump.
    if (has("PLAYSTATION 2") || has("PS2")) return kFamilyOther;
    if (has("PLAYSTATION") || has("PSX") || has("PS1")) return kFamilyPlayStation;
    if (has("GAME BOY ADVANCE") || has("GBA")) return kFamilyGba;
    if (has("SUPER NINTENDO") || has("SNES")) return kFamilySnes;
    return kFamilyOther;
}

// The PlayStation and unknown families share the general line.
const char* setup_image_help(int family) {
    switch (family) {
        case kFamilyGba: return "Select your verified Game Boy Advance ROM (.gba).";
        case kFamilySnes: return "Select your Super Nintendo ROM (.sfc / .smc).";
        default: return "Select your game ROM file.";
    }
}
