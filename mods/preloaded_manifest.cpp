// Manifests of preloaded packages: TOML files beside the executable, checked whole before the
// package enters the catalog. They are outside input: any broken rule refuses the file.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <set>

// Without exceptions toml::parse returns a result that has to be tested before its table is used;
// a syntax error then becomes a refusal text instead of a throw.
#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

#include "mods/package.h"
#include "mods/preloaded_catalog.h"
#include "mods/preloaded_state.h"
#include "mods/toml_shape.h"

std::string g_preloaded_manifest_folder;

namespace Preloaded {

namespace {

// 1 << 20 is 1,048,576 bytes; a longer manifest fails in read_regular_file and is never parsed.
constexpr uint64_t kManifestLimit = 1 << 20;

std::string executable_folder() {
    if (!g_preloaded_manifest_folder.empty()) {
        std::string f = g_preloaded_manifest_folder;
        return f.back() == '/' ? f : f + "/";
    }
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf);
    // readlink writes no terminating null and cuts a long path silently, so a completely filled
    // buffer may hold a shortened path and falls back to the working directory.
    if (n <= 0 || static_cast<size_t>(n) >= sizeof buf) return "./";
    const std::string exe(buf, static_cast<size_t>(n));
    const size_t slash = exe.find_last_of('/');
    return slash == std::string::npos ? "./" : exe.substr(0, slash + 1);
}

// The key's value when it is a string, else the default.
std::string text(const toml::table& t, const char* key, const std::string& fallback = std::string()) {
    const std::optional<std::string> v = t[key].value<std::string>();
    return v ? *v : fallback;
}

// Lenient, unlike a boolean option's default: a value of another type, such as 1 or "true", reads
// as false and does not refuse the manifest.
bool flag(const toml::table& t, const char* key) {
    const toml::node* n = t.get(key);
    return n && n->is_boolean() && n->as_boolean()->get();
}

// Every entry of an array of tables, or none when the key is absent; false for any other shape.
bool tables(const toml::table& t, const char* key, std::vector<const toml::table*>& out) {
    // Cleared first because read_package reuses one list for several keys. The pointers borrow
    // from the parsed document, which must outlive them.
    out.clear();
    const toml::node* n = t.get(key);
    if (!n) return true;
    const toml::array* a = n->as_array();
    if (!a) return false;
    for (const toml::node& e : *a) {
        if (!e.is_table()) return false;
        out.push_back(e.as_table());
    }
    return true;
}

// Uppercase digits do not pass: the image hash is kept as lowercase hex, and targets are stored in
// that same form.
bool lower_hex64(const std::string& s) {
    if (s.size() != 64) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// The pointer leads into p.features and dies when that vector grows, so read_package adds every
// feature before it reads options or migrations.
Feature* feature_named(Package& p, const std::string& id) {
    for (Feature& f : p.features)
        if (f.id == id) return &f;
    return nullptr;
}

// Builds the option in a local and appends it only after the last check. A false return refuses
// the whole manifest, not just this option.
bool read_option(const toml::table& t, Package& p) {
    Feature* f = feature_named(p, text(t, "feature"));
    if (!f) return false;
    Option o;
    o.key = text(t, "id");
    if (!valid_id(o.key) || o.key == "enabled") return false;
    for (const Option& other : f->options)
        if (other.key == o.key) return false;
    o.label = text(t, "label");
    if (o.label.empty()) return false;
    o.description = text(t, "description");
    // An option without its own group is listed under its feature's group, which is already filled
    // in by now.
    o.group = text(t, "group", f->group);
    o.type = text(t, "type");
    const toml::node* def = t.get("default");
    if (o.type == "boolean") {
        if (def && !def->is_boolean()) return false;
        o.default_value = def && def->as_boolean()->get() ? "true" : "false";
    } else if (o.type == "integer") {
        // Absent bounds keep the defaults of Option: min 0, max 1, step 1. A manifest giving only
        // min = 5 is therefore refused, since 5 is above the default max of 1.
        for (auto [key, slot] : {std::pair{"min", &o.min}, {"max", &o.max}, {"step", &o.step}}) {
            const toml::node* n = t.get(key);
            if (!n) continue;
            if (!n->is_integer()) return false;
            *slot = n->as_integer()->get();
        }
        if (o.step < 1 || o.min > o.max) return false;
        if (def && !def->is_integer()) return false;
        // Values are held as text whatever the type; with min = 2 and no default the option starts
        // as "2".
        o.default_value = std::to_string(def ? def->as_integer()->get() : o.min);
    } else if (o.type == "choice") {
        if (def && !def->is_string()) return false;
        o.default_value = def ? def->as_string()->get() : std::string();
    } else {
        return false;
    }
    std::vector<const toml::table*> choices;
    if (!tables(t, "choice", choices)) return false;
    std::set<std::string> seen;
    for (const toml::table* c : choices) {
        Choice choice{text(*c, "value"), text(*c, "label")};
        // insert reports false for a value already seen, so a repeated choice value refuses the
        // manifest; labels may repeat.
        if (choice.value.empty() || choice.label.empty() || !seen.insert(choice.value).second) return false;
        o.choices.push_back(std::move(choice));
    }
    o.value = o.default_value;
    // The default goes through valid_value only now, because that call gets the whole option and
    // needs its bounds and choices in place.
    if (!valid_value(o, o.value)) return false;
    f->options.push_back(std::move(o));
    return true;
}

// Describes where a feature's older settings lie: a file, a section, and the key names used there.
// Nothing is read from that file here.
bool read_migration(const toml::table& t, Package& p) {
    Migration m;
    m.feature = text(t, "feature");
    Feature* f = feature_named(p, m.feature);
    if (!f) return false;
    m.file = text(t, "file");
    // Only a bare file name passes, so the entry cannot lead to another folder: "old.ini" is
    // accepted, "../old.ini" and "C:old.ini" are not.
    if (m.file.empty() || m.file == "." || m.file == ".." || m.file.find_first_of("/\\:\r\n") != std::string::npos)
        return false;
    m.enabled_key = text(t, "enabled_key", "enabled");
    m.section = text(t, "section");
    if (const toml::node* keys = t.get("option_keys")) {
        const toml::table* kt = keys->as_table();
        if (!kt) return false;
        // Each key must be the id of an option already read for this feature, and its value the
        // name that option had in the legacy section. An unknown id refuses the manifest.
        for (const auto& [key, value] : *kt) {
            bool known = false;
            for (const Option& o : f->options) known |= o.key == key.str();
            if (!known || !value.is_string()) return false;
            m.option_keys[std::string(key.str())] = value.as_string()->get();
        }
    }
    p.migrations.push_back(std::move(m));
    return true;
}

// Fills p step by step and may leave it half filled on false, so the caller must drop it then.
// Keys not asked for here are ignored.
bool read_package(const toml::table& t, const std::string& game_id, Package& p) {
    const toml::node* format = t.get("format_version");
    if (!format || !format->is_integer() || format->as_integer()->get() != 1) return false;
    // A missing resolver counts as declarative; any other named resolver refuses the package.
    if (text(t, "resolver", "declarative") != "declarative") return false;
    p.id = text(t, "id");
    p.version = text(t, "version");
    p.name = text(t, "name");
    if (!valid_id(p.id) || p.version.empty() || p.version.size() > 64 || p.name.empty()) return false;
    p.author = text(t, "author");
    p.description = text(t, "description");
    p.license = text(t, "license");
    p.source_name = text(t, "source_name");
    p.source_url = text(t, "source_url");

    std::vector<const toml::table*> list;
    if (!tables(t, "target", list)) return false;
    // Targets of other games, and hashes not in the lowercase form, are skipped rather than
    // refused, so one manifest can serve several games. At least one target must remain for this
    // game.
    for (const toml::table* target : list) {
        const std::string hash = text(*target, "rom_sha256");
        if (text(*target, "game_id") == game_id && lower_hex64(hash)) p.targets.push_back(hash);
    }
    if (p.targets.empty()) return false;

    if (!tables(t, "feature", list)) return false;
    for (const toml::table* ft : list) {
        Feature f;
        f.id = text(*ft, "id");
        f.name = text(*ft, "name");
        if (!valid_id(f.id) || feature_named(p, f.id) || f.name.empty()) return false;
        f.description = text(*ft, "description");
        f.group = text(*ft, "group", "General");
        f.enabled = flag(*ft, "default_enabled");
        f.hidden = flag(*ft, "hidden");
        const std::string channel = text(*ft, "channel", "stable");
        // A channel name other than these two becomes 0, the same as stable.
        f.channel = channel == "experimental" ? 1 : channel == "developer" ? 2 : 0;
        p.features.push_back(std::move(f));
    }

    // Options come before legacy_settings because read_migration checks its option_keys against
    // the options already stored in the feature.
    if (!tables(t, "option", list)) return false;
    for (const toml::table* ot : list)
        if (!read_option(*ot, p)) return false;
    if (!tables(t, "legacy_settings", list)) return false;
    for (const toml::table* mt : list)
        if (!read_migration(*mt, p)) return false;
    return true;
}

}  // namespace

}  // namespace Preloaded

