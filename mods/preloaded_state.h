// The preloaded catalog's own state, shared by its slot functions, its settings.ini reader and
// writer and its manifest reader. Every field is guarded by g_preloaded_mod_mutex.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "mods/regular_file.h"

namespace Preloaded {

struct Choice {
    std::string value, label;
};

struct Option {
    std::string key, label, description, group, type, value, default_value;
    int64_t min = 0, max = 1, step = 1;
    std::vector<Choice> choices;
};

struct Feature {
    std::string id, name, description, group, note;
    bool enabled = false, configured = false, hidden = false;
    int channel = 0;
    std::vector<Option> options;
};

struct Migration {
    std::string feature, file, enabled_key = "enabled", section;
    std::map<std::string, std::string> option_keys;  // option key -> key in the legacy section
};

struct Package {
    std::string id, version, name, author, description, license, source_name, source_url;
    std::vector<std::string> targets;
    std::vector<Feature> features;
    std::vector<Migration> migrations;
};

using Section = std::map<std::string, std::string>;
using Ini = std::map<std::string, Section>;

extern std::vector<Package> g_packages;

constexpr char kPrefix[] = "mods.preloaded/";
constexpr char kUnavailableChoice[] = "The saved mod choice is unavailable. Choose an option again.";

// settings.ini rules: trimmed lines, "#"/";" comments outside quotes, quoted values decoded by the
// file's string rules (settings/ini_string.h). With raw, prefixed sections also land there with their values as written.
// limit: files above it count as unreadable (0: no limit).
bool read_ini(const std::string& path, Ini& decoded, Ini* raw, uint64_t limit);
using VantorMod::read_regular_file;
bool valid_value(const Option& option, const std::string& text);
std::string shown(const Package& package, const Feature& feature);  // caller holds the mutex
std::string section(const Package& package, const Feature& feature);
bool valid_id(const std::string& text);
// The catalog joins every settings.ini save (set by initialize, manifest and reset, the calls that
// give it state).
void join_settings_writer();

}  // namespace Preloaded
