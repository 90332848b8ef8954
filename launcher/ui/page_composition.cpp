// The dashboard and the settings page, composed from the profile's panel lists: one column on a
// narrow window, else the game panel at the left and the player panels beside it; settings in
// one or two columns by the width the longest row label needs.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "launcher/launcher_model.h"
#include "launcher/model_ops.h"
#include "launcher/theme.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/panels.h"
#include "launcher/ui/root_window.h"
#include "launcher/ui/settings_rows.h"
#include "launcher/ui/widgets.h"

namespace {

// Composes the dashboard and the settings page out of the panels that find_composed returns for
// the profile's lists; a null row means the panel is left out. draw_dashboard chooses one of
// several layouts by window width, the presence of a save panel, card tabs and the number of
// visible players. draw_settings hands the "psx" profile to a tab bar and places other profiles'
// panels in one or two columns. Both set the shared layout flags before drawing the panels
// concerned, so that order has to stay.
constexpr float kDashSplitWidth = 819.0f;  // logical units: at most this wide stacks the dashboard
constexpr float kGameColumnW = 400.0f;
constexpr float kCardStackMaxW = 608.0f;
constexpr float kShortPanelH = 240.0f;

// GUI frame in which the settings were last drawn. The start value of -10 cannot be the frame
// before a real one, so the first draw counts as a return to the page.
int s_settings_drawn_frame = -10;

void spacer(float g) { ImGui::Dummy(ImVec2(0, g)); }

// Draws the present panels one after another with a spacer between the drawn ones.
void stack(LauncherModel* m, const LauncherTheme* t, std::initializer_list<const PanelRow*> rows, float g) {
    bool first = true;
    for (const PanelRow* r : rows) {
        if (!r) continue;
        if (!first) spacer(g);
        first = false;
        r->draw(m, t);
    }
}

// True when the profile's host offers at least one video row that may need height, which lets the
// box grow with its content instead of getting kShortPanelH. A renderer choice without an id list
// counts; with a list it needs at least one entry.
bool video_tall(const LauncherModel* m) {
    return m->host.window_size_supported || (m->host.renderer_choice && (!m->host.renderer_ids || m->host.renderer_count > 0)) ||
           m->host.supersampling_supported || m->host.auto_quality_supported || m->host.texture_filter_supported ||
           m->host.screen_kind_supported || m->host.scanlines_supported || m->host.fmv_filter_supported || m->host.interp_supported ||
           m->host.rewind_available || (m->host.aspect_names && m->host.aspect_name_count > 0) || m->host.aspect_mask != 0 ||
           m->host.shader_supported || m->host.scaling_filter_supported || m->host.frame_blend_supported || m->host.vsync_supported ||
           m->host.run_ahead_supported || m->host.layout_count > 0;
}

bool audio_tall(const LauncherModel* m) { return m->host.language_names && m->host.language_count > 0; }

void draw_psx_settings(LauncherModel* m, const LauncherTheme* t) {
    const int frame = ImGui::GetFrameCount();
    // The page was left if the previous frame did not draw it. Last drawn in frame 100, frame 101
    // compares 100 with 100 and is no return; frame 150 compares 100 with 149 and is one. The
    // stamp must be renewed after this test, or the test would compare the frame with itself.
    const bool returned = s_settings_drawn_frame != frame - 1;
    s_settings_drawn_frame = frame;
    if (!ImGui::BeginTabBar("Settings tabs")) return;
    struct Tab {
        const char* name;
        int page;  // -1 the hotkeys panel
    } const tabs[] = {{"General", 0}, {"Display", 1}, {"PGXP", 2}, {"Hotkeys", -1}};
    for (const Tab& tab : tabs) {
        if (tab.page == 2 && !psx_has_pgxp_page(m)) continue;
        // SetSelected is passed only in the frame of the return, so the page reopens on General;
        // passing it in each frame would keep the user from switching tabs.
        const ImGuiTabItemFlags flags = returned && tab.page == 0 ? ImGuiTabItemFlags_SetSelected : 0;
        const bool open = ImGui::BeginTabItem(tab.name, nullptr, flags);
        shim_publish(tab.name);
        if (!open) continue;
        ImGui::PushID(tab.name);
        if (tab.page >= 0) draw_psx_settings_page(m, t, tab.page);
        else panel_hotkeys_draw(m, t);
        ImGui::PopID();
        ImGui::EndTabItem();
    }
    ImGui::EndTabBar();
}

}  // namespace

