// The adapter to ImGui 1.86 (see imgui_shim.h).
#include "launcher/ui/imgui_shim.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "launcher/open_in_shell.h"

namespace {

std::map<std::string, ShimRect> s_rects;

ImGuiID s_hover_id = 0;
double s_hover_since = 0.0;
int s_hover_frame = -10;

std::map<ImGuiID, float> s_child_heights;
std::vector<ImGuiID> s_child_stack;

constexpr int kPadButtons = 32;
int s_pad_pending[kPadButtons];
int s_pad_frame[kPadButtons];

}  // namespace

void shim_new_frame() {
    s_rects.clear();
    std::memcpy(s_pad_frame, s_pad_pending, sizeof s_pad_frame);
    std::memset(s_pad_pending, 0, sizeof s_pad_pending);
}

void shim_publish(const char* name) {
    if (!name || !*name) return;
    ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    s_rects[name] = {a.x, a.y, b.x - a.x, b.y - a.y};
}

void shim_publish_label(const char* label) {
    if (!label) return;
    const char* hash = std::strstr(label, "##");
    if (!hash) shim_publish(label);
    else if (hash == label) shim_publish(label);
    else shim_publish(std::string(label, size_t(hash - label)).c_str());
}

bool shim_item_rect(const char* name, ShimRect* out) {
    auto it = s_rects.find(name ? name : "");
    if (it == s_rects.end()) return false;
    *out = it->second;
    return true;
}

bool shim_item_hovered_for(float delay) {
    if (!ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) return false;
    ImGuiID id = ImGui::GetItemID();
    if (id == 0) {
        ImVec2 a = ImGui::GetItemRectMin();
        id = ImGui::GetID(&a) ^ ImHashData(&a, sizeof a);
    }
    const int frame = ImGui::GetFrameCount();
    const double now = ImGui::GetTime();
    // A frame count below the last one is a new GUI context (a second launcher run): start again.
    if (id != s_hover_id || s_hover_frame < frame - 1 || s_hover_frame > frame) {
        s_hover_id = id;
        s_hover_since = now;
    }
    s_hover_frame = frame;
    return now - s_hover_since + 1e-6 >= double(delay);
}

void shim_tooltip(const char* text, float delay) {
    if (text && shim_item_hovered_for(delay)) ImGui::SetTooltip("%s", text);
}

void shim_tooltip_wrapped(const char* text, float wrap_width, float delay) {
    if (!text || !shim_item_hovered_for(delay)) return;
    ImGui::BeginTooltip();
    ImGui::PushTextWrapPos(wrap_width);
    ImGui::TextUnformatted(text);
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
}

bool shim_begin_auto_child(const char* id, float width, ImGuiWindowFlags flags, bool border) {
    ImGuiID gid = ImGui::GetID(id);
    auto it = s_child_heights.find(gid);
    float h = it == s_child_heights.end() ? 1.0f : it->second;
    s_child_stack.push_back(gid);
    return ImGui::BeginChild(gid, ImVec2(width, h > 1.0f ? h : 1.0f), border,
                             flags | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
}

void shim_end_auto_child() {
    ImGuiWindow* w = ImGui::GetCurrentWindow();
    if (!s_child_stack.empty()) {
        float h = w->DC.CursorMaxPos.y - w->DC.CursorStartPos.y + 2.0f * w->WindowPadding.y;
        s_child_heights[s_child_stack.back()] = h > 1.0f ? h : 1.0f;
        s_child_stack.pop_back();
    }
    ImGui::EndChild();
}

void shim_note_pad_down(int button) {
    if (button >= 0 && button < kPadButtons) ++s_pad_pending[button];
}

int shim_pad_presses(int button) { return button >= 0 && button < kPadButtons ? s_pad_frame[button] : 0; }

void shim_set_nav_cursor_visible(bool visible) { GImGui->NavDisableHighlight = !visible; }
bool shim_nav_cursor_visible() { return !GImGui->NavDisableHighlight; }
bool shim_window_switching() { return GImGui->NavWindowingTarget != nullptr; }

bool shim_backspace_pressed() { return ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Backspace), false); }

bool (*g_shim_open_in_shell)(const char* target) = linux_open_in_shell;

bool shim_open_in_shell(const char* target) { return g_shim_open_in_shell && g_shim_open_in_shell(target); }

bool shim_text_link(const char* label, const char* target) {
    const ImVec4 colour = ImGui::GetStyleColorVec4(ImGuiCol_ButtonActive);
    ImGui::TextColored(colour, "%s", label);
    shim_publish_label(label);
    const bool hovered = ImGui::IsItemHovered();
    if (hovered) {
        const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
        ImGui::GetWindowDrawList()->AddLine(ImVec2(a.x, b.y), b, ImGui::GetColorU32(colour), 1.0f);
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    }
    shim_tooltip(target, kHoverDelayShort);
    if (!hovered || !ImGui::IsMouseReleased(ImGuiMouseButton_Left)) return false;
    shim_open_in_shell(target);
    return true;
}

void shim_pulse_span(float pulse, float w, float* x0, float* x1) {
    const float seg = 0.3f * w;
    const float left = -seg + (w + seg) * std::min(std::max(pulse, 0.0f), 1.0f);
    *x0 = std::max(0.0f, left);
    *x1 = std::min(w, left + seg);
}

void shim_pulse_bar(float fraction, float pulse, ImVec2 size) {
    if (fraction >= 0) {
        ImGui::ProgressBar(fraction, size, "");
        return;
    }
    const float w = size.x > 0 ? size.x : ImGui::GetContentRegionAvail().x;
    const ImVec2 p = ImGui::GetCursorScreenPos();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const float r = ImGui::GetStyle().FrameRounding;
    dl->AddRectFilled(p, ImVec2(p.x + w, p.y + size.y), ImGui::GetColorU32(ImGuiCol_FrameBg), r);
    float x0, x1;
    shim_pulse_span(pulse, w, &x0, &x1);
    if (x1 > x0)
        dl->AddRectFilled(ImVec2(p.x + x0, p.y), ImVec2(p.x + x1, p.y + size.y),
                          ImGui::GetColorU32(ImGuiCol_PlotHistogram), r);
    ImGui::Dummy(ImVec2(w, size.y));
}
