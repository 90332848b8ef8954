// The mod manager's Features page: tool row, notice, the grouped feature list and the detail pane.
#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "launcher/launcher_model.h"
#include "launcher/mod_listing.h"
#include "launcher/netplay/netplay_text.h"
#include "launcher/theme.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/mod_pages.h"
#include "launcher/ui/widgets.h"

namespace {

constexpr const char* kExperimentalText =
    "Works, but has not been validated on this game. Expect rough edges, and turn it off if something looks wrong.";
constexpr const char* kDeveloperText =
    "A work-in-progress instrument rather than a player feature. Released builds do not include it -- you are "
    "seeing it because this is a local build.";

// The psx.runtime.settings package is not in this list, so its features can still appear on the
// page, unlike in the quick list.
const char* const kOtherBuiltins[] = {"psx.enhancement.crt-filter", "psx.enhancement.image-filtering",
                                      "psx.enhancement.internal-resolution", "psx.enhancement.pgxp",
                                      "psx.enhancement.enhanced-audio", "psx.feature.rewind"};

bool is_ps2(const LauncherModel* m) { return m->profile && m->profile->id && !std::strcmp(m->profile->id, "ps2"); }

// Copies up to the terminator or the end of the array, whichever comes first, so a completely
// filled field is read within its bounds.
std::string field(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }
// Works on arrays only: for a pointer, sizeof would give the size of the pointer and cut the text
// short.
#define FIELD(f) field(f, sizeof f)

// Run on a fetched feature before its texts are used as C strings. It writes the last byte of each
// field, so an overfull text loses its tail but cannot run on.
void terminate(VantorLauncherCModFeature& f) {
    f.id[sizeof f.id - 1] = f.package_id[sizeof f.package_id - 1] = f.name[sizeof f.name - 1] = '\0';
    f.package_name[sizeof f.package_name - 1] = f.group[sizeof f.group - 1] = f.status[sizeof f.status - 1] = '\0';
    f.description[sizeof f.description - 1] = f.author[sizeof f.author - 1] = '\0';
    f.package_version[sizeof f.package_version - 1] = f.source_name[sizeof f.source_name - 1] = '\0';
    f.source_url[sizeof f.source_url - 1] = '\0';
    if (f.author_link_count < 0) f.author_link_count = 0;
    // Keeps the count within the eight links handled here: 12 becomes 8, and a negative count has
    // already become 0.
    if (f.author_link_count > 8) f.author_link_count = 8;
    for (auto& l : f.author_links) l.text[sizeof l.text - 1] = l.url[sizeof l.url - 1] = '\0';
}

// Draws nothing for channels other than 1 and 2. The closing SameLine leaves the cursor beside the
// badge so that the feature's label follows on the same row.
void badge(const VantorLauncherCModFeature& f, const LauncherTheme* t) {
    if (f.channel != 1 && f.channel != 2) return;
    const bool exp = f.channel == 1;
    ImGui::TextColored(ui_vec(exp ? t->warn : t->accent2), "%s", exp ? "EXP" : "DEV");
    if (ImGui::IsItemHovered())
        shim_set_tooltip("%s\n%s", exp ? "EXPERIMENTAL" : "DEVELOPER", exp ? kExperimentalText : kDeveloperText);
    ImGui::SameLine();
}

void draw_row(LauncherModel* m, const ModFeatureListItem& it, const LauncherTheme* t) {
    const VantorLauncherCModFeature& f = it.feature;
    ImGui::PushID(f.package_id);
    ImGui::PushID(f.id);
    bool on = f.enabled != 0;
    // The row keeps using the feature as fetched for this frame; a changed state reaches it when
    // the list is built again.
    if (ImGui::Checkbox("##enabled", &on)) change_mod_feature(m, f, on);
    shim_publish(f.name);  // the automation driver ticks a feature by its name
    char key[sizeof m->mod_refused];
    std::snprintf(key, sizeof key, "%s/%s", f.package_id, f.id);
    // mod_refused names one feature as package id, slash, feature id. Only that row shows the
    // notice, and draw_mod_features leaves it out at the top of the page.
    const bool refused = m->notice[0] && m->mod_refused[0] && !std::strcmp(key, m->mod_refused);
    if (ImGui::IsItemHovered())
        shim_set_tooltip("%s %s\n%s%s%s", on ? "Disable" : "Enable", f.name, f.description, f.status[0] ? "\n" : "",
                          f.status);
    ImGui::SameLine();
    if (f.status_is_warning) {
        ImGui::TextColored(ui_vec(t->warn), "!");
        if (f.status[0] && ImGui::IsItemHovered()) shim_set_tooltip("%s", f.status);
        ImGui::SameLine();
    }
    badge(f, t);
    char label[320];
    // The package name gets a second line only when it differs from the feature's name, so a
    // package named like its single feature is not shown twice.
    const bool two = f.package_name[0] && std::strcmp(f.package_name, f.name);
    std::snprintf(label, sizeof label, "%s%s%s", f.name, two ? "\n" : "", two ? f.package_name : "");
    // The selection is the provider's index and not the row number, so it keeps its meaning when
    // the search or the sort rearranges the rows.
    if (ImGui::Selectable(label, it.index == m->mod_feature_selected, 0, ImVec2(0, 44))) m->mod_feature_selected = it.index;
    if (refused) {
        ImGui::PushStyleColor(ImGuiCol_Text, ui_vec(t->warn));
        ImGui::TextWrapped("%s", m->notice);
        ImGui::PopStyleColor();
        shim_publish_label(m->notice);
    }
    ImGui::PopID();
    ImGui::PopID();
}

void draw_list(LauncherModel* m, const ModFeatureList& list, const LauncherTheme* t) {
    if (list.items.empty()) {
        // listed counts features before the search is applied, which separates a search without
        // hits from a page with nothing to show.
        ImGui::TextColored(ui_vec(t->text_muted), "%s", list.listed ? "No matching features." : "No mod features installed.");
        return;
    }
    const bool searching = m->mod_search[0] != '\0';
    size_t i = 0;
    // Each pass takes one run of equal groups. This relies on mod_feature_less having put a
    // group's rows together: groups A, A, B give the runs 0 to 2 and 2 to 3, while an unsorted
    // list could repeat a header.
    while (i < list.items.size()) {
        const std::string group = FIELD(list.items[i].feature.group);
        size_t end = i;
        while (end < list.items.size() && FIELD(list.items[end].feature.group) == group) ++end;
        // The separate id for an empty group keeps its "General" header apart from a group that is
        // really called General.
        ImGui::PushID(group.empty() ? "##general" : group.c_str());
        // Set on each frame while there is search text, so a folded group cannot hide a match.
        if (searching) ImGui::SetNextItemOpen(true);
        const bool open = ImGui::CollapsingHeader(group.empty() ? "General" : group.c_str(), ImGuiTreeNodeFlags_DefaultOpen);
        shim_publish_label(group.empty() ? "General" : group.c_str());
        if (open)
            for (size_t k = i; k < end; ++k) draw_row(m, list.items[k], t);
        ImGui::PopID();
        i = end;
    }
}

// "file-or-directory" does not count as a folder here; draw_resource gives that kind its own
// second button.
bool is_folder(const char* kind) { return !std::strcmp(kind, "directory") || !std::strcmp(kind, "folder"); }

void open_folder(LauncherModel* m, const VantorLauncherCModResource& r) {
    std::string url, error;
    // If the path cannot be turned into a URL, the notice changes only when an error text came
    // back.
    if (!launcher_directory_url(r.path, url, error)) {
        if (!error.empty()) np_format(m->notice, sizeof m->notice, "Could not open folder: %s", error.c_str());
        return;
    }
    // SDL_OpenURL returns 0 on success, and failure goes on to SDL_GetError.
    if (SDL_OpenURL(url.c_str()) == 0) {
        np_format(m->notice, sizeof m->notice, "%s opened.", r.label);
    } else {
        const char* e = SDL_GetError();
        np_format(m->notice, sizeof m->notice, "Could not open folder: %s", e && *e ? e : "The system folder opener failed.");
    }
}

// Draws one file or folder choice of a feature. The caller must already have checked resource_get
// and that resource_set or import_resource exists.
void draw_resource(LauncherModel* m, const VantorLauncherCModFeature& f, int i, const LauncherTheme* t) {
    const VantorLauncherCModProvider* p = m->host.mod_provider;
    VantorLauncherCModResource r{};
    if (!p->resource_get(p->user_data, f.package_id, f.id, i, &r)) return;
    r.id[sizeof r.id - 1] = r.label[sizeof r.label - 1] = r.description[sizeof r.description - 1] = '\0';
    r.path[sizeof r.path - 1] = r.status[sizeof r.status - 1] = r.patterns[sizeof r.patterns - 1] = '\0';
    r.filter_label[sizeof r.filter_label - 1] = r.kind[sizeof r.kind - 1] = '\0';
    if (!std::strcmp(r.kind, "managed")) return;
    // Without resource_set, the row is useful only for a resource that needs importing and has an
    // import callback to receive it.
    if (!p->resource_set && (!r.needs_import || !p->import_resource)) return;
    ImGui::PushID(r.id);
    if (r.required) ImGui::TextUnformatted(r.label);
    else ImGui::Text("%s %s", r.label, "(optional)");
    if (r.description[0]) ImGui::TextWrapped("%s", r.description);
    const bool folder = is_folder(r.kind);
    if (!folder) ImGui::TextWrapped("%s", mod_resource_types(r.patterns).c_str());
    // Recognised by the exact filter label; it changes the colour of a present resource and the
    // wording of the select button.
    const bool hd = !std::strcmp(r.filter_label, "HD texture pack");
    ImVec4 colour;
    if (r.present) colour = hd ? ImVec4(0.25f, 0.8f, 0.35f, 1.0f) : ui_vec(t->accent2);
    else if (!std::strcmp(r.status, "Not installed") || !std::strncmp(r.status, "No texture pack installed", 25) ||
             (!r.required && !r.path[0]))
        colour = ui_vec(t->text_muted);
    else colour = ui_vec(t->warn);
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    ImGui::TextWrapped("%s", r.status[0] ? r.status : "Not selected");
    ImGui::PopStyleColor();
    if (r.path[0]) {
        const char* slash = std::strrchr(r.path, '/');
        const char* back = std::strrchr(r.path, '\\');
        // Paths may mix both separators, so the later one marks the file name: "mods\set/a.bin"
        // shows "a.bin". Without a separator the whole path is shown.
        const char* last = std::max(slash, back);
        ImGui::TextColored(ui_vec(t->text_muted), "%s", last ? last + 1 : r.path);
        if (ImGui::IsItemHovered()) shim_set_tooltip("%s", r.path);
    }
    const char* select = hd ? "Select Texture Pack Folder"
                            : r.path[0] ? (folder ? "Change folder" : "Change file") : (folder ? "Select folder" : "Select file");
    if (ImGui::Button(select)) pick_mod_feature_resource(m, f.package_id, f.id, r, nullptr);
    if (!std::strcmp(r.kind, "file-or-directory")) {
        ImGui::SameLine();
        if (ImGui::Button("Select folder")) {
            // The picker gets a copy marked as a directory, so that r keeps its real kind for the
            // rest of this row.
            VantorLauncherCModResource d = r;
            std::snprintf(d.kind, sizeof d.kind, "%s", "directory");
            pick_mod_feature_resource(m, f.package_id, f.id, d, nullptr);
        }
    }
    // A required resource can be changed but not cleared. Clearing sends an empty path through
    // resource_set.
    if (!r.required && r.path[0] && p->resource_set) {
        ImGui::SameLine();
        if (ImGui::Button("Clear selection")) {
            if (p->resource_set(p->user_data, f.package_id, f.id, r.id, ""))
                np_format(m->notice, sizeof m->notice, "%s selection cleared. Changes apply on PLAY.", r.label);
            else
                mod_note_error(m);
        }
    }
    if (folder && r.path[0]) {
        ImGui::SameLine();
        if (ImGui::Button("Open folder")) open_folder(m, r);
    }
    ImGui::Spacing();
    ImGui::PopID();
}

// Fetches the selected feature anew by its provider index instead of searching list.items, so the
// pane can keep showing a feature whose row the current search hides.
void draw_detail(LauncherModel* m, const ModFeatureList& list, const LauncherTheme* t) {
    const VantorLauncherCModProvider* p = m->host.mod_provider;
    VantorLauncherCModFeature f{};
    // A zero listed count ends the test before the provider is asked. The listing check is
    // repeated because drawing the rows may have changed the selection or a feature's state since
    // the list was built.
    if (!list.listed || !p->feature_get(p->user_data, m->mod_feature_selected, &f) || !launcher_mod_feature_listed(p, f)) {
        ImGui::TextColored(ui_vec(t->text_muted), "%s", "Install or select a feature to configure it.");
        return;
    }
    terminate(f);
    const ImVec4 muted = ui_vec(t->text_muted);
    ImGui::TextColored(ui_vec(t->accent2), "%s", f.name);
    shim_publish("##feature_name");
    if (m->quick_mods && p->set_quick_access) {
        bool quick = f.quick_access != 0;
        // quick is only a local copy; if the provider refuses the change, the next frame's fetch
        // shows the old state again.
        if (ImGui::Checkbox("Show in Quick Mods", &quick) &&
            !p->set_quick_access(p->user_data, f.package_id, f.id, quick ? 1 : 0))
            mod_note_error(m);
        shim_publish("Show in Quick Mods");
    }
    if (f.channel == 1 || f.channel == 2) {
        ImGui::SameLine();
        ImGui::TextColored(ui_vec(f.channel == 1 ? t->warn : t->accent2), "%s", f.channel == 1 ? "EXPERIMENTAL" : "DEVELOPER");
    }
    if (f.group[0]) {
        ImGui::SameLine();
        ImGui::TextColored(muted, "%s", f.group);
        shim_publish("##feature_group");
    }
    // The package id stands in for an empty package name, and the space before the version appears
    // only when there is a version.
    ImGui::TextColored(muted, "%s %s%s%s", "From", f.package_name[0] ? f.package_name : f.package_id,
                       f.package_version[0] ? " " : "", f.package_version);
    if (f.author[0]) draw_linkified_mod_author(f.author, f.author_links, f.author_link_count, t);
    if (f.source_url[0]) {
        ImGui::TextColored(muted, "%s", "Source: ");
        ImGui::SameLine(0, 0);
        mod_link(f.source_name[0] ? f.source_name : "Project page", f.source_url, t);
    }
    if (f.channel == 1 || f.channel == 2) {
        ImGui::PushStyleColor(ImGuiCol_Text, ui_vec(f.channel == 1 ? t->warn : t->accent2));
        ImGui::TextWrapped("%s", f.channel == 1 ? kExperimentalText : kDeveloperText);
        ImGui::PopStyleColor();
        ImGui::Spacing();
    }
    if (f.description[0]) ImGui::TextWrapped("%s", f.description);
    ImGui::Spacing();
    if (f.camera_controls) {
        ImGui::Separator();
        ImGui::Spacing();
        ImGui::TextColored(ui_vec(t->accent), "%s", "3D camera controls");
        ImGui::TextWrapped("%s", f.enabled ? "This mod adds live camera input. Review the current right-stick and keyboard "
                                             "bindings before playing."
                                           : "Enable this feature to expose its camera bindings on the Controller page.");
        // The button is not even submitted while the feature is off, because the left side of the
        // condition fails first.
        if (f.enabled && ImGui::Button("Review Camera Bindings")) {
            // Selects the first player and switches the view; the rest of this pane is still drawn
            // in the current frame.
            m->selected_player = 0;
            m->view = kViewController;
        }
        ImGui::Spacing();
    }
    VantorLauncherCModFeature osd{};
    // mod_feature_page_listed leaves "osd" out of the list when it has an "inputs" sibling, so its
    // switch is offered here, inside the pane of "inputs".
    if (!std::strcmp(f.id, "inputs") && diagnostic_sibling(p, f, "osd", &osd)) {
        ImGui::Spacing();
        ImGui::TextUnformatted("Input Display");
        ImGui::SetNextItemWidth(220);
        if (ImGui::BeginCombo("##input_display", osd.enabled ? "On" : "Off")) {
            if (ImGui::Selectable("Off", !osd.enabled)) change_mod_feature(m, osd, false);
            shim_publish("Off");
            if (ImGui::Selectable("On", osd.enabled == 1)) change_mod_feature(m, osd, true);
            shim_publish("On");
            ImGui::EndCombo();
        }
        shim_publish("##input_display");
        if (ImGui::IsItemHovered()) {
            // terminate ran on f but not on this sibling, so its description needs its own end
            // before it is printed.
            osd.description[sizeof osd.description - 1] = '\0';
            shim_set_tooltip("%s", osd.description);
        }
    }
    if (p->option_get && p->set_option && f.option_count > 0) {
        ImGui::Spacing();
        ImGui::Separator();
        std::string group;
        bool first = true;
        for (int j = 0; j < f.option_count; ++j) {
            VantorLauncherCModOption o{};
            // Hidden options are skipped before the group test, so a group made up entirely of
            // hidden options gets no heading.
            if (!p->option_get(p->user_data, f.package_id, f.id, j, &o) || o.hidden) continue;
            o.key[sizeof o.key - 1] = o.label[sizeof o.label - 1] = o.group[sizeof o.group - 1] = '\0';
            o.value[sizeof o.value - 1] = o.default_value[sizeof o.default_value - 1] = '\0';
            o.description[sizeof o.description - 1] = '\0';
            // first is needed because an ungrouped first option has the same empty group as the
            // starting value and would otherwise get no "Configuration" heading. Options keep the
            // provider's order, so the groups A, B, A produce three headings.
            if (first || group != o.group) {
                first = false;
                group = o.group;
                ImGui::Spacing();
                ImGui::TextColored(ui_vec(t->accent), "%s", group.empty() ? "Configuration" : group.c_str());
                ImGui::Separator();
            }
            draw_mod_feature_option(m, &f, &o);
        }
    }
    // One way of storing a choice is enough to show the section; draw_resource then decides for
    // each resource whether that way suits it.
    if (p->resource_count && p->resource_get && (p->resource_set || p->import_resource)) {
        const int n = p->resource_count(p->user_data, f.package_id, f.id);
        if (n > 0) {
            ImGui::Spacing();
            ImGui::Separator();
            ImGui::Spacing();
            ImGui::TextColored(ui_vec(t->accent), "%s", "Files");
            for (int i = 0; i < n; ++i) draw_resource(m, f, i, t);
        }
    }
    if (f.status[0]) {
        ImGui::Spacing();
        ImGui::TextColored(ui_vec(f.status_is_warning ? t->warn : t->text_muted), "%s", f.status);
    }
    if (p->diagnostics && p->diagnostic_get) {
        const int n = p->diagnostics(p->user_data, f.package_id, f.id);
        if (n > 0) {
            ImGui::Spacing();
            ImGui::TextColored(ui_vec(t->accent), "%s", "Validation");
            ImGui::Separator();
            for (int i = 0; i < n; ++i) {
                VantorLauncherCModDiagnostic d{};
                // An entry that cannot be fetched is skipped without ending the list.
                if (!p->diagnostic_get(p->user_data, f.package_id, f.id, i, &d)) continue;
                d.message[sizeof d.message - 1] = d.resource[sizeof d.resource - 1] = '\0';
                d.related_package[sizeof d.related_package - 1] = d.related_feature[sizeof d.related_feature - 1] = '\0';
                ImGui::PushID(i);
                // Severity 2 gets the warning colour, and other severities are drawn muted.
                ImGui::PushStyleColor(ImGuiCol_Text, ui_vec(d.severity == 2 ? t->warn : t->text_muted));
                ImGui::TextWrapped("%s", d.message);
                ImGui::PopStyleColor();
                if (d.resource[0]) ImGui::TextColored(muted, "Resource: %s", d.resource);
                // The related package is printed only as a prefix to a related feature, never by
                // itself.
                if (d.related_feature[0])
                    ImGui::TextColored(muted, "Also involved: %s%s%s", d.related_package, d.related_package[0] ? " / " : "",
                                       d.related_feature);
                ImGui::PopID();
            }
        }
    }
}

}  // namespace

