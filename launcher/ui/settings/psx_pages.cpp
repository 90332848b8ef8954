// The PlayStation settings pages (see psx_settings.h). Every frame asks the provider again: the
// records are filled into stack buffers and nothing is kept between frames.
#include <imgui.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "launcher/launcher_model.h"
#include "launcher/services.h"
#include "launcher/theme.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/mod_pages.h"
#include "launcher/ui/panels.h"
#include "launcher/ui/settings/psx_settings.h"
#include "launcher/ui/settings/settings_panels.h"
#include "launcher/ui/settings_rows.h"
#include "launcher/ui/widgets.h"

// Draws the PlayStation settings pages as cards of options read from the mod provider, and applies
// or recognises the Faithful and Best picture presets. A page picks its column count, then draws
// its fixed cards and one more for each heading its feature brings; the cards get their rows from
// psx_runtime_rows and psx_package_group. The presets match table rows against the provider's
// options through psx_preset_entry, and psx_preset_each gathers the accepted ones for the
// availability, apply and current checks. psx_changes_allowed decides for both paths whether edits
// are open.
const PsxPresetValue kPsxPreset[16] = {
    {kPsxSettingsPackage, nullptr, "video.antialiasing", "false", "true"},
    {kPsxSettingsPackage, nullptr, "video.texture_filtering", "nearest", "bilinear"},
    {kPsxSettingsPackage, nullptr, "video.fmv_filter", "nearest", "bicubic"},
    {kPsxSettingsPackage, nullptr, "video.geometry_correction", "false", "true"},
    {kPsxSettingsPackage, nullptr, "video.perspective_texturing", "false", "true"},
    {kPsxSettingsPackage, nullptr, "video.antialiasing_mode", "off", "fxaa_hq"},
    {kPsxSettingsPackage, nullptr, "video.dithering", "on", "fine"},
    {kPsxSettingsPackage, nullptr, "video.texture_lod", "off", "mipmap"},
    {kPsxSettingsPackage, nullptr, "video.anisotropic_filtering", "1", "16"},
    {kPsxSettingsPackage, nullptr, "video.fmv_chroma_smoothing", "false", "true"},
    {kPsxSettingsPackage, nullptr, "video.accurate_blending", "true", "true"},
    {kPsxSettingsPackage, nullptr, "video.bloom", "0", "0"},
    {kPsxSettingsPackage, nullptr, "video.post_shader", "", ""},
    {kPsxSettingsPackage, nullptr, "video.crt_filter", "raw", "raw"},
    {kPsxSettingsPackage, nullptr, "video.scanlines", "false", "false"},
    {kPsxSettingsPackage, nullptr, "video.supersample", "1", "1"},
};
// Kept out of the table because it counts only when the host brings no resolution list of its own;
// see psx_preset_each.
const PsxPresetValue kPsxPresetRuntimeResolution = {kPsxSettingsPackage, nullptr, "video.internal_resolution", "1x",
                                                    "4x"};
const char* const kPages[3] = {"general", "display", "pgxp"};
// Indexed by the same page number as kPages. The names are compared as strings in
// psx_settings_card, so a renamed card that matches no branch there is treated as a section of the
// "general" feature.
const char* const kCards[3][3] = {
    {"System", "Audio", "Input"}, {"Display", "Image", "Effects"}, {"PGXP", "PGXP CPU", nullptr}};

