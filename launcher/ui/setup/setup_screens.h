// The setup wizard's frames: the discs of a set and the progress of a preparation job.
#pragma once

struct LauncherModel;
struct LauncherTheme;

// A pick for disc slot of the set; the chosen file becomes that disc's chosen path.
void request_disc_slot_picker(LauncherModel* m, int slot, const char* title, bool in_wizard);
// "%d of %d located", one row per disc with Browse, and "Find other discs".
void draw_setup_disc_frame(LauncherModel* m, const LauncherTheme* theme, const char* help);
// The modal shown while a preparation job runs: title, status cut to two lines, progress bar
// (a sweep while the fraction is unknown) and the job's error.
void draw_setup_progress_modal(LauncherModel* m, const LauncherTheme& theme);
