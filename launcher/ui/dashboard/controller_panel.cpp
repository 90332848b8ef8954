// The dashboard's controller panel: a strip of player tabs, then the chosen player's panel (or
// wide card) with the pad picture, the port-type buttons, the source combo, "Configure" and the
// connection status, or the host's fixed controller in its place.
#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "launcher/binding/binds.h"
#include "launcher/launcher_images.h"
#include "launcher/launcher_model.h"
#include "launcher/model_ops.h"
#include "launcher/netplay/lobby_snapshot.h"
#include "launcher/theme.h"
#include "launcher/ui/dashboard/player_inputs.h"
#include "launcher/ui/game/game_look.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/panels.h"
#include "launcher/ui/settings_rows.h"
#include "launcher/ui/widgets.h"

namespace {

// Draws the controller settings of one player at a time and writes each choice straight into the
// model. panel_controller_draw asks draw_player_strip for a port, then draws the fixed controller,
// the card or the narrow panel, and last the peripherals. The card and the panel share the title,
// picture, source combo, Configure button and status helpers, and differ in layout and in how the
// pad type is picked. Ports count from zero in the code and from one on screen. The tab position
// lives in player_tab, which is an index into the tab list and not a port number.
constexpr int kMaxTypeButtons = 12;

float gap(const LauncherTheme* t) { return ui_gap(t); }

// The players that get tabs: the host's mask bits, else the visible players.
int tab_players(const LauncherModel* m, int out[kLauncherPlayers]) {
    int n = 0;
    // A set mask decides alone, and its bits may leave gaps: 0b0101 fills out with 0 and 2 and
    // returns 2. Entries of out beyond the returned count are left unset.
    if (m->host.port_flags) {
        for (int b = 0; b < kLauncherPlayers; ++b)
            if ((m->host.port_flags >> b) & 1) out[n++] = b;
        return n;
    }
    const int count = std::min(launcher_model_visible_player_count(m), kLauncherPlayers);
    for (int p = 0; p < count; ++p) out[n++] = p;
    return n;
}

// The host's built-in controller stands in for player p's.
bool fixed_for(const LauncherModel* m, int p) { return m->host.fixed_controller && m->host.fixed_controller->port == p; }

// Marks a tab as ready. Source 0 is unassigned and source 2 is a gamepad, which needs a matching
// connected pad; other sources count as ready without a device check. A fixed controller is tested
// first because it ignores the player's own source.
bool player_ready(const LauncherModel* m, int p) {
    if (fixed_for(m, p)) return true;
    const int src = m->settings.source[p];
    return src != 0 && (src != 2 || player_connected_pad(m, p) >= 0);
}

// "connected", "disconnected" or "not assigned": a gamepad no connected pad matches is disconnected.
const char* player_status(const LauncherModel* m, int p) {
    const int src = m->settings.source[p];
    if (src == 0) return "not assigned";
    if (src == 2 && player_connected_pad(m, p) < 0) return "disconnected";
    return "connected";
}

void draw_title(const LauncherModel* m, int p) {
    char title[64];
    // The first player in netplay is titled by seat, not by port: a guessed seat of 2, counted
    // from zero, gives "PLAYER 3 / NETPLAY".
    if (p == 0 && m->host.netplay_enabled)
        std::snprintf(title, sizeof title, "%s %d / %s", "PLAYER", np_guess_local_seat(m) + 1, "NETPLAY");
    else std::snprintf(title, sizeof title, "%s %d", "PLAYER", p + 1);
    eyebrow_tracked(title);
    shim_publish("##player_title");
}

// The picture is fitted into box_w by box_h and centred in centre_w. The wide card passes the same
// value for both widths, which keeps the picture at the left edge.
void draw_art(const LauncherModel* m, int p, float box_w, float box_h, float centre_w) {
    image_fit_centered(player_pad_art(m, p), box_w, box_h, centre_w);
    shim_publish("##pad_image");
}

void source_combo(LauncherModel* m, const LauncherTheme* t, int p, float w) {
    ImGui::SetNextItemWidth(w);
    const char* preview = launcher_model_player_src_label(m, p);
    if (ImGui::BeginCombo("##src", preview ? preview : "")) {
        draw_source_selectables(m, p);
        ImGui::EndCombo();
    }
    shim_publish("##src");
    // A choice the file refused, under the combo that made it.
    char at[32];
    std::snprintf(at, sizeof at, "Input source %d", p + 1);
    draw_unsaved_note(m, t, at);
}

void configure_button(LauncherModel* m, int p, ImVec2 size) {
    if (ImGui::Button("Configure", size)) {
        // Stored before the view changes, so the controller view already has its player when
        // launcher_model_set_view runs.
        m->selected_player = std::clamp(p, 0, kLauncherPlayers - 1);
        launcher_model_set_view(m, kViewController);
    }
    shim_publish("Configure");
}

// Dot and status text centred as a block in width w, in a 32-high row.
void status_line(const LauncherModel* m, const LauncherTheme* t, int p, float w, bool centred) {
    const char* status = player_status(m, p);
    // This literal has to stay the same as the one player_status returns, or the dot would never
    // light.
    const bool lit = std::strcmp(status, "connected") == 0;
    // The extra 18 is the room for the dot in front of the text, so dot and text are centred as
    // one block.
    const float block = std::ceil(ImGui::CalcTextSize(status).x) + 18;
    const ImVec2 at = ImGui::GetCursorPos();
    const float y = at.y + (32 - ImGui::GetFontSize()) * 0.5f;
    ImGui::SetCursorPos(ImVec2(centred ? at.x + std::max(0.0f, (w - block) * 0.5f) : at.x, y));
    draw_dot(lit, ui_col(t->good), ui_col(t->text_muted));
    shim_publish("##status_dot");
    // Drawn at the cursor: a text item would take the Configure button's text offset on this line.
    const ImVec2 text_at = ImGui::GetCursorScreenPos();
    ImGui::GetWindowDrawList()->AddText(text_at, ui_col(lit ? t->good : t->text_muted), status);
    ImGui::Dummy(ImGui::CalcTextSize(status));
    shim_publish("##status");
}

void type_buttons(LauncherModel* m, const LauncherTheme* t, int p, float a) {
    PortTypeItem items[kMaxTypeButtons];
    const int offered = launcher_model_player_port_types(m, p, items, kMaxTypeButtons);
    // With one type or none there is nothing to choose, so the row and its unsaved note are left
    // out.
    if (offered <= 1) return;
    const int n = std::min(offered, kMaxTypeButtons);
    // The 4-wide gaps come off before the split: a width of 300 with 4 buttons gives (300 - 12) /
    // 4 = 72 each.
    const float bw = (a - float(n - 1) * 4) / float(n);
    // Read once before the loop, so a press in this frame does not change the highlight halfway
    // along the row; the new choice shows on the next frame.
    const int current = launcher_model_port_type_index(m, p);
    char at[32];
    std::snprintf(at, sizeof at, "Pad type %d", p + 1);
    draw_unsaved_note(m, t, at);
    for (int i = 0; i < n; ++i) {
        if (i) ImGui::SameLine(0, 4);
        ImGui::PushID(i);
        const char* reason = launcher_model_port_type_unavailable(m, p, i);
        const bool cur = i == current;
        // An unavailable type outranks the current one in all four colours, so a selected type
        // that cannot be used looks muted and not accented.
        const LauncherColor& btn = reason ? t->control : cur ? t->accent : t->control;
        const LauncherColor& hov = reason ? t->control : cur ? t->accent : t->control_hovered;
        const LauncherColor& act = reason ? t->control : t->accent;
        const LauncherColor& txt = reason ? t->text_muted : cur ? t->accent_text : t->text;
        ImGui::PushStyleColor(ImGuiCol_Button, ui_vec(btn));
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ui_vec(hov));
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, ui_vec(act));
        ImGui::PushStyleColor(ImGuiCol_Text, ui_vec(txt));
        ImGui::BeginDisabled(reason != nullptr);
        const bool pressed = ImGui::Button(items[i].label ? items[i].label : "", ImVec2(bw, 28));
        ImGui::EndDisabled();
        ImGui::PopStyleColor(4);
        shim_publish_label(items[i].label);
        // The reason a type is unavailable shows without delay and takes the place of its help
        // text, which waits for the normal hover delay.
        if (reason) shim_tooltip(reason, 0.0f);
        else if (items[i].help) shim_tooltip(items[i].help, kHoverDelayNormal);
        // Popped before the continue below, so the ID stack stays balanced for buttons that were
        // not pressed.
        ImGui::PopID();
        if (!pressed || reason) continue;
        // The pointer state is read before and after the type is set, because both entering and
        // leaving a pointer type call for the reload. The reload covers every player and counts
        // them from 1, unlike p.
        const int before = launcher_model_port_type_pointer(m, p);
        launcher_model_set_port_type(m, p, i);
        if (profile_id_is(m, "psx") && (before || launcher_model_port_type_pointer(m, p)) && !host_array_bindings(m))
            for (int q = 1; q <= kLauncherPlayers; ++q) reload_player_display(m, q);
    }
    ImGui::Dummy(ImVec2(0, 6));
}

