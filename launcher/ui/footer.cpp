// The footer under the body: boot options, Restore Defaults, QUIT GAME and PLAY with its gate; the
// netplay views draw their own footers (lobby_footer.cpp).
#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "launcher/launcher_model.h"
#include "launcher/model_ops.h"
#include "launcher/theme.h"
#include "launcher/ui/footer.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/lobby_footer.h"
#include "launcher/ui/settings_rows.h"
#include "launcher/ui/widgets.h"
#include "files/outside_file.h"

namespace {

// Draws the footer row and decides whether PLAY accepts a press. draw_footer lays out the buttons
// from the right edge, works out the gate from the model, and then either hands a click to
// press_play or shows the reason written by footer_play_refusal. press_play tests the model again
// and either sets launch_state or, in a running game, goes straight to launch_play_now, which
// looks at paks and cards afresh before it starts anything. No state is kept here: it all lives in
// LauncherModel, where several buttons only leave a request flag.
constexpr float kFooterButtonH = 46, kPlayW = 210;

// Falls back to "ROM" for a null or an empty host noun, so the result can always be passed to a
// %s.
const char* noun(const LauncherModel* m) { return m->host.media_noun && *m->host.media_noun ? m->host.media_noun : "ROM"; }

bool bios_blocks_play(const LauncherModel* m) { return launcher_model_bios_blocks_play(m) != 0; }

bool sources_ready(LauncherModel* m) {
    // A host without rom_sources passes the first test outright, but the system files are asked
    // about for every host.
    return (!m->host.rom_sources || launcher_model_rom_sources_ready(m)) && launcher_model_system_files_ready(m);
}

bool content_import_busy(const LauncherModel* m) {
    // Status 1 is a running import and 4 a content review waiting for an answer, as the texts in
    // footer_play_refusal show. Without custom_content the status is ignored.
    return m->host.custom_content && (m->import_status == 1 || m->import_status == 4);
}

// A Transfer Pak file counts as present when it opens and holds at least one byte.
bool file_has_bytes(const char* path) {
    if (!path || !*path) return false;
    std::string why;
    FILE* f = outside_file_stream(path, UINT64_MAX, &why);
    if (!f) return false;
    // Reading one byte tells an empty file from a filled one without needing its size.
    const bool some = std::fgetc(f) != EOF;
    std::fclose(f);
    return some;
}

// The paks in use may have been changed on disk since they were chosen: look again.
void refresh_tpak_presence(LauncherModel* m) {
    // A running game keeps the presence flags it has, as does a host that does not ask for the
    // file check.
    if (!m->host.tpak_check_files || m->host.in_game) return;
    const int ports = launcher_model_pak_ports(m);
    for (int i = 0; i < ports; ++i) {
        // A positive kind is always checked. Kind 0 is checked only when a cartridge path was
        // chosen, and a negative kind keeps its old flags.
        if (m->pak_kind[i] > 0 || (m->pak_kind[i] == 0 && m->tpak_rom_path[i][0])) {
            m->tpak_rom_ok[i] = file_has_bytes(m->tpak_rom_path[i]);
            m->tpak_save_ok[i] = file_has_bytes(m->tpak_save_path[i]);
        }
    }
}

// The first peripheral slot the host has not accepted (PLAY waits for it), or null.
const PeripheralSlot* unattached_peripheral(const LauncherModel* m) {
    // The null test sits in the loop condition, so a host without a peripheral table falls through
    // to the null return whatever its count says.
    for (int i = 0; m->host.peripherals && i < m->host.peripheral_count; ++i)
        if (!m->host.peripherals[i].attached) return &m->host.peripherals[i];
    return nullptr;
}

// The host's name of a memory-card slot, or null when it gives none.
const char* host_card_slot_name(const LauncherModel* m, int slot) {
    const HostCardProvider* p = m->host.host_cards;
    // The sign test must come before the cast: as uint32_t a slot of -1 would turn into a huge
    // number.
    if (!p || !p->info || slot < 0 || uint32_t(slot) >= p->slot_count) return nullptr;
    const char* name = static_cast<const HostCardSlotDesc*>(p->info)[slot].name;
    return name && *name ? name : nullptr;
}

// The result is used as a printf format with noun() as its one argument, so each string must hold
// exactly one %s. With the noun "ROM", kVerdictWrong reads "Wrong ROM".
const char* verdict_format(int state) {
    switch (state) {
        case kVerdictVerified: return "%s verified";
        case kVerdictNotVerified: return "%s not verified";
        case kVerdictWrong: return "Wrong %s";
        case kVerdictArchive: return "Archive, not a %s";
        case kVerdictUnreadable: return "%s unreadable";
        default: return "%s not recognized";
    }
}

}  // namespace