namespace {

constexpr const char* kPresetHelp =
    "Faithful: native resolution, 4:3, original geometry, nearest filtering and PS1 dithering.\nBest: high "
    "resolution, corrected geometry/textures and higher-quality filtering. More GPU work; hardware may limit "
    "resolution.\nBoth use 4:3 and keep original game timing and motion. A preset sets only the settings this game "
    "offers. Audio, bindings, cards and game-specific tuning are retained. Applies next launch; explicit "
    "command-line and environment overrides still win.";
constexpr const char* kPgxpAddonHelp =
    "The visual vertex and texture corrections work independently. This add-on also enables its saved CPU "
    "propagation and precise-culling options. Precise culling can change game math.";

// The provider writes into fixed-size arrays. Forcing the last byte to zero keeps later strcmp and
// %s calls inside the buffer even when a text fills it completely. The size is deduced from the
// array, so passing a plain pointer does not compile.
template <size_t N>
void terminate(char (&s)[N]) {
    s[N - 1] = '\0';
}

// Zeroes the record first, so a field the provider leaves alone reads as 0 or empty. On false the
// record must not be used; callers skip that index and go on with the next.
bool get_feature(const VantorLauncherCModProvider* p, int i, VantorLauncherCModFeature* f) {
    std::memset(f, 0, sizeof *f);
    if (!p->feature_get(p->user_data, i, f)) return false;
    terminate(f->id);
    terminate(f->package_id);
    terminate(f->name);
    terminate(f->group);
    terminate(f->status);
    return true;
}

// Options are addressed by package id, feature id and index, so the feature must come from a
// successful get_feature. The record is zeroed and terminated in the same way.
bool get_option(const VantorLauncherCModProvider* p, const VantorLauncherCModFeature& f, int i,
                VantorLauncherCModOption* o) {
    std::memset(o, 0, sizeof *o);
    if (!p->option_get(p->user_data, f.package_id, f.id, i, o)) return false;
    terminate(o->key);
    terminate(o->label);
    terminate(o->group);
    terminate(o->value);
    return true;
}

// A text shorter than the prefix does not match, because strncmp stops at its terminator: "video."
// does not start with "video.pgxp_".
bool starts_with(const char* s, const char* prefix) { return std::strncmp(s, prefix, std::strlen(prefix)) == 0; }

bool one_of(const char* s, std::initializer_list<const char*> list) {
    for (const char* x : list)
        if (std::strcmp(s, x) == 0) return true;
    return false;
}

bool host_resolution_list(const LauncherModel* m) {
    return m->host.supersampling_supported && m->host.resolution_labels && m->host.resolution_values && m->host.resolution_count > 0;
}

bool has_value_slots(const VantorLauncherCModProvider* p) { return p && p->option_get && p->set_option; }

// The option's group when it names a heading of its own.
bool own_heading(const VantorLauncherCModFeature& f, const VantorLauncherCModOption& o) {
    // A group that merely repeats the feature's name or group adds nothing, so its options stay in
    // the ordinary sections. With a feature named "Display", the group "Display" gets no card but
    // "Shaders" does.
    return o.group[0] && std::strcmp(o.group, f.name) != 0 && std::strcmp(o.group, f.group) != 0;
}

// Maps an option key to the card section that shows it. The tests run in order and the first hit
// wins, so the feature id comes before the key.
const char* option_section(const VantorLauncherCModFeature& f, const char* key, bool pgxp_feature) {
    if (std::strcmp(f.id, "pgxp") == 0) return "PGXP";
    // With a "pgxp" feature present, these keys belong to the tuning block on the PGXP card.
    // Without it they reach the same prefix test further down and become "Display", which puts
    // them on the Display card instead.
    if (starts_with(key, "video.pgxp_") && pgxp_feature) return "PGXP tuning";
    if (starts_with(key, "audio.")) return "Audio";
    if (starts_with(key, "controller.")) return "Input";
    if (one_of(key, {"video.geometry_correction", "video.perspective_texturing"})) return "Picture";
    if (starts_with(key, "video.pgxp_")) return "Display";
    if (one_of(key, {"video.fast_boot", "video.bios_hle", "video.low_latency_input"}) || starts_with(key, "runtime.") ||
        starts_with(key, "memcard."))
        return "System";
    if (one_of(key, {"video.fov_scale", "video.texture_lod", "video.anisotropic_filtering",
                     "video.fmv_chroma_smoothing", "video.accurate_blending", "video.dithering"}))
        return "Image";
    // The catch-all: "video.bloom" matches none of the tests above and lands here, as does a
    // display key that is not listed yet.
    return "Effects";
}

// One accepted preset row: where it is set, the value it had and the one the preset gives.
struct PresetStep {
    // Copies, not pointers, because the provider's records are read into reused buffers. The value
    // inside option is the one from before the preset, which psx_apply_preset needs for undoing.
    VantorLauncherCModFeature feature;
    VantorLauncherCModOption option;
    // These two point into the constant preset tables, so they stay valid however the vector
    // moves.
    const char* faithful;
    const char* best;
};

// The walk behind availability, apply and current: the accepted rows in table order.
std::vector<PresetStep> psx_preset_each(const LauncherModel* m) {
    std::vector<PresetStep> steps;
    // One buffer serves all rows: psx_preset_entry fills it only on success, and both preset
    // values are set anew before each push.
    PresetStep s{};
    for (const PsxPresetValue& row : kPsxPreset)
        if (psx_preset_entry(m, row, &s.feature, &s.option)) {
            s.faithful = row.faithful;
            s.best = row.best;
            steps.push_back(s);
        }
    // The resolution comes last, and only without a host list. With such a list the resolution is
    // a launcher setting, handled through psx_native_resolution_preset.
    if (!host_resolution_list(m) && psx_preset_entry(m, kPsxPresetRuntimeResolution, &s.feature, &s.option)) {
        s.faithful = kPsxPresetRuntimeResolution.faithful;
        s.best = kPsxPresetRuntimeResolution.best;
        steps.push_back(s);
    }
    return steps;
}

bool preset_gate(const LauncherModel* m) {
    return has_value_slots(m->host.mod_provider) && psx_changes_allowed(m) && m->host.renderer_choice;
}

void note_mod_failure(LauncherModel* m, const char* error) {
    // A null or empty error becomes a general message, so a failure never leaves the status blank.
    // The precision cuts the text at 255 characters.
    std::snprintf(m->mod_status, sizeof m->mod_status, "%.255s", error && *error ? error : "The mod operation failed.");
}

// The height of a framed widget: a 13 pixel font with 3 pixels of vertical padding gives 13 + 2 *
// 3 = 19. It lines up the label with its checkbox.
float frame_h() { return ImGui::GetFontSize() + 2 * ImGui::GetStyle().FramePadding.y; }

// A bordered card whose height follows its content.
void begin_card(const char* id) { shim_begin_auto_child(id, 0, ImGuiWindowFlags_AlwaysUseWindowPadding); }
// Must follow the matching begin_card. That one asks for window padding explicitly, since ImGui
// gives a child without a border none.
void end_card(const char* published) {
    shim_end_auto_child();
    // Uses the rectangle of the last item, which is the card just closed. An item submitted in
    // between would get the border instead.
    ImGui::GetWindowDrawList()->AddRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax(),
                                        ImGui::GetColorU32(ImGuiCol_Border), ImGui::GetStyle().ChildRounding);
    shim_publish(published);
}

