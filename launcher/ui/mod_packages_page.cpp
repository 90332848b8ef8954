// The mod manager's Installed packages page: tool row, package list and the package's details.
#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/launcher_model.h"
#include "launcher/mod_listing.h"
#include "launcher/netplay/netplay_text.h"
#include "launcher/theme.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/mod_pages.h"
#include "launcher/ui/mod_widgets.h"
#include "launcher/ui/widgets.h"

namespace {

// Draws the package screen anew each frame from the provider's records. The list build picks the
// rows and repairs the selection, then the detail pane fetches the selected package again and
// draws its actions and options. Only provider indices pass between these steps; the selection and
// the search text live in the model. Records go through fetch, which terminates their text and
// applies the listing rule, so later code can treat them as C strings. Edits go straight to the
// provider, and a refused one ends in the model's notice.
const char* const kBuiltins[] = {"psx.runtime.settings", "psx.enhancement.crt-filter", "psx.enhancement.image-filtering",
                                 "psx.enhancement.internal-resolution", "psx.enhancement.pgxp",
                                 "psx.enhancement.enhanced-audio", "psx.feature.rewind"};

// All three feature callbacks must be present. The page then leaves out the Enabled box, the
// enabled marker in the list and the package's option rows; with one of them missing, it shows
// them all.
bool features_mode(const VantorLauncherCModProvider* p) { return p->features && p->feature_get && p->enable; }

// The provider fills fixed-size arrays, so a full one may lack its terminator; the last byte is
// forced to zero before strcmp or %s reads it. The link count is clamped to 0..8: 12 becomes 8 and
// -1 becomes 0.
void terminate(VantorLauncherCModPackage& k) {
    k.id[sizeof k.id - 1] = k.version[sizeof k.version - 1] = k.name[sizeof k.name - 1] = '\0';
    k.author[sizeof k.author - 1] = k.description[sizeof k.description - 1] = k.license[sizeof k.license - 1] = '\0';
    k.source_name[sizeof k.source_name - 1] = k.source_url[sizeof k.source_url - 1] = k.note[sizeof k.note - 1] = '\0';
    if (k.author_link_count < 0) k.author_link_count = 0;
    if (k.author_link_count > 8) k.author_link_count = 8;
    for (auto& l : k.author_links) l.text[sizeof l.text - 1] = l.url[sizeof l.url - 1] = '\0';
}

// Built-in ids are dropped first, by exact and case-sensitive comparison, and the shared listing
// rule decides the rest. The id must already be terminated, which is why fetch calls terminate
// before this.
bool listed(const VantorLauncherCModProvider* p, const VantorLauncherCModPackage& k) {
    for (const char* b : kBuiltins)
        if (!std::strcmp(k.id, b)) return false;
    return launcher_mod_package_listed(p, k.id);
}

// False means either that the provider has no record for the index or that the package does not
// belong on this page; in the second case k is filled all the same. Clearing k first makes fields
// the provider leaves alone read as empty or zero.
bool fetch(const VantorLauncherCModProvider* p, int i, VantorLauncherCModPackage* k) {
    *k = VantorLauncherCModPackage{};
    if (!p->package_get(p->user_data, i, k)) return false;
    terminate(*k);
    return listed(p, *k);
}

// Does nothing unless the host requires a BIOS and supplies at least one of the two checks.
// Callers run it after an edit whether or not the provider accepted it.
void refresh_bios(LauncherModel* m) {
    if (m->host.bios_required && (m->host.bios_check || m->host.bios_check_simple)) launcher_model_refresh_bios_status(m);
}

// Compares the stored value with each choice's value. A stored "2" with a choice "2" labelled
// "High" gives "High", or "2" if that label is empty; a stored "7" that no choice has is shown as
// "7".
std::string package_choice_preview(const VantorLauncherCModProvider* p, const char* package_id, const VantorLauncherCModOption& o) {
    for (int i = 0; p->package_choice_get && i < o.choice_count; ++i) {
        VantorLauncherCModChoice c{};
        if (!p->package_choice_get(p->user_data, package_id, o.key, i, &c)) continue;
        c.value[sizeof c.value - 1] = c.label[sizeof c.label - 1] = '\0';
        if (!std::strcmp(c.value, o.value)) return c.label[0] ? c.label : c.value;
    }
    return o.value;
}

// Each widget writes its new text into buffer and reports a change, so the store, its error and
// the BIOS refresh are handled once at the end. No edited value is kept here: the next frame shows
// what the provider then reports.
void draw_package_option(LauncherModel* m, const VantorLauncherCModPackage& k, const VantorLauncherCModOption& o) {
    const VantorLauncherCModProvider* p = m->host.mod_provider;
    // Rows reuse widget names such as "##choice", so the option key keeps their ids apart.
    ImGui::PushID(o.key);
    char buffer[128];
    np_copy_text(buffer, sizeof buffer, o.value);
    bool changed = false;
    switch (o.kind) {
        case 0: {
            // Only the exact text "true" ticks the box; "1" or "True" draws it unticked. A click
            // stores "true" or "false".
            bool on = mod_bool_on(o.value);
            if (ImGui::Checkbox(o.label, &on)) {
                np_copy_text(buffer, sizeof buffer, on ? "true" : "false");
                changed = true;
            }
            break;
        }
        case 1: {
            // This sets the width of the next item, so the combo has to follow directly.
            mod_option_control(o.label);
            if (ImGui::BeginCombo("##choice", package_choice_preview(p, k.id, o).c_str())) {
                for (int i = 0; p->package_choice_get && i < o.choice_count; ++i) {
                    VantorLauncherCModChoice c{};
                    if (!p->package_choice_get(p->user_data, k.id, o.key, i, &c)) continue;
                    c.value[sizeof c.value - 1] = c.label[sizeof c.label - 1] = '\0';
                    const bool current = !std::strcmp(c.value, o.value);
                    // The index keeps two choices with the same label from sharing an id.
                    ImGui::PushID(i);
                    // Picking the choice that is already current also counts as a change and is
                    // sent to the provider.
                    if (ImGui::Selectable(c.label[0] ? c.label : c.value, current)) {
                        np_copy_text(buffer, sizeof buffer, c.value);
                        changed = true;
                    }
                    if (current) ImGui::SetItemDefaultFocus();
                    ImGui::PopID();
                }
                ImGui::EndCombo();
            }
            break;
        }
        // The null feature id marks a package option. When Browse is pressed, the widget stores
        // any pending text itself and returns false, so nothing is stored twice.
        case 3: changed = draw_mod_text_option(m, k.id, nullptr, o, buffer); break;
        case 4: changed = draw_mod_binding_option(o, buffer); break;
        // Any kind not handled above is edited as an integer; false rules out the audio buffer
        // slider.
        default: changed = draw_mod_integer_option(o, buffer, false); break;
    }
    // The hover test applies to the last item drawn by the switch, so an item added in between
    // would take over the tooltip.
    if (o.description[0] && ImGui::IsItemHovered()) {
        ImGui::BeginTooltip();
        ImGui::PushTextWrapPos(420);
        ImGui::TextUnformatted(o.description);
        ImGui::PopTextWrapPos();
        ImGui::EndTooltip();
    }
    if (changed) {
        // A provider without the setter is treated like one that refuses the value.
        if (!p->set_package_option || !p->set_package_option(p->user_data, k.id, o.key, buffer)) mod_note_error(m);
        refresh_bios(m);
    }
    ImGui::PopID();
}

// k is a copy taken before any widget runs. A click therefore shows in this pane on the next
// frame, and the id and version stay usable after the package has been removed.
void draw_detail(LauncherModel* m, const LauncherTheme* t) {
    const VantorLauncherCModProvider* p = m->host.mod_provider;
    VantorLauncherCModPackage k;
    // Fails when nothing is listed at the selected index, for example with no packages installed;
    // the hint then replaces the whole pane.
    if (!fetch(p, m->mod_package_selected, &k)) {
        ImGui::TextColored(ui_vec(t->text_muted), "%s", "Install or select a package to configure it.");
        return;
    }
    const ImVec4 muted = ui_vec(t->text_muted);
    ImGui::TextColored(ui_vec(t->accent2), "%s", k.name);
    ImGui::SameLine();
    ImGui::TextColored(muted, "%s", k.version);
    if (k.author[0]) draw_linkified_mod_author(k.author, k.author_links, k.author_link_count, t);
    if (k.description[0]) ImGui::TextWrapped("%s", k.description);
    if (k.source_url[0]) {
        ImGui::TextColored(muted, "%s", "Source: ");
        ImGui::SameLine(0, 0);
        mod_link(k.source_name[0] ? k.source_name : "Project page", k.source_url, t);
    }
    if (k.license[0]) ImGui::TextColored(muted, "License: %s", k.license);
    ImGui::Spacing();
    const bool features = features_mode(p);
    if (!features) {
        bool on = k.enabled != 0;
        if (ImGui::Checkbox("Enabled", &on)) {
            if (!p->set_enabled || !p->set_enabled(p->user_data, k.id, on ? 1 : 0)) mod_note_error(m);
            refresh_bios(m);
        }
        shim_publish("Enabled");
    }
    // The picker needs all three callbacks and at least two versions, as a single one leaves
    // nothing to choose.
    if (p->version_count && p->version_get && p->select_version && p->version_count(p->user_data, k.id) > 1) {
        const int n = p->version_count(p->user_data, k.id);
        ImGui::SameLine();
        ImGui::SetNextItemWidth(170);
        if (ImGui::BeginCombo("##mod_version", k.version)) {
            for (int i = 0; i < n; ++i) {
                VantorLauncherCModVersion v{};
                if (!p->version_get(p->user_data, k.id, i, &v)) continue;
                v.version[sizeof v.version - 1] = '\0';
                ImGui::PushID(i);
                // The order of the && matters: select_version runs only on a click, and the error
                // is noted only if that call fails.
                if (ImGui::Selectable(v.version, v.is_current != 0) && !p->select_version(p->user_data, k.id, v.version))
                    mod_note_error(m);
                if (v.is_current) ImGui::SetItemDefaultFocus();
                ImGui::PopID();
            }
            ImGui::EndCombo();
        }
        shim_publish("##mod_version");
        if (ImGui::IsItemHovered()) shim_set_tooltip("%s", "Select an installed version (rollback)");
    }
    if (k.removable) {
        ImGui::SameLine();
        // The popup is found by this text, so it must match the name given to BeginPopupModal, and
        // both calls must sit at the same id level.
        if (ImGui::Button("Remove")) ImGui::OpenPopup("Remove mod package?");
        shim_publish("Remove");
        if (ImGui::BeginPopupModal("Remove mod package?", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
            ImGui::TextWrapped("Remove %s %s from this installation?", k.name, k.version);
            if (ImGui::Button("Cancel", ImVec2(110, 0))) ImGui::CloseCurrentPopup();
            ImGui::SameLine();
            if (ImGui::Button("Remove", ImVec2(110, 0))) {
                // The selection moves only after a successful removal. The dialog closes either
                // way, and a failure is left in the notice.
                if (p->remove_package && p->remove_package(p->user_data, k.id, k.version))
                    m->mod_package_selected = mod_package_after_remove(m->mod_package_selected);
                else
                    mod_note_error(m);
                ImGui::CloseCurrentPopup();
            }
            shim_publish("##remove_confirm");
            ImGui::EndPopup();
        }
    }
    ImGui::Separator();
    // With features in use the pane ends here.
    if (features) return;
    std::string group;
    // Needed for options without a group: their empty name equals the initial group, so without
    // this flag a leading ungrouped run would get no "General" heading.
    bool first = true;
    for (int j = 0; p->package_option_get && j < k.option_count; ++j) {
        VantorLauncherCModOption o{};
        if (!p->package_option_get(p->user_data, k.id, j, &o)) continue;
        o.key[sizeof o.key - 1] = o.label[sizeof o.label - 1] = o.group[sizeof o.group - 1] = '\0';
        o.value[sizeof o.value - 1] = o.description[sizeof o.description - 1] = '\0';
        o.default_value[sizeof o.default_value - 1] = '\0';
        if (m->mod_search[0] && !mod_text_matches(m->mod_search, mod_option_probe(k, o))) continue;
        // A heading is drawn whenever the group differs from that of the last option shown, so
        // groups A, A, B, A give three headings. The provider's order decides whether a group
        // stays together.
        if (first || group != o.group) {
            first = false;
            group = o.group;
            ImGui::Spacing();
            ImGui::TextColored(ui_vec(t->accent), "%s", group.empty() ? "General" : group.c_str());
            ImGui::Separator();
        }
        draw_package_option(m, k, o);
    }
}

}  // namespace

// Looks for the query as one substring, ignoring case, in name, id, author and description joined
// by spaces. A null or empty query matches everything. Fields are read with a length limit, so the
// record need not be terminated.
bool mod_text_matches(const char* query, const VantorLauncherCModPackage& k) {
    if (!query || !*query) return true;
    auto field = [](const char* s, size_t n) { return std::string(s, strnlen(s, n)); };
    std::string hay = field(k.name, sizeof k.name) + " " + field(k.id, sizeof k.id) + " " + field(k.author, sizeof k.author) +
                      " " + field(k.description, sizeof k.description);
    std::string q = query;
    // The unsigned char parameter matters: passing a negative char to tolower is undefined, and
    // bytes of UTF-8 text can be negative.
    for (std::string* s : {&hay, &q})
        std::transform(s->begin(), s->end(), s->begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return hay.find(q) != std::string::npos;
}

// Name and description are replaced, while id and author stay the package's own. A query found in
// the id or author thus keeps all its options, but one found only in the package's name does not.
VantorLauncherCModPackage mod_option_probe(const VantorLauncherCModPackage& k, const VantorLauncherCModOption& o) {
    VantorLauncherCModPackage probe = k;
    np_copy_text(probe.name, sizeof probe.name, o.label);
    np_format(probe.description, sizeof probe.description, "%s %s", o.description, o.group);
    return probe;
}

// Index 3 becomes 2, and 0 stays 0, where the next package may move up.
int mod_package_after_remove(int index) { return index > 0 ? index - 1 : index; }

// The selection is checked against all listed packages, not just those matching the search. With
// 2, 4 and 5 listed, a selection of 3 becomes 2; a selection of 4 stays even if the search leaves
// only 5.
std::vector<int> mod_package_list_build(LauncherModel* m) {
    std::vector<int> shown;
    const VantorLauncherCModProvider* p = m->host.mod_provider;
    const int n = p->package_count(p->user_data);
    int first = -1;
    bool seen = false;
    m->mod_search[sizeof m->mod_search - 1] = '\0';
    for (int i = 0; i < n; ++i) {
        VantorLauncherCModPackage k;
        if (!fetch(p, i, &k)) continue;
        if (first < 0) first = i;
        if (i == m->mod_package_selected) seen = true;
        if (mod_text_matches(m->mod_search, k)) shown.push_back(i);
    }
    // With nothing listed the selection is left as it is, and the detail pane falls back to its
    // hint.
    if (first >= 0 && !seen) m->mod_package_selected = first;
    return shown;
}

// The order gives same-frame results: the search box runs before the list build, so new text
// filters at once, and the list runs before the details, so a click shows its package immediately.
void draw_mod_packages(LauncherModel* m, const LauncherTheme* t) {
    const VantorLauncherCModProvider* p = m->host.mod_provider;
    // Nothing is drawn while preparation work runs. The two callbacks tested here are called
    // without a further check by the list build and fetch.
    if (m->prep_busy || !p || !p->package_count || !p->package_get) return;
    const bool ps2 = m->profile && m->profile->id && !std::strcmp(m->profile->id, "ps2");
    if (!ps2 && p->install_package) {
        char label[96];
        std::snprintf(label, sizeof label, "%s %s", "Install", mod_package_extension(p).c_str());
        if (ImGui::Button(label)) mod_install_pick(m);
        shim_publish("##install_package");
        ImGui::SameLine();
    }
    ImGui::SetNextItemWidth(300);
    ImGui::InputTextWithHint("##mod_search", "Search mods and options...", m->mod_search, sizeof m->mod_search);
    shim_publish("##mod_search");
    if (m->notice[0]) {
        ImGui::SameLine();
        ImGui::TextColored(ui_vec(t->warn), "%s", m->notice);
    }
    ImGui::Spacing();
    const bool features = features_mode(p);
    const std::vector<int> shown = mod_package_list_build(m);
    ImGui::BeginChild("##mod_list", ImVec2(300, 0), true);
    if (shown.empty()) ImGui::TextColored(ui_vec(t->text_muted), "%s", "No matching packages.");
    for (int i : shown) {
        VantorLauncherCModPackage k;
        // The list holds only indices, so the record is read again for its row.
        fetch(p, i, &k);
        char label[196];
        if (features) std::snprintf(label, sizeof label, "%s\n%s", k.name, k.version);
        else std::snprintf(label, sizeof label, "%s\n%s  %s", k.name, k.version, k.enabled ? "[enabled]" : "[disabled]");
        // The label serves as the widget's id too, so the index separates packages with equal
        // name, version and state.
        ImGui::PushID(i);
        if (ImGui::Selectable(label, i == m->mod_package_selected, 0, ImVec2(0, 52))) m->mod_package_selected = i;
        shim_publish(label);
        if (k.has_note) ImGui::TextColored(ui_vec(t->warn), "%s", k.note);
        ImGui::PopID();
    }
    ImGui::EndChild();
    ImGui::SameLine();
    ImGui::BeginChild("##mod_detail", ImVec2(0, 0), true);
    draw_detail(m, t);
    ImGui::EndChild();
}
