#include <cerrno>
#include <cstring>

#include "mods/regular_file.h"
#include "mods/runtime.h"
#include "mods/runtime_call.h"
#include "files/atomic_file.h"

namespace VantorMod {

namespace fs = std::filesystem;

namespace {

enum class StateSection { none, package, feature, values, resource };

void apply_state(Runtime& rt, const std::string& text) {
    StateSection section = StateSection::none;
    std::string package, feature, resource;
    for_each_toml_line(text, [&](size_t, const std::string& line) {
        if (line == "[[package]]" || line == "[[feature]]" || line == "[[resource]]") {
            section = line == "[[package]]"   ? StateSection::package
                      : line == "[[feature]]" ? StateSection::feature
                                              : StateSection::resource;
            package.clear();
            feature.clear();
            resource.clear();
            return true;
        }
        if (line == "[feature.values]") {
            section = StateSection::values;
            return true;
        }
        const size_t eq = line.find('=');
        if (eq == std::string::npos || section == StateSection::none) return true;
        const std::string key = trim(std::string_view(line).substr(0, eq));
        const std::string value = trim(std::string_view(line).substr(eq + 1));
        std::string s;
        bool b = false;
        if (key == "enabled" && section == StateSection::feature) {
            if (parse_bool(value, b) && !package.empty() && !feature.empty()) {
                FeatureSelection& f = rt.selections[package].features[feature];
                f.enabled = b;
                f.enabled_set = true;
            }
            return true;
        }
        if (!parse_string(value, s)) return true;
        switch (section) {
        case StateSection::package:
            if (key == "id") {
                package = s;
                rt.selections[package];
            } else if (key == "version" && !package.empty()) {
                rt.selections[package].version = s;
            }
            break;
        case StateSection::values:
            if (!package.empty() && !feature.empty()) rt.selections[package].features[feature].values[key] = s;
            break;
        case StateSection::feature:
        case StateSection::resource:
            if (key == "package_id") {
                package = s;
                rt.selections[package];
            } else if (key == (section == StateSection::feature ? "id" : "feature_id")) {
                feature = s;
                if (!package.empty()) rt.selections[package].features[feature];
            } else if (section == StateSection::resource && key == "id" && !package.empty()) {
                if (feature.empty()) {
                    // Filed under the first feature of the package that has a resource of this id.
                    const Package* p = selected_package(rt, package);
                    for (const Feature& f : p ? p->features : std::vector<Feature>{}) {
                        for (const Resource& r : p->resources)
                            if (r.feature == f.id && r.id == s) feature = f.id;
                        if (!feature.empty()) break;
                    }
                    if (feature.empty()) break;
                }
                resource = s;
                rt.selections[package].features[feature].resource_paths.try_emplace(resource);
            } else if (section == StateSection::resource && key == "path" && !package.empty() && !feature.empty() &&
                       !resource.empty()) {
                rt.selections[package].features[feature].resource_paths[resource] = s;
            }
            break;
        case StateSection::none: break;
        }
        return true;
    });
}

bool fail_into(Runtime& rt, std::string* error, std::string text) {
    rt.error_text = std::move(text);
    if (error) *error = rt.error_text;
    return false;
}

}  // namespace

std::string quote_toml(std::string_view text) {
    std::string q = "\"";
    for (char c : text) {
        switch (c) {
        case '\n': q += "\\n"; break;
        case '\r': q += "\\r"; break;
        case '\t': q += "\\t"; break;
        case '"': q += "\\\""; break;
        case '\\': q += "\\\\"; break;
        default: q += c;
        }
    }
    return q + "\"";
}

std::string state_file_text(const Runtime& rt) {
    std::string t = "format_version = 1\n";
    for (const auto& [id, p] : rt.selections) t += "\n[[package]]\nid = " + quote_toml(id) + "\nversion = " + quote_toml(p.version) + "\n";
    for (const auto& [id, p] : rt.selections)
        for (const auto& [fid, f] : p.features) {
            t += "\n[[feature]]\npackage_id = " + quote_toml(id) + "\nid = " + quote_toml(fid) +
                 "\nenabled = " + (f.enabled ? "true" : "false") + "\n";
            if (!f.values.empty()) {
                t += "\n[feature.values]\n";
                for (const auto& [key, value] : f.values) t += key + " = " + quote_toml(value) + "\n";
            }
            for (const auto& [rid, path] : f.resource_paths)
                if (!path.empty())
                    t += "\n[[resource]]\npackage_id = " + quote_toml(id) + "\nfeature_id = " + quote_toml(fid) +
                         "\nid = " + quote_toml(rid) + "\npath = " + quote_toml(path) + "\n";
        }
    return t;
}

bool mod_runtime_initialize(const fs::path& mods_root, const std::string& game_id, const std::string& rom_sha256,
                            std::string* error) {
    Runtime& rt = state();
    rt.frame_callbacks.clear();
    for (vmod_callback reset : std::vector<vmod_callback>(rt.reset_callbacks)) reset();
    rt.current_plugin = nullptr;
    {
        Runtime fresh;
        fresh.plugins = std::move(rt.plugins);
        fresh.reset_callbacks = std::move(rt.reset_callbacks);
        fresh.bound_calls = rt.bound_calls;
        rt = std::move(fresh);
    }
    rt.mods_root = mods_root;
    rt.game_id = game_id;
    rt.rom_sha256 = rom_sha256;
    if (game_id.empty() || !valid_sha256(rom_sha256)) return fail_into(rt, error, "Invalid mod target identity");
    std::string text;
    if (!scan(rt, &text)) return fail_into(rt, error, text);
    rt.selections.clear();
    const fs::path state_path = mods_root / "state.toml";
    std::error_code ec;
    if (fs::exists(fs::symlink_status(state_path, ec))) {
        if (!read_regular_file(state_path.string(), 0, text = {})) return fail_into(rt, error, "cannot read mod state");
        apply_state(rt, text);
    }
    rt.plan = validate(rt);
    rt.catalog_ready = true;
    rt.error_text.clear();
    return true;
}

bool mod_runtime_commit(const fs::path& rom_path, std::string* error) {
    Runtime& rt = state();
    if (!rt.catalog_ready || rom_path.empty())
        return fail_into(rt, error, "A verified original ROM is required before activating mods.");
    std::string digest, text;
    if (!sha256_file(rom_path.string(), digest, &text)) return fail_into(rt, error, text);
    if (digest != rt.rom_sha256) return fail_into(rt, error, "The selected ROM does not match this mod catalog target.");
    rt.plan = validate(rt);
    if (!rt.plan.ok) return fail_into(rt, error, "Resolve the highlighted mod conflicts before Play.");
    std::array<uint8_t, 32> identity{};
    try {
        if (!identity_digest(rt, identity, &text)) return fail_into(rt, error, text);
    } catch (...) {
        return fail_into(rt, error, "Cannot allocate or inspect active mod identity");
    }
    std::error_code ec;
    fs::create_directories(rt.mods_root, ec);
    const fs::path state_path = rt.mods_root / "state.toml";
    if (is_link(rt.mods_root / "state.toml.tmp") || is_link(state_path))
        return fail_into(rt, error, "Mod state paths cannot be links");
    const std::string body = state_file_text(rt);
    vantor_atomic_file* file = vantor_atomic_file_begin(state_path.c_str(), body.size());
    if (!file) return fail_into(rt, error, "cannot write mod state");
    if (!vantor_atomic_file_write(file, body.data(), body.size())) {
        vantor_atomic_file_abort(file);
        return fail_into(rt, error, "cannot finish writing mod state");
    }
    errno = 0;
    if (!vantor_atomic_file_commit(file))
        return fail_into(rt, error, "cannot publish mod state: " + std::string(std::strerror(errno ? errno : EIO)));
    rt.active_plan = rt.plan;
    rt.plan_bound = true;
    rt.identity = identity;
    rt.error_text.clear();
    return true;
}

}  // namespace VantorMod

using namespace VantorMod;

int internal_mod_runtime_initialize_c(const char* mods_root, const char* game_id, const char* rom_sha256) {
    if (refuse_while_activating(state())) return 0;
    return mod_runtime_initialize(mods_root ? mods_root : "mods", game_id ? game_id : "", rom_sha256 ? rom_sha256 : "")
               ? 1
               : 0;
}

int internal_mod_runtime_commit_c(const char* rom_path) {
    if (refuse_while_activating(state())) return 0;
    return mod_runtime_commit(rom_path ? fs::path(rom_path) : fs::path()) ? 1 : 0;
}

int vmod_initialize(vmod_runtime* rt, const char* mods_root, const char* game_id, const char* rom_sha256) {
    return guarded_call(rt, [&] { return internal_mod_runtime_initialize_c(mods_root, game_id, rom_sha256); });
}

int vmod_commit(vmod_runtime* rt, const char* rom_path) {
    return guarded_call(rt, [&] { return internal_mod_runtime_commit_c(rom_path); });
}
