#include "launcher/netplay/moderation.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "launcher/emoji.h"
#include "launcher/launcher_model.h"
#include "launcher/netplay/netplay_callbacks.h"
#include "launcher/netplay/netplay_text.h"
#include "files/atomic_file.h"
#include "files/outside_file.h"

ModerationEntry g_entries[kModerationCapacity];
int g_count = 0;
bool g_loaded = false;
char g_path[1024] = {};
bool g_moderation_read_only = false;
char g_moderation_notice[1280] = {};

namespace {

const char kHeader[] =
    "# Players you have chosen not to hear from, or not to meet.\n"
    "#\n"
    "# The key on the left is an opaque account id from the lobby server.\n"
    "# The name on the right is only a LABEL, so this file is readable --\n"
    "# it is never matched on, and it is whatever the player was last\n"
    "# called. Renaming does not escape this list, and nobody inherits an\n"
    "# entry by taking a name.\n"
    "#\n"
    "#   [ignored]  their chat is hidden\n"
    "#   [blocked]  hidden everywhere, and the matchmaker is asked not to\n"
    "#              pair you\n"
    "#\n"
    "# Written by the launcher; safe to edit by hand while it is closed.\n";
static_assert(sizeof kHeader - 1 == 561);

constexpr size_t kBlockTextSize = 10496;
constexpr size_t kModerationFileMax = 1 << 20;  // far above 512 entries of the longest lines
char s_last[kBlockTextSize];
bool s_was_connected = false;

// Ids are server tokens; anything else could forge sections or keys in the file.
bool id_acceptable(const char* id) {
    size_t n = std::strlen(id);
    if (n == 0 || n >= sizeof(ModerationEntry::account_id)) return false;
    for (size_t i = 0; i < n; ++i) {
        char c = id[i];
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                  c == '_' || c == ':' || c == '-';
        if (!ok) return false;
    }
    return true;
}

// A label without control bytes (CR and LF would start new lines in the file), cut to the field at
// a character boundary.
void clean_name(char out[64], const char* name) {
    std::string kept;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p)
        if (*p >= 0x20 && *p != 0x7f) kept += static_cast<char>(*p);
    np_copy_text(out, sizeof(ModerationEntry::name), kept.c_str());
}

int find(const char* id) {
    for (int i = 0; i < g_count; ++i)
        if (std::strcmp(g_entries[i].account_id, id) == 0) return i;
    return -1;
}

void trim(std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) {
        s.clear();
        return;
    }
    size_t e = s.find_last_not_of(" \t\r\n");
    s = s.substr(b, e - b + 1);
}

void append(const char* id, const char* name, int level) {
    ModerationEntry& e = g_entries[g_count++];
    std::memset(&e, 0, sizeof e);
    np_copy_text(e.account_id, sizeof e.account_id, id);
    clean_name(e.name, name ? name : "");
    e.level = level;
}

}  // namespace

bool (*g_np_flag_drawer)(const char* emoji_utf8) = emoji_draw_flag;

void vantor_moderation_load(const char* path) {
    g_count = 0;
    g_loaded = true;
    g_moderation_read_only = false;
    g_moderation_notice[0] = '\0';
    np_copy_text(g_path, sizeof g_path, path);
    std::string text, why;
    const int r = outside_file_load(path, kModerationFileMax, &text, &why);
    if (r < 0) {
        // The user's file was never seen whole: a save would put only this run's entries over it.
        g_moderation_read_only = true;
        std::snprintf(g_moderation_notice, sizeof g_moderation_notice,
                      "moderation.ini not read (%s); the list is read-only until the launcher restarts",
                      why.c_str());
        std::fprintf(stderr, "[netplay] %s\n", g_moderation_notice);
    }
    if (r <= 0) return;
    vantor_moderation_read_text(text.data(), text.size());
}

