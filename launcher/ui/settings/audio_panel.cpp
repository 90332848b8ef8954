// The "AUDIO" section of the settings page: sample rate, volume, and the rows a host offers
// besides (localization); the shared audio-buffer slider of the mod options.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "launcher/launcher_model.h"
#include "launcher/model_ops.h"
#include "launcher/services.h"
#include "launcher/theme.h"
#include "launcher/ui/custom_content_page.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/panels.h"
#include "launcher/ui/pickers/pickers.h"
#include "launcher/ui/settings/settings_panels.h"
#include "launcher/ui/settings_rows.h"
#include "launcher/ui/widgets.h"

namespace {

// The row is laid out by hand to fill the 150 px handed to the label helper: 32 + 6 + 74 + 6 + 32.
// A change to one width has to be carried into that sum. The volume is held by reference, so a
// click writes straight into the settings.
void volume_row(LauncherModel* m, const LauncherTheme* t) {
    int& v = m->settings.volume;
    row_label_right("Volume", t, 150);
    ImGui::PushID("vol");
    // The clamp keeps the volume in 0..100, so 3 goes to 0 and not to -2. This button runs before
    // the text is formatted, so its step shows in the same frame; a "+" click shows in the next
    // one.
    if (ImGui::Button("-", ImVec2(32, 30))) v = std::clamp(v - 5, 0, 100);
    shim_publish("row:Volume-");
    ImGui::SameLine(0, 6);
    char text[16];
    std::snprintf(text, sizeof text, "%d%s", v, "%");
    const float x = ImGui::GetCursorPosX();
    const float tw = std::ceil(ImGui::CalcTextSize(text).x);
    ImGui::AlignTextToFramePadding();
    // Centres the number in its 74 px slot: a text 30 px wide starts 22 px in.
    ImGui::SetCursorPosX(x + (74 - tw) / 2);
    ImGui::TextUnformatted(text);
    shim_publish("row:Volume");
    // Measured from the start of the slot, not from the end of the text, so "+" stays put as the
    // number gains or loses digits.
    ImGui::SameLine(x + 74 + 6, 0);
    if (ImGui::Button("+", ImVec2(32, 30))) v = std::clamp(v + 5, 0, 100);
    shim_publish("row:Volume+");
    shim_tooltip("Adjust the game's output volume.", kHoverDelayNormal);
    ImGui::PopID();
}


// An empty device string stands for the system default. A saved name that the host no longer lists
// is kept and still shown as the preview, with no entry marked as selected.
void device_row(LauncherModel* m, const LauncherTheme* t) {
    char* dev = m->settings.audio_device;
    row_label("Output device", t, 0);
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x);
    if (ImGui::BeginCombo("##audiodev", dev[0] ? dev : "(system default)")) {
        if (ImGui::Selectable("(system default)", dev[0] == '\0')) dev[0] = '\0';
        for (int i = 0; i < m->host.rows.audio_device_count; ++i) {
            const char* name = m->host.rows.audio_devices[i];
            // An empty name would read as the system default once stored, so such entries are left
            // out.
            if (!name || !*name) continue;
            // The index in the ID keeps two devices with the same name apart.
            ImGui::PushID(i);
            if (ImGui::Selectable(name, std::strcmp(name, dev) == 0))
                std::snprintf(dev, sizeof m->settings.audio_device, "%.127s", name);
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    shim_publish("##audiodev");
}

// The four callbacks are what the combo calls without further checks. The note and the two music
// type ids are optional and are tested where they are used.
bool soundtracks_usable(const Msu1SoundtrackManager* s) {
    return s && s->count && s->get && s->current && s->select;
}

// A button for each of the importer's types that the manager names for music: packs are files, a
// folder type is matched against the folder id only.
void music_import_buttons(LauncherModel* m, bool importing) {
    const VantorLauncherCCustomContentImporter* c = m->host.custom_content;
    const Msu1SoundtrackManager* st = m->host.rows.msu1_soundtracks;
    // The importer is optional, while the soundtrack manager is used unchecked below: the caller
    // must already have found it usable.
    if (!c || !c->type_count || !c->type_get) return;
    const int n = std::max(0, c->type_count(c->user_data));
    for (int i = 0; i < n; ++i) {
        VantorLauncherCCustomContentType type{};
        if (!c->type_get(c->user_data, i, &type)) continue;
        // The id was filled in through a callback, so it is terminated here before strcmp reads
        // it.
        type.id[sizeof type.id - 1] = '\0';
        const char* music_id = type.folder ? st->music_folder_type_id : st->music_pack_type_id;
        // A type without an id, or one whose kind the manager names no id for, gets no button.
        if (!type.id[0] || !music_id || std::strcmp(type.id, music_id) != 0) continue;
        const char* label = type.folder ? "Import music folder..." : "Import music pack...";
        ImGui::PushID(i);
        // One import at a time: no new pick can start while an import runs, a picker is open or
        // the naming step is still open.
        ImGui::BeginDisabled(importing || g_picker.open || m->content_naming_open);
        if (ImGui::Button(label)) content_pick(m, type);
        ImGui::EndDisabled();
        ImGui::PopID();
        shim_publish(label);
    }
}

// Needs a manager that passed soundtracks_usable. The choice is not kept in the settings: it is
// read from the manager on every draw and written back through select, with an empty id for the
// installed pack music.
void soundtrack_combo(LauncherModel* m) {
    const Msu1SoundtrackManager* st = m->host.rows.msu1_soundtracks;
    const char* cur = st->current(st->user_data);
    const bool installed = !cur || !*cur;
    char preview[128];
    // The "not installed" text is a fallback. The loop below replaces it with the soundtrack's
    // name when the current id is found in the list, so it stays only for an id that has gone.
    std::snprintf(preview, sizeof preview, "%s",
                  installed ? "Installed pack music" : "Previously selected soundtrack (not installed)");
    // A negative count is treated as an empty list.
    const int n = std::max(0, st->count(st->user_data));
    for (int i = 0; i < n; ++i) {
        Msu1Soundtrack r{};
        if (!st->get(st->user_data, i, &r)) continue;
        r.id[sizeof r.id - 1] = r.name[sizeof r.name - 1] = '\0';
        // The test of installed comes first because cur may be null; past it, cur is a non-empty
        // string.
        if (!installed && std::strcmp(r.id, cur) == 0) std::snprintf(preview, sizeof preview, "%s", r.name);
    }
    ImGui::TextUnformatted("Soundtrack");
    const bool importing = launcher_model_custom_content_busy(m);
    ImGui::BeginDisabled(importing);
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x);
    if (ImGui::BeginCombo("##managed_soundtrack", preview)) {
        if (ImGui::Selectable("Installed pack music", installed)) st->select(st->user_data, "");
        for (int i = 0; i < n; ++i) {
            Msu1Soundtrack r{};
            if (!st->get(st->user_data, i, &r)) continue;
            r.id[sizeof r.id - 1] = r.name[sizeof r.name - 1] = '\0';
            ImGui::PushID(i);
            if (ImGui::Selectable(r.name, !installed && std::strcmp(r.id, cur) == 0)) st->select(st->user_data, r.id);
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    shim_publish("##managed_soundtrack");
    ImGui::EndDisabled();
    if (st->note && *st->note) ImGui::TextWrapped("%s", st->note);
    music_import_buttons(m, importing);
}

// The callback keeps the bare model pointer, so the model must outlive the picker.
void open_msu_file_pick(LauncherModel* m) {
    ui_pick_file(m, "Select MSU-1 music file", {"*.msu"}, "MSU-1 music", [m](const char* p) { msu1_path_chosen(m, p); });
}

// Draws up to three layers: the switch with the manager's combo or a hint, then the host's pack
// list, then a path row with a browse button. The last two are dropped when the host rules out
// custom music, and the path row also when a named pack is chosen.
void msu1_block(LauncherModel* m, const LauncherTheme* t) {
    LauncherSettingsRecord& s = m->settings;
    bool on = s.msu1_enabled != 0;
    if (ImGui::Checkbox("Enable MSU-1 music", &on)) s.msu1_enabled = on ? 1 : 0;
    shim_publish("Enable MSU-1 music");
    // The hint is for hosts with no manager at all; a manager that lacks a callback gets neither
    // the combo nor the hint.
    if (soundtracks_usable(m->host.rows.msu1_soundtracks)) {
        soundtrack_combo(m);
    } else if (!m->host.rows.msu1_soundtracks && m->host.rows.msu1_hint && *m->host.rows.msu1_hint) {
        ImGui::SameLine(0, 6);
        ImGui::TextColored(ui_vec(t->accent), "%s", "(?)");
        shim_publish("##msu1_hint");
        if (ImGui::IsItemHovered()) {
            ImGui::BeginTooltip();
            ImGui::PushTextWrapPos(360);
            ImGui::TextUnformatted(m->host.rows.msu1_hint);
            ImGui::PopTextWrapPos();
            ImGui::EndTooltip();
        }
    }
    if (m->host.rows.msu1_no_custom) return;
    // A missing table counts as no packs, whatever the count says.
    const int packs = m->host.rows.msu1_packs ? m->host.rows.msu1_pack_count : 0;
    if (packs > 0) {
        const char* preview = "Custom...";
        for (int i = 0; i < packs; ++i) {
            const Msu1Pack& p = m->host.rows.msu1_packs[i];
            if (p.name && *p.name && std::strcmp(p.name, s.msu1_pack) == 0) preview = p.label ? p.label : "";
        }
        ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x);
        if (ImGui::BeginCombo("##msu_soundtrack", preview)) {
            for (int i = 0; i < packs; ++i) {
                const Msu1Pack& p = m->host.rows.msu1_packs[i];
                ImGui::PushID(i);
                // An empty pack name in the settings means "Custom...", so a pack without a name
                // is listed but cannot be picked.
                const bool named = p.name && *p.name;
                if (ImGui::Selectable(p.label ? p.label : "", named && std::strcmp(p.name, s.msu1_pack) == 0,
                                      named ? 0 : ImGuiSelectableFlags_Disabled))
                    launcher_model_set_msu1_pack(m, named ? p.name : "");
                ImGui::PopID();
            }
            // The pack is cleared before the picker opens. If the pick is cancelled, the choice
            // stays on "Custom..." with the earlier path, and the path row below comes into view.
            if (ImGui::Selectable("Custom...", s.msu1_pack[0] == '\0')) {
                launcher_model_set_msu1_pack(m, "");
                open_msu_file_pick(m);
            }
            ImGui::EndCombo();
        }
        shim_publish("##msu_soundtrack");
    }
    if (packs > 0 && s.msu1_pack[0]) return;
    // Without a pack combo the path continues the line of the item before it.
    if (packs == 0) ImGui::SameLine(0, 14);
    const float avail = ImGui::GetContentRegionAvail().x;
    char shown[192];
    // Leaves room for the 78 px button and the gap, but at least 50 px for the path. With a gap of
    // 8, 300 px available gives 214, while 120 would give 34 and is raised to 50.
    elide_left(s.msu1_dir[0] ? s.msu1_dir : "(not set)", std::max(50.0f, avail - 78 - ui_gap(t)), shown, sizeof shown);
    ImGui::AlignTextToFramePadding();
    ImGui::TextColored(ui_vec(t->text_muted), "%s", shown);
    shim_publish("##msu1_path");
    ImGui::SameLine();
    ImGui::SetCursorPosX(ImGui::GetWindowContentRegionMax().x - 78);
    if (ImGui::Button("Browse##msu1", ImVec2(78, 30))) {
        // Without a pack list the user picks a folder, with one a single .msu file. Both end in
        // msu1_path_chosen and share the same setting.
        if (packs < 1) ui_pick_folder(m, "Select MSU-1 music folder", [m](const char* p) { msu1_path_chosen(m, p); });
        else open_msu_file_pick(m);
    }
    shim_publish("Browse##msu1");
}

// Takes the provider's own message when there is one, else a general text, and cuts it to 255
// characters.
void note_mod_error(LauncherModel* m) {
    const VantorLauncherCModProvider* p = m->host.mod_provider;
    const char* e = p && p->last_error ? p->last_error(p->user_data) : nullptr;
    std::snprintf(m->mod_status, sizeof m->mod_status, "%.255s", e && *e ? e : "The mod operation failed.");
}

// Looks for one feature by its package and feature ids, draws its options and stops at the first
// match. If the provider lacks one of the four callbacks or the feature is absent, nothing is
// drawn.
void audio_buffer_block(LauncherModel* m, const LauncherTheme* t) {
    const VantorLauncherCModProvider* p = m->host.mod_provider;
    if (!p || !p->features || !p->feature_get || !p->option_get || !p->set_option) return;
    const int n = p->features(p->user_data);
    for (int i = 0; i < n; ++i) {
        VantorLauncherCModFeature f{};
        if (!p->feature_get(p->user_data, i, &f)) continue;
        f.id[sizeof f.id - 1] = f.package_id[sizeof f.package_id - 1] = '\0';
        if (std::strcmp(f.package_id, "psx.audio.low-latency") != 0 || std::strcmp(f.id, "low-latency-audio") != 0)
            continue;
        const bool verified = m->rom_loaded && m->rom_path[0] && m->disc_verdict == 1;
        // A disc-based profile needs a loaded disc with verdict 1 before its options open up;
        // other profiles, or none, skip that test. A running preparation, a requested stop or a
        // disabled feature locks the block in any case.
        const bool locked = m->prep_busy || m->stop_requested || (m->profile && m->profile->disc_based && !verified) ||
                            !f.enabled;
        ImGui::PushID("audio_buffer_settings");
        ImGui::BeginDisabled(locked);
        for (int k = 0; k < f.option_count; ++k) {
            VantorLauncherCModOption o{};
            if (!p->option_get(p->user_data, f.package_id, f.id, k, &o)) continue;
            o.key[sizeof o.key - 1] = o.value[sizeof o.value - 1] = '\0';
            // The slider has this range built in: 33 positions, from 20 to 180 in steps of 5. An
            // option that declares other limits is not drawn, since the slider could offer values
            // outside them.
            if (std::strcmp(o.key, "target_ms") == 0 && o.min == 20 && o.max == 180 && o.step == 5) {
                ImGui::BeginDisabled(o.read_only != 0);
                row_label_right("Audio Buffer", t, 150);
                ImGui::SetNextItemWidth(150);
                // Text that is not a number becomes 0, which the slider shows as "0 ms -
                // Experimental" at its lowest position.
                int v = int(std::strtol(o.value, nullptr, 10));
                if (draw_audio_buffer_slider("##buffer", &v) && !o.read_only) {
                    char text[24];
                    std::snprintf(text, sizeof text, "%d", v);
                    // v lives for this frame only. The next draw reads the option from the
                    // provider again, so the slider follows what the provider reports, not what
                    // was asked for.
                    if (!p->set_option(p->user_data, f.package_id, f.id, o.key, text)) note_mod_error(m);
                }
                ImGui::EndDisabled();
            } else if (std::strcmp(o.key, "diagnostics") == 0) {
                draw_mod_feature_option(m, &f, &o);
            }
        }
        ImGui::TextDisabled("%s", "Applies at next game start.");
        ImGui::EndDisabled();
        ImGui::PopID();
        return;
    }
}
}  // namespace

void draw_audio_controls(LauncherModel* m, const LauncherTheme* t) {
    eyebrow_tracked("AUDIO");
    // A frequency below 1 or a profile with fixed audio hides the row.
    if (m->settings.audio_freq >= 1 && !(m->profile && m->profile->fixed_audio)) {
        const float w = settings_cycle_w(m, "Sample rate", t, launcher_model_cycle_freq, launcher_model_freq_label);
        row_label_right("Sample rate", t, w);
        char id[48];
        // ImGui hides the part after ## but counts it in the ID, which keeps this button apart
        // from another with the same label.
        std::snprintf(id, sizeof id, "%s##rate", launcher_model_freq_label(m));
        if (ImGui::Button(id, ImVec2(w, 30))) launcher_model_cycle_freq(m);
        shim_publish("row:Sample rate");
        shim_tooltip("Choose the host audio output sample rate. Game and music speed stay unchanged.",
                     kHoverDelayNormal);
    }
    volume_row(m, t);
    if (m->host.rows.audio_devices && m->host.rows.audio_device_count > 0) device_row(m, t);
    if (m->host.rows.spu_quality_supported) {
        // The width of a bare checkbox, a square one frame high: a 13 px font with 3 px of padding
        // gives 19.
        row_label_right("High-quality SPU", t, ImGui::GetFontSize() + 2 * ImGui::GetStyle().FramePadding.y);
        bool on = m->settings.spu_high_quality != 0;
        if (ImGui::Checkbox("##spuhq", &on)) m->settings.spu_high_quality = on ? 1 : 0;
        shim_publish("##spuhq");
        shim_tooltip("Enhance supported SPU voices after verification. CD/XA movie audio immediately uses the full "
                     "original mix; other unsupported mixes fall back after verification. No extra delay is added.",
                     kHoverDelayNormal);
    }
    if (m->host.msu1_supported) msu1_block(m, t);
    if (m->host.language_supported && m->host.language_names && m->host.language_count > 0) {
        ImGui::Dummy(ImVec2(0, 6));
        eyebrow_tracked("LOCALIZATION");
        const float w =
            settings_cycle_w(m, "Language", t, launcher_model_cycle_language, launcher_model_language_label);
        row_label_right("Language", t, w);
        char id[160];
        std::snprintf(id, sizeof id, "%s##language", launcher_model_language_label(m));
        if (ImGui::Button(id, ImVec2(w, 30))) launcher_model_cycle_language(m);
        shim_publish("row:Language");
    }
    audio_buffer_block(m, t);
}

// A picked path that does not fit is refused, never cut; a cancel changes nothing.
void msu1_path_chosen(LauncherModel* m, const char* path) {
    // A length equal to the buffer size is refused too, because the terminator needs a byte.
    if (!path || std::strlen(path) >= sizeof m->settings.msu1_dir) return;
    std::snprintf(m->settings.msu1_dir, sizeof m->settings.msu1_dir, "%s", path);
}

// The panel grows with its content when the host offers extra rows or the page has one column.
// Otherwise it fills the space left in its column and does not scroll. A new optional row in
// draw_audio_controls may need a condition here as well, or it could be clipped.
void panel_audio_draw(LauncherModel* m, const LauncherTheme* t) {
    const bool fits_content = m->host.rows.msu1_soundtracks || m->host.rows.msu1_pack_count > 0 || m->host.rows.spu_quality_supported ||
                              m->host.language_count > 0 || m->host.rows.audio_device_count > 0 || !g_settings_two_col;
    if (fits_content) {
        shim_begin_auto_child("audio", 0, ImGuiWindowFlags_AlwaysUseWindowPadding);
        draw_audio_controls(m, t);
        shim_end_auto_child();
        // The frame is drawn around the last item's rectangle, so no other item may come between
        // the end of the child and this call.
        ImGui::GetWindowDrawList()->AddRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax(),
                                            ImGui::GetColorU32(ImGuiCol_Border), ImGui::GetStyle().ChildRounding);
    } else {
        ImGui::BeginChild("audio", ImVec2(0, 0), true, ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
        draw_audio_controls(m, t);
        ImGui::EndChild();
    }
    shim_publish("audio");
}

// Writes the label and returns the slider position, 0 to 32. 70 gives 10 and "Recommended"; 73
// also gives 10, by integer division, but reads "More reserve". Values outside 20..180 go to the
// nearest end while the label keeps the real number, as in "200 ms - More reserve".
int audio_buffer_text(int v, char* out, int size) {
    int s;
    const char* t;
    if (v < 20) s = 0, t = "Experimental";
    else if (v > 180) s = 32, t = "More reserve";
    else {
        s = (v - 20) / 5;
        t = v == 20 ? "Experimental / Unstable" : v < 70 ? "Experimental" : v == 70 ? "Recommended" : "More reserve";
    }
    std::snprintf(out, size_t(size), "%d ms - %s", v, t);
    return s;
}

// Returns true when the user moved the slider or pressed reset; storing the value is up to the
// caller. A value off the 5 ms grid is left as it is until then.
bool draw_audio_buffer_slider(const char* id, int* value) {
    char text[96];
    int s = audio_buffer_text(*value, text, sizeof text);
    bool changed = false;
    ImGui::PushID(id);
    // The slider works in positions, not milliseconds, so the finished label is passed as its
    // format and typing a number is turned off. The label was built before the move and catches up
    // in the next frame. Position 10 turns back into 5 * 10 + 20 = 70.
    if (ImGui::SliderInt(id, &s, 0, 32, text, ImGuiSliderFlags_NoInput | ImGuiSliderFlags_AlwaysClamp)) {
        *value = 5 * s + 20;
        changed = true;
    }
    shim_publish("##buffer_slider");
    shim_tooltip("20-180 ms target in 5 ms steps. Next game start only. 70 ms: Recommended/default. Below 70 ms: "
                 "Experimental; 20 ms: unstable. Above 70 ms: more buffer reserve. This is not measured speaker latency.",
                 kHoverDelayNormal);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(ImGui::GetStyle().FramePadding.x, 0));
    // Reports a change even if the value was 70 already, so the caller stores it again.
    if (ImGui::SmallButton("Reset to Defaults")) {
        *value = 70;
        changed = true;
    }
    ImGui::PopStyleVar();
    shim_publish("Reset to Defaults");
    shim_tooltip("Reset Audio Buffer to 70 ms. Applies at the next game start; other settings are unchanged.",
                 kHoverDelayNormal);
    ImGui::PopID();
    return changed;
}