using namespace Preloaded;

// The text passes the shape check, the parser and read_package in turn, and the first to object
// sets why. The package is built in a local, so a refusal leaves the catalog untouched. why must
// not be null.
bool genesis_preloaded_mod_manifest_text(std::string_view text, const char* game_id, std::string* why) {
    join_settings_writer();
    if (text.empty()) {
        *why = "the file is empty";
        return false;
    }
    *why = VantorMod::toml_shape_refusal(text);  // before the parser can assume anything of it
    if (!why->empty()) return false;
    toml::parse_result parsed = toml::parse(text);
    if (!parsed) {
        const toml::parse_error& e = parsed.error();
        *why = std::string(e.description()) + " on line " + std::to_string(e.source().begin.line);
        return false;
    }
    Package p;
    if (!read_package(parsed.table(), game_id ? game_id : "", p)) {
        *why = "not a package manifest of this game";
        return false;
    }
    // Parsing needs no shared state, so the mutex is held only for the merge.
    std::lock_guard<std::mutex> lock(g_preloaded_mod_mutex);
    for (Package& old : g_packages)
        if (old.id == p.id) {
            // One entry per package id: a newer version takes over the older one's slot, so its
            // place in the catalog order stays.
            if (VantorMod::newer(p.version, old.version)) old = std::move(p);
            return true;
        }
    g_packages.push_back(std::move(p));
    return true;
}

// A null or empty name returns false without a log line, as there is no file to name.
bool genesis_preloaded_mod_manifest(const char* file_name, const char* game_id) {
    if (!file_name || !*file_name) return false;
    std::string body, why;
    if (!read_regular_file(executable_folder() + file_name, kManifestLimit, body)) why = "cannot be read";
    // An empty why means the read succeeded; otherwise the text is not parsed and the read failure
    // is what gets logged.
    if (why.empty() && genesis_preloaded_mod_manifest_text(body, game_id, &why)) return true;
    std::fprintf(stderr, "[mods] preloaded manifest %s refused: %s\n", file_name, why.c_str());
    return false;
}