// The PlayStation's one-player mouse port: which port the mouse sits in; the choice swaps players 1 and 2.
void mouse_port_combo(LauncherModel* m, float a) {
    LauncherSettingsRecord& s = m->settings;
    // Source 3 is the mouse. The combo appears only when one of the first two players has it, and
    // port 1 is reported if both do.
    if (!profile_id_is(m, "psx") || !m->host.ps_mouse_supported || m->host.player_count != 1 ||
        (s.source[0] != 3 && s.source[1] != 3))
        return;
    const int port = s.source[0] == 3 ? 0 : 1;
    const char* names[] = {"Mouse in port 1", "Mouse in port 2"};
    ImGui::SetNextItemWidth(a);
    // The click is only noted inside the combo and applied after EndCombo, so the names and the
    // selected row stay consistent while the list is drawn.
    int chosen = -1;
    if (ImGui::BeginCombo("##mouse_port", names[port])) {
        for (int i = 0; i < 2; ++i) {
            if (ImGui::Selectable(names[i], i == port)) chosen = i;
            shim_publish_label(names[i]);
        }
        ImGui::EndCombo();
    }
    shim_publish("##mouse_port");
    if (chosen < 0 || chosen == port) return;
    // Everything kept per player moves together, so dead zone, type, pad identity, resolved pad,
    // label and pointer memory follow their source. A new per-player field that belongs to the
    // source needs a swap here too, or it would stay behind with the other port.
    std::swap(s.source[0], s.source[1]);
    std::swap(s.deadzone[0], s.deadzone[1]);
    std::swap(s.port_type[0], s.port_type[1]);
    std::swap(s.gamepad_identity[0], s.gamepad_identity[1]);
    std::swap(s.gamepad_instance[0], s.gamepad_instance[1]);
    std::swap(m->resolved_pad[0], m->resolved_pad[1]);
    std::swap(s.gamepad_name[0], s.gamepad_name[1]);
    std::swap(s.gamepad_guid[0], s.gamepad_guid[1]);
    std::swap(m->source_label[0], m->source_label[1]);
    std::swap(m->pointer_memory[0], m->pointer_memory[1]);
}

