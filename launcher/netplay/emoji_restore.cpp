// Chat text leaves the launcher as real emoji: the private code points the emoji sprites are shown
// with on screen (U+F0000 + sprite index) become the sprite's UTF-8 text again.
#include <cstring>

#include "launcher/emoji.h"
#include "launcher/services.h"

void emoji_restore(const char* text, char out[1024]) {
    size_t used = 0;
    out[0] = '\0';
    if (!text) return;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    size_t left = std::strlen(text);
    while (left > 0) {
        size_t n = 1;
        if ((p[0] & 0xE0) == 0xC0 && left >= 2) n = 2;
        else if ((p[0] & 0xF0) == 0xE0 && left >= 3) n = 3;
        else if ((p[0] & 0xF8) == 0xF0 && left >= 4) n = 4;
        const char* piece = reinterpret_cast<const char*>(p);
        size_t piece_len = n;
        if (n == 4) {
            const unsigned cp = ((p[0] & 0x07u) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3Fu);
            if (cp >= kEmojiSpriteBase && cp - kEmojiSpriteBase < g_emoji_sprites.size()) {
                const std::string& emoji = g_emoji_sprites[cp - kEmojiSpriteBase].cluster_text;
                piece = emoji.data();
                piece_len = emoji.size();
            }
        }
        if (used + piece_len > 1023) break;  // never half a character or half an emoji
        std::memcpy(out + used, piece, piece_len);
        used += piece_len;
        p += n;
        left -= n;
    }
    out[used] = '\0';
}
