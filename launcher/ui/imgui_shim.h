// The one adapter between the launcher screens and Debian's Dear ImGui 1.86: what the screens need
// of a newer GUI library (auto-height children, hover delays that also work over disabled items,
// gamepad presses counted from this frame's button-downs, the nav cursor) and the rectangles of
// named controls that the automation driver finds and clicks.
#pragma once
#include <imgui.h>

// Hover delays: the normal one and the short one.
constexpr float kHoverDelayNormal = 0.40f;
constexpr float kHoverDelayShort = 0.15f;

// Once per GUI frame, right after ImGui::NewFrame.
void shim_new_frame();

// ---- Named rectangles (logical units), for "item:" and "clickitem:" ----
struct ShimRect {
    float x, y, w, h;
};
// Publishes the last item's rectangle under a name for this frame.
void shim_publish(const char* name);
// Publishes the last item under its label: the text before "##", else the "##" id itself.
void shim_publish_label(const char* label);
// The rectangle published under name in the last drawn frame.
bool shim_item_rect(const char* name, ShimRect* out);

// ---- Hover ----
// The last item is hovered (also when disabled) and has been for at least delay seconds.
bool shim_item_hovered_for(float delay);
// Tooltip over the last item (also when disabled) after the delay; 0 shows at once.
void shim_tooltip(const char* text, float delay = kHoverDelayNormal);
void shim_tooltip_wrapped(const char* text, float wrap_width, float delay = kHoverDelayNormal);
// ImGui::SetTooltip with its text wrapped to fit the display, so the tooltip can always be placed
// inside the window.
void shim_set_tooltip(const char* fmt, ...) IM_FMTARGS(1);
// The widest a tooltip's text runs before it wraps.
float shim_tooltip_wrap_width();

// ---- Auto-height child ----
// A child as wide as width (0: the remaining width) whose height is its content's height of the
// last frame it was drawn; ends with shim_end_auto_child.
bool shim_begin_auto_child(const char* id, float width, ImGuiWindowFlags flags = 0, bool border = false);
void shim_end_auto_child();
// How many auto children of this (or the last drawn) frame had a height their content did not have.
int shim_unfitted_children();

// ---- Gamepad ----
// The frame loop tells the shim about every routed controller button-down.
void shim_note_pad_down(int button);
// How many times the button went down in the events routed for this frame.
int shim_pad_presses(int button);

// ---- Navigation ----
bool shim_window_switching();  // the window switcher (Ctrl+Tab) is up
// Backspace, through the legacy key map of this ImGui.
bool shim_backspace_pressed();

// ---- Links and progress ----
// Opens a web address or a folder with the desktop's handler; tests put a recorder in the hook.
extern bool (*g_shim_open_in_shell)(const char* target);
bool shim_open_in_shell(const char* target);
// Link-coloured text, underlined while hovered, with the target as tooltip; a click opens it.
bool shim_text_link(const char* label, const char* target);
// A progress bar without overlay text: the fraction when it is 0 or more, else a sweep at pulse (0..1).
void shim_pulse_bar(float fraction, float pulse, ImVec2 size);
// The sweep's span inside a bar of width w, clipped to [0, w].
void shim_pulse_span(float pulse, float w, float* x0, float* x1);