// One child for whichever player is shown, so its fitted height carries over a tab change and
// the panel neither collapses nor clips for a frame.
bool begin_player_child(float width) { return shim_begin_auto_child("player", width, 0, true); }

// The child has one ID for all players, but it is published under the player's own name, such as
// "player0" for the first.
void end_player_child(int p) {
    shim_end_auto_child();
    char id[24];
    std::snprintf(id, sizeof id, "player%d", p);
    shim_publish(id);
}

}  // namespace

// Picks the picture in order of precedence: a host type's own art, then the plain pad when the
// profile has no analog picture, then digital or analog. An out-of-range p is clamped.
LauncherTexture player_pad_art(const LauncherModel* m, int p) {
    const int q = std::clamp(p, 0, kLauncherPlayers - 1);
    for (int i = 0; m->host.fixed_types && i < std::min(m->host.fixed_type_count, 12); ++i) {
        const FixedControllerType& type = m->host.fixed_types[i];
        // A host type counts only if its mask includes this port, its id is the chosen type and
        // its texture loaded; otherwise the search goes on. A mask of 0b0010 covers only q = 1.
        if ((type.port_mask >> q) & 1 && type.id == m->settings.port_type[q] && texture_usable(g_type_art[i]))
            return g_type_art[i];
    }
    const LauncherSystemProfile* prof = m->profile;
    if (!prof || !prof->pad_image_analog) return g_pad;
    // Source 1 on a profile without pad modes shows the digital pad whatever port_type holds. In
    // the other cases port type 2 selects the digital picture.
    if (m->settings.source[q] == 1 && prof->pad_mode_count == 0) return g_pad_digital;
    return m->settings.port_type[q] == 2 ? g_pad_digital : g_pad_analog;
}

