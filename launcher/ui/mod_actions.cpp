// Mod changes shared by every mod screen, the option row, the author line, links and installs.
#include <SDL.h>
#include <imgui.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/launcher_model.h"
#include "launcher/netplay/netplay_text.h"
#include "launcher/theme.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/mod_pages.h"
#include "launcher/ui/mod_widgets.h"
#include "launcher/ui/widgets.h"

namespace {

// Shown when the provider is missing, lacks the needed call or gives no reason of its own.
constexpr const char* kFailed = "The mod operation failed.";

// The PlayStation profile's built-in packages, which other settings pages drive.
const char* const kBuiltinPackages[] = {"psx.enhancement.crt-filter", "psx.enhancement.image-filtering",
                                        "psx.enhancement.internal-resolution", "psx.enhancement.pgxp",
                                        "psx.enhancement.enhanced-audio", "psx.feature.rewind",
                                        "psx.runtime.settings"};

// Compares whole ids. disable_all_mod_features uses it to leave these packages as they are, since
// their switches live on other pages.
bool builtin_package(const char* id) {
    for (const char* b : kBuiltinPackages)
        if (!std::strcmp(id, b)) return true;
    return false;
}

// Both flags are needed: a feature marked hidden still counts as shown while the provider does not
// ask for hiding.
bool hidden_now(const VantorLauncherCModProvider* p, const VantorLauncherCModFeature& f) {
    return f.hidden && p->hide_hidden_features;
}

void refresh_bios(LauncherModel* m) {
    if (m->host.bios_required && (m->host.bios_check || m->host.bios_check_simple)) launcher_model_refresh_bios_status(m);
}

// Turns a missing provider, a missing callback and an empty message into one null, so callers have
// a single case to test.
const char* provider_error(const VantorLauncherCModProvider* p) {
    const char* e = p && p->last_error ? p->last_error(p->user_data) : nullptr;
    return e && *e ? e : nullptr;
}

}  // namespace

void mod_note_error(LauncherModel* m) {
    const char* e = provider_error(m->host.mod_provider);
    np_copy_text(m->notice, sizeof m->notice, e ? e : kFailed);
}

// Ends in one of three ways: a general failure when the provider cannot switch features, a refusal
// decided here, or the provider's own verdict. With hiding off, a hidden feature can still be
// changed while it is enabled, but one that is off cannot be switched on.
void change_mod_feature(LauncherModel* m, const VantorLauncherCModFeature& f, bool on) {
    const VantorLauncherCModProvider* p = m->host.mod_provider;
    if (!p || !p->enable) {
        np_copy_text(m->notice, sizeof m->notice, kFailed);
    } else if (!launcher_model_can_open_mods(m) || !std::strcmp(f.package_id, "psx.runtime.settings") ||
               (f.hidden && (p->hide_hidden_features || !f.enabled))) {
        // The provider never saw this refusal, so its last error would explain something else.
        np_copy_text(m->notice, sizeof m->notice, "Mods cannot be changed right now.");
    } else {
        // Named by its row should the commit at PLAY not keep it.
        std::snprintf(m->mod_changed, sizeof m->mod_changed, "%s/%s", f.package_id, f.id);
        // The prompt for missing files comes only after a successful switch to on; a failure shows
        // the provider's error instead.
        if (!p->enable(p->user_data, f.package_id, f.id, on ? 1 : 0)) mod_note_error(m);
        else if (on) prompt_missing_mod_resources(m, f.package_id, f.id, 0);
    }
    refresh_bios(m);
}

