// The frame loop's part of the colour emoji: sprite size and their glyphs in the font atlas.
#pragma once

struct ImFont;

// Sets the sprite height; at a new height every sprite is rendered again (within the byte bound).
void emoji_set_px(int px);
// Before the atlas is built: a custom glyph for every rendered sprite in font (font_px high).
void emoji_atlas_add(ImFont* font, float font_px);
// After the build: copies the sprites' pixels into the atlas and marks their glyphs as colour.
void emoji_atlas_fill(ImFont* font);
