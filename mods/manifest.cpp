#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>

#include "mods/package.h"
#include "files/outside_file.h"

namespace VantorMod {

namespace {

enum class Section { top, target, feature, option, choice, plugin, resource };

struct PendingPlugin {
    std::string feature;
    std::string id;
};

bool set_error(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool reserved_device(std::string_view stem) {
    if (stem == "con" || stem == "prn" || stem == "aux" || stem == "nul") return true;
    return stem.size() == 4 && (stem.substr(0, 3) == "com" || stem.substr(0, 3) == "lpt") && stem[3] >= '1' &&
           stem[3] <= '9';
}

// Whole file, at most kManifestMaxBytes; the same texts for every way a read fails.
bool read_small_file(const std::filesystem::path& path, std::string& text, std::string* error) {
    std::string body, why;
    const int r = outside_file_load(path.c_str(), kManifestMaxBytes, &body, &why);
    if (r > 0) {
        text += body;
        return true;
    }
    if (errno == EFBIG) return set_error(error, "manifest is too large");
    return set_error(error, (r == 0 ? "cannot open manifest: " : "cannot read manifest: ") + path.string());
}

bool parse_requires(std::string_view value, std::vector<std::string>& out) {
    std::string text;
    if (!parse_string(value, text)) return false;
    std::vector<std::string> items;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        std::string_view item = std::string_view(text).substr(start, comma == std::string::npos ? comma : comma - start);
        while (!item.empty() && (item.front() == ' ' || item.front() == '\t')) item.remove_prefix(1);
        while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.remove_suffix(1);
        const size_t slash = item.find('/');
        if (slash == std::string_view::npos || slash == 0 || slash + 1 == item.size() ||
            item.find('/', slash + 1) != std::string_view::npos)
            return false;
        items.emplace_back(item);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    out = std::move(items);
    return true;
}

bool parse_one_of(std::string_view value, std::initializer_list<const char*> allowed, std::string& out) {
    std::string text;
    if (!parse_string(value, text)) return false;
    for (const char* a : allowed)
        if (text == a) {
            out = text;
            return true;
        }
    return false;
}

class ManifestReader {
public:
    ManifestReader(Package& package, std::string* error) : p_(package), error_(error) {}

    bool header(const std::string& name) {
        if (!close_plugin()) return false;
        keys_.clear();
        if (name == "target") {
            p_.targets.emplace_back();
            section_ = Section::target;
        } else if (name == "feature") {
            p_.features.emplace_back();
            section_ = Section::feature;
        } else if (name == "option") {
            p_.options.emplace_back();
            section_ = Section::option;
        } else if (name == "option.choice") {
            if (p_.options.empty()) return set_error(error_, "option.choice appears before option");
            p_.options.back().choices.emplace_back();
            section_ = Section::choice;
        } else if (name == "plugin") {
            plugin_ = PendingPlugin{};
            plugin_open_ = true;
            section_ = Section::plugin;
        } else if (name == "resource" || name == "external_rom") {
            p_.resources.emplace_back();
            section_ = Section::resource;
        } else {
            return set_error(error_, "unsupported manifest section [[" + name + "]]");
        }
        return true;
    }

    bool field(const std::string& key, const std::string& value, size_t line) {
        // A key given twice in one section is refused, as TOML refuses it.
        if (!keys_.insert(key).second || !store(key, value))
            return set_error(error_, "invalid or unsupported manifest field '" + key + "' on line " + std::to_string(line));
        return true;
    }

    bool close_plugin() {
        if (!plugin_open_) return true;
        plugin_open_ = false;
        if (plugin_.feature.empty() && plugin_.id.empty()) return true;
        for (Feature& f : p_.features)
            if (f.id == plugin_.feature) {
                if (!valid_id(plugin_.id)) break;
                f.plugins.push_back(plugin_.id);
                return true;
            }
        return set_error(error_, "plugin has an invalid feature or id");
    }

private:
    bool store(const std::string& key, const std::string& v) {
        switch (section_) {
        case Section::top: return store_top(key, v);
        case Section::target: {
            Target& t = p_.targets.back();
            if (key == "game_id") return parse_string(v, t.game_id);
            if (key == "rom_sha256") return parse_string(v, t.rom_sha256);
            return false;
        }
        case Section::feature: return store_feature(p_.features.back(), key, v);
        case Section::option: return store_option(p_.options.back(), key, v);
        case Section::choice: {
            Choice& c = p_.options.back().choices.back();
            if (key == "value") return parse_string(v, c.value);
            if (key == "label") return parse_string(v, c.label);
            return false;
        }
        case Section::plugin:
            if (key == "feature") return parse_string(v, plugin_.feature);
            if (key == "id") return parse_string(v, plugin_.id);
            return false;
        case Section::resource: return store_resource(p_.resources.back(), key, v);
        }
        return false;
    }

    bool store_top(const std::string& key, const std::string& v) {
        if (key == "format_version") {
            int64_t n = 0;
            if (!parse_int(v, n) || n != 1) return false;
            p_.format_version = 1;
            return true;
        }
        if (key == "resolver") {
            std::string s;
            return parse_string(v, s) && s == "declarative";
        }
        if (key == "save_compatibility") {
            std::string s;
            return parse_string(v, s);
        }
        for (auto [name, field] : {std::pair{"id", &p_.id}, {"version", &p_.version}, {"name", &p_.name},
                                   {"author", &p_.author}, {"description", &p_.description}, {"license", &p_.license}})
            if (key == name) return parse_string(v, *field);
        return false;
    }

    static bool store_feature(Feature& f, const std::string& key, const std::string& v) {
        if (key == "default_enabled") return parse_bool(v, f.default_enabled);
        if (key == "channel") return parse_one_of(v, {"stable", "experimental", "developer"}, f.channel);
        if (key == "requires") return parse_requires(v, f.requirements);
        for (auto [name, field] : {std::pair{"id", &f.id}, {"name", &f.name}, {"description", &f.description},
                                   {"group", &f.group}})
            if (key == name) return parse_string(v, *field);
        return false;
    }

    static bool store_option(Option& o, const std::string& key, const std::string& v) {
        if (key == "type") {
            std::string t;
            if (!parse_one_of(v, {"boolean", "choice", "integer"}, t)) return false;
            o.type = t == "boolean" ? OptionType::boolean : t == "choice" ? OptionType::choice : OptionType::integer;
            return true;
        }
        if (key == "default") {
            bool b = false;
            int64_t n = 0;
            if (parse_string(v, o.default_value)) return true;
            if (parse_bool(v, b)) {
                o.default_value = b ? "true" : "false";
                return true;
            }
            if (!parse_int(v, n)) return false;
            o.default_value = std::to_string(n);
            return true;
        }
        if (key == "min") return parse_int(v, o.min);
        if (key == "max") return parse_int(v, o.max);
        if (key == "step") return parse_int(v, o.step);
        for (auto [name, field] : {std::pair{"feature", &o.feature}, {"id", &o.id}, {"label", &o.label},
                                   {"description", &o.description}, {"group", &o.group}})
            if (key == name) return parse_string(v, *field);
        return false;
    }

    static bool store_resource(Resource& r, const std::string& key, const std::string& v) {
        if (key == "required") return parse_bool(v, r.required);
        if (key == "size") {
            int64_t n = 0;
            if (!parse_int(v, n) || n <= 0) return false;
            r.size = n;
            return true;
        }
        for (auto [name, field] :
             {std::pair{"feature", &r.feature}, {"id", &r.id}, {"label", &r.label}, {"description", &r.description},
              {"format", &r.format}, {"sha256", &r.sha256}, {"file_patterns", &r.file_patterns},
              {"file_description", &r.file_description}})
            if (key == name) return parse_string(v, *field);
        return false;
    }

    Package& p_;
    std::string* error_;
    Section section_ = Section::top;
    std::set<std::string> keys_;
    PendingPlugin plugin_;
    bool plugin_open_ = false;
};

bool check_package(Package& p, std::string* error) {
    if (p.format_version != 1 || !valid_id(p.id) || !valid_id(p.version) || p.name.empty() || p.targets.empty() ||
        p.features.empty())
        return set_error(error, "manifest is missing required package fields");
    for (const Target& t : p.targets)
        if (t.game_id.empty() || !valid_sha256(t.rom_sha256)) return set_error(error, "manifest has an invalid target");
    std::set<std::string> features;
    for (const Feature& f : p.features)
        if (!valid_id(f.id) || f.name.empty() || !features.insert(f.id).second)
            return set_error(error, "manifest has an invalid or duplicate feature");
    std::set<std::pair<std::string, std::string>> options;
    for (const Option& o : p.options) {
        if (!features.count(o.feature) || !valid_id(o.id) || o.label.empty() || !options.insert({o.feature, o.id}).second)
            return set_error(error, "manifest has an invalid option");
        std::string text;
        if (!validate_option_value(o, o.default_value, &text))
            return set_error(error, text.empty() ? "manifest has an invalid option" : text);
        if (o.type == OptionType::choice) {
            if (o.choices.empty()) return set_error(error, "choice option has no valid choices");
            for (const Choice& c : o.choices)
                if (c.value.empty() || c.label.empty()) return set_error(error, "choice option has no valid choices");
        }
    }
    std::set<std::pair<std::string, std::string>> resources;
    for (Resource& r : p.resources) {
        if (!features.count(r.feature) || !valid_id(r.id) || r.label.empty() ||
            !resources.insert({r.feature, r.id}).second)
            return set_error(error, "manifest has an invalid resource");
        if (!r.sha256.empty() && !valid_sha256(r.sha256)) return set_error(error, "manifest has an invalid resource sha256");
        if (!r.format.empty() && r.format != "file" && r.format != "directory" && r.format != "folder")
            return set_error(error, "resource format must be file or directory");
        if (resource_is_directory(r)) {
            if (!r.sha256.empty()) return set_error(error, "directory resources cannot declare a file hash");
        } else {
            if (r.file_patterns.empty()) r.file_patterns = "*";
            if (r.file_description.empty()) r.file_description = "Owner resource";
        }
    }
    return true;
}

}  // namespace

std::string trim(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && is_space(text[b])) ++b;
    while (e > b && is_space(text[e - 1])) --e;
    return std::string(text.substr(b, e - b));
}

std::string cut_comment(std::string_view line) {
    bool in_string = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (in_string && c == '\\') {
            ++i;
        } else if (c == '"') {
            in_string = !in_string;
        } else if (c == '#' && !in_string) {
            return std::string(line.substr(0, i));
        }
    }
    return std::string(line);
}