// Works in two passes so that the change is undone if it cannot be completed. The first reads the
// full list, and a read error there ends the call before anything is switched. The second switches
// features off and remembers which, to put them back if one refuses.
void disable_all_mod_features(LauncherModel* m) {
    const VantorLauncherCModProvider* p = m->host.mod_provider;
    if (!p || !p->features || !p->feature_get || !p->enable) return;
    const int count = p->features(p->user_data);
    // A negative count is treated like 0: the vector stays empty and both loops are skipped.
    std::vector<VantorLauncherCModFeature> all(count > 0 ? size_t(count) : 0);
    for (int i = 0; i < count; ++i) {
        all[size_t(i)] = VantorLauncherCModFeature{};
        if (!p->feature_get(p->user_data, i, &all[size_t(i)])) {
            mod_note_error(m);
            return;
        }
    }
    std::vector<int> switched;
    for (int i = 0; i < count; ++i) {
        const VantorLauncherCModFeature& f = all[size_t(i)];
        // Features that are already off are skipped, so they never enter the list of switched ones
        // and a rollback cannot turn on something the player had off.
        if (builtin_package(f.package_id) || hidden_now(p, f) || !f.enabled) continue;
        if (p->enable(p->user_data, f.package_id, f.id, 0)) {
            switched.push_back(i);
            continue;
        }
        char why[256];
        // The reason is copied before the rollback, because the enable calls below may change what
        // the provider reports as its last error.
        np_copy_text(why, sizeof why, provider_error(p));
        bool all_back = true;
        // Undoes in reverse order, so the provider passes back through the states it came from. If
        // features 0 and 1 went off and 2 refused, 1 comes back first, then 0.
        for (auto it = switched.rbegin(); it != switched.rend(); ++it) {
            const VantorLauncherCModFeature& g = all[size_t(*it)];
            // The &= form still makes the call after an earlier failure, so one feature that will
            // not return does not stop the others from being tried.
            all_back &= p->enable(p->user_data, g.package_id, g.id, 1) != 0;
        }
        // Prefers the reason for the original refusal, then whatever the provider reports after
        // the rollback, then the general text.
        const char* text = why[0] ? why : provider_error(p);
        std::string notice = text ? text : kFailed;
        if (!all_back) notice += " Some features could not be switched back on.";
        np_copy_text(m->notice, sizeof m->notice, notice.c_str());
        return;
    }
    refresh_bios(m);
    np_copy_text(m->notice, sizeof m->notice, "All mod features disabled. Changes apply on PLAY.");
}

// Looks for the feature with the given id in the same package as f and stops at the first match.
// An entry that cannot be read is skipped, not treated as the end of the list. out may be null
// when the caller only asks whether the sibling exists.
bool diagnostic_sibling(const VantorLauncherCModProvider* p, const VantorLauncherCModFeature& f, const char* sibling,
                        VantorLauncherCModFeature* out) {
    if (!p || !p->features || !p->feature_get) return false;
    const int n = p->features(p->user_data);
    for (int i = 0; i < n; ++i) {
        VantorLauncherCModFeature g{};
        if (!p->feature_get(p->user_data, i, &g)) continue;
        if (std::strcmp(g.package_id, f.package_id) || std::strcmp(g.id, sibling)) continue;
        if (out) *out = g;
        return true;
    }
    return false;
}

bool mod_url_openable(const char* url) {
    return url && (!std::strncmp(url, "http://", 7) || !std::strncmp(url, "https://", 8)) && !std::strchr(url, '\n');
}

void mod_link(const char* label, const char* url, const LauncherTheme* t) {
    // A target that cannot be opened leaves plain muted text, with no published name, hover effect
    // or click.
    if (!mod_url_openable(url)) {
        ImGui::TextColored(ui_vec(t->text_muted), "%s", label);
        return;
    }
    ImGui::TextColored(ui_vec(t->accent), "%s", label);
    shim_publish_label(label);
    if (ImGui::IsItemHovered()) {
        const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
        // Draws the underline along the bottom edge of the text, from its left corner to its right
        // one.
        ImGui::GetWindowDrawList()->AddLine(ImVec2(a.x, b.y), b, ui_col(t->accent));
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        shim_set_tooltip("%s", url);
    }
    if (ImGui::IsItemClicked()) SDL_OpenURL(url);
}