// Runs the rows once without drawing, only to count them, so that no empty header appears. The
// second run draws them if the header is open.
void tuning_header(LauncherModel* m, const char* section) {
    if (psx_runtime_rows(m, "display", section, nullptr, false) <= 0) return;
    if (ImGui::CollapsingHeader("PGXP tuning", ImGuiTreeNodeFlags_DefaultOpen))
        psx_runtime_rows(m, "display", section, nullptr, true);
}

}  // namespace

bool psx_changes_allowed(const LauncherModel* m) {
    // stop_requested is the identification lock: the host's identification asked to stop.
    if (!m || m->prep_busy || m->stop_requested) return false;
    // Without a profile, or with one that is not disc based, there is no image to verify, so only
    // the busy and stop checks apply.
    if (!m->profile || !m->profile->disc_based) return true;
    return m->rom_loaded && m->rom_path[0] && m->rom_state == kVerdictVerified;
}

// Walks the features afresh on each call and skips those that cannot be read. Both the package and
// the id must match, so a feature "pgxp" of another package does not count. On false, out is left
// untouched.
bool psx_feature(const LauncherModel* m, const char* id, VantorLauncherCModFeature* out) {
    const VantorLauncherCModProvider* p = m ? m->host.mod_provider : nullptr;
    if (!p || !p->features || !p->feature_get || !id) return false;
    const int n = p->features(p->user_data);
    VantorLauncherCModFeature f;
    for (int i = 0; i < n; ++i) {
        if (!get_feature(p, i, &f)) continue;
        if (std::strcmp(f.package_id, kPsxSettingsPackage) == 0 && std::strcmp(f.id, id) == 0) {
            if (out) *out = f;
            return true;
        }
    }
    return false;
}

