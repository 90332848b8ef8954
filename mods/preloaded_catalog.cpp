#include "mods/preloaded_catalog.h"

#include <sys/stat.h>

#include <cctype>
#include <cstring>
#include <new>
#include <set>

#include "mods/mod_provider.h"
#include "mods/package.h"
#include "mods/preloaded_state.h"
#include "mods/vmod_sha256.h"
#include "settings/app_config.h"
#include "settings/ini_string.h"

std::mutex g_preloaded_mod_mutex;

namespace Preloaded {

std::vector<Package> g_packages;

namespace {

constexpr size_t kMaxKeptSections = 256;
constexpr size_t kMaxKeptKeys = 64;
constexpr size_t kMaxKeptText = 1024;
// Option values may be long (paths, lists); a kept value is written back whole, never dropped.
constexpr size_t kMaxKeptValue = 65536;
constexpr uint64_t kIniLimit = 1 << 20;
constexpr uint64_t kImageLimit = 8 << 20;
constexpr char kBundledUnavailable[] = "Bundled mod settings are unavailable. The original game is selected.";
constexpr char kMigrationUnsaved[] = "Your previous mod choice could not be saved. It will be tried again next time.";
constexpr char kRefusedValue[] = "Choose a value offered by this mod.";
constexpr char kIdTaken[] = "This package id is already used by another mod source.";
constexpr char kMismatch[] = "This mod does not match the selected cartridge.";

bool s_initialized = false;
std::string s_settings_path;
std::string s_game_id;
std::string s_image_hash;
std::string s_edit_error;
std::string s_catalog_error;
Ini s_kept;
std::map<std::string, std::string> s_stored;  // feature section -> its lines as the file holds them
const VantorLauncherCModProvider* s_base = nullptr;
VantorLauncherCModProvider s_table;

using Lock = std::lock_guard<std::mutex>;

template <size_t N>
void put(char (&dst)[N], const std::string& src) {
    std::snprintf(dst, N, "%s", src.c_str());
}

Package* find_package(const char* id) {
    if (!id) return nullptr;
    for (Package& p : g_packages)
        if (p.id == id) return &p;
    return nullptr;
}

Feature* find_feature(Package& p, const char* id) {
    if (!id) return nullptr;
    for (Feature& f : p.features)
        if (f.id == id) return &f;
    return nullptr;
}

Option* find_option(Feature& f, const char* key) {
    if (!key) return nullptr;
    for (Option& o : f.options)
        if (o.key == key) return &o;
    return nullptr;
}

int own_feature_count() {
    int n = 0;
    for (const Package& p : g_packages) n += static_cast<int>(p.features.size());
    return n;
}

// "true"/"1" on, "false"/"0" off; false for any other text.
bool parse_switch(const std::string& text, bool& on) {
    if (text == "true" || text == "1") return on = true, true;
    if (text == "false" || text == "0") return on = false, true;
    return false;
}

void mark_invalid(Feature& f) {
    f.enabled = false;
    f.note = kUnavailableChoice;
}

void apply_saved(const Ini& ini) {
    for (Package& p : g_packages)
        for (Feature& f : p.features) {
            const auto found = ini.find(section(p, f));
            if (found == ini.end()) continue;
            const Section& s = found->second;
            bool invalid = false;
            if (const auto on = s.find("enabled"); on != s.end()) invalid |= !parse_switch(on->second, f.enabled);
            for (Option& o : f.options) {
                const auto v = s.find(o.key);
                if (v == s.end()) continue;
                if (valid_value(o, v->second)) o.value = v->second;
                else invalid = true;
            }
            if (invalid) mark_invalid(f);
            f.configured = true;
        }
}

std::string folder_of(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool migrate(const std::string& folder) {
    bool migrated = false;
    for (Package& p : g_packages)
        for (const Migration& m : p.migrations) {
            Feature* f = find_feature(p, m.feature.c_str());
            if (!f || f->configured) continue;
            Ini legacy;
            if (!read_ini(folder + m.file, legacy, nullptr, kIniLimit)) continue;
            const auto sec = legacy.find(m.section);
            if (sec == legacy.end()) continue;
            const auto on = sec->second.find(m.enabled_key);
            if (on == sec->second.end()) continue;
            bool enabled = f->enabled;
            bool invalid = !parse_switch(on->second, enabled);
            if (!invalid) f->enabled = enabled;
            for (Option& o : f->options) {
                const auto key = m.option_keys.find(o.key);
                if (key == m.option_keys.end()) continue;
                const auto v = sec->second.find(key->second);
                if (v == sec->second.end()) continue;
                if (valid_value(o, v->second)) o.value = v->second;
                else invalid = true;
            }
            if (invalid) mark_invalid(*f);
            f->configured = true;
            migrated = true;
        }
    return migrated;
}

// Text the file cannot hold as it stands: a NUL would cut it, CR or LF would split its line.
bool breaks_line(const std::string& s) { return s.find_first_of(std::string("\r\n\0", 3)) != std::string::npos; }

bool known_section(const std::string& name) {
    for (const Package& p : g_packages)
        for (const Feature& f : p.features)
            if (section(p, f) == name) return true;
    return false;
}

void keep_sections(const Ini& raw) {
    s_kept.clear();
    try {
        for (const auto& [name, keys] : raw) {
            if (s_kept.size() >= kMaxKeptSections) {
                std::fprintf(stderr, "settings.ini: only the first %zu unclaimed mod sections are kept\n",
                             kMaxKeptSections);
                break;
            }
            if (name.size() > kMaxKeptText || breaks_line(name) || known_section(name)) continue;
            Section copy;
            for (const auto& [key, value] : keys) {
                if (copy.size() >= kMaxKeptKeys) {
                    std::fprintf(stderr, "settings.ini: [%s] keeps only its first %zu keys\n", name.c_str(),
                                 kMaxKeptKeys);
                    break;
                }
                if (key.empty() || key.size() > kMaxKeptText || value.size() > kMaxKeptValue) continue;
                if (key[0] == '[' || breaks_line(key) || breaks_line(value)) continue;  // never written half
                copy.emplace(key, value);
            }
            if (!copy.empty()) s_kept.emplace(name, std::move(copy));
        }
    } catch (const std::bad_alloc&) {
        s_kept.clear();
    }
}

// The lines of one feature's section: its switch, then each option as a basic string.
void feature_entries(const Package& p, const Feature& f, std::vector<SettingsIniEntry>* out) {
    const std::string name = section(p, f);
    out->push_back({name, "enabled", f.enabled ? "enabled = 1" : "enabled = 0"});
    for (const Option& o : f.options) out->push_back({name, o.key, o.key + " = " + settings_ini_quote(o.value)});
}

std::string joined(const std::vector<SettingsIniEntry>& lines, size_t from) {
    std::string all;
    for (size_t i = from; i < lines.size(); ++i) all += lines[i].line + "\n";
    return all;
}

// A feature is one setting of the file: its switch and options are written together when any of
// them changed, since one unreadable option makes the whole feature unavailable at the next start.
void co_entries(bool all, std::vector<SettingsIniEntry>* out) {
    Lock lock(g_preloaded_mod_mutex);
    for (const Package& p : g_packages)
        for (const Feature& f : p.features) {
            if (!f.configured) continue;
            const size_t from = out->size();
            feature_entries(p, f, out);
            if (!all && s_stored[section(p, f)] == joined(*out, from)) out->resize(from);
        }
    if (!all) return;
    for (const auto& [name, keys] : s_kept)
        for (const auto& [key, value] : keys) out->push_back({name, key, key + " = " + value});
}

void co_stored(const std::vector<SettingsIniEntry>& written) {
    Lock lock(g_preloaded_mod_mutex);
    std::map<std::string, std::string> sections;
    for (const SettingsIniEntry& e : written) sections[e.section] += e.line + "\n";
    for (auto& [name, lines] : sections) s_stored[name] = std::move(lines);
}

constexpr AppConfigCoWriter kCoWriter = {co_entries, co_stored};

// What the file gave each configured feature: the lines a save would write for it now.
void remember_stored() {
    s_stored.clear();
    for (const Package& p : g_packages)
        for (const Feature& f : p.features) {
            if (!f.configured) continue;
            std::vector<SettingsIniEntry> lines;
            feature_entries(p, f, &lines);
            s_stored[section(p, f)] = joined(lines, 0);
        }
}

// ---- slot functions ----

int slot_package_count(void* ud) {
    Lock lock(g_preloaded_mod_mutex);
    int n = static_cast<int>(g_packages.size());
    if (s_base && s_base->package_count) n += s_base->package_count(ud);
    return n;
}

int slot_package_get(void* ud, int index, VantorLauncherCModPackage* out) {
    if (index < 0 || !out) return 0;
    {
        Lock lock(g_preloaded_mod_mutex);
        const int own = static_cast<int>(g_packages.size());
        if (index < own) {
            const Package& p = g_packages[static_cast<size_t>(index)];
            put(out->id, p.id);
            put(out->version, p.version);
            put(out->name, p.name);
            put(out->author, p.author);
            put(out->description, p.description);
            put(out->license, p.license);
            put(out->source_name, p.source_name);
            put(out->source_url, p.source_url);
            for (const Feature& f : p.features) {
                if (f.enabled) out->enabled = 1;
                const std::string note = shown(p, f);
                if (!note.empty()) {
                    out->has_note = 1;
                    put(out->note, note);
                }
            }
            return 1;
        }
        index -= own;
    }
    return s_base && s_base->package_get ? s_base->package_get(ud, index, out) : 0;
}

int slot_features(void* ud) {
    Lock lock(g_preloaded_mod_mutex);
    int n = own_feature_count();
    if (s_base && s_base->features) n += s_base->features(ud);
    return n;
}

int slot_feature_get(void* ud, int index, VantorLauncherCModFeature* out) {
    if (index < 0 || !out) return 0;
    {
        Lock lock(g_preloaded_mod_mutex);
        for (const Package& p : g_packages)
            for (const Feature& f : p.features) {
                if (index-- > 0) continue;
                put(out->id, f.id);
                put(out->package_id, p.id);
                put(out->package_version, p.version);
                put(out->package_name, p.name);
                put(out->name, f.name);
                put(out->author, p.author);
                put(out->description, f.description);
                put(out->source_name, p.source_name);
                put(out->source_url, p.source_url);
                put(out->group, f.group);
                out->enabled = f.enabled;
                out->option_count = static_cast<int32_t>(f.options.size());
                out->hidden = f.hidden;
                out->channel = f.channel;
                const std::string note = shown(p, f);
                out->status_is_warning = !note.empty();
                put(out->status, !note.empty() ? note : f.enabled ? "Enabled at next game start" : "Off");
                return 1;
            }
    }
    return s_base && s_base->feature_get ? s_base->feature_get(ud, index, out) : 0;
}

// The slot answers for an own package under the lock; otherwise base answers, outside it.
#define OWN_OR_BASE(package_id, slot, own_answer, ...)                                   \
    do {                                                                                 \
        {                                                                                \
            Lock lock(g_preloaded_mod_mutex);                                            \
            if (Package* p = find_package(package_id)) return own_answer(*p);            \
        }                                                                                \
        return s_base && s_base->slot ? s_base->slot(ud, __VA_ARGS__) : 0;               \
    } while (0)

int slot_option_get(void* ud, const char* pkg, const char* feature, int index, VantorLauncherCModOption* out) {
    auto own = [&](Package& p) {
        Feature* f = find_feature(p, feature);
        if (!f || !out || index < 0 || static_cast<size_t>(index) >= f->options.size()) return 0;
        const Option& o = f->options[static_cast<size_t>(index)];
        put(out->key, o.key);
        put(out->label, o.label);
        put(out->description, o.description);
        put(out->group, o.group);
        put(out->value, o.value);
        put(out->default_value, o.default_value);
        out->kind = o.type == "choice" ? 1 : o.type == "integer" ? 2 : 0;
        out->min = o.min;
        out->max = o.max;
        out->step = o.step;
        out->choice_count = static_cast<int32_t>(o.choices.size());
        return 1;
    };
    OWN_OR_BASE(pkg, option_get, own, pkg, feature, index, out);
}

int slot_choice_get(void* ud, const char* pkg, const char* feature, const char* key, int index,
                    VantorLauncherCModChoice* out) {
    auto own = [&](Package& p) {
        Feature* f = find_feature(p, feature);
        Option* o = f ? find_option(*f, key) : nullptr;
        if (!o || !out || index < 0 || static_cast<size_t>(index) >= o->choices.size()) return 0;
        put(out->value, o->choices[static_cast<size_t>(index)].value);
        put(out->label, o->choices[static_cast<size_t>(index)].label);
        return 1;
    };
    OWN_OR_BASE(pkg, choice_get, own, pkg, feature, key, index, out);
}

void switch_feature(Feature& f, int on) {
    f.enabled = on != 0;
    f.configured = true;
    f.note.clear();
    s_edit_error.clear();
}

int slot_enable(void* ud, const char* pkg, const char* feature, int on) {
    auto own = [&](Package& p) {
        Feature* f = find_feature(p, feature);
        if (!f) return 0;
        switch_feature(*f, on);
        return 1;
    };
    OWN_OR_BASE(pkg, enable, own, pkg, feature, on);
}

int slot_set_enabled(void* ud, const char* pkg, int on) {
    auto own = [&](Package& p) {
        for (Feature& f : p.features) switch_feature(f, on);
        return 1;
    };
    OWN_OR_BASE(pkg, set_enabled, own, pkg, on);
}

int slot_set_option(void* ud, const char* pkg, const char* feature, const char* key, const char* value) {
    auto own = [&](Package& p) {
        Feature* f = find_feature(p, feature);
        Option* o = f ? find_option(*f, key) : nullptr;
        if (!o || !value || !valid_value(*o, value)) {
            s_edit_error = kRefusedValue;
            return 0;
        }
        o->value = value;
        f->configured = true;
        f->note.clear();
        s_edit_error.clear();
        return 1;
    };
    OWN_OR_BASE(pkg, set_option, own, pkg, feature, key, value);
}

int slot_diagnostics(void* ud, const char* pkg, const char* feature) {
    auto own = [&](Package& p) {
        Feature* f = find_feature(p, feature);
        return f && !shown(p, *f).empty() ? 1 : 0;
    };
    OWN_OR_BASE(pkg, diagnostics, own, pkg, feature);
}

int slot_diagnostic_get(void* ud, const char* pkg, const char* feature, int index, VantorLauncherCModDiagnostic* out) {
    auto own = [&](Package& p) {
        Feature* f = find_feature(p, feature);
        const std::string note = f ? shown(p, *f) : std::string();
        if (index != 0 || note.empty() || !out) return 0;
        out->severity = 2;
        put(out->resource, f->name);
        put(out->message, note);
        put(out->related_package, p.id);
        put(out->related_feature, f->id);
        return 1;
    };
    OWN_OR_BASE(pkg, diagnostic_get, own, pkg, feature, index, out);
}

#undef OWN_OR_BASE

int slot_commit(void* ud, const char* game_path) {
    if (s_base && s_base->commit) return s_base->commit(ud, game_path);
    std::string path;
    {
        Lock lock(g_preloaded_mod_mutex);
        path = s_settings_path;
    }
    return !path.empty() && app_config_save(path.c_str()) ? 1 : 0;
}

const char* slot_last_error(void* ud) {
    {
        Lock lock(g_preloaded_mod_mutex);
        if (!s_edit_error.empty()) {
            // A copy per thread: the text stays valid after the lock is released.
            thread_local std::string copy;
            copy = s_edit_error;
            return copy.c_str();
        }
    }
    const char* base = s_base && s_base->last_error ? s_base->last_error(ud) : nullptr;
    return base ? base : "";
}

int slot_catalog_count(void* ud) {
    int n;
    {
        Lock lock(g_preloaded_mod_mutex);
        n = s_catalog_error.empty() ? 0 : 1;
    }
    if (s_base && s_base->catalog_count) n += s_base->catalog_count(ud);
    return n;
}

int slot_catalog_get(void* ud, int index, VantorLauncherCModDiagnostic* out) {
    {
        Lock lock(g_preloaded_mod_mutex);
        if (!s_catalog_error.empty()) {
            if (index == 0) {
                if (!out) return 0;
                out->severity = 2;
                put(out->resource, "Bundled mods");
                put(out->message, s_catalog_error);
                return 1;
            }
            --index;
        }
    }
    return s_base && s_base->catalog_get ? s_base->catalog_get(ud, index, out) : 0;
}

}  // namespace

void join_settings_writer() { app_config_set_co_writer(&kCoWriter); }

std::string section(const Package& package, const Feature& feature) {
    return std::string(kPrefix) + package.id + "/" + feature.id;
}

bool valid_value(const Option& option, const std::string& text) {
    if (text.size() >= 256) return false;
    // Control bytes would not decode on the next start.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F) return false;
    if (option.type == "choice") {
        for (const Choice& c : option.choices)
            if (c.value == text) return true;
        return false;
    }
    if (option.type == "boolean") return text == "true" || text == "1" || text == "false" || text == "0";
    if (option.type != "integer") return false;
    // The whole text: an optional minus and digits, nothing around them.
    const size_t digits = text[0] == '-' ? 1 : 0;
    if (text.size() <= digits || text.find_first_not_of("0123456789", digits) != std::string::npos) return false;
    int64_t n = 0;
    if (!VantorMod::parse_int(text, n)) return false;
    if (n < option.min || n > option.max || option.step < 1) return false;
    const uint64_t offset = static_cast<uint64_t>(n) - static_cast<uint64_t>(option.min);
    return offset % static_cast<uint64_t>(option.step) == 0;
}

std::string shown(const Package& package, const Feature& feature) {
    if (!feature.note.empty()) return feature.note;
    if (!feature.enabled || s_image_hash.empty()) return std::string();
    for (const std::string& t : package.targets)
        if (t == s_image_hash) return std::string();
    return kMismatch;
}

bool valid_id(const std::string& text) {
    if (text.empty() || text.size() > 95) return false;
    for (unsigned char c : text)
        if (!std::isalnum(c) && c != '-' && c != '.' && c != '_') return false;
    return true;
}

}  // namespace Preloaded

using namespace Preloaded;

void genesis_preloaded_mod_initialize(const char* settings_path, const char* game_id) {
    join_settings_writer();
    bool migrated = false;
    std::string path;
    {
        Lock lock(g_preloaded_mod_mutex);
        if (s_initialized) return;
        s_initialized = true;
        s_settings_path = settings_path ? settings_path : "";
        s_game_id = game_id ? game_id : "";
        path = s_settings_path;
        if (path.empty()) return;
        Ini decoded, raw;
        bool read = false;
        try {
            read = read_ini(path, decoded, &raw, 0);
            struct stat st{};
            const bool small = read && ::stat(path.c_str(), &st) == 0 && static_cast<uint64_t>(st.st_size) <= kIniLimit;
            // A file larger than 1 MiB keeps the manifest defaults but its unclaimed sections stay.
            if (small) apply_saved(decoded);
            remember_stored();  // before migration: what it brings is not in the file yet
            migrated = migrate(folder_of(path));
        } catch (const std::bad_alloc&) {
            g_packages.clear();
            s_catalog_error = kBundledUnavailable;
            migrated = false;
        }
        if (read) keep_sections(raw);
    }
    if (migrated && !app_config_save(path.c_str())) {
        Lock lock(g_preloaded_mod_mutex);
        s_catalog_error = kMigrationUnsaved;
    }
}

void genesis_preloaded_mod_set_image(const char* game_id, const char* image_hash_hex) {
    Lock lock(g_preloaded_mod_mutex);
    s_game_id = game_id ? game_id : "";
    s_image_hash = image_hash_hex ? image_hash_hex : "";
}

std::string genesis_preloaded_mod_image_hash() {
    Lock lock(g_preloaded_mod_mutex);
    return s_image_hash;
}

int genesis_preloaded_mod_kept_section_count() {
    Lock lock(g_preloaded_mod_mutex);
    return static_cast<int>(s_kept.size());
}

const VantorLauncherCModProvider* genesis_preloaded_mod_provider(const VantorLauncherCModProvider* base) {
    std::set<std::string> below;  // ids the base table lists: an own package may not shadow one
    if (base && base->package_count && base->package_get)
        for (int i = 0, n = base->package_count(base->user_data); i < n; ++i) {
            VantorLauncherCModPackage rec{};
            if (base->package_get(base->user_data, i, &rec)) below.insert(std::string(rec.id, strnlen(rec.id, sizeof rec.id)));
        }
    Lock lock(g_preloaded_mod_mutex);
    for (auto it = g_packages.begin(); it != g_packages.end();) {
        if (!below.count(it->id)) {
            ++it;
            continue;
        }
        it = g_packages.erase(it);
        s_catalog_error = kIdTaken;
    }
    if (g_packages.empty() && s_catalog_error.empty()) return base;
    s_base = base;
    s_table = base ? *base : VantorLauncherCModProvider{};
    s_table.package_count = slot_package_count;
    s_table.package_get = slot_package_get;
    s_table.set_enabled = slot_set_enabled;
    s_table.commit = slot_commit;
    s_table.last_error = slot_last_error;
    s_table.features = slot_features;
    s_table.feature_get = slot_feature_get;
    s_table.option_get = slot_option_get;
    s_table.choice_get = slot_choice_get;
    s_table.enable = slot_enable;
    s_table.set_option = slot_set_option;
    s_table.diagnostics = slot_diagnostics;
    s_table.diagnostic_get = slot_diagnostic_get;
    s_table.catalog_count = slot_catalog_count;
    s_table.catalog_get = slot_catalog_get;
    return &s_table;
}

int preloaded_verified_rom_changed(const char* path) {
    {
        Lock lock(g_preloaded_mod_mutex);
        s_image_hash.clear();
    }
    if (!path || !*path) return 1;
    // The image is read and hashed without the lock; only the result is stored under it. Regular
    // files of 1 byte to 8 MiB only, read quietly: the launcher reports unreadable images itself.
    std::string image;
    if (!read_regular_file(path, kImageLimit, image) || image.empty()) return 1;
    uint8_t digest[32];
    if (!vmod_sha256_bytes(image.data(), image.size(), digest)) return 1;
    char hex[65];
    for (int i = 0; i < 32; ++i) std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    Lock lock(g_preloaded_mod_mutex);
    s_image_hash = hex;
    return 1;
}

void genesis_preloaded_mod_reset() {
    join_settings_writer();
    Lock lock(g_preloaded_mod_mutex);
    g_packages.clear();
    s_initialized = false;
    s_settings_path.clear();
    s_game_id.clear();
    s_image_hash.clear();
    s_edit_error.clear();
    s_catalog_error.clear();
    s_kept.clear();
    s_stored.clear();
    s_base = nullptr;
    s_table = VantorLauncherCModProvider{};
}