bool for_each_toml_line(std::string_view text, const std::function<bool(size_t number, const std::string& line)>& fn) {
    size_t number = 0;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string line = trim(cut_comment(text.substr(start, end - start)));
        start = end + 1;
        ++number;
        if (!line.empty() && !fn(number, line)) return false;
    }
    return true;
}

bool parse_string(std::string_view value, std::string& out) {
    const std::string t = trim(value);
    if (t.size() < 2 || t.front() != '"' || t.back() != '"') return false;
    std::string s;
    for (size_t i = 1; i + 1 < t.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(t[i]);
        // Control bytes (tab aside) would not survive the next read of the file they came from.
        if ((c < 0x20 && c != '\t') || c == 0x7F) return false;
        if (c != '\\') {
            s += static_cast<char>(c);
            continue;
        }
        if (i + 2 >= t.size()) return false;  // a backslash right before the closing quote
        switch (t[++i]) {
        case '"': s += '"'; break;
        case '\\': s += '\\'; break;
        case 'n': s += '\n'; break;
        case 'r': s += '\r'; break;
        case 't': s += '\t'; break;
        default: return false;
        }
    }
    out = std::move(s);
    return true;
}

bool parse_int(std::string_view value, int64_t& out) {
    const std::string t = trim(value);
    size_t i = 0;
    const bool negative = !t.empty() && t[0] == '-';
    if (!t.empty() && (t[0] == '-' || t[0] == '+')) ++i;
    if (i == t.size()) return false;
    const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
    uint64_t n = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') return false;
        const uint64_t d = static_cast<uint64_t>(t[i] - '0');
        if (n > (limit - d) / 10) return false;
        n = n * 10 + d;
    }
    out = negative ? static_cast<int64_t>(0 - n) : static_cast<int64_t>(n);
    return true;
}

