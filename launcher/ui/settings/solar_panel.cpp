// The cartridge light sensor: live sunlight at a postal code and country, or a fixed level, with
// the irradiance that reads as a full gauge.
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "launcher/launcher_model.h"
#include "launcher/theme.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/panels.h"
#include "launcher/ui/settings/settings_panels.h"
#include "launcher/ui/settings_rows.h"
#include "launcher/ui/widgets.h"

namespace {

// One panel exists, so its edit state is shared by every draw.
bool s_zip_editing = false, s_cc_editing = false;
// Drafts that live between frames while a row is being edited; the settings record changes only on
// Save or Enter. The sizes limit typing to 15 and 7 bytes plus the terminator.
char s_zip_buf[16], s_cc_buf[8];

// Moves the cursor so that an item of width w ends at the right edge: at 100 with 300 available
// and w = 78 it goes to 322. When the item does not fit, the cursor stays put instead of moving
// back over what is already drawn.
void right_align(float w) {
    const float x = ImGui::GetCursorPosX() + ImGui::GetContentRegionAvail().x - w;
    if (x > ImGui::GetCursorPosX()) ImGui::SetCursorPosX(x);
}

// A stored text with an Edit button, or its edit field with Save and Cancel.
void text_row(LauncherModel* m, const LauncherTheme* t, const char* label, char* stored, size_t cap, bool* editing,
              char* buf, size_t buf_cap, const char* field, const char* empty, float min_w, const char* suffix) {
    ImGui::Dummy(ImVec2(0, 4));
    row_label(label, t, 0);
    const float g = ui_gap(t);
    // The suffix keeps the two rows' buttons apart: ImGui shows "Edit##cc" as "Edit" but takes the
    // ID from the whole string.
    char edit[24], save[24], cancel[24];
    std::snprintf(edit, sizeof edit, "Edit%s", suffix);
    std::snprintf(save, sizeof save, "Save%s", suffix);
    std::snprintf(cancel, sizeof cancel, "Cancel%s", suffix);
    if (!*editing) {
        if (stored[0]) ImGui::TextColored(ui_vec(t->text), "%s", stored);
        else ImGui::TextColored(ui_vec(t->text_muted), "%s", empty);
        ImGui::SameLine();
        right_align(78);
        if (ImGui::Button(edit, ImVec2(78, 28))) {
            // Each edit starts from the stored text, so a draft dropped with Cancel does not come
            // back.
            std::snprintf(buf, buf_cap, "%s", stored);
            *editing = true;
        }
        shim_publish(edit);
        return;
    }
    // 156 is the two 78-wide buttons; min_w keeps the field usable in a narrow panel.
    ImGui::SetNextItemWidth(std::max(min_w, ImGui::GetContentRegionAvail().x - 156 - 2 * g));
    // With this flag the call returns true on Enter only, so clicking elsewhere does not commit
    // the draft.
    const bool entered = ImGui::InputText(field, buf, buf_cap, ImGuiInputTextFlags_EnterReturnsTrue);
    shim_publish(field);
    ImGui::SameLine(0, g);
    const bool saved = ImGui::Button(save, ImVec2(78, 28));
    shim_publish(save);
    ImGui::SameLine(0, g);
    const bool cancelled = ImGui::Button(cancel, ImVec2(78, 28));
    shim_publish(cancel);
    // The draft is trimmed into the record here and nowhere else. Without host_solar nothing is
    // written and the row stays in editing until Cancel.
    if ((entered || saved) && m->host_solar) {
        solar_trim_into(buf, stored, cap);
        *editing = false;
    } else if (cancelled) {
        *editing = false;
    }
}

}  // namespace

// Blanks are spaces and tabs, and null counts as empty text. "  90210 " gives "90210", or "902"
// with a cap of 4. cap must be at least 1, because cap - 1 would wrap at zero, and the two buffers
// must not overlap.
void solar_trim_into(const char* text, char* out, size_t cap) {
    const char* a = text ? text : "";
    while (*a == ' ' || *a == '\t') ++a;
    size_t n = std::strlen(a);
    while (n > 0 && (a[n - 1] == ' ' || a[n - 1] == '\t')) --n;
    n = std::min(n, cap - 1);
    std::memcpy(out, a, n);
    out[n] = '\0';
}

bool avail_solar(const LauncherModel* m) { return m && m->host_solar; }

void panel_solar_draw(LauncherModel* m, const LauncherTheme* t) {
    LauncherSettingsRecord& s = m->settings;
    shim_begin_auto_child("solar", 0, 0, true);
    eyebrow_tracked("SOLAR SENSOR");
    row_label("Light source", t, 0);
    const float g = ui_gap(t);
    right_align(96 * 2 + g);
    // ImGui takes the ID from "###" onward, so the button stays the same item when the check mark
    // appears in its label.
    if (ImGui::Button(s.solar_mode == 0 ? "Live \xe2\x9c\x93###live" : "Live###live", ImVec2(96, 28)) && m->host_solar)
        s.solar_mode = 0;
    shim_publish("##live");
    shim_tooltip("Read the current sunlight where you are.");
    ImGui::SameLine(0, g);
    if (ImGui::Button(s.solar_mode == 1 ? "Fixed \xe2\x9c\x93###fixed" : "Fixed###fixed", ImVec2(96, 28)) &&
        m->host_solar)
        s.solar_mode = 1;
    shim_publish("##fixed");
    shim_tooltip("Hold a chosen level. Makes no network request.");
    ImGui::Dummy(ImVec2(0, 4));
    // Any mode other than 1 shows the live fields, while the check mark on Live needs exactly 0.
    if (s.solar_mode == 1) {
        row_label("Level", t, 0);
        right_align(200);
        ImGui::SetNextItemWidth(200);
        // The slider works on a copy, so the record changes only when host_solar is set. The clamp
        // is needed because a value typed into an ImGui slider with Ctrl+click can lie outside its
        // range.
        int level = s.solar_level;
        if (ImGui::SliderInt("##solarlevel", &level, 0, 8, "%d / 8") && m->host_solar)
            s.solar_level = std::clamp(level, 0, 8);
        shim_publish("##solarlevel");
    } else {
        text_row(m, t, "Postal code", s.solar_postal_code, sizeof s.solar_postal_code, &s_zip_editing, s_zip_buf,
                 sizeof s_zip_buf, "##solarzip", "(not set \xe2\x80\x94 sensor stays dark)", 80, "");
        text_row(m, t, "Country", s.solar_country, sizeof s.solar_country, &s_cc_editing, s_cc_buf, sizeof s_cc_buf,
                 "##solarcc", "us", 60, "##cc");
        ImGui::Dummy(ImVec2(0, 4));
        row_label("Full sun", t, 0);
        right_align(200);
        ImGui::SetNextItemWidth(200);
        // A stored value below 1 counts as not set and shows as 900; the record keeps its old
        // value until the slider is moved.
        int full = s.solar_full_sun < 1 ? 900 : s.solar_full_sun;
        if (ImGui::SliderInt("##solarfullsun", &full, 300, 1200, "%d W/m\xc2\xb2") && m->host_solar)
            s.solar_full_sun = std::clamp(full, 300, 1200);
        shim_publish("##solarfullsun");
        shim_tooltip("Irradiance that reads as a full gauge. Lower it in winter or at high latitude.");
    }
    shim_end_auto_child();
}
