// The disc verdict block and the disc selector, drawn from the model's disc identification.
#include "launcher/ui/game/disc_checks.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "launcher/launcher_images.h"
#include "launcher/launcher_model.h"
#include "launcher/model_ops.h"
#include "launcher/theme.h"
#include "launcher/ui/game/game_look.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/widgets.h"

// Turns the model's disc check results into ImGui widgets. draw_verdict_block runs the parts from
// top to bottom: headline, the compact selector on request, the check list, then the note. They
// read rom_loaded first and disc_verdict after it, so a verdict counts for nothing until an image
// is loaded. A serious note that has just appeared makes draw_note raise g_disc_note_reveal and
// store its screen band in the two floats; nothing here lowers the flag again. A pick in the disc
// selector goes to launcher_model_select_disc.
bool g_disc_note_reveal = false;
float g_disc_note_top = 0, g_disc_note_bottom = 0;

namespace {

const LauncherColor kFailRed = {0.945f, 0.322f, 0.322f, 1.0f};
const char kDash[] = "\xE2\x80\x94";

// One buffer per disc slot, so labels of different discs can be in use together, as the combo
// preview and its items are. A later call for the same index overwrites the text, and names beyond
// 31 bytes are cut.
char s_labels[kLauncherDiscs][32];

const LauncherTexture& headline_icon(const LauncherModel* m) {
    if (!m->rom_loaded) return g_verdict_none;
    switch (m->disc_verdict) {
        case 1: return g_verdict_ok;
        case 2: return g_verdict_warn;
        case 3: return g_verdict_bad;
        default: return g_verdict_none;
    }
}

// Unlike the icon, an unknown verdict on a loaded image gets the warning colour; the muted one is
// kept for no image at all.
const LauncherColor& headline_colour(const LauncherModel* m, const LauncherTheme& t) {
    if (!m->rom_loaded) return t.text_muted;
    switch (m->disc_verdict) {
        case 1: return t.good;
        case 2: return t.warn;
        case 3: return kFailRed;
        default: return t.warn;
    }
}

void draw_headline(LauncherModel* m, const LauncherTheme& t, float w) {
    const char* text = disc_headline(m);
    const LauncherTexture& icon = headline_icon(m);
    const float h = 1.35f * ImGui::GetFontSize();
    // Keeps the texture's aspect: at h = 27 a 64 x 32 icon becomes 54 wide. A texture without
    // height falls back to a square, which also avoids dividing by zero.
    const float iw = icon.height > 0 ? h * float(icon.width) / float(icon.height) : h;
    const float tw = std::ceil(ImGui::CalcTextSize(text).x);
    // Centres icon, gap and text as one: with w = 300, text 120 and icon 24 the shift is (300 -
    // 150) / 2 = 75. A headline wider than w stays at the left edge instead of moving out of it.
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (w - (tw + 6 + iw)) / 2));
    ImGui::BeginGroup();
    if (icon.name) {
        ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(icon.name)), ImVec2(iw, h));
    } else if (m->rom_loaded) {
        // Without a texture a drawn mark stands in: a tick for verdict 1, otherwise a cross in the
        // headline's colour.
        state_mark(m->disc_verdict == 1, &t, &headline_colour(m, t));
    } else {
        // Keeps the icon's space, so the text sits where it would with a texture.
        ImGui::Dummy(ImVec2(iw, h));
    }
    ImGui::SameLine(0, 6);
    ImGui::TextColored(ui_vec(headline_colour(m, t)), "%s", text);
    ImGui::EndGroup();
    shim_publish("##disc_headline");
    shim_publish(text);
    ImGui::Dummy(ImVec2(0, 8));
}

// "Disc image" under the header row: the disc is not the one this build was made from.
void image_mismatch_row(const LauncherTheme& t) {
    // Built by hand because kv_row does not wrap its value. Needs the three-column check list
    // table to be open.
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    ImGui::TextColored(ui_vec(t.text_muted), "%s", "Disc image");
    ImGui::TableSetColumnIndex(1);
    ImGui::PushTextWrapPos(0);
    ImGui::TextUnformatted("Not the image this build was made from");
    ImGui::PopTextWrapPos();
    shim_publish("##disc_image_mismatch");
    ImGui::TableSetColumnIndex(2);
    state_mark(false, &t, &kFailRed);
}