// Orders by group, then name, then package id, then feature id, with two exceptions that move
// entries to the end. The ids come last so that equal names still get a fixed order, and the same
// comparison serves the quick list. Texts must be terminated before this runs.
bool mod_feature_less(const ModFeatureListItem& a, const ModFeatureListItem& b) {
    const VantorLauncherCModFeature &x = a.feature, &y = b.feature;
    const bool xa = !std::strcmp(x.group, "Advanced"), ya = !std::strcmp(y.group, "Advanced");
    // When just one side is in "Advanced", the other goes first, so that group ends the list
    // whatever the other groups are called.
    if (xa != ya) return ya;
    // The comparison is by bytes, so capitals sort before small letters and the empty group, shown
    // as "General", comes first.
    if (int c = std::strcmp(x.group, y.group)) return c < 0;
    const bool xd = !std::strcmp(x.id, "debug-server"), yd = !std::strcmp(y.id, "debug-server");
    // Within its group "debug-server" goes last, before names are compared.
    if (xd != yd) return yd;
    if (int c = std::strcmp(x.name, y.name)) return c < 0;
    if (int c = std::strcmp(x.package_id, y.package_id)) return c < 0;
    return std::strcmp(x.id, y.id) < 0;
}

// An empty or null query matches everything. Otherwise the query must occur as one piece, ignoring
// ASCII case, in the joined fields; they are separated by spaces, so a query may run from the end
// of one field into the next.
bool mod_feature_text_matches(const char* query, const VantorLauncherCModFeature& f) {
    if (!query || !*query) return true;
    std::string hay = FIELD(f.name) + " " + FIELD(f.id) + " " + FIELD(f.group) + " " + FIELD(f.author) + " " +
                      FIELD(f.description) + " " + FIELD(f.package_name) + " " + FIELD(f.package_id) + " " +
                      FIELD(f.status);
    // The channel is a number in the record, so its displayed word is added to let a search for
    // "experimental" find channel 1.
    if (f.channel == 1) hay += " EXPERIMENTAL";
    if (f.channel == 2) hay += " DEVELOPER";
    std::string q = query;
    auto lower = [](std::string& s) {
        // The parameter is unsigned because std::tolower is undefined for negative values other
        // than EOF, which bytes of UTF-8 text can be where char is signed.
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    };
    lower(hay);
    lower(q);
    return hay.find(q) != std::string::npos;
}