void draw_dashboard(LauncherModel* m, const LauncherTheme* t, float window_width) {
    const char* const* list = m->profile ? m->profile->dashboard_panels : nullptr;
    const PanelRow* game = find_composed(list, "game", m);
    const PanelRow* ctrl = find_composed(list, "controller", m);
    const PanelRow* save = find_composed(list, "save", m);
    const PanelRow* tpak = find_composed(list, "tpak", m);
    const PanelRow* ident = find_composed(list, "identity", m);
    // Taken here, ahead of every layout branch and outside any container, because inside one the
    // call would give the container's height.
    g_game_visible_h = ImGui::GetWindowHeight();
    const float g = ui_column_gap(t);

    if (window_width <= kDashSplitWidth) {
        g_game_fill_h = false;
        bool first = true;
        for (const PanelRow* r : {game, ctrl, tpak, ident, save}) {
            if (!r) continue;
            if (!first) ImGui::Spacing();
            first = false;
            r->draw(m, t);
        }
        return;
    }
    // Without a save panel the game panel may fill its column, so the flag is raised before its
    // draw; the other layouts clear it.
    if (!save) {
        if (game) {
            begin_container("dash_l", ImVec2(kGameColumnW, 0), 0, 0);
            g_game_fill_h = true;
            game->draw(m, t);
            end_container(false);
            shim_publish("dash_l");
        }
        if (!ctrl) return;
        if (game) ImGui::SameLine(0, g);
        begin_container("dash_r", ImVec2(0, 0), 0, 0);
        stack(m, t, {ctrl, tpak, ident}, g);
        end_container(false);
        shim_publish("dash_r");
        return;
    }
    // Both are read before the left column moves the cursor. With the cursor at 60 and 700
    // available, bottom is 760 and the right column below gets 760 - 60 = 700.
    const float bottom = ImGui::GetCursorPosY() + ImGui::GetContentRegionAvail().y, top = ImGui::GetCursorPosY();
    g_game_fill_h = false;
    begin_container("dash_l", ImVec2(kGameColumnW, 0));
    if (game) game->draw(m, t);
    end_container(true);
    shim_publish("dash_l");
    // The profile needs no null test here: save is set, and find_composed returns a row only for a
    // non-null list, which comes from the profile.
    if (m->profile->has_card_tabs) {
        ImGui::SameLine(0, g);
        begin_container("dash_r", ImVec2(std::min(kCardStackMaxW, ImGui::GetContentRegionAvail().x), 0));
        // stack skips null rows, so the pak port view drops the controller panel without leaving a
        // gap.
        stack(m, t, {m->pak_port_view ? nullptr : ctrl, tpak, ident, save}, g);
        end_container(true);
        shim_publish("dash_r");
        return;
    }
    if (!ctrl) return;
    ImGui::SameLine(0, g);
    if (launcher_model_visible_player_count(m) <= 2) {
        begin_container("dash_r", ImVec2(0, 0));
        stack(m, t, {ctrl, tpak, ident}, g);
        spacer(g);
        save->draw(m, t);
        end_container(true);
        shim_publish("dash_r");
        return;
    }
    // More than two visible players: the column takes a fixed height without a scrollbar, and the
    // controller panel gets its own container inside it.
    begin_container("dash_r", ImVec2(0, std::max(80.0f, bottom - top)), 0, ImGuiWindowFlags_NoScrollbar);
    const float inner_bottom = ImGui::GetCursorPosY() + ImGui::GetContentRegionAvail().y,
                inner_top = ImGui::GetCursorPosY();
    // Keeps 300 units and one gap for the panels below. With 700 available and a gap of 16 the
    // controllers get 384; a low window still gives them 100.
    begin_container("dash_ctrl", ImVec2(0, std::max(100.0f, inner_bottom - inner_top - 300.0f - g)), 0, 0);
    ctrl->draw(m, t);
    end_container(false);
    shim_publish("dash_ctrl");
    for (const PanelRow* r : {tpak, ident})
        if (r) {
            spacer(g);
            r->draw(m, t);
        }
    spacer(g);
    // Raised for this one draw and cleared right after, so that the save panel in the other
    // layouts does not stretch.
    g_save_fill_h = true;
    save->draw(m, t);
    g_save_fill_h = false;
    end_container(false);
    shim_publish("dash_r");
}