// Returns the port to draw, or -1 when there is no player. Tabs are drawn only for two or more
// players.
int draw_player_strip(LauncherModel* m, const LauncherTheme* t) {
    int players[kLauncherPlayers];
    const int n = tab_players(m, players);
    if (m->pak_port_view) {
        // Takes the lowest set bit, so 0b0110 gives port 1. The test above is required because
        // __builtin_ctz is undefined for zero.
        if (m->host.port_flags) return __builtin_ctz(unsigned(m->host.port_flags));
        return launcher_model_visible_player_count(m) > 0 ? 0 : -1;
    }
    if (n <= 1) return n == 1 ? players[0] : -1;
    char labels[kLauncherPlayers][48];
    const char* label_ptrs[kLauncherPlayers];
    bool ready[kLauncherPlayers];
    for (int i = 0; i < n; ++i) {
        std::snprintf(labels[i], sizeof labels[i], "%s %d", "Player", players[i] + 1);
        label_ptrs[i] = labels[i];
        ready[i] = player_ready(m, players[i]);
    }
    // The stored tab may be past the end after the number of players drops, so it is clamped for
    // this frame's drawing.
    const int sel = std::clamp(m->player_tab, 0, n - 1);
    int step = 0;
    const ImGuiIO& io = ImGui::GetIO();
    // The shoulder buttons change tabs only while no text field, active item, popup or window
    // switch could be using the same input. Left and right pressed together cancel out to a step
    // of 0.
    if (!io.WantTextInput && !ImGui::IsAnyItemActive() &&
        !ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel) && !shim_window_switching())
        step = (shim_pad_presses(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER) > 0) -
               (shim_pad_presses(SDL_CONTROLLER_BUTTON_LEFTSHOULDER) > 0);
    const int got = vui_tab_rows("player_tabs", n, sel, label_ptrs, 0, ImGui::GetContentRegionAvail().x,
                                 dash_tabs_look(t), 4, step, nullptr, nullptr, ready);
    if (got != m->player_tab) m->player_tab = std::clamp(got, 0, 7);
    // Turns the tab position back into a port: with players 0 and 2 listed, tab 1 returns port 2.
    return players[std::clamp(got, 0, n - 1)];
}

void draw_player_panel(LauncherModel* m, const LauncherTheme* t, int p, float width) {
    begin_player_child(width);
    // All players share one child, so the port is pushed as an ID to keep the widget state of one
    // player apart from another's.
    ImGui::PushID(p);
    draw_title(m, p);
    const float a = ImGui::GetContentRegionAvail().x;
    const LauncherTexture art = player_pad_art(m, p);
    // The picture is left out only when the system has a media title and the art is unusable; in
    // the other cases its space is kept.
    if (!(m->system_media_title && !texture_usable(art))) {
        draw_art(m, p, 120, 78, a);
        ImGui::Dummy(ImVec2(0, 6));
    }
    type_buttons(m, t, p, a);
    source_combo(m, t, p, a);
    if (p == 0) mouse_port_combo(m, a);
    ImGui::Dummy(ImVec2(0, 4));
    const float half = (a - gap(t)) * 0.5f;
    configure_button(m, p, ImVec2(half, 32));
    ImGui::SameLine(0, gap(t));
    status_line(m, t, p, half, true);
    if (p < launcher_model_pak_ports(m)) {
        ImGui::Dummy(ImVec2(0, 6));
        pak_kind_picker(m, p, a);
    }
    ImGui::PopID();
    end_player_child(p);
}

