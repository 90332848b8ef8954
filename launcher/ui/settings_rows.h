// The rows every settings panel is made of: a muted label and one control fitted to the column,
// the width rules for them, and the window scale, full-screen and run-ahead rows.
#pragma once

struct LauncherModel;
struct LauncherTheme;

// Set by the PlayStation pages around their drawing: labels wrap in a fixed column.
extern bool g_psx_compact_settings;
// Set around the settings page's drawing: a row whose change was not kept shows the model's line.
extern const LauncherModel* g_settings_rows_model;

// The model's line for a change not kept, when at names the control it belongs to.
void draw_unsaved_note(const LauncherModel* m, const LauncherTheme* t, const char* at);

// The theme's column gap and gap, or the style's item spacing where the metric is negative.
float ui_column_gap(const LauncherTheme* t);
float ui_gap(const LauncherTheme* t);

// Label, then the cursor for the control: at the label's start + x when x > 0, else after the gap.
void row_label(const char* label, const LauncherTheme* t, float x);
// Label (with its built-in help), then the cursor for a control of width w ending at the right edge;
// above the label the line of a change to this row that was not kept.
void row_label_right(const char* label, const LauncherTheme* t, float w);
// The width of a row's control whose widest content is content_w; framed for combos.
float settings_fit_w(const char* label, const LauncherTheme* t, bool framed, float content_w);

typedef void (*SettingsStepOp)(LauncherModel* m);
typedef const char* (*SettingsLabelOp)(const LauncherModel* m);
// The width fitting every label the pair can produce, walked on a scratch copy of the model.
float settings_cycle_w(const LauncherModel* m, const char* label, const LauncherTheme* t, SettingsStepOp step,
                       SettingsLabelOp text);
// ceil(text width), raising *running_max when larger.
float settings_measure_label(const char* text, float* running_max);

void row_window_scale(LauncherModel* m, const LauncherTheme* t);
void row_fullscreen(LauncherModel* m, const LauncherTheme* t);
void row_run_ahead(LauncherModel* m, const LauncherTheme* t);