// Walks the rules in a fixed order and writes the text of the first one that applies, so the order
// decides what the player is told to fix first. Each branch writes to out, and snprintf cuts the
// text to size. The function only reports: draw_footer calls it after it has found PLAY disabled.
void footer_play_refusal(LauncherModel* m, char* out, size_t size) {
    // Both are indexes counted from 0, with a negative value meaning that nothing blocks. The
    // texts add 1, so port 0 is shown as Player 1.
    const int pak = launcher_model_tpak_blocking_port(m), card = launcher_model_host_card_blocking_slot(m);
    if (m->host.needs_system_key && !m->system_key_ready) {
        std::snprintf(out, size, "%s", "Select the common key in Settings first.");
    } else if (m->host.rom_sources && !launcher_model_rom_sources_ready(m)) {
        std::snprintf(out, size, "%s", "Select and verify every required game image on Home first.");
    } else if (!launcher_model_system_files_ready(m)) {
        std::snprintf(out, size, "%s", "Select and verify the required system files in Settings first.");
    } else if (m->host.custom_content && m->import_status == 4) {
        std::snprintf(out, size, "%s", "Complete or cancel the content review first.");
    } else if (m->host.custom_content && m->import_status == 1) {
        std::snprintf(out, size, "%s", "Wait for the current import to finish.");
    } else if (m->host.bios_required && !m->bios_ok && m->host.system_file_name && !m->bios_result_flag) {
        // The host's own file name is used only while bios_result_flag is zero. Once that is set,
        // the general BIOS text below takes over.
        std::snprintf(out, size, "Select the %s first", m->host.system_file_name);
    } else if (m->host.bios_required && !m->bios_ok) {
        std::snprintf(out, size, "%s", m->builtin_bios_offered
                                           ? "Select a valid BIOS first (or Use OpenBIOS when this build allows it)."
                                           : "Select a valid BIOS first.");
    } else if (!m->rom_loaded || std::strcmp(m->size_text, "--") == 0) {
        // A size text of "--" counts as no image, even when rom_loaded is set.
        std::snprintf(out, size, "Select a valid %s first", noun(m));
    } else if (m->profile && m->profile->disc_based && (m->disc_verdict == 0 || m->disc_verdict == 3)) {
        std::snprintf(out, size, "Select a verified %s first", noun(m));
    } else if (pak >= 0) {
        std::snprintf(out, size, "Select a cartridge and battery save for Player %d's Transfer Pak", pak + 1);
    } else if (card >= 0) {
        // An empty message still gives a reason. A slot without a host name is shown by number, so
        // slot 1 reads "Card 2: This memory card cannot be used."
        const char* why = m->host_card_message[card][0] ? m->host_card_message[card] : "This memory card cannot be used.";
        const char* name = host_card_slot_name(m, card);
        if (name) std::snprintf(out, size, "%s: %s", name, why);
        else std::snprintf(out, size, "Card %d: %s", card + 1, why);
    } else if (const PeripheralSlot* slot = unattached_peripheral(m)) {
        std::snprintf(out, size, "%s: Select a valid device and image first.", slot->name ? slot->name : "Device");
    } else if (m->prep_busy) {
        std::snprintf(out, size, "%s", "Wait for the current setup job to finish");
    } else if (m->rom_message[0]) {
        // The verdict is built on its own first because its format depends on rom_state. The
        // image's detail then follows on a second line.
        char verdict[64];
        std::snprintf(verdict, sizeof verdict, verdict_format(m->rom_state), noun(m));
        std::snprintf(out, size, "%s\n%s", verdict, m->rom_message);
    } else {
        // The gate can be shut by a rule not listed above, so this last text makes sure the
        // tooltip is never left unset.
        std::snprintf(out, size, "Select a valid %s first", noun(m));
    }
}

