// Finding emoji in UTF-8 text and turning them into sprite code points. Texts come from other
// players: every read is bounded by the given length.
#include <imgui.h>

#include <cstdlib>
#include <cstring>

#include "launcher/emoji.h"
#include "launcher/services.h"

std::vector<EmojiSprite> g_emoji_sprites;
std::map<std::string, int> g_emoji_lookup;
int g_emoji_px = 0;
int64_t g_emoji_sprite_bytes = 0;
bool g_emoji_atlas_dirty = false;

namespace {

constexpr uint32_t kReplacement = 0xFFFD, kVs16 = 0xFE0F, kZwj = 0x200D, kKeycap = 0x20E3;
constexpr uint32_t kTagEnd = 0xE007F;

struct Range {
    uint32_t lo, hi;
};

// Emoji shown in colour by default.
constexpr Range kDefaultEmoji[] = {
    {0x231A, 0x231B},   {0x23E9, 0x23EC},   {0x23F0, 0x23F0},   {0x23F3, 0x23F3},   {0x25FD, 0x25FE},
    {0x2614, 0x2615},   {0x2648, 0x2653},   {0x267F, 0x267F},   {0x2693, 0x2693},   {0x26A1, 0x26A1},
    {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},   {0x26CE, 0x26CE},   {0x26D4, 0x26D4},
    {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},   {0x26FA, 0x26FA},   {0x26FD, 0x26FD},
    {0x2705, 0x2705},   {0x270A, 0x270B},   {0x2728, 0x2728},   {0x274C, 0x274C},   {0x274E, 0x274E},
    {0x2753, 0x2755},   {0x2757, 0x2757},   {0x2795, 0x2797},   {0x27B0, 0x27B0},   {0x27BF, 0x27BF},
    {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},   {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF},
    {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F201, 0x1F201}, {0x1F21A, 0x1F21A}, {0x1F22F, 0x1F22F},
    {0x1F232, 0x1F236}, {0x1F238, 0x1F23A}, {0x1F250, 0x1F251}, {0x1F300, 0x1F64F}, {0x1F680, 0x1F6FF},
    {0x1F7E0, 0x1F7EB}, {0x1F900, 0x1F9FF}, {0x1FA70, 0x1FAFF},
};

// Characters shown as text unless U+FE0F asks for the emoji form.
constexpr Range kTextDefault[] = {
    {0x00A9, 0x00A9},   {0x00AE, 0x00AE},   {0x203C, 0x203C},   {0x2049, 0x2049},   {0x2122, 0x2122},
    {0x2139, 0x2139},   {0x2194, 0x2199},   {0x21A9, 0x21AA},   {0x2328, 0x2328},   {0x23CF, 0x23CF},
    {0x23ED, 0x23EF},   {0x23F1, 0x23F2},   {0x23F8, 0x23FA},   {0x24C2, 0x24C2},   {0x25AA, 0x25AB},
    {0x25B6, 0x25B6},   {0x25C0, 0x25C0},   {0x25FB, 0x25FC},   {0x2600, 0x2604},   {0x260E, 0x260E},
    {0x2611, 0x2611},   {0x2618, 0x2618},   {0x261D, 0x261D},   {0x2620, 0x2620},   {0x2622, 0x2623},
    {0x2626, 0x2626},   {0x262A, 0x262A},   {0x262E, 0x262F},   {0x2638, 0x263A},   {0x2640, 0x2640},
    {0x2642, 0x2642},   {0x265F, 0x2660},   {0x2663, 0x2663},   {0x2665, 0x2666},   {0x2668, 0x2668},
    {0x267B, 0x267B},   {0x267E, 0x267E},   {0x2692, 0x2692},   {0x2694, 0x2697},   {0x2699, 0x2699},
    {0x269B, 0x269C},   {0x26A0, 0x26A0},   {0x26A2, 0x26A7},   {0x26B0, 0x26B1},   {0x26C8, 0x26CD},
    {0x26CF, 0x26CF},   {0x26D1, 0x26D1},   {0x26D3, 0x26D3},   {0x26E9, 0x26E9},   {0x26EB, 0x26F1},
    {0x26F4, 0x26F4},   {0x26F7, 0x26F9},   {0x2702, 0x2704},   {0x2708, 0x2709},   {0x270C, 0x270D},
    {0x270F, 0x270F},   {0x2712, 0x2712},   {0x2714, 0x2714},   {0x2716, 0x2716},   {0x271D, 0x271D},
    {0x2721, 0x2721},   {0x2733, 0x2734},   {0x2744, 0x2744},   {0x2747, 0x2747},   {0x2763, 0x2764},
    {0x27A1, 0x27A1},   {0x2934, 0x2935},   {0x2B05, 0x2B07},   {0x3030, 0x3030},   {0x303D, 0x303D},
    {0x3297, 0x3297},   {0x3299, 0x3299},   {0x1F170, 0x1F171}, {0x1F17E, 0x1F17F}, {0x1F202, 0x1F202},
    {0x1F237, 0x1F237},
};

template <size_t N>
bool in_list(const Range (&list)[N], uint32_t cp) {
    for (const Range& r : list)
        if (cp >= r.lo && cp <= r.hi) return true;
    return false;
}

bool regional(uint32_t cp) { return cp >= 0x1F1E6 && cp <= 0x1F1FF; }
bool skin_tone(uint32_t cp) { return cp >= 0x1F3FB && cp <= 0x1F3FF; }
bool tag(uint32_t cp) { return cp >= 0xE0020 && cp <= 0xE007E; }

// The code point at p (within end) without moving; U+FFFD with 0 bytes at the end.
int peek(const unsigned char* p, const unsigned char* end, uint32_t* cp) {
    if (p >= end) {
        *cp = kReplacement;
        return 0;
    }
    return utf8_decode(p, size_t(end - p), cp);
}

// A skin tone, then (when tags are allowed) a tag sequence ended by U+E007F, after position p.
const unsigned char* modifiers(const unsigned char* p, const unsigned char* end, bool tone, bool tags) {
    uint32_t cp;
    int n = peek(p, end, &cp);
    if (tone && n && skin_tone(cp)) {
        p += n;
        n = peek(p, end, &cp);
    }
    if (tags && n && tag(cp)) {
        const unsigned char* q = p;
        while (n && tag(cp)) {
            q += n;
            n = peek(q, end, &cp);
        }
        if (n && cp == kTagEnd) p = q + n;  // an unended sequence is not part of the element
    }
    return p;
}

// A sprite's code point as UTF-8 (four bytes: the sprites live in plane 15).
void put_codepoint(char* out, uint32_t cp) {
    out[0] = char(0xF0 | (cp >> 18));
    out[1] = char(0x80 | ((cp >> 12) & 0x3F));
    out[2] = char(0x80 | ((cp >> 6) & 0x3F));
    out[3] = char(0x80 | (cp & 0x3F));
}

// The sprite index of a cluster, rendering it when new; -1 when it stays text.
int sprite_for(const char* text, size_t len) {
    std::string key(text, len);
    auto it = g_emoji_lookup.find(key);
    if (it != g_emoji_lookup.end()) return g_emoji_sprites[size_t(it->second)].ok ? it->second : -1;
    if (g_emoji_sprites.size() >= size_t(kEmojiMaxSprites) || g_emoji_sprite_bytes > kEmojiMaxSpriteBytes)
        return -1;
    EmojiSprite s{};
    s.cluster_text = key;
    s.codepoint = int32_t(kEmojiSpriteBase + g_emoji_sprites.size());
    s.atlas_rect = -1;
    EmojiRender r{};
    if (vantor_emoji_render(text, len, g_emoji_px, &r)) {
        size_t bytes = size_t(r.width) * size_t(r.height) * 4;
        s.width = r.width;
        s.height = r.height;
        s.pixels.assign(r.pixels, r.pixels + bytes);
        s.ok = true;
        g_emoji_sprite_bytes += int64_t(bytes);
        g_emoji_atlas_dirty = true;
    }
    std::free(r.pixels);
    const int index = int(g_emoji_sprites.size());
    g_emoji_sprites.push_back(std::move(s));
    g_emoji_lookup.emplace(std::move(key), index);
    return g_emoji_sprites.back().ok ? index : -1;
}

}  // namespace

