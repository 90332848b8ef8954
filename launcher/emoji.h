// Colour emoji in launcher texts: each emoji cluster becomes a sprite drawn into the GUI font atlas
// under a private-use code point: sprite i is U+F0000 + i (four UTF-8 bytes); the 1024 sprites fill
// U+F0000..U+F03FF.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct ImGuiInputTextCallbackData;

constexpr uint32_t kEmojiSpriteBase = 0xF0000;
constexpr int kEmojiMaxSprites = 1024;
constexpr int64_t kEmojiMaxSpriteBytes = 8388607;  // no new sprite once the pixels exceed this
constexpr int kEmojiMaxGlyphs = 16;

struct EmojiSprite {
    std::string cluster_text;  // the cluster's UTF-8 bytes
    int32_t codepoint;         // kEmojiSpriteBase + index
    int32_t width, height;
    std::vector<uint8_t> pixels;  // straight RGBA
    bool ok;
    int32_t atlas_rect;  // -1 until the frame loop packs it
};

// A rendered sprite; pixels are malloc'ed and owned by the caller.
struct EmojiRender {
    int32_t width, height;
    uint8_t* pixels;
};

extern std::vector<EmojiSprite> g_emoji_sprites;
extern std::map<std::string, int> g_emoji_lookup;
extern int g_emoji_px;  // sprite height; 0 until the frame loop sets it (no emoji are mapped before)
extern int64_t g_emoji_sprite_bytes;
extern bool g_emoji_atlas_dirty;

// emoji_text.cpp
// Bytes of the UTF-8 character at bytes (1..4); broken, overlong, surrogate or truncated: U+FFFD and 1.
int utf8_decode(const unsigned char* bytes, size_t length, uint32_t* cp);
// Byte length of the emoji element starting at bytes, or 0.
size_t scan_element(const unsigned char* bytes, size_t length);
// Byte length of the joiner cluster (elements joined by U+200D) starting at bytes, or 0.
size_t scan_cluster(const unsigned char* bytes, size_t length);
// The display form of text into out (size bytes with the terminator), emoji as sprite code points.
void emoji_display(const char* text, char* out, size_t size);
// Input-field callback (edit events): keeps the field's text in display form.
int emoji_input_callback(ImGuiInputTextCallbackData* data);
// Drops every sprite (the frame loop re-renders them at a new size).
void emoji_reset();

// emoji_render.cpp
int vantor_emoji_render(const char* bytes, size_t length, int px, EmojiRender* out);
int vantor_emoji_render_freetype(const char* bytes, size_t length, int px, EmojiRender* out);
// Renders U+1F600 at 16 pixels once and chooses the backend: 2 FreeType and HarfBuzz, 0 none.
int probe();
const char* emoji_backend_name();  // "freetype+harfbuzz" or "none"
// Loads the 26 x 26 flag sheet (RGBA image); false when it is missing or unusable.
bool emoji_flag_sheet_load(const std::string& path);
bool emoji_flag_sheet_loaded();
// Sets the sheet from pixels (straight RGBA, w x h); false when not a 26 x 26 grid.
bool emoji_flag_sheet_set(const uint8_t* rgba, int w, int h);
void emoji_flag_sheet_free();
// Whether the flag of two letters (A..Z) can be drawn: the font renderer works or the sheet holds it.
bool emoji_can_draw_flag(char a, char b);

// emoji_draw.cpp
// A text the harness has the root window draw through the display form (empty: nothing).
extern std::string g_emoji_fixture_text;
void emoji_draw_fixture();
// Draws a flag (two regional indicators) when it can be shown in colour; false when not drawn.
bool emoji_draw_flag(const char* emoji_utf8);
// A widget label: the emoji's sprite when it has one, else the fallback text; then the id ("##x").
void emoji_label(const char* emoji, const char* fallback, const char* id, char* out, size_t size);