void vantor_moderation_read_text(const char* text, size_t size) {
    g_count = 0;
    int section = 0;  // 0 none or unknown, 1 ignored, 2 blocked
    int skipped = 0;
    for (size_t at = 0; at < size;) {
        const char* nl = static_cast<const char*>(std::memchr(text + at, '\n', size - at));
        const size_t end = nl ? static_cast<size_t>(nl - text) : size;
        std::string s(text + at, end - at);
        at = end + 1;
        // What a line holds past the first NUL is not part of it.
        s.resize(std::strlen(s.c_str()));
        trim(s);
        if (s.empty() || s[0] == '#' || s[0] == ';') continue;
        if (s[0] == '[') {
            section = s == "[ignored]" ? 1 : s == "[blocked]" ? 2 : 0;
            continue;
        }
        if (section == 0) continue;
        size_t eq = s.find('=');
        std::string key = eq == std::string::npos ? s : s.substr(0, eq);
        std::string name = eq == std::string::npos ? std::string() : s.substr(eq + 1);
        trim(key);
        trim(name);
        if (!id_acceptable(key.c_str())) continue;
        // One entry per id: a later line moves it, so the file's order decides its list.
        const int old = find(key.c_str());
        if (old >= 0) {
            std::memmove(&g_entries[old], &g_entries[old + 1], sizeof(ModerationEntry) * (g_count - old - 1));
            --g_count;
        }
        if (g_count >= kModerationCapacity) {
            ++skipped;
            continue;
        }
        append(key.c_str(), name.c_str(), section);
    }
    if (skipped)
        std::fprintf(stderr, "[netplay] moderation.ini: kept the first %d entries, skipped %d more\n",
                     kModerationCapacity, skipped);
}

int vantor_moderation_level(const char* account_id) {
    if (!account_id || !*account_id) return 0;
    int i = find(account_id);
    return i < 0 ? 0 : g_entries[i].level;
}

void vantor_moderation_set(const char* account_id, const char* name, int level) {
    if (!account_id || !id_acceptable(account_id)) return;
    if (level < 0 || level > 2) return;
    int i = find(account_id);
    if (i >= 0) {
        if (level == 0) {
            g_entries[i] = g_entries[g_count - 1];
            --g_count;
        } else {
            if (name && *name) clean_name(g_entries[i].name, name);
            g_entries[i].level = level;
        }
    } else {
        if (level == 0 || g_count >= kModerationCapacity) return;
        append(account_id, name, level);
    }
    vantor_moderation_save();
}

int vantor_moderation_save() {
    if (!g_loaded || !g_path[0] || g_moderation_read_only) return 0;
    std::string text(kHeader, sizeof kHeader - 1);
    for (int level = 1; level <= 2; ++level) {
        bool any = false;
        for (int i = 0; i < g_count; ++i) {
            if (g_entries[i].level != level) continue;
            if (!any) text += level == 1 ? "\n[ignored]\n" : "\n[blocked]\n";
            any = true;
            text += g_entries[i].account_id;
            text += " = ";
            text += g_entries[i].name;
            text += '\n';
        }
    }
    if (vantor_atomic_file_store(g_path, text.data(), text.size()) == 1) return 1;
    std::fprintf(stderr, "[netplay] moderation.ini not saved: %s\n", vantor_atomic_file_why());
    return 0;
}

void np_push_blocks(LauncherModel* m) {
    const VantorLauncherCNetplayCallbacks* np = np_table(m);
    if (!np || !np->set_blocked_accounts) return;
    if (!(np->connected && np->connected(np->user_data))) {
        s_was_connected = false;
        return;
    }
    char text[kBlockTextSize];
    size_t used = 0;
    text[0] = '\0';
    bool full = false;
    for (int i = 0; i < g_count && !full; ++i) {
        if (g_entries[i].level != 2) continue;
        size_t n = std::strlen(g_entries[i].account_id);
        size_t need = n + (used ? 1 : 0);
        if (used + need > kBlockTextSize - 1) {
            full = true;  // this id and every later one are left out
            continue;
        }
        if (used) text[used++] = ';';
        std::memcpy(text + used, g_entries[i].account_id, n);
        used += n;
        text[used] = '\0';
    }
    if (s_was_connected && std::strcmp(text, s_last) == 0) return;
    std::memcpy(s_last, text, used + 1);
    s_was_connected = true;
    np->set_blocked_accounts(np->user_data, text);
}