bool psx_has_pgxp_page(const LauncherModel* m) { return psx_feature(m, "pgxp", nullptr); }

// Finds the first option in the row's package with the row's key. That option alone decides: if it
// is unfit, the search ends with false and does not try later features. The out records are
// written only on success.
bool psx_preset_entry(const LauncherModel* m, const PsxPresetValue& row, VantorLauncherCModFeature* feature,
                      VantorLauncherCModOption* option) {
    const VantorLauncherCModProvider* p = m ? m->host.mod_provider : nullptr;
    if (!p || !p->features || !p->feature_get || !p->option_get) return false;
    const int n = p->features(p->user_data);
    VantorLauncherCModFeature f;
    VantorLauncherCModOption o;
    for (int i = 0; i < n; ++i) {
        if (!get_feature(p, i, &f) || f.option_count < 1 || std::strcmp(f.package_id, row.package_id) != 0) continue;
        if (row.feature_id && std::strcmp(f.id, row.feature_id) != 0) continue;
        for (int k = 0; k < f.option_count; ++k) {
            if (!get_option(p, f, k, &o) || std::strcmp(o.key, row.key) != 0) continue;
            if (o.read_only) return false;
            // A choice option must list both values, even when only one preset is being applied.
            // For "video.texture_lod" a list with "off" but no "mipmap" drops the row from both
            // presets. Other kinds are accepted without a check of the values.
            if (o.kind == 1) {
                if (!p->choice_get || o.choice_count < 1) return false;
                bool faithful = false, best = false;
                // Stops as soon as both values are found. When both are the same text, as with
                // "raw" and "raw", a single choice satisfies both.
                for (int c = 0; c < o.choice_count && !(faithful && best); ++c) {
                    VantorLauncherCModChoice ch{};
                    if (!p->choice_get(p->user_data, f.package_id, f.id, o.key, c, &ch)) continue;
                    terminate(ch.value);
                    faithful = faithful || std::strcmp(ch.value, row.faithful) == 0;
                    best = best || std::strcmp(ch.value, row.best) == 0;
                }
                if (!faithful || !best) return false;
            }
            if (feature) *feature = f;
            if (option) *option = o;
            return true;
        }
    }
    return false;
}

// Both ends must be in the list: 1, 720 and 1080 qualify, while 1 and 720 do not. An empty list
// leaves both flags false.
bool psx_native_resolution_preset(const LauncherModel* m) {
    if (!m || !m->host.supersampling_supported || !m->host.resolution_labels || !m->host.resolution_values) return false;
    bool low = false, high = false;
    for (int i = 0; i < m->host.resolution_count; ++i) {
        low = low || m->host.resolution_values[i] == 1;
        high = high || m->host.resolution_values[i] == 1080;
    }
    return low && high;
}

// One thing to set is enough: either the host's resolution list or a single accepted row.
bool psx_preset_available(const LauncherModel* m) {
    if (!m || !preset_gate(m)) return false;
    return psx_native_resolution_preset(m) || !psx_preset_each(m).empty();
}

