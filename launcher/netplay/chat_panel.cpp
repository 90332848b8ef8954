/*
 * Draws a scrolling chat log with an edit line below it and hands what the player types to the
 * send callback. The log is read afresh each frame by index through count and get, and each line
 * goes to draw_line. The caller keeps the edit buffer, the last serial and the refocus flag
 * between frames, so two panels share no state here.
 */
#include "launcher/netplay/chat_panel.h"

#include <imgui.h>

#include <algorithm>
#include <cstring>

#include "launcher/emoji.h"
#include "launcher/launcher_model.h"
#include "launcher/netplay/moderation.h"
#include "launcher/netplay/netplay_draw.h"
#include "launcher/netplay/netplay_text.h"
#include "launcher/theme.h"

namespace {

void draw_line(LauncherModel* m, const LauncherTheme* theme, const NpChatLine& line, int index) {
    if (line.system) {
        np_emoji_text(line.text, 640, &theme->text_muted, true);
        return;
    }
    // Another player's line is dropped whole at any moderation level other than 0; the player's
    // own lines stay visible.
    if (!line.own && vantor_moderation_level(line.account_id) != 0) return;
    // The index keeps the widgets of several lines by one sender apart.
    ImGui::PushID(index);
    np_emoji_text(line.sender[0] ? line.sender : "?", 128, line.own ? &theme->good : &theme->accent);
    if (!line.own) np_player_menu(m, theme, line.account_id, line.sender, line.message_id);
    ImGui::SameLine(0.0f, 6.0f);
    np_emoji_text(line.text, 640, nullptr, true);
    ImGui::PopID();
}

}  // namespace

void draw_chat_panel(LauncherModel* m, const LauncherTheme* theme, const ChatPanelIo& io, const char* id,
                     const char* title, const char* empty_text, const char* placeholder, const char* refused_text,
                     char edit[256], int* last_serial, bool* refocus) {
    ImGui::PushID(id);
    if (title && *title) {
        np_emoji_text(title, 256, &theme->accent2);
        ImGui::Spacing();
    }
    const ImGuiStyle& style = ImGui::GetStyle();
    // With a 16 px font and 3 px padding this keeps 32 px for the edit line; the log takes the
    // rest, but at least 80 px.
    float input_room = ImGui::GetFontSize() + 2.0f * style.FramePadding.y + 10.0f;
    float log_h = std::max(80.0f, ImGui::GetContentRegionAvail().y - input_room);
    ImGui::BeginChild("##chat_log", ImVec2(0.0f, log_h), true);
    int n = io.count ? io.count(io.user_data) : 0;
    int serial = *last_serial;
    if (n < 1) {
        np_emoji_text(empty_text, 256, &theme->text_muted, true);
    } else {
        for (int i = 0; i < n; ++i) {
            NpChatLine line;
            std::memset(&line, 0, sizeof line);
            if (!io.get || !io.get(io.user_data, i, &line)) continue;
            // Peer text: force the terminators before anything reads it.
            line.sender[sizeof line.sender - 1] = line.message_id[sizeof line.message_id - 1] = '\0';
            line.account_id[sizeof line.account_id - 1] = line.text[sizeof line.text - 1] = '\0';
            serial = line.serial;
            draw_line(m, theme, line, i);
        }
    }
    // Scrolls down only when the newest serial changed, so a reader who scrolled up is not pulled
    // back each frame. It must run before EndChild to act on the log.
    if (serial != *last_serial) {
        ImGui::SetScrollHereY(1.0f);
        *last_serial = serial;
    }
    ImGui::EndChild();

    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - 72.0f - 8.0f);
    if (*refocus) {
        ImGui::SetKeyboardFocusHere();
        *refocus = false;
    }
    bool entered = ImGui::InputTextWithHint("##chat_edit", placeholder ? placeholder : "", edit, 256,
                                            ImGuiInputTextFlags_EnterReturnsTrue |
                                                ImGuiInputTextFlags_CallbackEdit,
                                            emoji_input_callback);
    // Enter takes the focus from the field; the flag gives it back on the next frame.
    if (entered) *refocus = true;
    ImGui::SameLine();
    bool sent = ImGui::Button("Send", ImVec2(72.0f, 0.0f));
    if ((entered || sent) && io.send) {
        const char* start = edit;
        while (*start == ' ') ++start;
        if (*start) {  // a line of spaces is left as it is
            size_t len = std::strlen(edit);
            while (len > 0 && edit[len - 1] == ' ') edit[--len] = '\0';
            char restored[1024];
            emoji_restore(start, restored);
            // A refused line stays in the box for another try; an accepted one empties it.
            if (io.send(io.user_data, restored) != 0)
                np_copy_text(m->np_status, sizeof m->np_status, refused_text);
            else
                edit[0] = '\0';
        }
    }
    ImGui::PopID();
}
