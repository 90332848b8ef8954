// Controller-port paks and the Transfer Pak's cartridge and battery save.
#pragma once
#include <cstddef>

struct LauncherModel;
struct LauncherTheme;

void draw_pak_card(LauncherModel* m, const LauncherTheme* t, int port, float width);
void pak_kind_picker(LauncherModel* m, int port, float width);
void pak_body_transfer(LauncherModel* m, const LauncherTheme* t, int port);
// The picks' callbacks (a null path is a cancel).
void tpak_cartridge_chosen(LauncherModel* m, int port, const char* path);
void tpak_save_chosen(LauncherModel* m, int port, const char* path);
void tpak_locate_chosen(LauncherModel* m, int port, int entry, const char* path);
// "PLAYER 2 - TRANSFER PAK"
void pak_card_heading(const LauncherModel* m, int port, char* out, size_t size);
