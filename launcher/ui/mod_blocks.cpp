// The blocks around the mod pages: the preset selector, the ROM patch block and Quick Mods.
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "launcher/launcher_model.h"
#include "launcher/netplay/netplay_text.h"
#include "launcher/theme.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/mod_pages.h"
#include "launcher/ui/mod_widgets.h"
#include "launcher/ui/widgets.h"

namespace {

// Features of these packages stay out of the quick list even when their quick_access flag is set.
const char* const kBuiltins[] = {"psx.runtime.settings", "psx.enhancement.crt-filter", "psx.enhancement.image-filtering",
                                 "psx.enhancement.internal-resolution", "psx.enhancement.pgxp",
                                 "psx.enhancement.enhanced-audio", "psx.feature.rewind"};

// Both users of presets call this first, because it proves that the four callbacks they need are
// present. The count is written only once those checks have passed.
bool presets_offered(const VantorLauncherCModProvider* p, int* count) {
    if (!p || !p->preset_count || !p->preset_get || !p->current_preset || !p->apply_preset) return false;
    *count = p->preset_count(p->user_data);
    // A count outside 1 to 64 turns presets off altogether; the list is not cut down to fit.
    return *count >= 1 && *count <= 64;
}

// Zeroes the record before the provider fills it, then forces an end on each text so that later
// comparisons and drawing stop inside the arrays. On false the record must not be used.
bool fetch_preset(const VantorLauncherCModProvider* p, int i, VantorLauncherCModPreset* out) {
    *out = VantorLauncherCModPreset{};
    if (!p->preset_get(p->user_data, i, out)) return false;
    out->id[sizeof out->id - 1] = out->name[sizeof out->name - 1] = out->description[sizeof out->description - 1] = '\0';
    return true;
}

// Applies the preset with the id after a fresh fetch: one that vanished meanwhile is not applied.
void apply_preset(LauncherModel* m, const char* id) {
    const VantorLauncherCModProvider* p = m->host.mod_provider;
    int count;
    if (!presets_offered(p, &count)) return;
    for (int i = 0; i < count; ++i) {
        VantorLauncherCModPreset again;
        // The match is by id and not by list position, because the provider's order may have
        // changed since the combo was drawn.
        if (!fetch_preset(p, i, &again) || std::strcmp(again.id, id)) continue;
        if (p->apply_preset(p->user_data, again.id, &m->settings)) {
            m->notice[0] = '\0';
        } else {
            const char* e = p->last_error ? p->last_error(p->user_data) : nullptr;
            // The provider's own message is preferred; the fixed text covers a missing last_error
            // callback and a null or empty message.
            np_copy_text(m->notice, sizeof m->notice, e && *e ? e : "Unable to apply preset");
        }
        // Stopping at the first match means that a duplicated id is applied once. With no match
        // the loop ends and the notice stays as it was.
        return;
    }
}

// Called when the patch file or its switch changes, so that the path and hash recorded for the
// earlier choice are not kept.
void forget_prepared(LauncherModel* m) { m->effective_rom_path[0] = m->patched_sha1[0] = '\0'; }

bool quick_listed(const VantorLauncherCModProvider* p, const VantorLauncherCModFeature& f) {
    if (!f.quick_access) return false;
    for (const char* b : kBuiltins)
        if (!std::strcmp(f.package_id, b)) return false;
    // A hidden feature still appears while it is enabled, unless the provider asks for hidden ones
    // to be left out entirely.
    return !(f.hidden && (p->hide_hidden_features || !f.enabled));
}

}  // namespace