bool mod_feature_page_listed(const VantorLauncherCModProvider* p, const VantorLauncherCModFeature& f) {
    if (!launcher_mod_feature_listed(p, f)) return false;
    // Only the sibling's existence matters here, so no record is asked for. Without an "inputs"
    // sibling, "osd" keeps its own row.
    if (!std::strcmp(f.id, "osd") && diagnostic_sibling(p, f, "inputs", nullptr)) return false;
    for (const char* b : kOtherBuiltins)
        if (!std::strcmp(f.package_id, b)) return false;
    return true;
}

// Builds the visible rows and repairs the selection on the way, so it must run before anything
// uses mod_feature_selected in a frame. It calls features and feature_get unchecked;
// draw_mod_features tests both first.
ModFeatureList mod_feature_list_build(LauncherModel* m) {
    ModFeatureList list;
    const VantorLauncherCModProvider* p = m->host.mod_provider;
    const int count = p->features(p->user_data);
    // Brings the selection back into range when features have gone: with 5 features, a selection
    // of 7 becomes 4.
    if (count < 1) m->mod_feature_selected = 0;
    else if (m->mod_feature_selected >= count) m->mod_feature_selected = count - 1;
    int first = -1;
    bool seen = false;
    m->mod_search[sizeof m->mod_search - 1] = '\0';
    for (int i = 0; i < count; ++i) {
        ModFeatureListItem it{};
        it.index = i;
        if (!p->feature_get(p->user_data, i, &it.feature)) continue;
        terminate(it.feature);
        if (!mod_feature_page_listed(p, it.feature)) continue;
        ++list.listed;
        if (first < 0) first = i;
        // Noted before the search test, so typing a query that hides the selected row does not
        // move the selection.
        if (i == m->mod_feature_selected) seen = true;
        if (mod_feature_text_matches(m->mod_search, it.feature)) list.items.push_back(it);
    }
    std::stable_sort(list.items.begin(), list.items.end(), mod_feature_less);
    // Reached when the selected feature no longer belongs on the page. The first sorted row takes
    // over, or, if the search hides them all, the first listed feature in provider order. With
    // nothing listed the selection stays as it is.
    if (list.listed && !seen) m->mod_feature_selected = list.items.empty() ? first : list.items.front().index;
    return list;
}

