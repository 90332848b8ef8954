// The Game Boy store: one player's eight buttons with a primary and an alternate key, kept as
// "keyboard.<id>.<slot>" lines of runtime_prefs.ini.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "launcher/binding/bind_files.h"
#include "launcher/binding/stores.h"
#include "settings/ini_rewrite.h"

// The position here is the button number used throughout the store, so the rows of kGbDefaults
// must keep this order, and the words become part of the file's keys.
const char* const kb_gb_ids[kGbButtons] = {"up", "down", "left", "right", "a", "b", "start", "select"};
const int32_t kGbDefaults[kGbButtons][2] = {{82, 26}, {81, 22}, {80, 4}, {79, 7},
                                            {29, 13}, {27, 14}, {40, 0}, {42, 229}};

namespace {

// 0 stands for an unbound slot, so it may occur many times while a real key should occur once.
int32_t s_gb_binds[kGbButtons][2];
bool s_gb_binds_init = false;

// Button 4 with slot 1 gives "keyboard.a.1".
std::string key_name(int button, int slot) {
    return std::string("keyboard.") + kb_gb_ids[button] + "." + char('0' + slot);
}

// Of the entries holding one key, the winner: a key moved away from its default beats one left
// there, then the primary slot, then the lower button.
void resolve_duplicates() {
    // If the file puts 82 on a.1 while up.0 still has its default 82, the scan meets up.0 first,
    // then a.1 takes over because 82 is not its own default, and up.0 ends as 0.
    for (int b = 0; b < kGbButtons; ++b)
        for (int s = 0; s < 2; ++s) {
            const int32_t k = s_gb_binds[b][s];
            if (k == 0) continue;
            int wb = -1, ws = -1;
            // Slots form the outer loop so that all primaries are met before any alternate.
            for (int s2 = 0; s2 < 2; ++s2)
                for (int b2 = 0; b2 < kGbButtons; ++b2) {
                    if (s_gb_binds[b2][s2] != k) continue;
                    if (wb < 0) {
                        wb = b2, ws = s2;
                        continue;
                    }
                    const bool moved = k != kGbDefaults[b2][s2], wmoved = k != kGbDefaults[wb][ws];
                    if (moved && !wmoved) wb = b2, ws = s2;
                    else if (moved == wmoved && s2 == ws && b2 < wb) wb = b2, ws = s2;
                }
            for (int b2 = 0; b2 < kGbButtons; ++b2)
                for (int s2 = 0; s2 < 2; ++s2)
                    if (s_gb_binds[b2][s2] == k && (b2 != wb || s2 != ws)) s_gb_binds[b2][s2] = 0;
        }
}

}  // namespace

void gb_reset() {
    for (int b = 0; b < kGbButtons; ++b)
        for (int s = 0; s < 2; ++s) s_gb_binds[b][s] = kGbDefaults[b][s];
}

// A missing or empty file leaves the table as it was, so gb_reset has to run first.
void gb_load_prefs(const char* path) {
    std::string text;
    if (ini_read_whole(path, &text) <= 0) return;
    for (const SettingsIniLine& l : settings_ini_read(text)) {
        if (l.kind != SettingsIniKind::Assign) continue;
        const std::string_view key = l.name;
        const std::string value(l.value);
        for (int b = 0; b < kGbButtons; ++b)
            for (int s = 0; s < 2; ++s) {
                if (key != key_name(b, s)) continue;
                // "key:82" stores 82. A value of any other form leaves the slot's present key
                // alone.
                if (value.compare(0, 4, "key:") == 0) s_gb_binds[b][s] = int32_t(std::strtol(value.c_str() + 4, nullptr, 10));
                else if (value == "none") s_gb_binds[b][s] = 0;
            }
    }
}

// Duplicates are settled last, because a key read from the file can collide with a default that no
// line replaced.
void vui_gb_binds_init(const char* path) {
    gb_reset();
    if (path) gb_load_prefs(path);
    resolve_duplicates();
    s_gb_binds_init = true;
}

bool gb_loaded() { return s_gb_binds_init; }

int gb_write_prefs(const char* path) {
    std::vector<std::string> lines;
    if (!bind_lines_for_rewrite(path, &lines)) return 0;
    for (int b = 0; b < kGbButtons; ++b)
        for (int s = 0; s < 2; ++s) {
            const std::string key = key_name(b, s);
            char entry[64];
            // An unbound slot is written out as "none"; without that line the next load would
            // bring its default back.
            if (s_gb_binds[b][s]) std::snprintf(entry, sizeof entry, "%s=key:%d", key.c_str(), s_gb_binds[b][s]);
            else std::snprintf(entry, sizeof entry, "%s=none", key.c_str());
            bool replaced = false;
            for (std::string& l : lines)
                if (bind_line_assigns(l, key, false)) {
                    l = entry;
                    replaced = true;
                    break;
                }
            if (!replaced) lines.emplace_back(entry);
        }
    return bind_write_lines(path, lines);
}

int32_t gb_key(int button, int slot) {
    return button >= 0 && button < kGbButtons && slot >= 0 && slot < 2 ? s_gb_binds[button][slot] : 0;
}

void gb_set_key(int button, int slot, int32_t code) {
    if (button < 0 || button >= kGbButtons || slot < 0 || slot > 1) return;
    // The key is taken from whichever slot holds it before it is given out, so it stays unique.
    // Unbinding needs no such search.
    if (code != 0)
        for (auto& row : s_gb_binds)
            for (int32_t& k : row)
                if (k == code) k = 0;
    s_gb_binds[button][slot] = code;
}

// The keys stay in memory, but the next gb_ensure sees the flag down and reads everything again.
void gb_store_unload() { s_gb_binds_init = false; }
