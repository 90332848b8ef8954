// The six colours the overlay menu draws with, from the console's colour preset the launcher shares.
#pragma once
#include <cstdint>

struct OverlayColors {
    uint32_t panel;             // 0xRRGGBB: panel and notification fill
    uint32_t control_hovered;   // current row's highlight
    uint32_t border;            // rules, button and box outlines
    uint32_t accent2;           // outline, title, current value, status line
    uint32_t text;              // current label, button labels
    uint32_t text_muted;        // other rows, second heading, hint
};

// The launcher's preset of the console id ("genesis" here) with the game's colour overrides.
void overlay_theme_colors(const char* theme_name, OverlayColors* out);
uint32_t overlay_theme_rgb(const float rgba[4]); // trunc(c x 255) per channel