void draw_settings(LauncherModel* m, const LauncherTheme* t) {
    if (m->profile && m->profile->id && std::strcmp(m->profile->id, "psx") == 0) {
        draw_psx_settings(m, t);
        return;
    }
    s_settings_drawn_frame = ImGui::GetFrameCount();
    if (m->autosave_note) {
        ImGui::TextDisabled("%s", "Changes are saved when you press Play or close the launcher.");
        shim_publish("##autosave_note");
        ImGui::Spacing();
    }
    const float g = ui_column_gap(t), a = ImGui::GetContentRegionAvail().x;
    // A column must hold the longest label, 150 units for the control and three gaps. With a label
    // 200 wide and a gap of 16 that is 398, so two columns need a content width of at least 812.
    const float min_col = std::ceil(ImGui::CalcTextSize("Affine background smoothing").x) + 150 + 3 * g;
    const float half = (a - g) * 0.5f;
    const bool two = half >= min_col;
    g_settings_two_col = two;
    const float k = two ? half : a;
    const char* const* list = m->profile ? m->profile->settings_panels : nullptr;
    const PanelRow* video = find_composed(list, "video", m);
    const PanelRow* audio = find_composed(list, "audio", m);
    const float left_x = ImGui::GetCursorScreenPos().x;
    float video_bottom = ImGui::GetCursorScreenPos().y, right_x = left_x, right_bottom = video_bottom;

    // Draws one panel in a container of width k. A short box has the fixed height kShortPanelH;
    // otherwise the height is passed as 0. end_container gets the opposite of short_box, so the
    // two calls must stay matched.
    auto panel_box = [&](const char* name, const PanelRow* r, bool short_box) {
        if (short_box) begin_container(name, ImVec2(k, kShortPanelH), 0, 0);
        else begin_container(name, ImVec2(k, 0));
        r->draw(m, t);
        end_container(!short_box);
        shim_publish(name);
    };
    if (video) {
        panel_box("set_l", video, two && !video_tall(m));
        // Read directly after the box, while it is still the last item; another item in between
        // would change the rectangle.
        video_bottom = ImGui::GetItemRectMax().y;
    }
    if (audio) {
        if (video && two) ImGui::SameLine(0, g);
        else if (video) ImGui::SetCursorScreenPos(ImVec2(left_x, video_bottom + g));
        panel_box("set_r", audio, two && !audio_tall(m));
        right_x = ImGui::GetItemRectMin().x;
        right_bottom = ImGui::GetItemRectMax().y;
    }
    bool stacked = false;
    // Stacks the remaining column 1 panels in the order of the profile's list. Video and audio are
    // already drawn, and hotkeys comes last at full width.
    for (const char* const* p = list; p && *p; ++p) {
        if (!std::strcmp(*p, "video") || !std::strcmp(*p, "audio") || !std::strcmp(*p, "hotkeys")) continue;
        const PanelRow* r = find_composed(list, *p, m);
        if (!r || r->column != 1) continue;
        stacked = true;
        if (!audio) {
            r->draw(m, t);
            continue;
        }
        char name[48];
        std::snprintf(name, sizeof name, "set_r_%s", r->id);
        // Each box starts one gap below the previous one: a bottom edge at 300 with a gap of 16
        // puts the next at 316. right_bottom then moves on to the new box.
        ImGui::SetCursorScreenPos(ImVec2(right_x, right_bottom + g));
        panel_box(name, r, false);
        right_bottom = ImGui::GetItemRectMax().y;
    }
    // The explicit positions above may have left the cursor under the shorter column, so the
    // hotkeys start below the lower of the two.
    if (stacked && audio) ImGui::SetCursorScreenPos(ImVec2(left_x, std::max(video_bottom, right_bottom) + g));
    if (const PanelRow* hk = find_composed(list, "hotkeys", m)) hk->draw(m, t);
}
