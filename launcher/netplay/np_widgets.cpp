#include "launcher/netplay/np_widgets.h"

#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/widgets.h"

void np_muted(const LauncherTheme& t, const char* text) { ImGui::TextColored(ui_vec(t.text_muted), "%s", text); }

void np_wrapped(const LauncherColor& c, const char* text, float width) {
    ImGui::PushStyleColor(ImGuiCol_Text, ui_vec(c));
    ImGui::PushTextWrapPos(width > 0 ? ImGui::GetCursorPosX() + width : 0.0f);
    ImGui::TextUnformatted(text);
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
}

bool np_named_button(const char* label, ImVec2 size) {
    const bool pressed = ImGui::Button(label, size);
    shim_publish_label(label);
    return pressed;
}
