// PlayStation memory cards on the dashboard: the card tile, its block strip, the Browse and New
// buttons, and the blank card "New" writes.
#pragma once
#include <cstddef>
#include <cstdint>

struct LauncherModel;
struct LauncherTheme;

constexpr size_t kMemcardBytes = 131072;  // 16 blocks of 64 frames of 128 bytes

// ---- memory_card_tile.cpp ----
void draw_memcard_slot(LauncherModel* m, const LauncherTheme* t, int card);
void memcard_block_strip(const LauncherTheme* t, uint16_t used_mask);
int memcard_used_count(uint16_t used_mask);  // bits 0..14
// The card's file name, or "Memory Card N" when the path has none.
void memcard_display_name(const LauncherModel* m, int card, char* out, size_t size);

// ---- memory_card_files.cpp ----
void memcard_blank_image(uint8_t out[kMemcardBytes]);
// Creates the file exclusively and writes the blank card whole; false (and no file) on any failure.
bool memcard_write_blank(const char* path);
void memcard_browse_new(LauncherModel* m, const LauncherTheme* t, int card, float button_w);
void memcard_browse_chosen(LauncherModel* m, int card, const char* path);  // Browse's callback
void memcard_new_chosen(LauncherModel* m, int card, const char* path);     // New's callback