void draw_mod_features(LauncherModel* m, const LauncherTheme* t) {
    const VantorLauncherCModProvider* p = m->host.mod_provider;
    // Nothing is drawn while preparation is busy or when a basic callback is missing; the code
    // below relies on these checks.
    if (m->prep_busy || !p || !p->features || !p->feature_get || !p->enable) return;
    const bool ps2 = is_ps2(m);
    // On the ps2 profile no install button is offered, even if the provider could install
    // packages.
    if (!ps2 && p->install_package) {
        char label[96];
        std::snprintf(label, sizeof label, "Install %s", mod_package_extension(p).c_str());
        if (ImGui::Button(label)) mod_install_pick(m);
        shim_publish("##install_package");
        ImGui::SameLine();
    }
    if (ImGui::Button("Disable all")) disable_all_mod_features(m);
    shim_publish("Disable all");
    if (ImGui::IsItemHovered()) shim_set_tooltip("%s", ps2 ? "Disable every mod feature" : "Disable every installed mod feature");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(300);
    ImGui::InputTextWithHint("##mod_search", ps2 ? "Search mods..." : "Search features, groups, packages...", m->mod_search,
                             sizeof m->mod_search);
    shim_publish("##mod_search");
    if (m->notice[0] && !m->mod_refused[0]) {  // a refused feature change is shown by its row
        ImGui::PushStyleColor(ImGuiCol_Text, ui_vec(t->warn));
        ImGui::TextWrapped("%s", m->notice);
        ImGui::PopStyleColor();
    }
    ImGui::Spacing();
    // Built after the buttons and the search box, so the rows already reflect text typed or
    // features disabled in this frame.
    const ModFeatureList list = mod_feature_list_build(m);
    ImGui::BeginChild("##mod_feature_list", ImVec2(330, 0), true);
    // The list is drawn before the detail pane, so a click on a row shows its details in the same
    // frame.
    draw_list(m, list, t);
    ImGui::EndChild();
    shim_publish("##mod_feature_list");
    ImGui::SameLine();
    ImGui::BeginChild("##mod_feature_detail", ImVec2(0, 0), true);
    draw_detail(m, list, t);
    ImGui::EndChild();
    shim_publish("##mod_feature_detail");
}