void draw_checklist(LauncherModel* m, const LauncherTheme& t) {
    const float key_w = std::max(96.0f, std::ceil(ImGui::CalcTextSize("ISO header").x) + 18);
    // ImGui wants EndTable only after a BeginTable that returned true, hence the plain return.
    if (!ImGui::BeginTable("verdict_checklist", 3, ImGuiTableFlags_SizingStretchProp)) return;
    ImGui::TableSetupColumn("key", ImGuiTableColumnFlags_WidthFixed, key_w);
    ImGui::TableSetupColumn("value", ImGuiTableColumnFlags_WidthStretch);
    ImGui::TableSetupColumn("mark", ImGuiTableColumnFlags_WidthFixed, 28);
    const bool chosen = m->rom_loaded != 0;
    // Profiles with region_image_check get two rows, region and image match, in place of the four
    // of the other profiles.
    if (m->profile && m->profile->region_image_check) {
        const bool region = chosen && m->disc_region[0];
        kv_row("Region", region ? m->disc_region : kDash, &t, chosen, m->disc_region[0] != '\0', nullptr);
        kv_row("Disc image", !chosen ? kDash : m->disc_header_ok ? "Matches" : "Mismatch", &t, chosen,
               m->disc_header_ok, nullptr);
    } else if (!chosen) {
        // Before a disc is chosen the rows are there with dashes and without marks, so the list
        // keeps its shape.
        kv_row("Serial", kDash, &t, false, false, nullptr);
        kv_row("Region", kDash, &t, false, false, nullptr);
        kv_row("ISO header", kDash, &t, false, false, nullptr);
        kv_row("SBI File", kDash, &t, false, false, nullptr);
    } else {
        const bool wrong = m->serial_match == 2;
        // An empty serial and a wrong one both get a cross. It is red only when the serial is
        // wrong and the whole verdict failed; a wrong serial under a milder verdict stays in the
        // warning colour.
        kv_row("Serial", m->disc_serial[0] ? m->disc_serial : kDash, &t, true, m->disc_serial[0] && !wrong,
               m->disc_verdict == 3 && wrong ? &kFailRed : &t.warn);
        const bool region = m->disc_region[0] != '\0';
        kv_row("Region", region ? m->disc_region : kDash, &t, true, region && m->disc_region_ok, nullptr);
        kv_row("ISO header", m->disc_header_ok ? "OK" : "Mismatch", &t, true, m->disc_header_ok, nullptr);
        if (m->disc_image_mismatch && m->disc_verdict == 3) image_mismatch_row(t);
        const int sbi = m->disc_sbi_state;
        // State 2 gives a tick and 1 a cross; any other state reads N/A and has no mark, since
        // there is nothing to judge.
        kv_row("SBI File", sbi == 2 ? "OK" : sbi == 1 ? "Missing" : "N/A", &t, sbi != 0, sbi == 2, nullptr);
    }
    // A mount message alone is enough for this row: with a track count of 0 it shows a dash, still
    // marked by disc_tracks_ok.
    if (m->host.netplay_enabled && chosen && (m->disc_track_count > 0 || m->disc_mount_message[0])) {
        char tracks[32];
        std::snprintf(tracks, sizeof tracks, "%d", m->disc_track_count);
        kv_row("Tracks", m->disc_track_count > 0 ? tracks : kDash, &t, true, m->disc_tracks_ok, nullptr);
    }
    ImGui::EndTable();
}

void draw_note(LauncherModel* m, const LauncherTheme& t, float w, bool reveal) {
    char note[256];
    bool serious = false;
    launcher_model_disc_note(m, note, sizeof note, &serious);
    bool revealed = false;
    if (reveal) {
        if (serious && note[0]) {
            // A serious note asks for the reveal in two successive draws. The first sees new text,
            // stores it and sets the counter to 1; the second finds the same text, counts down to
            // 0 and asks again; from the third on the note stays quiet.
            if (std::strcmp(note, m->revealed_disc_note) != 0) {
                lm_copy_text(m->revealed_disc_note, sizeof m->revealed_disc_note, note);
                m->disc_note_frames = 1;
                revealed = true;
            } else if (m->disc_note_frames >= 1) {
                --m->disc_note_frames;
                revealed = true;
            }
        } else {
            // Once the note is gone or no longer serious it is forgotten, so the same text coming
            // back later is revealed again.
            m->revealed_disc_note[0] = '\0';
            m->disc_note_frames = 0;
        }
    }
    // Must follow the bookkeeping above, or an empty note would leave the old text remembered.
    if (!note[0]) return;
    ImGui::Dummy(ImVec2(0, 4));
    // Taken before the text is drawn; the bottom edge comes from the drawn item, since wrapping
    // decides its height.
    const float top = ImGui::GetCursorScreenPos().y;
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + w);
    ImGui::TextColored(ui_vec(serious ? kFailRed : t.warn), "%s", note);
    ImGui::PopTextWrapPos();
    shim_publish("##disc_note");
    if (revealed) {
        g_disc_note_reveal = true;
        g_disc_note_top = top;
        g_disc_note_bottom = ImGui::GetItemRectMax().y;
    }
}

}  // namespace