// Below a width of 480 the picture sits above the controls. From 480 up it stands at the left and
// the controls form a group beside it.
void draw_player_card(LauncherModel* m, const LauncherTheme* t, int p, float width) {
    begin_player_child(width);
    ImGui::PushID(p);
    draw_title(m, p);
    const float a = ImGui::GetContentRegionAvail().x;
    const bool wide = a >= 480;
    const float g = gap(t);
    float k = a, top = 0;
    if (wide) {
        top = ImGui::GetCursorPosY();
        const float x = ImGui::GetCursorPosX();
        draw_art(m, p, 132, 86, 132);
        ImGui::SetCursorPos(ImVec2(x + 132 + 18, top));
        // The 150 is the 132-wide picture plus the 18 gap, which leaves k as the width for the
        // controls.
        k = a - 150;
        ImGui::BeginGroup();
    } else {
        draw_art(m, p, 120, 78, a);
        ImGui::Dummy(ImVec2(0, 6));
    }
    PortTypeItem items[12];
    const int types = std::min(launcher_model_player_port_types(m, p, items, 12), 12);
    if (types > 0) {
        const ImGuiStyle& st = ImGui::GetStyle();
        float widest = 0;
        for (int i = 0; i < types; ++i) settings_measure_label(items[i].label, &widest);
        // Estimates the combo's full width from its longest label: padding on both sides, the
        // square arrow button and the inner spacing.
        const float framed = widest + 2 * st.FramePadding.x + ImGui::GetFrameHeight() + st.ItemInnerSpacing.x;
        const float cap = (k - g) * 0.5f;
        float tw;
        if (m->host.fixed_types) tw = std::min(std::max(framed, 128.0f), cap);
        else if (wide) tw = std::max(std::min(framed, cap), 150.0f);
        else tw = 0.4f * (k - g);
        // Input gets what Type leaves, at most 300 when wide. With k = 500, g = 10 and framed =
        // 180, cap is 245, tw is 180 and the remaining 310 is cut to 300. In the narrow layout
        // without host types, k = 310 gives 120 and 180.
        float sw = k - g - tw;
        if (wide) sw = std::min(sw, 300.0f);
        const float x0 = ImGui::GetCursorPosX();
        ImGui::TextColored(ui_vec(t->text_muted), "%s", "Type");
        ImGui::SameLine(x0 + tw + g);
        ImGui::TextColored(ui_vec(t->text_muted), "%s", "Input");
        pad_mode_combo(m, p, tw);
        ImGui::SameLine(0, g);
        source_combo(m, t, p, sw);
    } else {
        ImGui::TextColored(ui_vec(t->text_muted), "%s", "Input");
        source_combo(m, t, p, wide ? std::min(k, 300.0f) : k);
    }
    // The PlayStation is a card profile: its one-player mouse port is chosen here.
    if (p == 0) mouse_port_combo(m, k);
    ImGui::Dummy(ImVec2(0, 6));
    const ImVec2 button = wide ? ImVec2(150, 32) : ImVec2((k - g) * 0.5f, 32);
    configure_button(m, p, button);
    ImGui::SameLine(0, wide ? 16 : g);
    status_line(m, t, p, button.x, !wide);
    if (p < launcher_model_pak_ports(m)) {
        ImGui::Dummy(ImVec2(0, 6));
        pak_kind_picker(m, p, k);
    }
    if (wide) {
        ImGui::EndGroup();
        // The controls can be shorter than the picture, so the cursor is moved down to the
        // picture's 86-high bottom edge; otherwise the child would end too early and cut it off.
        if (ImGui::GetCursorPosY() < top + 86) ImGui::SetCursorPosY(top + 86);
    }
    ImGui::PopID();
    end_player_child(p);
}

void panel_controller_draw(LauncherModel* m, const LauncherTheme* t) {
    if (m->pak_port_view) {
        draw_peripherals(m, t);
        return;
    }
    const int p = draw_player_strip(m, t);
    // Without a player the panel stays empty, and the peripherals are skipped too.
    if (p < 0) return;
    const float w = ImGui::GetContentRegionAvail().x, g = gap(t), cg = ui_column_gap(t);
    const bool card = m->profile && m->profile->has_card_tabs;
    if (fixed_for(m, p)) {
        ImGui::Dummy(ImVec2(0, g));
        // The fixed controller gives up half the width only outside the card layout, on a port
        // that takes a pak, and when both columns would be at least 300 wide.
        const bool half = !card && p < launcher_model_pak_ports(m) && w >= 600 + cg;
        draw_fixed_controller(m->host.fixed_controller, t, half ? (w - cg) * 0.5f : w);
    } else if (card) {
        begin_container("pc_tab", ImVec2(w, 0));
        draw_player_card(m, t, p, w);
        end_container(true);
    } else {
        int players[kLauncherPlayers];
        // The gap belongs under the tabs, and the strip draws none for a single player.
        if (tab_players(m, players) > 1) ImGui::Dummy(ImVec2(0, g));
        const bool pak = p < launcher_model_pak_ports(m);
        const bool two = pak && w >= 600 + cg;
        const float pw = two ? (w - cg) * 0.5f : w;
        begin_container("pc", ImVec2(pw, 0));
        draw_player_panel(m, t, p, pw);
        end_container(true);
        shim_publish("pc");
        // The kind is read after the player panel, whose picker may have just changed it, so the
        // Transfer Pak card appears or goes in the same frame.
        if (pak && launcher_model_n64_pak_kind(m, p) == 1) {
            if (two) ImGui::SameLine(0, cg);
            else ImGui::Dummy(ImVec2(0, g));
            draw_pak_card(m, t, p, pw);
        }
    }
    draw_peripherals(m, t);
}
