// The DISPLAY section's shader row: presets found under assets/shaders (walked each time the row
// is drawn, so new files show without a restart), any other shader through the file picker, the
// folder in the desktop's file manager, and Clear.
#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "launcher/launcher_model.h"
#include "launcher/textures.h"
#include "launcher/theme.h"
#include "launcher/ui/dashboard/player_inputs.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/pickers/pickers.h"
#include "launcher/ui/settings/settings_panels.h"
#include "launcher/ui/settings_rows.h"
#include "launcher/ui/widgets.h"

namespace fs = std::filesystem;

// Emptied and refilled by refresh_shader_presets, which draw_shader_row calls on each draw and
// again while its combo is open. A pointer or reference into an entry does not outlive the next
// refresh, so copy what must last longer.
std::vector<ShaderPresetEntry> g_shader_presets;

namespace {

// The folder is resolved on the first call and kept for the rest of the run.
const std::string& shaders_folder() {
    static const std::string s_folder = asset("assets/shaders");
    return s_folder;
}

// Looks at every component, so "crt/_old/a.glsl" is hidden by its folder as well as by its own
// name. The path must be relative to the shaders folder, or a dotted folder above it would hide
// every preset.
bool hidden_part(const fs::path& rel) {
    for (const fs::path& part : rel) {
        const std::string s = part.string();
        if (!s.empty() && (s[0] == '_' || s[0] == '.')) return true;
    }
    return false;
}

// "ntsc/my_filter.glsl" loses its extension, becomes "ntsc my filter" and ends as "Ntsc My
// Filter". Letters inside a word keep their case. Files that differ only in extension get the same
// name.
std::string display_name(const fs::path& rel) {
    // generic_string gives '/' on Windows too, so the loop below has one folder separator to
    // replace.
    std::string name = fs::path(rel).replace_extension().generic_string();
    for (char& c : name)
        if (c == '-' || c == '/' || c == '_') c = ' ';
    bool word = true;
    for (char& c : name) {
        // The cast matters because isspace and toupper are undefined for negative values, which
        // the bytes of a non-ASCII name can have where char is signed.
        if (std::isspace(static_cast<unsigned char>(c))) word = true;
        else if (word) {
            c = char(std::toupper(static_cast<unsigned char>(c)));
            word = false;
        }
    }
    return name;
}

// The path a chosen preset is stored as: under "assets/shaders" for the hosts that resolve it
// there, else relative to the working folder; by its full path where neither can be formed.
std::string stored_preset_path(const LauncherModel* m, const std::string& preset) {
    // console_name may be null, so it is tested before a std::string is built from it.
    const bool in_assets = profile_id_is(m, "nes") || (m->host.console_name && std::string(m->host.console_name) == "SUPER NINTENDO");
    std::error_code ec;
    // Only current_path can set ec here; with the shaders folder as base it stays clear.
    fs::path base = in_assets ? fs::path(shaders_folder()) : fs::current_path(ec);
    if (ec) return preset;
    // An empty result means no relative form exists, for example between two Windows drives, and
    // the full path is kept.
    fs::path rel = fs::relative(preset, base, ec);
    if (ec || rel.empty()) return preset;
    // A working folder that is the preset's own folder would give a bare name: keep it whole, so a
    // later start from elsewhere still finds it.
    if (!in_assets && rel.parent_path().empty()) return preset;
    // With the base at the shaders folder, rel is "crt/a.glslp" and is stored as
    // "assets/shaders/crt/a.glslp". Otherwise rel already starts at the working folder and is
    // stored as it is.
    return (in_assets ? fs::path("assets/shaders") / rel : rel).generic_string();
}

void clear_shader(LauncherModel* m) {
    // Ending the text at its first character is enough, since the row takes shader_path[0] as the
    // sign that a shader is set.
    if (m->host.shader_supported) m->settings.shader_path[0] = '\0';
}

}  // namespace

// The list is cleared before the folder is checked, so a missing folder leaves no presets from an
// earlier walk.
void refresh_shader_presets() {
    g_shader_presets.clear();
    const fs::path root = shaders_folder();
    std::error_code ec;
    if (!fs::exists(fs::status(root, ec)) || ec) return;
    fs::recursive_directory_iterator it(root, ec), end;
    // An error while stepping ends the walk and keeps the presets found so far; the error_code
    // forms are used so that a file system error does not throw.
    for (; !ec && it != end; it.increment(ec)) {
        // Each entry has its own error code, so one that cannot be queried is skipped without
        // ending the walk.
        std::error_code tec;
        const bool regular = it->is_regular_file(tec);
        if (tec || !regular) continue;
        // Lowercased for the comparison, so "A.GLSLP" counts as a preset too.
        std::string ext = it->path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (ext != ".glsl" && ext != ".glslp") continue;
        std::error_code rec;
        const fs::path rel = fs::relative(it->path(), root, rec);
        if (rec || rel.empty() || hidden_part(rel)) continue;
        g_shader_presets.push_back({display_name(rel), it->path().generic_string()});
    }
    std::sort(g_shader_presets.begin(), g_shader_presets.end(),
              [](const ShaderPresetEntry& a, const ShaderPresetEntry& b) { return a.name < b.name; });
}