void psx_apply_preset(LauncherModel* m, bool best) {
    if (!m || !preset_gate(m)) return;
    const bool native = psx_native_resolution_preset(m);
    // Collected before the first change, so every step holds the value to return to.
    const std::vector<PresetStep> steps = psx_preset_each(m);
    if (!native && steps.empty()) return;
    const VantorLauncherCModProvider* p = m->host.mod_provider;
    // Whole or not at all: a refusal puts back every value set before it.
    for (size_t i = 0; i < steps.size(); ++i) {
        const PresetStep& s = steps[i];
        // The provider goes first because it can refuse. The launcher's own settings further down
        // are touched only once all options are accepted, so a refusal leaves them as they were.
        if (p->set_option(p->user_data, s.feature.package_id, s.feature.id, s.option.key, best ? s.best : s.faithful))
            continue;
        const char* e = p->last_error ? p->last_error(p->user_data) : nullptr;
        // Copied before the undo, since the set_option calls below may replace the provider's last
        // error.
        const std::string refusal = e ? e : "";
        // Runs from i - 1 down to 0: a refusal at step 3 restores steps 2, 1 and 0. Step 3 itself
        // was not accepted and is left out.
        for (size_t k = i; k-- > 0;)
            p->set_option(p->user_data, steps[k].feature.package_id, steps[k].feature.id, steps[k].option.key,
                          steps[k].option.value);
        note_mod_failure(m, refusal.c_str());
        return;
    }
    LauncherSettingsRecord& s = m->settings;
    if (native) s.internal_resolution = best ? 1080 : 1;
    const char* id = nullptr;
    if (m->host.renderer_ids && m->host.renderer_count >= 1) {
        // A single renderer gives index 0 and a longer list gives 1, so the index stays inside the
        // list.
        s.renderer_index = m->host.renderer_count == 1 ? 0 : 1;
        id = m->host.renderer_ids[s.renderer_index];
    } else if (m->host.renderer_labels && m->host.renderer_count > 0) {
        s.renderer_index = m->host.renderer_count == 1 ? 0 : 1;
    } else {
        s.renderer_index = 1;
    }
    std::snprintf(s.renderer, sizeof s.renderer, "%.63s", id ? id : "");
    // Both presets clear these four; psx_current_preset expects the same zeros before it names a
    // preset.
    s.display_aspect = 0;
    s.widescreen = 0;
    s.frame_interpolation = 0;
    s.smooth_motion = 0;
    if (m->host.bios_required && m->host.system_files) launcher_model_refresh_bios_status(m);
}

// Compares the live values with both presets at once. While changes are locked the presets are not
// available, so the answer is Custom whatever the values are.
PsxPreset psx_current_preset(const LauncherModel* m) {
    if (!psx_preset_available(m)) return kPsxPresetCustom;
    bool faithful = true, best = true;
    // Rows that are equal in both presets cannot tell them apart, but a different value there
    // rules out both: "video.bloom" at anything but "0" gives Custom.
    for (const PresetStep& s : psx_preset_each(m)) {
        faithful = faithful && std::strcmp(s.option.value, s.faithful) == 0;
        best = best && std::strcmp(s.option.value, s.best) == 0;
    }
    const LauncherSettingsRecord& r = m->settings;
    if (psx_native_resolution_preset(m)) {
        faithful = faithful && r.internal_resolution == 1;
        best = best && r.internal_resolution == 1080;
    }
    const bool plain = r.renderer_index == 1 && r.display_aspect == 0 && r.widescreen == 0 &&
                       r.frame_interpolation == 0 && r.smooth_motion == 0;
    if (!plain) return kPsxPresetCustom;
    // Faithful is tested first, so it wins if the available rows fit both presets.
    return faithful ? kPsxPresetFaithful : best ? kPsxPresetBest : kPsxPresetCustom;
}

