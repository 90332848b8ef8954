// The launcher's font atlas: Lato for Latin text, the Japanese subset and the symbol font merged
// into it where they are shipped, and the colour emoji sprites packed in.
#pragma once

struct ImFont;

// Rebuilds the atlas of the current ImGui context at a pixel size and returns its font, the first
// one; null when the atlas could not be built.
ImFont* launcher_font_atlas_build(float size);
