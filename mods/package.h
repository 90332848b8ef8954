// Mod package records as read from a package's "manifest.toml", the id and hash rules, the option
// value check, and the line reader's text routines (also used for the choices file).
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace VantorMod {

enum class OptionType : uint32_t { boolean = 0, choice = 1, integer = 2 };

struct Target {
    std::string game_id;
    std::string rom_sha256;
};

struct Feature {
    std::string id;
    std::string name;
    std::string description;
    std::string group = "General";
    bool default_enabled = false;
    std::string channel = "stable";     // "stable", "experimental" or "developer"
    std::vector<std::string> plugins;   // trusted plugin ids, from the plugin sections naming this feature
    std::vector<std::string> requirements;  // key "requires" (a reserved word here): "package/feature" items
};

struct Choice {
    std::string value;
    std::string label;
};

struct Option {
    std::string feature;
    std::string id;
    std::string label;
    std::string description;
    std::string group;
    OptionType type = OptionType::boolean;
    std::string default_value = "false";
    int64_t min = 0;
    int64_t max = 1;
    int64_t step = 1;
    std::vector<Choice> choices;
};

struct Resource {
    std::string feature;
    std::string id;
    std::string label;
    std::string description;
    std::string format;            // "", "file", "directory" or "folder"
    std::string sha256;            // empty or 64 lower-case hex digits
    std::string file_patterns;     // "*" for a file resource left empty
    std::string file_description;  // "Owner resource" for a file resource left empty
    int64_t size = 0;              // 0: not given
    bool required = true;
};

struct Package {
    uint32_t format_version = 0;
    std::string id;
    std::string version;
    std::string name;
    std::string author;
    std::string description;
    std::string license;
    std::filesystem::path root;    // the package's version folder, set by the catalog scan
    std::vector<Target> targets;
    std::vector<Feature> features;
    std::vector<Option> options;
    std::vector<Resource> resources;
};

constexpr uint64_t kManifestMaxBytes = 1 << 20;

// Fills package (pass a fresh one) and checks it; false with the first problem in error.
bool read_manifest(const std::filesystem::path& path, Package& package, std::string* error = nullptr);
bool valid_id(std::string_view id);          // 1..95 of a-z 0-9 - . _, no dot at either end, no device name
bool valid_sha256(std::string_view text);    // 64 lower-case hex digits
bool validate_option_value(const Option& option, const std::string& value, std::string* error = nullptr);
bool resource_is_directory(const Resource& resource);

std::string trim(std::string_view text);                      // drops " \t\n\v\f\r" at both ends
bool parse_string(std::string_view value, std::string& out);  // one-line basic string; out changed on success
bool parse_int(std::string_view value, int64_t& out);         // whole base-10 signed 64-bit number
bool parse_bool(std::string_view value, bool& out);           // "true" or "false"
std::string cut_comment(std::string_view line);               // text before a "#" outside a string
// The one line loop of the mods' TOML subset: each line of text with its comment cut and its blanks
// trimmed, empty ones left out, with its number counted from 1; false at the first line fn refuses.
bool for_each_toml_line(std::string_view text, const std::function<bool(size_t number, const std::string& line)>& fn);
bool newer(std::string_view a, std::string_view b);           // version a is newer than version b

}  // namespace VantorMod