// Compares the files themselves, not the text, so a relative and a full spelling of one file
// match. The configured path is tried as it stands, then as asset() resolves it, which covers the
// forms stored_preset_path writes. A file that does not exist is an error and gives false.
bool shader_path_matches(const char* preset, const char* configured) {
    if (!preset || !configured || !*configured) return false;
    std::error_code ec;
    if (fs::equivalent(preset, configured, ec) && !ec) return true;
    std::error_code ec2;
    return fs::equivalent(preset, asset(configured), ec2) && !ec2;
}

void draw_shader_row(LauncherModel* m, const LauncherTheme* t) {
    if (!m->host.shader_supported) return;
    LauncherSettingsRecord& s = m->settings;
    const float g = ui_gap(t);
    row_label("Shader", t, 0);
    // The combo takes what the three buttons and their gaps leave: with 600 available and a gap of
    // 8, 600 - 214 - 24 = 362. Changing a button's width below means changing its number here.
    const float w = std::max(120.0f, ImGui::GetContentRegionAvail().x - 78 - 72 - 64 - 3 * g);
    refresh_shader_presets();
    // "Custom" stands for a path that is set but matches no preset in the list.
    const char* preview = s.shader_path[0] ? "Custom" : "None";
    for (const ShaderPresetEntry& e : g_shader_presets)
        if (shader_path_matches(e.path.c_str(), s.shader_path)) {
            preview = e.name.c_str();
            break;
        }
    ImGui::SetNextItemWidth(w);
    const std::string shown = preview;  // the list may be rebuilt while it is open
    if (ImGui::BeginCombo("##shader_preset", shown.c_str())) {
        refresh_shader_presets();
        if (ImGui::Selectable("None", !s.shader_path[0])) launcher_model_set_shader_path(m, "");
        shim_publish("##shader_none");
        bool matched = false;
        for (size_t i = 0; i < g_shader_presets.size(); ++i) {
            const ShaderPresetEntry e = g_shader_presets[i];
            const bool on = shader_path_matches(e.path.c_str(), s.shader_path);
            matched |= on;
            // The index serves as the ID because two presets can share a display name, and equal
            // labels would collide in ImGui.
            ImGui::PushID(int(i));
            if (ImGui::Selectable(e.name.c_str(), on))
                launcher_model_set_shader_path(m, stored_preset_path(m, e.path).c_str());
            shim_publish_label(e.name.c_str());
            shim_tooltip(e.path.c_str(), kHoverDelayNormal);
            ImGui::PopID();
        }
        // A set path outside the list gets a disabled, selected entry, so the open list still
        // shows that a shader is in force.
        if (s.shader_path[0] && !matched) {
            ImGui::BeginDisabled();
            ImGui::Selectable("Custom", true);
            shim_publish("##shader_custom");
            ImGui::EndDisabled();
        }
        ImGui::EndCombo();
    }
    shim_publish("##shader_preset");
    if (s.shader_path[0]) shim_tooltip(s.shader_path, kHoverDelayNormal);
    ImGui::SameLine(0, g);
    if (ImGui::Button("Browse", ImVec2(78, 30)))
        ui_pick_file(m, "Select GLSL shader", {"*.glsl", "*.glslp"}, "GLSL shader (.glsl .glslp)",
                     [m](const char* path) { shader_browse_picked(m, path); });
    shim_publish("##shader_browse");
    ImGui::SameLine(0, g);
    if (ImGui::Button("Folder", ImVec2(72, 30))) {
        std::error_code ec;
        // The folder is created first so the file manager has something to open; an existing one
        // is left as it is.
        fs::create_directories(shaders_folder(), ec);
        shim_open_in_shell(shaders_folder().c_str());
    }
    shim_publish("##shader_folder");
    shim_tooltip("Open assets/shaders to add presets.", kHoverDelayNormal);
    ImGui::SameLine(0, g);
    ImGui::BeginDisabled(!s.shader_path[0]);
    if (ImGui::Button("Clear", ImVec2(64, 30))) clear_shader(m);
    ImGui::EndDisabled();
    shim_publish("##shader_clear");
}

void shader_browse_picked(LauncherModel* m, const char* path) {
    if (!path) return;
    // A path the record cannot hold is refused; the old one stays.
    if (std::strlen(path) >= sizeof m->settings.shader_path) return;
    // The pick is passed on as it came, without the shortening stored_preset_path does for
    // presets.
    launcher_model_set_shader_path(m, path);
}