bool parse_bool(std::string_view value, bool& out) {
    const std::string t = trim(value);
    if (t != "true" && t != "false") return false;
    out = t == "true";
    return true;
}

bool valid_id(std::string_view id) {
    if (id.empty() || id.size() > 95 || id.front() == '.' || id.back() == '.') return false;
    for (char c : id)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_')) return false;
    return !reserved_device(id.substr(0, id.find('.')));
}

bool valid_sha256(std::string_view text) {
    if (text.size() != 64) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

bool resource_is_directory(const Resource& resource) {
    return resource.format == "directory" || resource.format == "folder";
}

bool validate_option_value(const Option& option, const std::string& value, std::string* error) {
    switch (option.type) {
    case OptionType::boolean:
        return value == "true" || value == "false" || set_error(error, option.label + " must be true or false");
    case OptionType::choice:
        for (const Choice& c : option.choices)
            if (c.value == value) return true;
        return set_error(error, option.label + " has an unknown choice");
    case OptionType::integer: {
        int64_t n = 0;
        // Differences in unsigned 64-bit: min INT64_MIN to max INT64_MAX stays defined.
        const bool ok = parse_int(value, n) && n >= option.min && n <= option.max && option.step > 0 &&
                        (static_cast<uint64_t>(n) - static_cast<uint64_t>(option.min)) %
                                static_cast<uint64_t>(option.step) ==
                            0;
        return ok || set_error(error, option.label + " is outside its allowed range");
    }
    }
    return false;
}

bool read_manifest(const std::filesystem::path& path, Package& package, std::string* error) {
    std::string text;
    if (!read_small_file(path, text, error)) return false;
    ManifestReader reader(package, error);
    const bool read = for_each_toml_line(text, [&](size_t line_number, const std::string& line) {
        if (line.size() > 3 && line.compare(0, 2, "[[") == 0 && line.compare(line.size() - 2, 2, "]]") == 0)
            return reader.header(trim(std::string_view(line).substr(2, line.size() - 4)));
        const size_t eq = line.find('=');
        if (eq == std::string::npos) return set_error(error, "invalid manifest line " + std::to_string(line_number));
        return reader.field(trim(std::string_view(line).substr(0, eq)), trim(std::string_view(line).substr(eq + 1)),
                            line_number);
    });
    if (!read) return false;
    return reader.close_plugin() && check_package(package, error);
}

bool newer(std::string_view a, std::string_view b) {
    // Numeric parts separated by single dots; digit runs saturate; a missing part counts 0.
    struct Parsed {
        std::vector<uint64_t> parts;
        std::string_view rest;
    };
    auto parse = [](std::string_view t) {
        Parsed p;
        size_t i = 0;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
            uint64_t n = 0;
            for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i)
                n = n > (UINT64_MAX - 9) / 10 ? UINT64_MAX : n * 10 + static_cast<uint64_t>(t[i] - '0');
            p.parts.push_back(n);
            if (i < t.size() && t[i] == '.') ++i;
        }
        p.rest = t.substr(i);
        return p;
    };
    const Parsed pa = parse(a), pb = parse(b);
    const size_t n = std::max(pa.parts.size(), pb.parts.size());
    for (size_t i = 0; i < n; ++i) {
        const uint64_t x = i < pa.parts.size() ? pa.parts[i] : 0;
        const uint64_t y = i < pb.parts.size() ? pb.parts[i] : 0;
        if (x != y) return x > y;
    }
    if (pa.rest.empty()) return !pb.rest.empty();
    if (pb.rest.empty()) return false;
    return pa.rest > pb.rest;
}

}  // namespace VantorMod