// Splits the author text into plain and linked pieces. From pos on it finds the earliest link
// text, prints what precedes it muted, draws the link and goes on behind it. With "foo & bar" and
// links for bar and foo, foo at 0 wins first, " & " follows as plain text, then bar at 6, and pos
// reaches 9, the end.
void draw_linkified_mod_author(const char* author, const VantorLauncherCModAuthorLink* links, int count,
                               const LauncherTheme* t) {
    if (!author || !*author) return;
    const ImVec4 muted = ui_vec(t->text_muted);
    ImGui::TextColored(muted, "%s", "by: ");
    const std::string text = author;
    size_t pos = 0;
    while (pos < text.size()) {
        // Zero spacing joins the pieces, so the line reads as one unbroken text.
        ImGui::SameLine(0, 0);
        size_t best = std::string::npos;
        int which = -1;
        for (int i = 0; i < count; ++i) {
            const VantorLauncherCModAuthorLink& l = links[i];
            // An empty link text has to be skipped: find would match it at pos with length 0, pos
            // would not advance and the loop would not end.
            if (!l.text[0] || !l.url[0]) continue;
            // strnlen stops at the size of the array, so a text that fills it without a terminator
            // is not read past its end.
            const size_t at = text.find(std::string(l.text, strnlen(l.text, sizeof l.text)), pos);
            // The strict comparison means that of two links matching at the same place, the
            // earlier one in the array wins.
            if (at != std::string::npos && at < best) {
                best = at;
                which = i;
            }
        }
        // No link text occurs in the remainder, so it is printed in one piece and the line is
        // done.
        if (which < 0) {
            ImGui::TextColored(muted, "%s", text.c_str() + pos);
            return;
        }
        if (best > pos) {
            ImGui::TextColored(muted, "%s", text.substr(pos, best - pos).c_str());
            ImGui::SameLine(0, 0);
        }
        mod_link(links[which].text, links[which].url, t);
        pos = best + strnlen(links[which].text, sizeof links[which].text);
    }
}

std::string mod_package_extension(const VantorLauncherCModProvider* p) {
    return p && p->package_extension && *p->package_extension ? p->package_extension : ".vizuze";
}

std::string mod_package_filter_label(const VantorLauncherCModProvider* p) {
    return p && p->package_filter_label && *p->package_filter_label ? p->package_filter_label
                                                                     : "RIVAruriv mod package (.vizuze)";
}

void mod_install_picked(LauncherModel* m, const char* path) {
    if (!m || !path) return;
    const VantorLauncherCModProvider* p = m->host.mod_provider;
    // A provider without an install call takes the same path as a failed install: mod_note_error
    // shows its last error or the general text.
    if (p && p->install_package && p->install_package(p->user_data, path))
        np_copy_text(m->notice, sizeof m->notice, "Package installed. Changes apply when you press PLAY.");
    else
        mod_note_error(m);
}

void mod_install_pick(LauncherModel* m) {
    char pattern[64];
    // The extension brings its own dot, so the default gives the pattern "*.vizuze".
    std::snprintf(pattern, sizeof pattern, "*%s", mod_package_extension(m->host.mod_provider).c_str());
    const std::string label = mod_package_filter_label(m->host.mod_provider);
    // The callback holds the model by pointer, so the model must still exist when the picker calls
    // back.
    g_mod_pick_file(m, "Install Mod Package", {pattern}, label.c_str(), [m](const char* path) { mod_install_picked(m, path); });
}

// Finds the label that belongs to the stored value by asking the provider for the choices one by
// one. A choice without a label shows its value, and a value that matches no choice is shown as it
// stands.
std::string mod_choice_preview(const VantorLauncherCModProvider* p, const char* package_id, const char* feature_id,
                               const VantorLauncherCModOption& o) {
    if (p && p->choice_get) {
        for (int i = 0; i < o.choice_count; ++i) {
            VantorLauncherCModChoice c{};
            if (!p->choice_get(p->user_data, package_id, feature_id, o.key, i, &c)) continue;
            // The provider fills fixed arrays, so the last byte is set to zero before they are
            // used as C strings.
            c.value[sizeof c.value - 1] = c.label[sizeof c.label - 1] = '\0';
            if (!std::strcmp(c.value, o.value)) return c.label[0] ? c.label : c.value;
        }
    }
    return std::string(o.value, strnlen(o.value, sizeof o.value));
}

