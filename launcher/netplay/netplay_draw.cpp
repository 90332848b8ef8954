#include "launcher/netplay/netplay_draw.h"

#include <imgui.h>

#include "launcher/emoji.h"
#include "launcher/netplay/netplay_text.h"
#include "launcher/theme.h"

void np_emoji_text(const char* text, size_t cap, const LauncherColor* color, bool wrap) {
    char buf[1024], shown[1024];
    np_copy_text(buf, cap < sizeof buf ? cap : sizeof buf, text);
    emoji_display(buf, shown, sizeof shown);
    if (color) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(color->r, color->g, color->b, color->a));
    if (wrap) ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(shown);
    if (wrap) ImGui::PopTextWrapPos();
    if (color) ImGui::PopStyleColor();
}
