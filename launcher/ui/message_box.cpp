// The message box: a modal popup over whatever is open, its text wrapped to a width that fits the
// launcher's narrowest window.
#include "launcher/ui/message_box.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>

#include "launcher/theme.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/widgets.h"

void (*g_launcher_message_box_hook)(const char* title, const char* text) = nullptr;

namespace {

struct Box {
    std::string title, text;
};

std::deque<Box> s_boxes;
constexpr char kBoxId[] = "###launcher_message_box";
constexpr float kBoxWidth = 520.0f;   // logical units
constexpr float kMargin = 24.0f;      // kept free around the box in a smaller window
constexpr float kButtonW = 120.0f;

bool is_box(const ImGuiWindow* w) { return w && std::strstr(w->Name, kBoxId); }

bool closing_key() {
    for (ImGuiKey k : {ImGuiKey_Enter, ImGuiKey_KeyPadEnter, ImGuiKey_Escape})
        if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(k), false)) return true;
    return false;
}

void draw_box(const Box& b) {
    const std::string name = b.title + kBoxId;
    if (!ImGui::IsPopupOpen(name.c_str())) ImGui::OpenPopup(name.c_str());
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    const float w = std::max(1.0f, std::min(kBoxWidth, vp->Size.x - 2 * kMargin));
    ImGui::SetNextWindowPos(ImVec2(vp->Pos.x + vp->Size.x * 0.5f, vp->Pos.y + vp->Size.y * 0.5f), ImGuiCond_Always,
                            ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSizeConstraints(ImVec2(w, 0), ImVec2(w, std::max(1.0f, vp->Size.y - 2 * kMargin)));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_AlwaysAutoResize;
    if (!ImGui::BeginPopupModal(name.c_str(), nullptr, flags)) return;
    ImGui::BeginGroup();
    // The title is wrapped like the text: a long one is never cut at the box's edge.
    ImGui::PushTextWrapPos(0.0f);
    if (g_th) ImGui::TextColored(ui_vec(g_th->accent), "%s", b.title.c_str());
    else ImGui::TextUnformatted(b.title.c_str());
    shim_publish("##message_box_title");
    ImGui::Separator();
    ImGui::TextUnformatted(b.text.c_str());
    shim_publish("##message_box_text");
    ImGui::PopTextWrapPos();
    ImGui::Dummy(ImVec2(0, 6));
    ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), ImGui::GetWindowContentRegionMax().x - kButtonW));
    const bool ok = ImGui::Button("OK##message_box", ImVec2(kButtonW, 0));
    shim_publish("##message_box_ok");
    if (ImGui::IsWindowAppearing()) ImGui::SetItemDefaultFocus();
    ImGui::EndGroup();
    shim_publish("##message_box");
    if (ok || closing_key()) {
        ImGui::CloseCurrentPopup();
        s_boxes.pop_front();
    }
    ImGui::EndPopup();
}

}  // namespace

void launcher_message_box(const char* title, const char* text) {
    if (g_launcher_message_box_hook) {
        g_launcher_message_box_hook(title, text);
        return;
    }
    s_boxes.push_back({title && title[0] ? title : "Message", text ? text : ""});
}

void launcher_message_box_draw() {
    if (s_boxes.empty()) return;
    // A popup opened at the root would close the one open there (the dialog that asked for the
    // pick, say): the open ones drawn this frame are entered again, and the box opens over them.
    ImGuiContext& g = *GImGui;
    int depth = 0;
    while (depth < g.OpenPopupStack.Size) {
        ImGuiWindow* w = g.OpenPopupStack[depth].Window;
        if (!w || is_box(w) || w->LastFrameActive != g.FrameCount) break;
        ImGui::Begin(w->Name, nullptr, w->Flags);
        ++depth;
    }
    draw_box(s_boxes.front());
    for (int i = 0; i < depth; ++i) ImGui::End();
}

bool launcher_message_box_shown() { return !s_boxes.empty(); }

void launcher_message_box_clear() { s_boxes.clear(); }