// Returns the number of matching visible options, whether or not it draws them; tuning_header
// relies on that. Give either a section or a heading: once a heading is set, the section is
// ignored.
int psx_runtime_rows(LauncherModel* m, const char* feature_id, const char* section, const char* heading, bool draw) {
    const VantorLauncherCModProvider* p = m ? m->host.mod_provider : nullptr;
    VantorLauncherCModFeature f;
    if (!p || !p->option_get || !psx_feature(m, feature_id, &f)) return 0;
    // Asked once here because option_section needs it for each key.
    const bool pgxp = psx_feature(m, "pgxp", nullptr);
    // The two IDs keep equal option labels in different features apart. These pushes and the
    // disabled block are closed under the same condition at the end, so a return in between would
    // leave ImGui's stacks unbalanced.
    if (draw) {
        ImGui::PushID(f.package_id);
        ImGui::PushID(f.id);
        ImGui::BeginDisabled(!psx_changes_allowed(m));
    }
    int count = 0;
    VantorLauncherCModOption o;
    for (int k = 0; k < f.option_count; ++k) {
        if (!get_option(p, f, k, &o) || o.hidden) continue;
        bool match;
        // An option with its own heading shows up only under that heading and one without only in
        // its section, so no option is drawn twice on a page.
        if (own_heading(f, o)) match = heading && std::strcmp(o.group, heading) == 0;
        else match = !heading && section && std::strcmp(option_section(f, o.key, pgxp), section) == 0;
        if (!match) continue;
        ++count;
        if (!draw) continue;
        draw_mod_feature_option(m, &f, &o);
        char name[128];
        std::snprintf(name, sizeof name, "opt:%s", o.key);
        shim_publish(name);
    }
    if (draw) {
        ImGui::EndDisabled();
        ImGui::PopID();
        ImGui::PopID();
    }
    return count;
}

// Uses the same hidden and own_heading tests as psx_runtime_rows, so each heading returned has at
// least one row to show. If the two drift apart, a page could get empty cards.
std::vector<std::string> psx_page_headings(const LauncherModel* m, const char* feature_id) {
    std::vector<std::string> out;
    const VantorLauncherCModProvider* p = m ? m->host.mod_provider : nullptr;
    VantorLauncherCModFeature f;
    if (!p || !p->option_get || !psx_feature(m, feature_id, &f)) return out;
    VantorLauncherCModOption o;
    for (int k = 0; k < f.option_count; ++k) {
        if (!get_option(p, f, k, &o) || o.hidden || !own_heading(f, o)) continue;
        bool seen = false;
        // A plain search instead of a set, because the cards follow the order in which the
        // provider lists the groups.
        for (const std::string& h : out) seen = seen || h == o.group;
        if (!seen) out.emplace_back(o.group);
    }
    return out;
}

