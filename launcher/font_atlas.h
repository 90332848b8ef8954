// The launcher's font atlas: Lato for Latin text, the Japanese subset and the symbol font merged
// into it where they are shipped, the system's colour emoji font merged for the common emoji, and
// the colour emoji sprites packed in.
#pragma once
#include <string>

struct ImFont;

// The colour emoji font merged into the atlas (Debian's Noto Color Emoji).
extern std::string g_atlas_emoji_font;

// Rebuilds the atlas of the current ImGui context at a pixel size and returns its font, the first
// one; null when the atlas could not be built.
ImFont* launcher_font_atlas_build(float size);