int utf8_decode(const unsigned char* b, size_t length, uint32_t* cp) {
    *cp = kReplacement;
    if (length == 0) return 1;
    const unsigned char c = b[0];
    if (c < 0x80) {
        *cp = c;
        return 1;
    }
    int n;
    uint32_t v, min;
    if ((c & 0xE0) == 0xC0) n = 2, v = c & 0x1Fu, min = 0x80;
    else if ((c & 0xF0) == 0xE0) n = 3, v = c & 0x0Fu, min = 0x800;
    else if ((c & 0xF8) == 0xF0) n = 4, v = c & 0x07u, min = 0x10000;
    else return 1;
    if (length < size_t(n)) return 1;
    for (int i = 1; i < n; ++i) {
        if ((b[i] & 0xC0) != 0x80) return 1;
        v = (v << 6) | (b[i] & 0x3Fu);
    }
    if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 1;  // overlong, surrogate, too large
    *cp = v;
    return n;
}

size_t scan_element(const unsigned char* bytes, size_t length) {
    if (!bytes || length == 0) return 0;
    const unsigned char* end = bytes + length;
    uint32_t cp;
    const unsigned char* p = bytes + utf8_decode(bytes, length, &cp);
    uint32_t next;
    int n = peek(p, end, &next);
    if (regional(cp)) return size_t((n && regional(next) ? p + n : p) - bytes);
    if (cp == '#' || cp == '*' || (cp >= '0' && cp <= '9')) {
        if (n && next == kVs16) {
            p += n;
            n = peek(p, end, &next);
        }
        return n && next == kKeycap ? size_t(p + n - bytes) : 0;
    }
    if (in_list(kDefaultEmoji, cp)) {
        if (n && next == kVs16) p += n;
        return size_t(modifiers(p, end, !skin_tone(cp), true) - bytes);
    }
    if (in_list(kTextDefault, cp)) {
        if (!n || next != kVs16) return 0;
        return size_t(modifiers(p + n, end, true, false) - bytes);
    }
    return 0;
}

