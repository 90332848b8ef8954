// The adapter to ImGui 1.86 (see imgui_shim.h).
#include "launcher/ui/imgui_shim.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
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
const ImGuiContext* s_heights_context = nullptr;
// What an open auto child needs to put its parent's layout right when its content's height
// differs from the height it was drawn with.
struct OpenChild {
    ImGuiID id;
    float drawn_h;
    bool measured;      // drawn_h is a measured height
    float top_y;        // the parent's cursor where the child starts
    float line_h;       // the height of the parent's line before the child
    float parent_max_y; // the parent's content bottom before the child
};
std::vector<OpenChild> s_child_stack;
int s_unfitted = 0;

constexpr float kUnmeasuredHeight = 4096.0f;

constexpr int kPadButtons = 32;
int s_pad_pending[kPadButtons];
int s_pad_frame[kPadButtons];

}  // namespace

void shim_new_frame() {
    // Heights belong to one GUI context's windows: a new context (which may take the address of
    // one freed before it) measures afresh.
    if (GImGui != s_heights_context || ImGui::GetFrameCount() <= 1) {
        s_child_heights.clear();
        s_heights_context = GImGui;
    }
    s_rects.clear();
    s_unfitted = 0;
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
    if (text && shim_item_hovered_for(delay)) shim_set_tooltip("%s", text);
}

constexpr float kTooltipWrapEms = 32;  // about 60 characters of running text

float shim_tooltip_wrap_width() {
    const ImGuiStyle& style = ImGui::GetStyle();
    const float room = ImGui::GetIO().DisplaySize.x - 2 * (style.WindowPadding.x + style.DisplaySafeAreaPadding.x);
    return std::max(std::min(ImGui::GetFontSize() * kTooltipWrapEms, room), ImGui::GetFontSize() * 4);
}

void shim_set_tooltip(const char* fmt, ...) {
    char text[2048];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    ImGui::BeginTooltipEx(ImGuiWindowFlags_None, ImGuiTooltipFlags_OverridePreviousTooltip);
    ImGui::PushTextWrapPos(shim_tooltip_wrap_width());
    ImGui::TextUnformatted(text);
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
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
    // Never measured: tall enough that no child nested in it lies outside it, since ImGui skips the
    // items of a child it cannot show and such a child would measure as empty.
    const float h = it == s_child_heights.end() ? kUnmeasuredHeight : std::max(it->second, 1.0f);
    const ImGuiWindow* parent = ImGui::GetCurrentWindow();
    s_child_stack.push_back({gid, h, it != s_child_heights.end(), parent->DC.CursorPos.y, parent->DC.CurrLineSize.y,
                             parent->DC.CursorMaxPos.y});
    return ImGui::BeginChild(gid, ImVec2(width, h), border,
                             flags | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
}

void shim_end_auto_child() {
    ImGuiWindow* w = ImGui::GetCurrentWindow();
    if (s_child_stack.empty()) {
        ImGui::EndChild();
        return;
    }
    const OpenChild c = s_child_stack.back();
    s_child_stack.pop_back();
    // A child ImGui did not lay out (outside its parent's visible part) keeps its last height, or
    // takes none until it is shown.
    float h = c.measured ? c.drawn_h : 1.0f;
    if (!w->SkipItems) {
        const float content = w->DC.CursorMaxPos.y - w->DC.CursorStartPos.y + 2.0f * w->WindowPadding.y;
        h = content > 1.0f ? content : 1.0f;
    }
    s_child_heights[c.id] = h;
    ImGui::EndChild();
    if (h == c.drawn_h) return;
    // Lay the parent out as if the child had its content's height already, so that a parent
    // measured this frame fits too and nested children settle in one frame instead of one each.
    ++s_unfitted;
    ImGuiWindow* parent = ImGui::GetCurrentWindow();
    const float line_h = std::max(c.line_h, h);
    parent->DC.PrevLineSize.y = line_h;
    parent->DC.CursorPos.y = IM_FLOOR(c.top_y + line_h + ImGui::GetStyle().ItemSpacing.y);
    parent->DC.CursorMaxPos.y = std::max(c.parent_max_y, c.top_y + line_h);
}

int shim_unfitted_children() { return s_unfitted; }

void shim_note_pad_down(int button) {
    if (button >= 0 && button < kPadButtons) ++s_pad_pending[button];
}

int shim_pad_presses(int button) { return button >= 0 && button < kPadButtons ? s_pad_frame[button] : 0; }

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
