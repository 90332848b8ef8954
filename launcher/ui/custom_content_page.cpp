// The custom content page: what the host's importer lists, the import buttons and the running
// import, the review questions, and the pick that starts one type's import.
#include "launcher/ui/custom_content_page.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstring>
#include <utility>

#include "launcher/launcher_model.h"
#include "launcher/netplay/netplay_text.h"
#include "launcher/theme.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/pickers/pickers.h"
#include "launcher/ui/widgets.h"

namespace {

// A text of a host record, read no further than its field.
std::string field(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

// Host records arrive in fixed-size arrays. Forcing the last byte to zero lets the later "%s" and
// string conversions stop inside the field; a text that fills its whole array loses its last byte.
void terminate(VantorLauncherCCustomContentType& t) {
    t.id[sizeof t.id - 1] = t.label[sizeof t.label - 1] = t.description[sizeof t.description - 1] = '\0';
    t.patterns[sizeof t.patterns - 1] = t.filter_label[sizeof t.filter_label - 1] = '\0';
}

void terminate(VantorLauncherCCustomContentItem& it) {
    it.id[sizeof it.id - 1] = it.name[sizeof it.name - 1] = it.version[sizeof it.version - 1] = '\0';
    it.description[sizeof it.description - 1] = it.tooltip[sizeof it.tooltip - 1] = '\0';
    it.status[sizeof it.status - 1] = it.warning[sizeof it.warning - 1] = '\0';
    it.warning_details[sizeof it.warning_details - 1] = '\0';
}

// Status 1 is a running import and 4 one that waits for review. Both block the import and Remove
// buttons.
bool import_busy(const LauncherModel* m) { return m->import_status == 1 || m->import_status == 4; }

// The review is drawn only when the host supplies all four callbacks. Without them a status of 4
// shows just the import message, if there is one.
bool review_slots(const VantorLauncherCCustomContentImporter* c) {
    return c->review_count && c->review_get && c->review_submit && c->review_cancel;
}

// The importer's last error, or the fallback when it gives none.
void note_failure(LauncherModel* m, const VantorLauncherCCustomContentImporter* c, const char* fallback) {
    const char* e = c->last_error ? c->last_error(c->user_data) : nullptr;
    np_copy_text(m->import_message, sizeof m->import_message, e && *e ? e : fallback);
}

// item null: the whole content folder, passed as a record whose id is the empty text.
void open_content_folder(LauncherModel* m, const VantorLauncherCCustomContentImporter* c,
                         const VantorLauncherCCustomContentItem* item) {
    static const VantorLauncherCCustomContentItem kWholeFolder{};
    if (c->open_folder(c->user_data, item ? item : &kWholeFolder))
        m->import_message[0] = '\0';
    else
        note_failure(m, c, "The content folder could not be opened.");
}

void text_in(const LauncherColor& colour, const char* text) {
    ImGui::PushStyleColor(ImGuiCol_Text, ui_vec(colour));
    ImGui::TextWrapped("%s", text);
    ImGui::PopStyleColor();
}

// Takes the result of a pick from content_pick. A null or empty path leaves the model as it was.
void content_picked(LauncherModel* m, const std::string& type_id, bool folder, bool music, const char* path) {
    if (!path || !*path) return;
    // Equality is refused too, because the terminating zero needs a byte. A shortened path would
    // name a different file, so the pick is rejected instead of cut.
    if (std::strlen(path) >= sizeof m->pending_content_path) {
        np_copy_text(m->import_message, sizeof m->import_message, "The selected path is too long to import.");
        return;
    }
    np_copy_text(m->pending_content_type, sizeof m->pending_content_type, type_id.c_str());
    np_copy_text(m->pending_content_path, sizeof m->pending_content_path, path);
    np_copy_text(m->pending_content_name, sizeof m->pending_content_name, content_pending_name(path, folder).c_str());
    m->import_message[0] = '\0';
    // Music goes straight to the import under the name derived from its path. For other types the
    // pending fields hold the pick until the naming dialog, opened by the flag below, is done with
    // it.
    if (music) {
        launcher_model_set_view(m, kViewCustomContent);
        launcher_model_custom_content_import(m, m->pending_content_type, m->pending_content_path,
                                             m->pending_content_name);
    } else {
        m->content_naming_open = 1;
    }
}

// Looks the answer up by item id, since the review may have changed while the picker was open. If
// the id is gone, the pick is dropped. An empty path is accepted and clears the answer.
void review_path_picked(LauncherModel* m, const std::string& item_id, const char* path) {
    if (!path || !m->review_edits) return;
    for (int i = 0; i < m->review_count; ++i) {
        VantorLauncherCContentReviewAnswer& a = m->review_edits[i];
        if (item_id != a.id) continue;
        if (std::strlen(path) >= sizeof a.path)
            np_copy_text(m->import_message, sizeof m->import_message, "The selected path is too long.");
        else
            std::snprintf(a.path, sizeof a.path, "%s", path);
        return;
    }
}

// The review's picker patterns: split at "," as they stand, empty pieces kept; none for no text.
std::vector<std::string> review_patterns(const char* patterns) {
    std::vector<std::string> out;
    if (!*patterns) return out;
    for (const char* p = patterns;; ++p) {
        const char* end = std::strchr(p, ',');
        out.emplace_back(p, end ? size_t(end - p) : std::strlen(p));
        if (!end) break;
        // The loop's ++p then steps over the comma. "a,,b" gives "a", "" and "b"; "a," gives "a"
        // and "", because p then stands on the final zero and adds an empty piece.
        p = end;
    }
    return out;
}

// False means the host has no choice callback or refused this index; callers skip the entry. On
// success both texts are terminated.
bool fetch_choice(const VantorLauncherCCustomContentImporter* c, const VantorLauncherCContentReviewItem& it, int j,
                  VantorLauncherCContentReviewChoice* out) {
    *out = VantorLauncherCContentReviewChoice{};
    if (!c->review_choice_get || !c->review_choice_get(c->user_data, &it, j, out)) return false;
    out->value[sizeof out->value - 1] = out->label[sizeof out->label - 1] = '\0';
    return true;
}

// The answer stores the choice's value, while the list shows its label, or the value when the
// label is empty.
void review_choice(const VantorLauncherCCustomContentImporter* c, const VantorLauncherCContentReviewItem& it,
                   VantorLauncherCContentReviewAnswer& a, const char* caption) {
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(0, 2));
    const float width = std::min(ImGui::GetContentRegionAvail().x, 620.0f);
    if (ImGui::BeginTable("##review_choice_row", 2, ImGuiTableFlags_NoSavedSettings, ImVec2(width, 0))) {
        // The label column takes 45% of the row up to 240: a row of 400 gives it 180, and the full
        // 620 would give 279, cut to 240. The combo gets the rest.
        ImGui::TableSetupColumn("##label", ImGuiTableColumnFlags_WidthFixed, std::min(0.45f * width, 240.0f));
        ImGui::TableSetupColumn("##choice", ImGuiTableColumnFlags_WidthStretch);
        ImGui::TableNextRow();
        ImGui::TableSetColumnIndex(0);
        ImGui::AlignTextToFramePadding();
        ImGui::TextWrapped("%s", caption);
        ImGui::TableSetColumnIndex(1);
        // Starts from the stored text, so an answer that matches none of the choices is still
        // shown as it is.
        std::string preview = a.text;
        VantorLauncherCContentReviewChoice ch;
        for (int j = 0; j < it.choice_count; ++j) {
            if (!fetch_choice(c, it, j, &ch) || std::strcmp(ch.value, a.text)) continue;
            preview = ch.label[0] ? ch.label : ch.value;
            break;
        }
        ImGui::SetNextItemWidth(-FLT_MIN);
        if (ImGui::BeginCombo("##review_choice", preview.c_str())) {
            for (int j = 0; j < it.choice_count; ++j) {
                if (!fetch_choice(c, it, j, &ch)) continue;
                const bool current = std::strcmp(ch.value, a.text) == 0;
                // The index keeps apart choices that have the same label, which would otherwise
                // share one ImGui id.
                ImGui::PushID(j);
                if (ImGui::Selectable(ch.label[0] ? ch.label : ch.value, current))
                    std::snprintf(a.text, sizeof a.text, "%s", ch.value);
                shim_publish_label(ch.label[0] ? ch.label : ch.value);
                if (current) ImGui::SetItemDefaultFocus();
                ImGui::PopID();
            }
            ImGui::EndCombo();
        }
        shim_publish("##review_choice");
        ImGui::EndTable();
    }
    // The style was pushed before BeginTable, so it is popped even when the table was not drawn;
    // EndTable belongs to the successful case alone.
    ImGui::PopStyleVar();
}

void review_path(LauncherModel* m, const VantorLauncherCContentReviewItem& it, VantorLauncherCContentReviewAnswer& a,
                 const char* caption) {
    ImGui::TextWrapped("%s", caption);
    // Leaves 100 for the Browse button and keeps the field between 100 and 520: 800 available
    // gives 520, 400 gives 300, and 150 gives 100.
    ImGui::SetNextItemWidth(std::clamp(ImGui::GetContentRegionAvail().x - 100.0f, 100.0f, 520.0f));
    ImGui::InputText("##review_path", a.path, sizeof a.path);
    shim_publish("##review_path");
    ImGui::SameLine();
    const bool browse = ImGui::Button("Browse...");
    shim_publish_label("Browse...");
    if (browse) {
        PickRequest r;
        r.kind = kPickOpen;
        r.title = it.label;
        r.filter_label = it.filter_label;
        r.patterns = review_patterns(it.patterns);
        // The pick ends after this frame, so the callback keeps a copy of the id, not a reference
        // to the item or its answer. The model itself must outlive the request.
        r.on_pick = [m, id = std::string(it.id)](const char* path) { review_path_picked(m, id, path); };
        ui_pick(m, std::move(r));
    }
}

void installed_item(LauncherModel* m, const LauncherTheme& t, const VantorLauncherCCustomContentImporter* c,
                    const VantorLauncherCCustomContentItem& it) {
    ImGui::TextUnformatted(it.name[0] ? it.name : it.id);
    if (it.version[0]) {
        ImGui::SameLine();
        ImGui::TextColored(ui_vec(t.text_muted), "(%s)", it.version);
    }
    if (it.description[0]) ImGui::TextWrapped("%s", it.description);
    if (it.status[0]) text_in(it.status_is_error ? t.warn : t.text_muted, it.status);
    // An item without an id gets no folder button, because an empty id asks for the whole content
    // folder.
    if (c->open_folder && it.id[0]) {
        if (ImGui::SmallButton("Open folder")) open_content_folder(m, c, &it);
        shim_publish_label("Open folder");
    }
    // Hovering is tested on the item drawn last: the folder button if there is one, otherwise the
    // last text above it.
    if (it.tooltip[0] && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) shim_set_tooltip("%s", it.tooltip);
    if (it.warning[0]) {
        ImGui::TextColored(ui_vec(t.warn), "%s%s", it.warning, it.warning_details[0] ? " (?)" : "");
        if (it.warning_details[0] && ImGui::IsItemHovered()) {
            ImGui::BeginTooltip();
            ImGui::PushTextWrapPos(ImGui::GetFontSize() * 32.0f);
            ImGui::TextUnformatted(it.warning_details);
            ImGui::PopTextWrapPos();
            ImGui::EndTooltip();
        }
    }
    if (it.removable && c->remove) {
        // Covers just the button that opens the modal. The modal is drawn after EndDisabled, so
        // its own buttons are not greyed by this.
        ImGui::BeginDisabled(import_busy(m));
        if (ImGui::SmallButton("Remove...")) ImGui::OpenPopup("Remove content");
        shim_publish_label("Remove...");
        ImGui::EndDisabled();
        // The modal lives in this item's id scope: if the list changes under it, it confirms nothing else.
        if (ImGui::BeginPopupModal("Remove content", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
            ImGui::Text("Remove %s?", it.name);
            ImGui::TextUnformatted("The installed copy will be deleted.");
            const bool remove = ImGui::Button("Remove");
            shim_publish("##remove_confirm");
            if (remove) {
                // The modal closes whether or not the removal worked; a failure is left in
                // import_message, which the page shows above the list.
                if (!c->remove(c->user_data, &it)) note_failure(m, c, "Could not remove this pack.");
                ImGui::CloseCurrentPopup();
            }
            ImGui::SameLine();
            if (ImGui::Button("Cancel")) ImGui::CloseCurrentPopup();
            shim_publish("##remove_cancel");
            ImGui::EndPopup();
        }
    }
    ImGui::Spacing();
    ImGui::Separator();
    ImGui::Spacing();
}

void import_button(LauncherModel* m, const VantorLauncherCCustomContentType& type, const char* label, float width) {
    if (ImGui::Button(label, ImVec2(width, 34))) content_pick(m, type);
    shim_publish_label(label);
    if (type.description[0] && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        shim_set_tooltip("%s", type.description);
}

// Called for a status other than 0 and 4: 1 is running, 2 complete and 3 failed. The host's title
// replaces the built-in text, but the colour still follows the status.
void import_status_lines(const LauncherModel* m, const LauncherTheme& t) {
    const VantorLauncherCContentImportStatus& st = m->import_record;
    const int state = m->import_status;
    ImGui::Spacing();
    const char* fallback = state == 1 ? "Importing custom content..." : state == 2 ? "Import complete." : "Import failed.";
    text_in(state == 3 ? t.warn : state == 2 ? t.good : t.accent, st.title[0] ? st.title : fallback);
    shim_publish("##import_status");
    if (state == 1) {
        char text[16];
        // A negative percent means the progress is unknown, so the bar stays empty with
        // "Working..." on it.
        if (st.percent < 0) {
            ImGui::ProgressBar(0.0f, ImVec2(-FLT_MIN, 22), "Working...");
        } else {
            std::snprintf(text, sizeof text, "%d%%", st.percent);
            // The bar is capped at 100 before the division, so a larger percent cannot overfill
            // it.
            ImGui::ProgressBar(float(std::min(st.percent, 100)) / 100.0f, ImVec2(-FLT_MIN, 22), text);
        }
        shim_publish("##import_progress");
    }
    if (st.detail[0]) ImGui::TextWrapped("%s", st.detail);
}

}  // namespace

// A null text gives an empty list. " *.zip , ,*.sfc" gives "*.zip" and "*.sfc": a and b close in
// on each piece from both sides, and the blank middle piece ends with a equal to b and is skipped.
std::vector<std::string> content_type_patterns(const char* patterns) {
    std::vector<std::string> out;
    const char* p = patterns;
    while (p && *p) {
        const char* end = std::strchr(p, ',');
        const char* stop = end ? end : p + std::strlen(p);
        const char* a = p;
        while (a < stop && (*a == ' ' || *a == '\t')) ++a;
        const char* b = stop;
        while (b > a && (b[-1] == ' ' || b[-1] == '\t')) --b;
        if (b > a) out.emplace_back(a, size_t(b - a));
        p = end ? end + 1 : nullptr;
    }
    return out;
}

// Trailing slashes go first, so "/packs/forest/" gives "forest", and "/" leaves nothing and falls
// back to the default.
std::string content_pending_name(const char* path, bool folder) {
    std::string p = path ? path : "";
    while (!p.empty() && p.back() == '/') p.pop_back();
    const size_t slash = p.rfind('/');
    std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
    if (!folder) {
        const size_t dot = name.rfind('.');
        // Only the last extension is cut: "pack.tar.gz" becomes "pack.tar". A dot in first place
        // is kept, so ".pack" does not turn into an empty name.
        if (dot != std::string::npos && dot > 0) name.resize(dot);
    }
    return name.empty() ? "Custom content" : name;
}

void content_pick(LauncherModel* m, const VantorLauncherCCustomContentType& type) {
    // The type may come from a caller that has not terminated its fields, so this and the other
    // texts used for the pick are read through field().
    const std::string id = field(type.id, sizeof type.id);
    // With no file to choose there is no pick and no naming dialog; the import starts with an
    // empty path and name.
    if (type.without_file) {
        launcher_model_set_view(m, kViewCustomContent);
        launcher_model_custom_content_import(m, id.c_str(), "", "");
        return;
    }
    const bool folder = type.folder != 0;
    PickRequest r;
    r.kind = folder ? kPickFolder : kPickOpen;
    r.title = folder ? "Import custom content folder" : "Import custom content";
    r.filter_label = field(type.filter_label, sizeof type.filter_label);
    r.patterns = content_type_patterns(field(type.patterns, sizeof type.patterns).c_str());
    const Msu1SoundtrackManager* music = m->host.rows.msu1_soundtracks;
    // Each music id is optional and is tested for null before the comparison, since comparing a
    // string with a null pointer is undefined.
    const bool is_music = music && ((music->music_pack_type_id && id == music->music_pack_type_id) ||
                                    (music->music_folder_type_id && id == music->music_folder_type_id));
    if (is_music) r.title = folder ? "Import music folder" : "Import music pack";
    // The lambda holds copies of the id and flags, because the type record may be a local of the
    // caller that is gone when the pick ends.
    r.on_pick = [m, id, folder, is_music](const char* path) { content_picked(m, id, folder, is_music, path); };
    ui_pick(m, std::move(r));
}

void draw_content_review(LauncherModel* m, const LauncherTheme& t) {
    const VantorLauncherCCustomContentImporter* c = m->host.custom_content;
    if (!c) return;
    const VantorLauncherCContentImportStatus& st = m->import_record;
    ImGui::Spacing();
    ImGui::Separator();
    ImGui::Spacing();
    ImGui::TextColored(ui_vec(t.accent2), "%s", st.title[0] ? st.title : "Review your content");
    ImGui::TextWrapped("%s", st.detail[0] ? st.detail : "Check the details below, then choose Import.");
    ImGui::Spacing();
    // Items and answers are parallel arrays matched by index. If either is absent, no questions
    // are drawn, but the heading and buttons still are.
    const int count = m->review_items && m->review_edits ? m->review_count : 0;
    for (int i = 0; i < count; ++i) {
        const VantorLauncherCContentReviewItem& it = m->review_items[i];
        VantorLauncherCContentReviewAnswer& a = m->review_edits[i];
        const char* caption = it.label[0] ? it.label : it.id;
        // The input widgets use fixed labels such as "##review_path", so the item id is what keeps
        // the fields of different questions apart.
        ImGui::PushID(it.id);
        if (it.kind == 1) {
            review_choice(c, it, a, caption);
        } else if (it.kind == 2) {
            // Kind 1 is a choice and 2 a path; any other value gets a plain text field.
            review_path(m, it, a, caption);
        } else {
            ImGui::TextWrapped("%s", caption);
            ImGui::SetNextItemWidth(std::min(ImGui::GetContentRegionAvail().x, 620.0f));
            ImGui::InputText("##review_text", a.text, sizeof a.text);
            shim_publish("##review_text");
        }
        if (it.hint[0]) text_in(t.text_muted, it.hint);
        if (it.hint[0] || it.kind != 1) ImGui::Spacing();
        ImGui::PopID();
    }
    // The page skips its own message line while the review is shown, so errors such as a path that
    // is too long have to appear here.
    if (m->import_message[0]) {
        text_in(t.warn, m->import_message);
        ImGui::Spacing();
    }
    if (neon_cta("##review_import", "Import", ImVec2(180, 36), m->review_loaded != 0, true))
        launcher_model_custom_content_review_submit(m);
    shim_publish("##review_import");
    ImGui::SameLine();
    if (ImGui::Button("Cancel", ImVec2(120, 36))) launcher_model_custom_content_review_cancel(m);
    shim_publish("##review_cancel");
}

void draw_custom_content(LauncherModel* m, const LauncherTheme& t) {
    const VantorLauncherCCustomContentImporter* c = m->host.custom_content;
    if (!c || !c->item_count || !c->item_get) return;
    ImGui::TextColored(ui_vec(t.accent2), "%s", "Custom Content");
    shim_publish("##content_heading");
    if (c->description && *c->description) ImGui::TextWrapped("%s", c->description);
    ImGui::Spacing();

    VantorLauncherCCustomContentType file_type{}, folder_type{};
    bool have_file = false, have_folder = false;
    // Without all four callbacks there are no import buttons, but the installed list below is
    // still drawn.
    if (c->import_start && c->import_status && c->type_count && c->type_get) {
        const int n = c->type_count(c->user_data);
        for (int i = 0; i < n; ++i) {
            VantorLauncherCCustomContentType type{};
            if (!c->type_get(c->user_data, i, &type)) continue;
            terminate(type);
            if (!type.id[0]) continue;
            // The page has one button for files and one for folders, each bound to the first type
            // of its sort. With types file A, folder B, file C, the buttons start A and B.
            if (type.folder && !have_folder) folder_type = type, have_folder = true;
            if (!type.folder && !have_file) file_type = type, have_file = true;
        }
    }
    // An open picker or naming dialog blocks the buttons as well, since another pick would
    // overwrite the pending type, path and name.
    ImGui::BeginDisabled(import_busy(m) || g_picker.open || m->content_naming_open);
    if (have_file) import_button(m, file_type, "Import...", 140);
    if (have_folder) {
        if (have_file) ImGui::SameLine();
        import_button(m, folder_type, "Import folder...", 160);
    }
    ImGui::EndDisabled();
    if (c->open_folder) {
        if (have_file || have_folder) ImGui::SameLine();
        if (ImGui::Button("Open folder", ImVec2(140, 34))) open_content_folder(m, c, nullptr);
        shim_publish("##open_content_folder");
    }

    // Status 4 is left out because the review draws the record's title and detail itself.
    if (m->import_status != 0 && m->import_status != 4) import_status_lines(m, t);
    if (m->import_status == 4 && review_slots(c)) {
        draw_content_review(m, t);
    } else if (m->import_message[0]) {
        ImGui::Spacing();
        text_in(t.warn, m->import_message);
    }

    ImGui::Dummy(ImVec2(0, 12));
    ImGui::Separator();
    ImGui::Spacing();
    ImGui::TextColored(ui_vec(t.accent2), "%s", "Installed content");
    shim_publish("##installed_heading");
    ImGui::Spacing();
    const int n = c->item_count(c->user_data);
    if (n < 1) {
        ImGui::TextColored(ui_vec(t.text_muted), "%s", "No custom content installed yet.");
        return;
    }
    for (int i = 0; i < n; ++i) {
        VantorLauncherCCustomContentItem it{};
        // Records are fetched afresh on each draw. One the host refuses is skipped, and the others
        // keep their index.
        if (!c->item_get(c->user_data, i, &it)) continue;
        terminate(it);
        ImGui::PushID(it.id);
        // The index is added to the id so that two items with the same or an empty id do not share
        // buttons or the remove popup. Each push needs its own PopID.
        ImGui::PushID(i);
        installed_item(m, t, c, it);
        ImGui::PopID();
        ImGui::PopID();
    }
}
