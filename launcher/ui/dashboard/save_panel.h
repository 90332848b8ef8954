// The dashboard's save panel and the rows it is made of.
#pragma once
#include <cstddef>

struct LauncherModel;
struct LauncherTheme;

// How many card tabs the profile shows (0: no tabs).
int launcher_model_card_tabs(const LauncherModel* m);
void card_tab_label(const LauncherModel* m, int card, char* out, size_t size);  // "Card 1 · 3/15"
void draw_host_card_slot(LauncherModel* m, const LauncherTheme* t, int slot);
// The battery-save row: native save import and the password record.
void draw_save_row(LauncherModel* m, const LauncherTheme* t);
