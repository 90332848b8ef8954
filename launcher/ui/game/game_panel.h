// The dashboard's game panel: which image the launcher will start, whether it is the one this
// build needs, and where the user picks it.
#pragma once
#include <cstddef>

#include "launcher/ui/game/game_look.h"

struct LauncherModel;
struct LauncherTheme;
struct LauncherColor;

// The panel registry's draw function.
void panel_game_draw(LauncherModel* m, const LauncherTheme* theme);
void draw_game_panel(LauncherModel* m, const LauncherTheme* theme, bool fill);

// ---- The panel's rules, for the screens and their tests ----

struct GameVerdict {
    char text[64];
    bool check;                  // a check mark, else a cross
    const LauncherColor* colour; // good or warn of the theme
};
GameVerdict game_verdict(const LauncherModel* m, const LauncherTheme* theme);
// The "<system file> required" note shows: a required BIOS the last check has not accepted.
bool game_bios_note_shown(const LauncherModel* m);
// The height the parts under the cover need, at content width w.
float game_panel_reserve(const LauncherModel* m, float w);
// The cover box's height for a visible height, window padding and reserve; 0 for none.
float game_cover_height(float visible_h, float padding_y, float reserve);
// The text "Copy details" puts on the clipboard.
void game_copy_details(const LauncherModel* m, char out[2048]);
// An expected extracted-file name the panel offers to look for.
bool game_extracted_name_usable(const char* name);
// The game panel's extracted-folder check: adopts the one file named expected in folder, else
// writes why into the model's job error.
void game_extracted_folder_check(LauncherModel* m, const char* folder, const char* expected);
// dir/game.bin -> dir/game.msu1.bin; false when it does not fit out_size.
bool game_msu1_output_path(const char* image, char* out, size_t out_size);
// Patches a copy of the image beside it and adopts it; false (with the reason printed and in the
// job error) when it could not.
bool game_msu1_patch(LauncherModel* m);