void draw_mod_presets(LauncherModel* m, const LauncherTheme* t) {
    const VantorLauncherCModProvider* p = m->host.mod_provider;
    int count;
    if (!presets_offered(p, &count)) return;
    const char* current = p->current_preset(p->user_data, &m->settings);
    std::vector<VantorLauncherCModPreset> presets;
    const char* preview = "Custom";
    for (int i = 0; i < count; ++i) {
        VantorLauncherCModPreset k;
        if (fetch_preset(p, i, &k)) presets.push_back(k);
    }
    // preview will point into the vector's own storage, so this runs after the last push_back;
    // growing the vector later could leave it dangling. "Custom" remains when current is null or
    // matches no preset.
    for (const VantorLauncherCModPreset& k : presets)
        if (current && !std::strcmp(k.id, current)) preview = k.name;
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Preset");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(280);
    // The chosen id is copied and applied after the combo has closed, so the settings do not
    // change while the entries are still being compared with current.
    std::string picked;
    if (ImGui::BeginCombo("##mod_preset", preview)) {
        for (size_t i = 0; i < presets.size(); ++i) {
            const VantorLauncherCModPreset& k = presets[i];
            // The index keeps two presets with the same name apart for ImGui.
            ImGui::PushID(int(i));
            if (ImGui::Selectable(k.name, current && !std::strcmp(k.id, current))) picked = k.id;
            shim_publish_label(k.name);
            if (k.description[0] && ImGui::IsItemHovered()) shim_set_tooltip("%s", k.description);
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    shim_publish("##mod_preset");
    if (!picked.empty()) apply_preset(m, picked.c_str());
    ImGui::TextColored(ui_vec(t->text_muted), "%s", "Individual options remain editable.");
    ImGui::Spacing();
}

void mod_rom_patch_picked(LauncherModel* m, const char* path) {
    if (!m || !path || !m->host.patch_supported) return;
    LauncherSettingsRecord& s = m->settings;
    // An overlong path is refused instead of cut, since a shortened path would name a different
    // file. A length equal to the array size also fails, because the terminator needs a byte. The
    // earlier patch choice stays in place.
    if (std::strlen(path) >= sizeof s.patch_path) {
        np_copy_text(m->patch_message, sizeof m->patch_message, "This file's path is too long to use here.");
        return;
    }
    np_copy_text(s.patch_path, sizeof s.patch_path, path);
    // Picking a file also switches the patch on, while an empty path switches it off.
    s.patch_enabled = s.patch_path[0] != '\0';
    forget_prepared(m);
    m->patch_message[0] = '\0';
}

void draw_rom_patch(LauncherModel* m, const LauncherTheme* t) {
    if (!m->host.patch_supported) return;
    LauncherSettingsRecord& s = m->settings;
    ImGui::BeginChild("##rom_patch", ImVec2(0, 170), true);
    eyebrow_tracked("ROM PATCH");
    // The checkbox edits a copy, so ticking it without a patch file leaves the setting off and
    // shows a message instead.
    bool on = s.patch_enabled != 0;
    if (ImGui::Checkbox("Enable ROM patch", &on)) {
        if (s.patch_path[0]) {
            s.patch_enabled = on;
            forget_prepared(m);
        } else {
            s.patch_enabled = 0;
            np_copy_text(m->patch_message, sizeof m->patch_message, "Select a patch file first.");
        }
    }
    shim_publish("Enable ROM patch");
    const float right = ImGui::GetWindowContentRegionMax().x;
    // The two buttons and their gap take 95 + 8 + 70 = 173 pixels, so a right edge at 600 puts
    // Browse at 427. The maximum stops a narrow pane from pushing it left of the line's start.
    ImGui::SameLine(std::max(right - (95 + 8 + 70), ImGui::GetCursorPosX()));
    if (ImGui::Button("Browse...", ImVec2(95, 28))) {
        // The callback holds the model by pointer, so the model must still exist when the picker
        // calls it.
        g_mod_pick_file(m, "Select ROM patch", {"*.ips", "*.ips32", "*.bps"}, "ROM patches",
                        [m](const char* path) { mod_rom_patch_picked(m, path); });
    }
    shim_publish("Browse...");
    ImGui::SameLine(0, 8);
    // Read once before the Clear button, which empties the path: testing the path again at
    // EndDisabled would break the pairing with BeginDisabled.
    const bool has = s.patch_path[0] != '\0';
    if (!has) ImGui::BeginDisabled();
    if (ImGui::Button("Clear", ImVec2(70, 28))) {
        s.patch_enabled = 0;
        // The play path and its two checksums are emptied together with the patch path, so none of
        // them outlives the patch choice.
        s.patch_path[0] = s.play_path[0] = s.play_sha1[0] = s.play_crc32[0] = '\0';
        forget_prepared(m);
        m->patch_message[0] = '\0';
    }
    if (!has) ImGui::EndDisabled();
    shim_publish("##rom_patch_clear");
    char shown[384];
    elide_left(has ? s.patch_path : "No patch selected", ImGui::GetContentRegionAvail().x, shown, sizeof shown);
    ImGui::TextColored(ui_vec(t->text_muted), "%s", shown);
    shim_publish("##rom_patch_path");
    if (has && ImGui::IsItemHovered()) shim_set_tooltip("%s", s.patch_path);
    if (m->host.rom_patch_note && *m->host.rom_patch_note) {
        ImGui::TextWrapped("%s", m->host.rom_patch_note);
        shim_publish("##rom_patch_note");
    }
    if (m->patch_message[0]) ImGui::TextColored(ui_vec(t->accent), "%s", m->patch_message);
    ImGui::EndChild();
}

// Returns an empty list when the provider lacks a needed callback. Each item keeps its provider
// index, which sorting does not change.
std::vector<ModFeatureListItem> mod_quick_list(const VantorLauncherCModProvider* p) {
    std::vector<ModFeatureListItem> items;
    if (!p || !p->features || !p->feature_get || !p->enable) return items;
    const int n = p->features(p->user_data);
    for (int i = 0; i < n; ++i) {
        ModFeatureListItem it{};
        it.index = i;
        if (!p->feature_get(p->user_data, i, &it.feature)) continue;
        // These are the text fields that the filter, the sort and the quick list's drawing read,
        // so they must end inside their arrays first.
        it.feature.package_id[sizeof it.feature.package_id - 1] = it.feature.id[sizeof it.feature.id - 1] = '\0';
        it.feature.name[sizeof it.feature.name - 1] = it.feature.group[sizeof it.feature.group - 1] = '\0';
        it.feature.status[sizeof it.feature.status - 1] = '\0';
        if (quick_listed(p, it.feature)) items.push_back(it);
    }
    std::stable_sort(items.begin(), items.end(), mod_feature_less);
    return items;
}

void draw_quick_mods(LauncherModel* m, const LauncherTheme* t) {
    (void)t;
    eyebrow_tracked("Quick Mods");
    const VantorLauncherCModProvider* p = m->host.mod_provider;
    if (!p || !p->features || !p->feature_get || !p->enable) return;
    const std::vector<ModFeatureListItem> items = mod_quick_list(p);
    // Held for the whole draw so that BeginDisabled and EndDisabled stay paired even if a toggle
    // changes the model in between.
    const bool can = launcher_model_can_open_mods(m);
    if (!can) ImGui::BeginDisabled();
    ImGui::BeginChild("##quick_mod_list", ImVec2(0, 0), false);
    for (const ModFeatureListItem& it : items) {
        const VantorLauncherCModFeature& f = it.feature;
        // Feature ids are qualified by their package id, so two packages may use the same feature
        // id without their checkboxes clashing.
        ImGui::PushID(f.package_id);
        ImGui::PushID(f.id);
        bool on = f.enabled != 0;
        bool toggle = ImGui::Checkbox("##enabled", &on);
        // Hover is also accepted on disabled items, so the tooltip can still show a warning or
        // notice while the list is locked.
        bool hovered = ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled);
        shim_publish("##quick_box");
        ImGui::SameLine();
        ImGui::TextWrapped("%s", f.name);
        shim_publish_label(f.name);
        hovered |= ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled);
        // The name is plain text, so its clicks are collected separately from the checkbox; can
        // keeps a locked list from toggling.
        toggle |= can && ImGui::IsItemClicked(ImGuiMouseButton_Left);
        // The new state comes from the fetched feature and not from on, because a click on the
        // name leaves on unchanged.
        if (toggle) change_mod_feature(m, f, !f.enabled);
        if (hovered) {
            if (f.status_is_warning) shim_set_tooltip("%s", f.status);
            else if (m->notice[0]) shim_set_tooltip("%s", m->notice);
        }
        ImGui::PopID();
        ImGui::PopID();
    }
    ImGui::EndChild();
    if (!can) ImGui::EndDisabled();
}