namespace {

void draw_boot_options(LauncherModel* m, const LauncherTheme* t, float x0, float y) {
    const ImGuiStyle& st = ImGui::GetStyle();
    // Centres the checkbox on the taller buttons. A font size of 16 with a vertical padding of 4
    // gives a box 24 high, so it starts (46 - 24) * 0.5 = 11 below y.
    ImGui::SetCursorScreenPos(ImVec2(x0, y + (kFooterButtonH - (ImGui::GetFontSize() + 2 * st.FramePadding.y)) * 0.5f));
    // The checkbox edits a local copy. Ticking it only raises the confirm request, so the box is
    // drawn empty again next frame unless the setting itself has been changed by then.
    bool checked = m->settings.skip_launcher != 0;
    if (ImGui::Checkbox("Skip launcher on boot", &checked)) {
        if (m->settings.skip_launcher) m->settings.skip_launcher = 0;  // clearing needs no confirmation
        else m->skip_confirm_request = 1;
    }
    shim_publish("Skip launcher on boot");
    // The note belongs to the control named in unsaved_at, so this string must match the one
    // stored there. The same holds for Restore Defaults in draw_footer.
    if (m->unsaved_text[0] && !std::strcmp(m->unsaved_at, "Skip launcher on boot")) {
        ImGui::SameLine(0, 12);
        draw_unsaved_note(m, t, "Skip launcher on boot");
    }
    if (m->host.host_replay && !m->host.in_game) {
        ImGui::SameLine(0, 18);
        bool record = m->settings.record_replay != 0;
        if (ImGui::Checkbox("Record replay", &record)) m->settings.record_replay = record ? 1 : 0;
        shim_publish("Record replay");
        shim_tooltip(m->host.replay_tooltip && *m->host.replay_tooltip ? m->host.replay_tooltip
                                                             : "Record this session's inputs to a replay file.");
    }
}

// A host that offers system media names the action LAUNCH, unless it still waits for the common key.
const char* play_label(const LauncherModel* m) {
    if (m->host.in_game) return "RESUME";
    return m->system_media_title && !m->host.needs_system_key ? "LAUNCH" : "PLAY";
}

// Answers only whether one of the focus keys went down. draw_footer uses it to move the focus to
// PLAY, which does not press the button.
bool focus_key_pressed() {
    return shim_pad_presses(0) > 0 || shim_pad_presses(6) > 0 || shim_backspace_pressed();
}

}  // namespace

// Makes the last checks and starts the game, returning false when something blocks it. The order
// matters: the pak flags and card results are renewed before the blocking queries that follow
// them, which would otherwise answer from what was known when the button was drawn.
bool launch_play_now(LauncherModel* m) {
    refresh_tpak_presence(m);
    if (launcher_model_tpak_blocking_port(m) >= 0) return false;
    if (!m->host.in_game) {
        // Looks at both card slots again before asking which one blocks. In a running game this is
        // skipped and the earlier result stands.
        lm_inspect_host_card(m, 0);
        lm_inspect_host_card(m, 1);
    }
    if (launcher_model_host_card_blocking_slot(m) >= 0) return false;
    if (!launcher_model_prepare_rom_patch(m)) {
        // With patching in use the player is taken to the Mods view when preparation fails.
        // Otherwise the view stays as it is.
        if (m->host.patch_supported && m->settings.patch_enabled) launcher_model_set_view(m, kViewMods);
        return false;
    }
    return launcher_mod_play(m);
}

// Returns 1 when the press was accepted and 0 when it was ignored or turned into a request. It
// does its own checks instead of relying on the button being enabled. A null model is allowed.
int press_play(LauncherModel* m) {
    // A launch already under way swallows further presses, so a double click cannot start a second
    // one.
    if (!m || m->launch_state != 0) return 0;
    if (provider_job_pending()) return 0;
    if (m->save_import_state != 0 || m->save_import_confirm_pending) return 0;  // a save import waits
    if (!sources_ready(m)) return 0;
    // This must come before the can_launch test: a press blocked by the BIOS is answered with a
    // request, not dropped silently.
    if (bios_blocks_play(m)) {
        m->bios_play_request = 1;
        return 0;
    }
    if (!launcher_model_can_launch(m)) return 0;
    // Resuming happens at once. A fresh start only sets launch_state, which makes draw_footer show
    // "Launching..." from its next call on.
    if (m->host.in_game) return launch_play_now(m) ? 1 : 0;
    m->launch_state = 1;
    return 1;
}