// Draws nothing when the provider has no feature from this package, so cards can name add-ons that
// may not be installed.
void psx_package_group(LauncherModel* m, const LauncherTheme* t, const char* package_id) {
    const VantorLauncherCModProvider* p = m ? m->host.mod_provider : nullptr;
    if (!p || !p->features || !p->feature_get || !p->option_get || !package_id) return;
    const bool allowed = psx_changes_allowed(m);
    const bool addon = std::strcmp(package_id, "psx.enhancement.pgxp") == 0;
    const int n = p->features(p->user_data);
    VantorLauncherCModFeature f;
    VantorLauncherCModOption o;
    for (int i = 0; i < n; ++i) {
        if (!get_feature(p, i, &f) || std::strcmp(f.package_id, package_id) != 0) continue;
        // Package and feature id together separate the groups, as "##enabled" is the same label in
        // each of them.
        ImGui::PushID(package_id);
        ImGui::PushID(f.id);
        char name[224];
        std::snprintf(name, sizeof name, "group:%s/%s", package_id, f.id);
        // A feature without a name is shown by its id, which keeps the header from having an empty
        // label.
        const bool open = ImGui::CollapsingHeader(f.name[0] ? f.name : f.id, ImGuiTreeNodeFlags_DefaultOpen);
        shim_publish(name);
        if (open) {
            ImGui::BeginDisabled(!allowed);
            row_label_right(addon ? "CPU/culling add-on" : "Enabled", t, frame_h());
            bool on = f.enabled != 0;
            if (ImGui::Checkbox("##enabled", &on)) change_mod_feature(m, f, on);
            std::snprintf(name, sizeof name, "enabled:%s/%s", package_id, f.id);
            shim_publish(name);
            if (addon) shim_tooltip(kPgxpAddonHelp, kHoverDelayNormal);
            // Nested in the outer disabled block: the switch depends only on whether changes are
            // allowed, the options also on the feature being on. ImGui keeps an outer disabled
            // state in force, so a locked page stays locked inside.
            ImGui::BeginDisabled(!f.enabled);
            for (int k = 0; k < f.option_count; ++k) {
                if (!get_option(p, f, k, &o) || o.hidden) continue;
                draw_mod_feature_option(m, &f, &o);
                std::snprintf(name, sizeof name, "opt:%s", o.key);
                shim_publish(name);
            }
            ImGui::EndDisabled();
            ImGui::EndDisabled();
        }
        if (f.status[0]) shim_tooltip(f.status, kHoverDelayNormal);
        ImGui::PopID();
        ImGui::PopID();
    }
}

// Picks the content by card name. Where a card has launcher controls, runtime rows and add-on
// groups, they are drawn in the order of the calls, so moving a call moves its rows on screen.
void psx_settings_card(LauncherModel* m, const LauncherTheme* t, const char* card) {
    char published[64];
    std::snprintf(published, sizeof published, "card:%s", card);
    begin_card(card);
    if (std::strcmp(card, "Display") == 0) {
        // The runtime's picture rows lead the console's display rows.
        eyebrow_tracked("DISPLAY");
        const bool host_list =
            m->host.supersampling_supported && m->host.resolution_labels && m->host.resolution_values && m->host.resolution_count > 0;
        // The add-on's resolution group appears only if the host has no list of its own, the same
        // rule psx_preset_each uses for the resolution row.
        if (!host_list) psx_package_group(m, t, "psx.enhancement.internal-resolution");
        psx_runtime_rows(m, "display", "Picture", nullptr, true);
        // With a "pgxp" feature the add-on has its own card, "PGXP CPU". Without one it is drawn
        // here, so it stays reachable.
        if (!psx_feature(m, "pgxp", nullptr)) psx_package_group(m, t, "psx.enhancement.pgxp");
        draw_display_rows(m, t);
        // Finds rows only when there is no "pgxp" feature, since option_section then files the
        // "video.pgxp_" keys under "Display".
        tuning_header(m, "Display");
    } else if (std::strcmp(card, "Image") == 0) {
        eyebrow_tracked("IMAGE QUALITY");
        psx_package_group(m, t, "psx.enhancement.image-filtering");
        psx_runtime_rows(m, "display", "Image", nullptr, true);
    } else if (std::strcmp(card, "Effects") == 0) {
        eyebrow_tracked("EFFECTS AND PRESENTATION");
        psx_runtime_rows(m, "display", "Effects", nullptr, true);
        psx_package_group(m, t, "psx.enhancement.crt-filter");
    } else if (std::strcmp(card, "PGXP") == 0) {
        eyebrow_tracked("PGXP");
        psx_runtime_rows(m, "pgxp", "PGXP", nullptr, true);
        // The rows come from the "display" feature although the card belongs to the PGXP page;
        // tuning_header always asks that feature.
        tuning_header(m, "PGXP tuning");
    } else if (std::strcmp(card, "PGXP CPU") == 0) {
        eyebrow_tracked("PGXP CPU AND CULLING");
        psx_package_group(m, t, "psx.enhancement.pgxp");
    } else if (std::strcmp(card, "System") == 0) {
        draw_system_controls(m, t);
        psx_runtime_rows(m, "general", "System", nullptr, true);
        psx_package_group(m, t, "psx.feature.rewind");
    } else if (std::strcmp(card, "Audio") == 0) {
        draw_audio_controls(m, t);
        psx_runtime_rows(m, "general", "Audio", nullptr, true);
        psx_package_group(m, t, "psx.enhancement.enhanced-audio");
    } else if (std::strcmp(card, "Input") == 0) {
        draw_input_controls(m, t);
        psx_runtime_rows(m, "general", "Input", nullptr, true);
    } else {
        psx_runtime_rows(m, "general", card, nullptr, true);
    }
    end_card(published);
}

