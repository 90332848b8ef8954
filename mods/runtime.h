// The mod runtime's context record and the rules every runtime operation shares: the context of
// the call in progress, the selected package of an id, the effective enabled state of a feature,
// and the selection check that turns the choices into a plan.
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "mods/package.h"
#include "mods/vmod.h"

namespace VantorMod {

struct FeatureSelection {
    bool enabled = false;
    bool enabled_set = false;  // chosen, rather than copied from the feature's default
    std::map<std::string, std::string> values;          // option id -> value
    std::map<std::string, std::string> resource_paths;  // resource id -> path
};

struct PackageSelection {
    std::string version;  // pinned version; empty: the newest installed
    std::map<std::string, FeatureSelection> features;
};

struct Diagnostic {
    std::string package_id;
    std::string feature_id;
    std::string other_package_id;
    std::string other_feature_id;
    std::string subject;
    std::string message;
};

struct RegisteredPlugin {
    vmod_callback activate = nullptr;
    std::string exclusive_group;  // empty: none
};

struct ResolvedPlugin {
    std::string plugin_id;
    std::string package_id;
    std::string feature_id;
    vmod_callback activate = nullptr;
    std::map<std::string, std::string> options;
    std::filesystem::path package_root;
    std::map<std::string, std::string> resources;  // empty path: nothing chosen
};

struct Plan {
    bool ok = true;
    std::vector<Diagnostic> diagnostics;
    std::vector<ResolvedPlugin> resolved;  // in claim-key order
};

using Catalog = std::map<std::string, std::map<std::string, Package>>;

struct Runtime {
    std::map<std::string, RegisteredPlugin> plugins;
    std::vector<vmod_callback> reset_callbacks;
    std::vector<vmod_callback> frame_callbacks;
    std::filesystem::path mods_root;
    std::string game_id;
    std::string rom_sha256;
    Catalog catalog;
    std::map<std::string, PackageSelection> selections;
    Plan plan;
    Plan active_plan;
    std::string error_text;
    bool catalog_ready = false;
    bool plan_bound = false;
    std::array<uint8_t, 32> identity{};
    const ResolvedPlugin* current_plugin = nullptr;
    int bound_calls = 0;    // vmod_ calls on this context still running on this thread
    bool activating = false;  // activation functions are running
};

// Constant-initialised: accesses go straight to the thread's slot, with no initialisation wrapper.
extern constinit thread_local Runtime* active_runtime;

Runtime& state();  // the context of the call in progress; throws "no active mod context"
const Package* selected_package(Runtime& rt, const std::string& package_id);  // creates nothing
// The feature's selection entry, creating it and the package's (an empty version takes the package's).
FeatureSelection& feature_selection(Runtime& rt, const Package& package, const Feature& feature);
bool effective_enabled(Runtime& rt, const Package& package, const Feature& feature);

// Selection check.
Plan validate(Runtime& rt);
const Feature* find_feature(const Package& package, const std::string& feature_id);
bool target_matches(const Package& package, const Runtime& rt);
std::string resource_path(Runtime& rt, const Package& package, const Feature& feature, const Resource& resource);

// Archive install and the catalog scan.
bool install_archive(Runtime& rt, const std::filesystem::path& archive, std::string& out_id,
                     std::string& out_version, std::string* error);
bool scan(Runtime& rt, std::string* error);
bool inside(const std::filesystem::path& root, const std::filesystem::path& candidate);  // root itself is not
bool is_link(const std::filesystem::path& path);  // the entry itself; false when unreadable

// Active-mods identity.
void identity_text(std::vector<uint8_t>& stream, std::string_view item);  // 64-bit LE length, then the bytes
bool identity_content(const std::filesystem::path& path, std::vector<uint8_t>& stream, std::string* error = nullptr);
bool identity_digest(Runtime& rt, std::array<uint8_t, 32>& out, std::string* error);

// Initialize, commit and the choices file.
bool mod_runtime_initialize(const std::filesystem::path& mods_root, const std::string& game_id,
                            const std::string& rom_sha256, std::string* error = nullptr);
bool mod_runtime_commit(const std::filesystem::path& rom_path, std::string* error = nullptr);
std::string quote_toml(std::string_view text);
// Calls made from an activation function that would pull the plan from under it are refused.
bool refuse_while_activating(Runtime& rt);
void mod_runtime_activate_plugins();
std::string state_file_text(const Runtime& rt);

}  // namespace VantorMod

struct vmod_runtime : VantorMod::Runtime {};