void draw_footer(LauncherModel* m, const LauncherTheme* theme) {
    const LauncherTheme& t = *theme;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const float x0 = start.x, y0 = start.y, w = ImGui::GetContentRegionAvail().x;
    dl->AddRectFilledMultiColor(ImVec2(x0, y0), ImVec2(x0 + w, y0 + 1.5f), ui_col(t.border, 0.2f),
                                ui_col(t.accent2, 0.7f), ui_col(t.accent2, 0.7f), ui_col(t.border, 0.2f));
    // Skips the 1.5 high divider and a gap of 22.25, so the controls start 23.75 below the top of
    // the footer.
    const float y = y0 + 1.5f + 22.25f;
    if (m->view == kViewLobbyRoom || m->view == kViewLobbyBrowser) {
        if (m->view == kViewLobbyRoom) draw_lobby_room_footer(m, t, x0, y, w);
        else draw_lobby_browser_footer(m, t, x0, y, w);
        return;
    }

    if (m->view == kViewDashboard) draw_boot_options(m, &t, x0, y);
    if (m->view == kViewSettings && m->has_default_settings) {
        // The button is 34 high, so an offset of 6 centres it on the 46 of the others.
        ImGui::SetCursorScreenPos(ImVec2(x0, y + 6));
        if (ImGui::Button("Restore Defaults", ImVec2(150, 34))) m->restore_request = 1;
        shim_publish("Restore Defaults");
        if (m->unsaved_text[0] && !std::strcmp(m->unsaved_at, "Restore Defaults")) {
            ImGui::SameLine(0, 12);
            draw_unsaved_note(m, &t, "Restore Defaults");
        }
    }

    // PLAY sits against the right edge and its neighbour is placed from it. With a width of 1000,
    // PLAY starts at x0 + 790 and the 170 wide button at x0 + 608, leaving a gap of 12.
    const float px = x0 + w - kPlayW;
    if (m->host.in_game) {
        ImGui::SetCursorScreenPos(ImVec2(px - 170 - 12, y));
        if (ImGui::Button("QUIT GAME", ImVec2(170, kFooterButtonH))) m->action = kActionClose;
        shim_publish("QUIT GAME");
    } else if (m->host.netplay_enabled && m->view <= kViewController) {
        ImGui::SetCursorScreenPos(ImVec2(px - 170 - 12, y));
        if (ImGui::Button("NETPLAY", ImVec2(170, kFooterButtonH))) launcher_model_set_view(m, kViewNetplayMode);
        shim_publish("NETPLAY");
    }
    if (m->view == kViewNetplayMode) return;  // the netplay page has no PLAY
    if (m->settings_unusable[0] && !m->host.in_game) {
        // Beside PLAY on every page: the choices made here reach the game, but no file keeps them.
        char text[480];
        std::snprintf(text, sizeof text, "Not saved: settings.ini cannot be used (%s). PLAY starts the game with "
                      "these choices.", m->settings_unusable);
        const float note_w = 380;
        ImGui::SetCursorScreenPos(ImVec2(px - note_w - 16, y - 8));
        // The wrap position is measured inside the window, not on the screen, so it is taken from
        // the cursor just placed and not from px.
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + note_w);
        ImGui::TextColored(ui_vec(t.warn), "%s", text);
        ImGui::PopTextWrapPos();
        shim_publish("##settings_unusable");
    }

    const ImGuiContext& g = *GImGui;
    // Backspace is one of the focus keys, so an active widget or text field must keep it: deleting
    // a letter would otherwise move the focus to PLAY. An open popup holds the focus back too.
    const bool text_active = g.ActiveId != 0 || ImGui::GetIO().WantTextInput;
    const bool popup_open = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
    const bool focus_play = !text_active && !popup_open && focus_key_pressed();

    ImGui::SetCursorScreenPos(ImVec2(px, y));
    // This ImGui's keyboard focus request skips buttons: the nav focus is put on PLAY directly.
    auto take_focus = [&] {
        if (!focus_play) return;
        ImGui::SetFocusID(ImGui::GetItemID(), ImGui::GetCurrentWindow());
        GImGui->NavDisableHighlight = false;
        GImGui->NavDisableMouseHover = true;
    };
    // While launching, the button keeps its id and place but is drawn disabled, and its result is
    // ignored.
    if (m->launch_state != 0) {
        neon_cta("##play", "Launching...", ImVec2(kPlayW, kFooterButtonH), false, true);
        shim_publish("##play");
        take_focus();
        ImGui::SetItemDefaultFocus();
        return;
    }
    // A BIOS block counts as ready on purpose: the button must stay clickable so that press_play
    // can raise bios_play_request. The sources and the import can still disable it on the next
    // line.
    const bool ready = launcher_model_can_launch(m) != 0 || bios_blocks_play(m);
    const bool enabled = ready && sources_ready(m) && !content_import_busy(m);
    if (neon_cta("##play", play_label(m), ImVec2(kPlayW, kFooterButtonH), enabled, true)) press_play(m);
    shim_publish("##play");
    take_focus();
    if (!enabled) {
        char why[1400];
        footer_play_refusal(m, why, sizeof why);
        shim_tooltip_wrapped(why, 32 * ImGui::GetFontSize(), 0.0f);
        // A disabled button reports no click, so the hover and the mouse button are tested
        // directly. Clicking the greyed PLAY then opens the setup wizard on hosts that have one.
        if (m->host.setup_wizard && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled) &&
            ImGui::IsMouseClicked(ImGuiMouseButton_Left, false))
            m->setup_wizard_open = 1;
    }
    ImGui::SetItemDefaultFocus();
}