void draw_psx_settings_page(LauncherModel* m, const LauncherTheme* t, int page) {
    // The page number indexes kPages and kCards below, so it has to be 0, 1 or 2.
    if (!m || page < 0 || page > 2) return;
    if (page == 1) {
        static const char* const kNames[] = {"Custom", "Faithful", "Best"};
        ImGui::TextUnformatted("Picture preset");
        ImGui::SameLine();
        // The enum values 0, 1 and 2 serve as indexes into kNames, so the two must keep the same
        // order.
        ImGui::TextDisabled("%s", kNames[psx_current_preset(m)]);
        shim_publish("psx:preset");
        const bool available = psx_preset_available(m);
        ImGui::BeginDisabled(!available);
        if (ImGui::Button("Faithful")) psx_apply_preset(m, false);
        shim_publish("psx:Faithful");
        ImGui::SameLine();
        if (ImGui::Button("Best")) psx_apply_preset(m, true);
        shim_publish("psx:Best");
        ImGui::EndDisabled();
        shim_tooltip_wrapped(kPresetHelp, 360, kHoverDelayNormal);
        ImGui::Spacing();
    }
    const float avail = ImGui::GetContentRegionAvail().x;
    // 1600 pixels give three columns, 1000 give two and 800 give one.
    const int columns = avail >= 1500 ? 3 : avail >= 840 ? 2 : 1;
    const std::vector<std::string> headings = psx_page_headings(m, kPages[page]);
    const char* const* cards = kCards[page];
    // A flag shared with code outside this function, held only while the cards are drawn. It is
    // cleared after the table whether or not the table opened, and an early return in between
    // would leave it set for other panels.
    g_psx_compact_settings = true;
    if (ImGui::BeginTable("psx_settings_groups", columns, ImGuiTableFlags_SizingStretchSame)) {
        for (int c = 0; c < columns; ++c) ImGui::TableSetupColumn(nullptr, ImGuiTableColumnFlags_WidthStretch, 1.0f);
        ImGui::TableNextColumn();
        psx_settings_card(m, t, cards[0]);
        if (columns > 1) ImGui::TableNextColumn();
        psx_settings_card(m, t, cards[1]);
        if (cards[2]) {
            // With two columns the third card skips this step and stays under the second: on the
            // General page System stands left, with Audio and Input stacked on the right.
            if (columns == 3 || columns == 1) ImGui::TableNextColumn();
            psx_settings_card(m, t, cards[2]);
        }
        for (const std::string& h : headings) {
            ImGui::TableNextColumn();
            // The fixed cards are drawn without this ID, so a heading called "Audio" does not
            // clash with the Audio card.
            ImGui::PushID(kPages[page]);
            begin_card(h.c_str());
            std::string upper = h;
            // Changes only the ASCII letters a to z, so the bytes of multi-byte UTF-8 characters
            // pass through intact.
            for (char& ch : upper)
                if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
            eyebrow_tracked(upper.c_str());
            psx_runtime_rows(m, kPages[page], nullptr, h.c_str(), true);
            end_card(("card:" + h).c_str());
            ImGui::PopID();
        }
        ImGui::EndTable();
    }
    g_psx_compact_settings = false;
    char name[24];
    std::snprintf(name, sizeof name, "##psx_page_%d", page);
    shim_publish(name);
}
