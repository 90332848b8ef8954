// The launcher's shared drawing routines: the glowing call-to-action, tracked section headings,
// status dots, the tab strip, transparent containers, left elision and fitted textures.
#pragma once
#include <imgui.h>

#include <cstddef>
#include <cstdint>

#include "launcher/textures.h"

struct LauncherTheme;
struct LauncherColor;

ImU32 ui_col(const LauncherColor& c, float alpha_scale = 1.0f);
ImVec4 ui_vec(const LauncherColor& c);

struct VuiPlayerTabsLook {
    ImU32 bg, bg_hovered, bg_selected, border_selected, text, text_selected, underline, mark_on, mark_off;
    float height;
    float gap;       // negative: the style's item spacing
    float rounding;
    float spare;     // not read by the strip
};

struct VuiTabIcon {
    int kind;  // 0 status dot, 1 none, 2 gamepad, other: the dot's room left empty
};

// Flag bits of vui_tab_rows.
constexpr int kVuiTabsIcons = 1;        // icons are drawn (icons array)
constexpr int kVuiTabsMarkOn = 2;       // marks are on (set) for every tab
constexpr int kVuiTabsColours = 4;      // colours array gives one mark colour per tab

bool neon_cta(const char* id, const char* label, ImVec2 size, bool enabled, bool highlight);
void eyebrow_tracked(const char* text);
// A dimmed "(?)" on the current line whose tooltip explains the item before it.
void help_mark(const char* tip);
void draw_dot(bool on, ImU32 on_colour, ImU32 off_colour);
// Returns the pressed tab, else the (stepped) selection; marks[i] set gives an "on" mark.
int vui_tab_rows(const char* id, int count, int selected, const char* const* labels, int flags, float width,
                 const VuiPlayerTabsLook& look, int per_row, int step, const VuiTabIcon* icons,
                 const ImU32* colours, const bool* marks = nullptr);
bool begin_container(const char* id, ImVec2 size, ImGuiWindowFlags child_flags, ImGuiWindowFlags window_flags);
bool begin_container(const char* id, ImVec2 size);  // auto height
void end_container(bool auto_height);
// Writes the text, or "…" and its longest end that fits; cuts by whole code points.
size_t elide_left(const char* text, float max_width, char* out, size_t out_size);
void image_fit(const LauncherTexture& tex, float box_w, float box_h);
void image_fit_centered(const LauncherTexture& tex, float box_w, float box_h, float avail_w);
bool texture_usable(const LauncherTexture& tex);

// How many tabs a row of vui_tab_rows holds (exposed for layout).
int vui_tabs_per_row(int n, int per_row, float width, float gap, float min_tab_w);
