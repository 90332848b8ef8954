// What the settings panels share with the root window and the controller page.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

struct LauncherModel;
struct LauncherTheme;

// ---- display_panel.cpp ----
void draw_display_controls(LauncherModel* m, const LauncherTheme* t);  // heading and rows
void draw_display_rows(LauncherModel* m, const LauncherTheme* t);      // the rows alone
bool any_deep_display(const LauncherModel* m);                     // the full row order applies
bool draw_vsync_overridden_row(LauncherModel* m, const LauncherTheme* t);  // true: a mod forces vsync off
void hd_pack_chosen(LauncherModel* m, const char* path);            // the Browse callback

// ---- audio_panel.cpp ----
void draw_audio_controls(LauncherModel* m, const LauncherTheme* t);
void msu1_path_chosen(LauncherModel* m, const char* path);           // the MSU-1 picks' callback                              // 32040 → 32000 → 44100 → 48000 → 32040
// The slider's text for a buffer target ("72 ms - More reserve"); returns its step 0..32.
int audio_buffer_text(int value, char* out, int size);
// The 20-180 ms buffer slider; true when the value changed this frame.
bool draw_audio_buffer_slider(const char* id, int* value);

// ---- hotkeys, system and solar panels ----
extern const char* const kHotkeyNames[21];
// How many columns the hotkeys table gets in a panel of this width (1..3).
int hotkey_columns(float width);
// The assist shortcut table under the given table id.
void draw_assist_binding_editor(LauncherModel* m, const LauncherTheme* t, const char* table_id);
// The console keys row of system media (the host's key file, its pick, Clear and refusal).
void draw_system_media_keys(LauncherModel* m, const LauncherTheme* t);
// "Switch BIOS?" and "BIOS not ready to Play", drawn by the root window every frame; each shows
// only while its request (bios_confirm_switch, bios_play_request) is raised.
void draw_bios_confirm_modal(LauncherModel* m, const LauncherTheme* t);
void draw_bios_play_modal(LauncherModel* m, const LauncherTheme* t);
// Splits a system file's pattern list at "," and ";", trimmed, empty parts dropped; returns the count.
int system_file_patterns(const char* text, char out[][64], int cap);
// The text without leading and trailing blanks, cut to the buffer (the solar sensor's fields).
void solar_trim_into(const char* text, char* out, size_t cap);

// ---- shader_row.cpp ----
struct ShaderPresetEntry {
    std::string name;  // "Crt Crt Geom" for crt/crt-geom.glslp
    std::string path;  // full, '/'-separated
};
extern std::vector<ShaderPresetEntry> g_shader_presets;
void refresh_shader_presets();
bool shader_path_matches(const char* preset, const char* configured);
void draw_shader_row(LauncherModel* m, const LauncherTheme* t);
// The Browse pick's answer: a path over 511 characters is refused and the old one kept.
void shader_browse_picked(LauncherModel* m, const char* path);