const char* disc_headline(const LauncherModel* m) {
    if (!m->rom_loaded) return "No disc selected";
    switch (m->disc_verdict) {
        case 1: return "Disc verified";
        case 2: return "Disc verified (warnings)";
        case 3: return "Disc verification failed";
        default: return "Disc not recognized";
    }
}

// Gives an empty string for an index outside the slots or when the host has no disc table. A
// nameless slot uses its own number if positive, else its position: index 1 with number 0 becomes
// "Disc 2".
const char* disc_selector_label(const LauncherModel* m, int i) {
    if (i < 0 || i >= kLauncherDiscs) return "";
    if (!m->host.discs) {
        s_labels[i][0] = '\0';
        return s_labels[i];
    }
    const DiscSlot& d = m->host.discs[i];
    if (d.name && d.name[0])
        std::snprintf(s_labels[i], sizeof s_labels[i], "%s", d.name);
    else
        std::snprintf(s_labels[i], sizeof s_labels[i], "Disc %d", d.number > 0 ? d.number : i + 1);
    return s_labels[i];
}

void draw_verdict_block(LauncherModel* m, const LauncherTheme* theme, float w, bool compact_selector,
                        bool reveal_note) {
    const LauncherTheme& t = *theme;
    draw_headline(m, t, w);
    if (compact_selector) draw_disc_selector(m, theme, false, w);
    draw_checklist(m, t);
    draw_note(m, t, w, reveal_note);
}

void draw_disc_selector(LauncherModel* m, const LauncherTheme* theme, bool card_style, float w) {
    const LauncherTheme& t = *theme;
    const int n = std::min(m->disc_count, kLauncherDiscs);
    // Has to come before the clamp below, whose upper bound n - 1 would be under 0 for an empty
    // set.
    if (m->host.rom_fixed || n < 2) return;
    const int k = std::clamp(m->active_disc, 0, n - 1);
    auto combo = [&](float width) {
        ImGui::SetNextItemWidth(width);
        if (ImGui::BeginCombo("##disc_selection", disc_selector_label(m, k))) {
            for (int i = 0; i < n; ++i) {
                const bool selected = i == k;
                // k was fixed before the list opened, so the highlight follows a new choice only
                // at the next draw.
                if (ImGui::Selectable(disc_selector_label(m, i), selected)) launcher_model_select_disc(m, i, true);
                shim_publish_label(disc_selector_label(m, i));
                if (selected) ImGui::SetItemDefaultFocus();
            }
            ImGui::EndCombo();
        }
        shim_publish("##disc_selection");
    };
    if (!card_style) {
        ImGui::TextColored(ui_vec(t.text_muted), "%s", "Disc Selection");
        ImGui::Dummy(ImVec2(0, 4));
        combo(w);
        ImGui::Dummy(ImVec2(0, 10));
        return;
    }
    ImGui::Dummy(ImVec2(0, 10));
    const ImGuiStyle& st = ImGui::GetStyle();
    // One framed line plus 8 pixels above and below: padding 3 and font size 13 give 6 + 13 + 16 =
    // 35.
    const float h = 2 * st.FramePadding.y + ImGui::GetFontSize() + 16;
    const ImVec2 p = ImGui::GetCursorScreenPos();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->AddRectFilled(p, ImVec2(p.x + w, p.y + h), ui_col(t.panel_hovered), st.ChildRounding);
    dl->AddRect(p, ImVec2(p.x + w, p.y + h), ui_col(t.border), st.ChildRounding, 0, 1);
    const ImVec2 start = ImGui::GetCursorPos();
    ImGui::SetCursorPos(ImVec2(start.x + 12, start.y + 8));
    ImGui::AlignTextToFramePadding();
    ImGui::TextColored(ui_vec(t.text_muted), "%s", "Disc to boot");
    ImGui::SameLine(0, 12);
    // The combo takes what the caption leaves: start.x 10, w 300 and a cursor at 110 give 10 + 300
    // - 12 - 110 = 188.
    combo(std::max(40.0f, start.x + w - 12 - ImGui::GetCursorPosX()));
    // Moves to the card's lower edge whatever the height of the widgets inside; the Dummy then
    // makes the layout count that space.
    ImGui::SetCursorPos(ImVec2(start.x, start.y + h));
    ImGui::Dummy(ImVec2(w, 0));
}