size_t scan_cluster(const unsigned char* bytes, size_t length) {
    size_t len = scan_element(bytes, length);
    while (len > 0 && len < length) {
        uint32_t cp;
        int n = utf8_decode(bytes + len, length - len, &cp);
        if (cp != kZwj) break;
        size_t more = scan_element(bytes + len + size_t(n), length - len - size_t(n));
        if (more == 0) break;  // a trailing joiner stays outside the cluster
        len += size_t(n) + more;
    }
    return len;
}

void emoji_display(const char* text, char* out, size_t size) {
    if (!out || size == 0) return;
    size_t used = 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : "");
    size_t left = std::strlen(reinterpret_cast<const char*>(p));
    while (left > 0) {
        size_t n = g_emoji_px > 0 ? scan_cluster(p, left) : 0;
        const char* piece = reinterpret_cast<const char*>(p);
        size_t piece_len;
        char mapped[4];
        if (n > 0) {
            piece_len = n;
            int index = sprite_for(piece, n);
            if (index >= 0) {
                put_codepoint(mapped, kEmojiSpriteBase + uint32_t(index));
                piece = mapped;
                piece_len = sizeof mapped;
            }
        } else {
            uint32_t cp;
            n = size_t(utf8_decode(p, left, &cp));
            piece_len = n;
        }
        if (used + piece_len > size - 1) break;  // only whole characters and whole emoji
        std::memcpy(out + used, piece, piece_len);
        used += piece_len;
        p += n;
        left -= n;
    }
    out[used] = '\0';
}

void emoji_reset() {
    g_emoji_sprites.clear();
    g_emoji_lookup.clear();
    g_emoji_sprite_bytes = 0;
    g_emoji_atlas_dirty = true;
}

int emoji_input_callback(ImGuiInputTextCallbackData* data) {
    if (!data || data->EventFlag != ImGuiInputTextFlags_CallbackEdit || !data->Buf) return 0;
    char restored[1024], shown[1024];
    emoji_restore(data->Buf, restored);
    emoji_display(restored, shown, sizeof shown);
    const int len = int(std::strlen(shown));
    const bool can_grow = (data->Flags & ImGuiInputTextFlags_CallbackResize) != 0;
    if (std::strcmp(shown, data->Buf) == 0 || (len >= data->BufSize && !can_grow)) return 0;
    // The cursor goes after the converted text that stood before it.
    char prefix[1024];
    const int cursor = data->CursorPos < 0 ? 0 : data->CursorPos > data->BufTextLen ? data->BufTextLen : data->CursorPos;
    const size_t keep = size_t(cursor) < sizeof prefix - 1 ? size_t(cursor) : sizeof prefix - 1;
    std::memcpy(prefix, data->Buf, keep);
    prefix[keep] = '\0';
    emoji_restore(prefix, restored);
    char prefix_shown[1024];
    emoji_display(restored, prefix_shown, sizeof prefix_shown);
    if (len < data->BufSize) {
        std::memcpy(data->Buf, shown, size_t(len) + 1);
        data->BufTextLen = len;
        data->BufDirty = true;
    } else {
        data->DeleteChars(0, data->BufTextLen);
        data->InsertChars(0, shown);
    }
    int pos = int(std::strlen(prefix_shown));
    if (pos > data->BufTextLen) pos = data->BufTextLen;
    data->CursorPos = data->SelectionStart = data->SelectionEnd = pos;
    return 0;
}