// Draws one option according to its kind and writes to the provider only when the control reports
// a change. buffer starts as the current value and the controls put the new one there, so all
// kinds share the single set_option call at the end.
void draw_mod_feature_option(LauncherModel* m, const VantorLauncherCModFeature* f, const VantorLauncherCModOption* o) {
    const VantorLauncherCModProvider* p = m->host.mod_provider;
    // The key scopes the ids: without it, two options in one window would share the "##choice"
    // combo.
    ImGui::PushID(o->key);
    char buffer[128];
    np_copy_text(buffer, sizeof buffer, o->value);
    if (o->read_only) ImGui::BeginDisabled();
    bool changed = false;
    switch (o->kind) {
        case 0: {
            bool on = mod_bool_on(o->value);
            if (ImGui::Checkbox(o->label, &on)) {
                np_copy_text(buffer, sizeof buffer, on ? "true" : "false");
                changed = true;
            }
            shim_publish_label(o->label);
            break;
        }
        case 1: {
            mod_option_control(o->label);
            const std::string preview = mod_choice_preview(p, f->package_id, f->id, *o);
            if (ImGui::BeginCombo("##choice", preview.c_str())) {
                // Without a provider or its choice_get the combo still opens, but has no entries.
                for (int i = 0; p && p->choice_get && i < o->choice_count; ++i) {
                    VantorLauncherCModChoice c{};
                    if (!p->choice_get(p->user_data, f->package_id, f->id, o->key, i, &c)) continue;
                    c.value[sizeof c.value - 1] = c.label[sizeof c.label - 1] = '\0';
                    const bool current = !std::strcmp(c.value, o->value);
                    // Labels may repeat within one option, so the index keeps the entries' ids
                    // apart.
                    ImGui::PushID(i);
                    if (ImGui::Selectable(c.label[0] ? c.label : c.value, current)) {
                        np_copy_text(buffer, sizeof buffer, c.value);
                        changed = true;
                    }
                    shim_publish_label(c.label[0] ? c.label : c.value);
                    if (current) ImGui::SetItemDefaultFocus();
                    ImGui::PopID();
                }
                ImGui::EndCombo();
            }
            shim_publish_label(o->label);
            break;
        }
        case 3: changed = draw_mod_text_option(m, f->package_id, f->id, *o, buffer); break;
        case 4: changed = draw_mod_binding_option(*o, buffer); break;
        default: {
            // This one option, matched by key, feature and package together, gets a flag that
            // draw_mod_integer_option receives.
            const bool audio = !std::strcmp(o->key, "target_ms") && !std::strcmp(f->id, "low-latency-audio") &&
                               !std::strcmp(f->package_id, "psx.audio.low-latency");
            changed = draw_mod_integer_option(*o, buffer, audio);
            break;
        }
    }
    // The test concerns the last item the chosen case drew. AllowWhenDisabled lets a read-only
    // option still show its description.
    if (o->description[0] && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
        ImGui::BeginTooltip();
        ImGui::PushTextWrapPos(420);
        ImGui::TextUnformatted(o->description);
        ImGui::PopTextWrapPos();
        ImGui::EndTooltip();
    }
    // Must match the BeginDisabled above, under the same condition, or ImGui's disabled stack is
    // left unbalanced.
    if (o->read_only) ImGui::EndDisabled();
    if (!o->read_only && changed) {
        // A missing provider or setter is reported like a refused value. The BIOS status is
        // refreshed after either outcome.
        if (!p || !p->set_option || !p->set_option(p->user_data, f->package_id, f->id, o->key, buffer)) mod_note_error(m);
        refresh_bios(m);
    }
    ImGui::PopID();
}
