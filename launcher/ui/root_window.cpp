// The launcher's root window: header, top bar, body with the current view, footer and the
// application dialogs. Every frame is drawn from the model; the window keeps no state of its own.
#include "launcher/ui/root_window.h"
#include "launcher/ui/settings_rows.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "launcher/emoji.h"
#include "launcher/launcher_images.h"
#include "launcher/launcher_model.h"
#include "launcher/mod_listing.h"
#include "launcher/model_ops.h"
#include "launcher/netplay/lobby_mods.h"
#include "launcher/netplay/lobby_room.h"
#include "launcher/netplay/netplay_network.h"
#include "launcher/netplay/netplay_pages.h"
#include "launcher/theme.h"
#include "launcher/ui/artwork/backgrounds.h"
#include "launcher/ui/custom_content_page.h"
#include "launcher/ui/game/disc_checks.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/pickers/pickers.h"
#include "launcher/ui/root_dialogs.h"
#include "launcher/ui/settings/settings_panels.h"
#include "launcher/ui/widgets.h"

namespace {

// draw_top_bar computes its right-aligned positions from these, and some of its literal offsets
// include them as well, so a change here has to be carried over there.
constexpr float kBarButtonW = 110, kBarButtonH = 34, kBarSpacing = 6;

bool bar_button(const char* label, float w = kBarButtonW) {
    bool pressed = ImGui::Button(label, ImVec2(w, kBarButtonH));
    shim_publish_label(label);
    return pressed;
}

// Button with its name published for the automation driver.
bool named_button(const char* label, ImVec2 size) {
    bool pressed = ImGui::Button(label, size);
    shim_publish_label(label);
    return pressed;
}

// Affects the next window begun, so it belongs between OpenPopup and BeginPopupModal. It applies
// on the appearing frame only, which leaves the user free to move the dialog.
void centre_next_window() {
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(ImVec2(vp->Pos.x + vp->Size.x * 0.5f, vp->Pos.y + vp->Size.y * 0.5f),
                            ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
}

// Three bars in relief, the PlayStation 2 host's header emblem.
void draw_ps2_emblem() {
    const ImVec2 p = ImGui::GetCursorScreenPos();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    // Heights are measured up from a common base 34 px below the cursor, so the front faces start
    // 14, 4 and 10 px down. The slanted tops rise 4 px more, which brings the middle bar exactly
    // to the top edge.
    const float bottom = p.y + 34, heights[3] = {20, 30, 24};
    for (int j = 0; j < 3; ++j) {
        // The bars are 8 px wide and 12 px apart, starting at 2, 14 and 26. With its 4 px side
        // face the last one ends at 38, inside the 44 px reserved below.
        const float x0 = p.x + 2 + 12 * float(j), x1 = x0 + 8, top = bottom - heights[j];
        dl->AddRectFilled(ImVec2(x0, top), ImVec2(x1, bottom), IM_COL32(42, 111, 230, 255));
        dl->AddQuadFilled(ImVec2(x0, top), ImVec2(x0 + 4, top - 4), ImVec2(x1 + 4, top - 4), ImVec2(x1, top),
                          IM_COL32(102, 177, 255, 255));
        dl->AddQuadFilled(ImVec2(x1, top), ImVec2(x1 + 4, top - 4), ImVec2(x1 + 4, bottom - 4), ImVec2(x1, bottom),
                          IM_COL32(20, 60, 139, 255));
    }
    // Draw list calls do not move the layout cursor, so this reserves the space and gives SameLine
    // an item to follow.
    ImGui::Dummy(ImVec2(44, 34));
    shim_publish("##ps2_emblem");
}

// Returns the starting y, from which draw_top_bar places its buttons on the same row. title_bottom
// receives a screen coordinate, which draw_ui uses to put the rule beneath the title.
float draw_header(const LauncherModel* m, const LauncherTheme& t, float* title_bottom) {
    const ImGuiStyle& st = ImGui::GetStyle();
    const float y0 = ImGui::GetCursorPosY(), fs = ImGui::GetFontSize(), s = st.ItemSpacing.y;
    if (m->profile && m->profile->id && std::strcmp(m->profile->id, "ps2") == 0) {
        // Centres the 34 px emblem on the height of the two text lines. With a 16 px font and 8 px
        // spacing that block is 24.8 + 8 + 16 = 48.8 px, so the emblem starts 7.4 px down.
        ImGui::SetCursorPosY(y0 + (1.55f * fs + s + fs - 34) * 0.5f);
        draw_ps2_emblem();
        ImGui::SameLine(0, 12);
        // Back to the top, since the emblem's vertical offset must not push the title down.
        ImGui::SetCursorPosY(y0);
    } else if (texture_usable(g_brand)) {
        const float h = 1.55f * fs + s + fs;
        const LauncherSystemProfile* p = m->profile;
        ImVec2 box(44, 33);
        // A brand image named by the profile gets a box 32 px high and as wide as its proportions
        // ask, up to 130: 200x50 gives 128x32, while 400x50 would need 256 and is capped. The
        // height test prevents a division by zero.
        if (p && p->brand_image && *p->brand_image && g_brand.height > 0)
            box = ImVec2(std::min(130.0f, float(g_brand.width) * 32.0f / float(g_brand.height)), 32);
        // The scale at which the image fits the box, needed here for its drawn height: 400x50 in a
        // 130x32 box gives min(0.325, 0.64) = 0.325, so it is 16.25 px high and centred by that.
        const float k = std::min(box.x / float(g_brand.width), box.y / float(g_brand.height));
        ImGui::SetCursorPosY(y0 + (h - float(g_brand.height) * k) * 0.5f);
        image_fit(g_brand, box.x, box.y);
        shim_publish("##brand");
        ImGui::SameLine(0, 12);
        ImGui::SetCursorPosY(y0);
    }
    ImGui::BeginGroup();
    ImGui::SetWindowFontScale(1.55f);
    ImGui::TextUnformatted(m->host.title ? m->host.title : "(null)");
    // The scale belongs to the window, so it is put back to 1 or the text that follows in this
    // window would be enlarged too.
    ImGui::SetWindowFontScale(1.0f);
    if (texture_usable(g_wordmark)) {
        ImGui::Dummy(ImVec2(0, 2));
        image_fit(g_wordmark, 240, 20);
    } else if (m->host.console_name && *m->host.console_name) {
        ImGui::TextColored(ui_vec(t.text_muted), "%s", m->host.console_name);
    }
    // Closing the group turns the title and the line below it into one item, so the rectangle read
    // next covers both.
    ImGui::EndGroup();
    *title_bottom = ImGui::GetItemRectMax().y;
    return y0;
}

// Draws one of three right-aligned layouts depending on the view: the dashboard's page buttons,
// the room's mod label, or a Back button, with the player name beside it on two of the netplay
// views.
void draw_top_bar(LauncherModel* m, const LauncherTheme& t, float y0) {
    const float right = ImGui::GetWindowContentRegionMax().x;
    ImGui::SetCursorPosY(y0 + 6);
    if (m->view == kViewDashboard) {
        const bool mods = m->host.mod_provider != nullptr, assist = m->host.assist_tools != 0;
        const bool content = launcher_model_custom_content_available(m);
        const bool credits = m->credits_text && m->credits_text[0];
        // The row's width has to be known before its first button is placed, so the buttons are
        // counted here, beginning with Settings. The same flags must decide what is drawn below,
        // or the row would miss the right edge. With Mods and Custom Content, n is 3 and the row
        // 12 + 330 + 45 = 387 px.
        const int n = 1 + (mods ? 1 : 0) + (content ? 1 : 0) + (assist ? 1 : 0) + (credits ? 1 : 0);
        // The Custom Content button is 45 px wider than the others.
        const float row = float(n - 1) * kBarSpacing + float(n) * kBarButtonW + (content ? 45.0f : 0.0f);
        ImGui::SetCursorPosX(right - row);
        if (bar_button("Settings")) launcher_model_set_view(m, kViewSettings);
        if (mods) {
            ImGui::SameLine(0, kBarSpacing);
            const bool can = launcher_model_can_open_mods(m);
            ImGui::BeginDisabled(!can);
            if (bar_button("Mods") && can) launcher_model_set_view(m, kViewMods);
            ImGui::EndDisabled();
            if (!can) shim_tooltip("Please select a valid game disc first.", 0.0f);
        }
        if (content) {
            ImGui::SameLine(0, kBarSpacing);
            if (bar_button("Custom Content", 155)) launcher_model_set_view(m, kViewCustomContent);
        }
        if (assist) {
            ImGui::SameLine(0, kBarSpacing);
            if (bar_button("Assist Tools")) launcher_model_set_view(m, kViewAssist);
        }
        if (credits) {
            ImGui::SameLine(0, kBarSpacing);
            if (bar_button("Credits")) launcher_model_set_view(m, kViewCredits);
        }
    } else if (m->view == kViewLobbyRoom) {
        char label[192];
        root_lobby_label(m, label);
        const float w = ImGui::CalcTextSize(label).x;
        // Centres the text in the height of the bar buttons: a 16 px font sits (34 - 16) / 2 = 9
        // px lower than a button's top.
        ImGui::SetCursorPos(ImVec2(right - w, y0 + 6 + (kBarButtonH - ImGui::GetFontSize()) * 0.5f));
        ImGui::TextColored(ui_vec(t.accent2), "%s", label);
        shim_publish("##lobby_label");
        shim_publish(label);
    } else {
        if ((m->view == kViewLobbyBrowser || m->view == kViewNetplayMode) && np_table(m)) {
            const char* name = np_effective_name(m);
            char shown[96];
            emoji_display(name && *name ? name : "Set player name", shown, sizeof shown);
            // 286 is the name button's 170, the 6 px gap and the 110 of the Back button, so the
            // pair ends at the right edge.
            ImGui::SetCursorPosX(right - 286);
            // The visible label is the player's own text, so it gets its own ID scope; a name
            // equal to another button's label then does not clash with it.
            ImGui::PushID("np_player_name");
            if (ImGui::Button(shown, ImVec2(170, kBarButtonH))) np_open_name_modal(m);
            shim_publish("##np_player_name");
            ImGui::PopID();
            ImGui::SameLine(0, kBarSpacing);
        }
        ImGui::SetCursorPosX(right - kBarButtonW);
        if (bar_button("< Back")) launcher_model_set_view(m, root_back_view(m->view));
    }
}

// Follows the netplay back end into and out of a lobby room.
void follow_lobby(LauncherModel* m) {
    const VantorLauncherCNetplayCallbacks* np = np_table(m);
    if (!np) return;
    // A back end without an in_lobby callback is judged by the np_lan_lobby flag that a successful
    // join sets.
    const bool in = np->in_lobby ? np->in_lobby(np->user_data) != 0 : m->np_lan_lobby != 0;
    // Acts only when state and view disagree, so the view is set and the sync flag reset once on
    // entry instead of on each frame in the room.
    if (in && m->view != kViewLobbyRoom) {
        launcher_model_set_view(m, kViewLobbyRoom);
        g_lobby_settings_synced = false;
    } else if (!in && m->view == kViewLobbyRoom) {
        // in_lobby can report the end while this flag is still set from the join, so the room's
        // leftovers are cleared before the browser is shown.
        m->np_lan_lobby = 0;
        m->np_settings_open = 0;
        m->np_mods_open = 0;
        g_lobby_settings_synced = false;
        launcher_model_set_view(m, kViewLobbyBrowser);
        m->np_listing_started = 0;
    }
}

// The glowing rule under the header.
void draw_header_rule(const LauncherTheme& t) {
    ImGui::Dummy(ImVec2(0, 8));
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const float w = ImGui::GetContentRegionAvail().x;
    const ImVec2 q(p.x + w, p.y + 2);
    // The largest and faintest layer is drawn first: margins of 6, 4 and 2 px with alphas of about
    // 0.017, 0.033 and 0.05. The layers overlap, so the glow grows stronger towards the rule.
    for (int i = 3; i >= 1; --i) {
        const float g = 2.0f * float(i);
        dl->AddRectFilled(ImVec2(p.x - g, p.y - g), ImVec2(q.x + g, q.y + g),
                          ui_col(t.accent2, float(4 - i) * 0.05f / 3.0f), g);
    }
    // Colours go clockwise from the upper left, so the two left corners get 0.9 and the two right
    // ones 0.15, fading the rule to the right.
    dl->AddRectFilledMultiColor(p, q, ui_col(t.accent2, 0.9f), ui_col(t.accent2, 0.15f), ui_col(t.accent2, 0.15f),
                                ui_col(t.accent2, 0.9f));
    ImGui::Dummy(ImVec2(w, 2));
    shim_publish("##header_rule");
    ImGui::Dummy(ImVec2(0, 12));
}

void draw_body(LauncherModel* m, const LauncherTheme* t, float window_width) {
    // Leaves 92 px beneath for what follows the body, but keeps at least 80 for the body itself:
    // 600 px available gives 508, while 150 would give 58 and is raised to 80.
    const float h = std::max(80.0f, ImGui::GetContentRegionAvail().y - 92.0f);
    begin_container("body", ImVec2(0, h), 0, 0);
    switch (m->view) {
        case kViewDashboard: draw_dashboard(m, t, window_width); break;
        case kViewSettings:
            // Set just for the duration of draw_settings and cleared afterwards, so the global
            // does not keep pointing at the model between frames.
            g_settings_rows_model = m;
            draw_settings(m, t);
            g_settings_rows_model = nullptr;
            break;
        case kViewController: draw_controller_page(m, t); break;
        case kViewMods: draw_mods_page(m, t); break;
        case kViewAssist: draw_assist_tools_page(m, t); break;
        case kViewCredits:
            ImGui::BeginChild("credits_page", ImVec2(0, 0));
            eyebrow_tracked("CREDITS");
            ImGui::PushTextWrapPos(0);
            ImGui::TextColored(ui_vec(t->text), "%s",
                               m->credits_text && m->credits_text[0] ? m->credits_text
                                                                     : "Credits have not been supplied for this title.");
            ImGui::PopTextWrapPos();
            shim_publish("##credits_text");
            ImGui::EndChild();
            break;
        case kViewNetplayMode: draw_netplay_mode_page(m, t); break;
        case kViewNetplayPage: draw_netplay_signin_page(m, t); break;
        case kViewLobbyBrowser: draw_netplay(m, t); break;
        case kViewLobbyRoom: draw_lobby(m, t); break;
        case kViewCustomContent: draw_custom_content(m, *t); break;
        default: break;
    }
    // A one-time request, cleared before it is served so that the user can scroll away afterwards.
    // It is handled before EndChild because the window position and scroll calls act on the body,
    // which is still the current window here.
    if (g_disc_note_reveal) {
        g_disc_note_reveal = false;
        const float top = ImGui::GetWindowPos().y;
        const float d = root_note_reveal_delta(g_disc_note_top, g_disc_note_bottom, top, top + ImGui::GetWindowHeight());
        if (d != 0) ImGui::SetScrollY(ImGui::GetScrollY() + d);
    }
    ImGui::EndChild();
}

void modal_skip_confirm(LauncherModel* m) {
    const char* id = "Skip the launcher on boot?";
    // The setting itself changes only through the confirm button; Cancel just drops the request.
    // Both clear it, as a request left set would open the popup again on the next frame.
    if (m->skip_confirm_request) {
        ImGui::OpenPopup(id);
        centre_next_window();
    }
    if (!ImGui::BeginPopupModal(id, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    ImGui::PushTextWrapPos(ImGui::GetFontSize() * 26);
    ImGui::TextWrapped("%s", "The launcher will no longer appear - the game boots straight in. Run with "
                             "\"--launcher\" to bring it back.");
    ImGui::PopTextWrapPos();
    if (named_button("Cancel", ImVec2(120, 0))) {
        m->skip_confirm_request = 0;
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    if (named_button("Skip on Boot", ImVec2(140, 0))) {
        m->settings.skip_launcher = 1;
        m->skip_confirm_request = 0;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

void modal_network_settings(LauncherModel* m, const LauncherTheme& t) {
    const char* id = "Network Settings";
    if (m->network_settings_request) {
        ImGui::OpenPopup(id);
        centre_next_window();
        ImGui::SetNextWindowSize(ImVec2(520, 0), ImGuiCond_Appearing);
    }
    if (!ImGui::BeginPopupModal(id, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    ImGui::TextColored(ui_vec(t.text_muted), "%s", "Lobby server URL");
    ImGui::SetNextItemWidth(440);
    // The field edits the model's URL directly, and Enter reports true, which counts below as
    // pressing Save.
    const bool entered = ImGui::InputText("##lobby_server_url", m->lobby_url, sizeof m->lobby_url,
                                          ImGuiInputTextFlags_EnterReturnsTrue);
    shim_publish("##lobby_server_url");
    if (m->network_settings_error[0]) ImGui::TextColored(ui_vec(t.warn), "%s", m->network_settings_error);
    const VantorLauncherCNetplayCallbacks* np = np_table(m);
    if (named_button("Cancel", ImVec2(120, 0))) {
        // Since typing has already changed the model's copy, cancelling reads back the URL the
        // back end is using. Without a back end or that callback the field becomes empty.
        const char* url = np && np->lobby_url ? np->lobby_url(np->user_data) : nullptr;
        std::snprintf(m->lobby_url, sizeof m->lobby_url, "%s", url ? url : "");
        m->network_settings_error[0] = '\0';
        m->network_settings_request = 0;
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    // Read after the input field and tested again below, because disabling the button does not
    // stop Enter in an empty field.
    const bool empty = m->lobby_url[0] == '\0';
    ImGui::BeginDisabled(empty);
    const bool save = named_button("Save", ImVec2(120, 0));
    ImGui::EndDisabled();
    if ((save || entered) && !empty) {
        // The back end gets the new URL before the settings are written and the connection is
        // made. Connecting does not depend on the save, whose result only decides whether the
        // dialog closes.
        if (np && np->set_lobby_url) np->set_lobby_url(np->user_data, m->lobby_url);
        const bool saved = np_save_network_settings(m);
        np_connect_and_list(m);
        if (saved) {
            m->network_settings_error[0] = '\0';
            m->network_settings_request = 0;
            ImGui::CloseCurrentPopup();
        } else {
            // The back end uses the new server already; the dialog stays to say it was not kept.
            std::snprintf(m->network_settings_error, sizeof m->network_settings_error, "%s",
                          "Network settings could not be saved.");
        }
    }
    ImGui::EndPopup();
}

void modal_restore_defaults(LauncherModel* m) {
    const char* id = "Restore default settings?";
    if (m->restore_request) {
        ImGui::OpenPopup(id);
        centre_next_window();
    }
    if (!ImGui::BeginPopupModal(id, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    ImGui::PushTextWrapPos(ImGui::GetFontSize() * 26);
    ImGui::TextWrapped("%s", "This resets display, audio, rewind and launcher choices, and each player's input "
                             "source, pad type and deadzone. Key and button bindings, your selected ROM, SRAM, "
                             "and save states are not changed.");
    ImGui::PopTextWrapPos();
    if (named_button("Cancel", ImVec2(120, 0))) {
        m->restore_request = 0;
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    if (named_button("Restore Defaults", ImVec2(150, 0))) {
        ImGui::CloseCurrentPopup();
        if (m->has_default_settings) {
            // The whole record is overwritten by the defaults, so the one value that must survive
            // is held aside and put back.
            const int32_t record_replay = m->settings.record_replay;
            m->settings = m->default_settings;
            LauncherSettingsRecord& s = m->settings;
            s.record_replay = record_replay;
            // Keeps the default within 0 to 4: a 7 becomes 4 and a -1 becomes 0.
            s.run_ahead = std::clamp(s.run_ahead, 0, 4);
            // host_cards is read only after the slot count has proved positive. The loop variable
            // is a reference, so the entries themselves change: zero or more becomes 1, a negative
            // one 0. Both cards are then inspected with the new flags in place.
            if (launcher_model_host_card_slot_count(m) > 0 && m->host.host_cards->needs_enable) {
                for (int32_t& on : m->card_enabled) on = on >= 0 ? 1 : 0;
                lm_inspect_host_card(m, 0);
                lm_inspect_host_card(m, 1);
            }
            // Kept at once, so that a refusal names its rows beside the button.
            launcher_model_keep_settings(m, "Restore Defaults");
        }
        // Cleared even when there are no defaults to restore; the button then simply closes the
        // dialog.
        m->restore_request = 0;
    }
    ImGui::EndPopup();
}

}  // namespace

// Returns how far to scroll, positive for down, so that the note and a 10 px margin come into
// view. With a region from 100 to 500, a note at 480 to 520 gives 30, one at 80 to 120 gives -30,
// and one already inside gives 0.
float root_note_reveal_delta(float note_top, float note_bottom, float region_top, float region_bottom) {
    const float want_top = note_top - 10, want_bottom = note_bottom + 10;
    if (want_bottom > region_bottom) {
        // The note's top edge wins over its bottom when it is taller than the region.
        const float room = want_top - region_top;
        // A note from 200 to 700 in that region would need 210 to show its bottom, but only 90
        // keeps its top edge in view, so 90 is returned. If the top is already at or above the
        // region's edge, nothing moves.
        return room > 0 ? std::min(want_bottom - region_bottom, room) : 0.0f;
    }
    return want_top < region_top ? want_top - region_top : 0.0f;
}

// Sums up the enabled mods in one line: none gives the vanilla text, one gives its name, and three
// starting with "HD Pack" give "Mods: HD Pack +2 more". The caller's buffer must hold 192
// characters.
void root_lobby_label(const LauncherModel* m, char out[192]) {
    const VantorLauncherCModProvider* p = m->host.mod_provider;
    if (!p) {
        std::snprintf(out, 192, "%s", "LOBBY");
        return;
    }
    // A provider lacking either callback counts as having no features, so the loop below can call
    // feature_get without testing it again.
    const int n = p->features && p->feature_get ? p->features(p->user_data) : 0;
    int listed = 0;
    char first[128] = "";
    for (int i = 0; i < n; ++i) {
        VantorLauncherCModFeature f{};
        // The order matters: f is examined only after feature_get has reported success.
        if (!p->feature_get(p->user_data, i, &f) || !f.enabled || !launcher_mod_feature_listed(p, f)) continue;
        // Counts each feature that passes but keeps the name of the first alone.
        if (listed++ == 0) {
            f.name[sizeof f.name - 1] = '\0';
            std::snprintf(first, sizeof first, "%s", f.name);
        }
    }
    if (listed == 0)
        std::snprintf(out, 192, "%s", "Mods: vanilla match");
    else if (listed == 1)
        std::snprintf(out, 192, "Mods: %s", first);
    else
        std::snprintf(out, 192, "Mods: %s +%d more", first, listed - 1);
}

// The browser and sign-in pages go back one step to the mode page, which itself leads to the
// dashboard, so two presses lead home from the browser.
int root_back_view(int view) {
    return view == kViewLobbyBrowser || view == kViewNetplayPage ? kViewNetplayMode : kViewDashboard;
}

// Draws one frame: pending import work is polled and the lobby state followed first, so that the
// header, body, footer and dialogs drawn after them work from the updated model.
void draw_ui(LauncherModel* m, const LauncherTheme* theme, float window_width) {
    const LauncherTheme& t = *theme;
    launcher_model_custom_content_poll(m);
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    // Painted before the root window begins; that window's background is made fully transparent so
    // the artwork shows through.
    draw_crt_background(vp->Pos, vp->Size);
    ImGui::SetNextWindowPos(vp->Pos);
    ImGui::SetNextWindowSize(vp->Size);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0, 0, 0, 0));
    ImGui::Begin("##launcher", nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoBringToFrontOnFocus |
                     ImGuiWindowFlags_NoSavedSettings);
    // The background colour is taken up by Begin, so it is popped at once; otherwise the child
    // windows and dialogs drawn later could inherit the change.
    ImGui::PopStyleColor();
    follow_lobby(m);

    float title_bottom = 0;
    const float y0 = draw_header(m, t, &title_bottom);
    draw_top_bar(m, t, y0);
    // The top bar leaves the cursor on its own row at the right, so it is moved back to the left
    // margin just under the title, whose bottom is a screen coordinate.
    ImGui::SetCursorScreenPos(ImVec2(ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMin().x, title_bottom));
    ImGui::Dummy(ImVec2(0, 0));
    draw_header_rule(t);
    draw_body(m, theme, window_width);
    draw_footer(m, theme);

    // While the launch commit job runs, no dialog is drawn. Dialogs driven by a request flag in
    // the model keep that flag, so they can open once the job is done.
    const bool commit_running = s_launch_commit && s_launch_commit->job.busy;
    if (!commit_running) {
        modal_import_content(m, theme);
        draw_setup_wizard_modal(m, theme);
        draw_bios_confirm_modal(m, theme);
        draw_bios_play_modal(m, theme);
        modal_fmv(m, theme, true);
        modal_fmv(m, theme, false);
        draw_builtin_picker_modal(m, theme);
        modal_skip_confirm(m);
        draw_netplay_player_modal(m, theme);
        modal_network_settings(m, t);
        draw_netplay_host_modal(m, theme);
        modal_join_lobby(m, theme);
        modal_join_direct(m, theme);
        draw_netplay_automatch_modal(m, theme);
        modal_moderation(m, theme);
        draw_netplay_report_modal(m, theme);
        modal_restore_defaults(m);
        modal_import_save(m, theme);
    }
    ImGui::End();
    emoji_draw_fixture();
}
