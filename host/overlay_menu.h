// The in-game overlay menu: a flat list of setting items grouped into pages and sub-folders by a
// slash-separated folder path, the navigation state, and value changes made only through the host's
// callbacks. The menu knows its items by string keys; the host gives them meaning.
#pragma once
#include <cstddef>
#include <cstdint>

// Item kinds.
enum : int32_t { kUiToggle = 0, kUiRange = 1, kUiChoice = 2, kUiAction = 3, kUiText = 4 };

// Menu actions of vantor_runtime_ui_handle_input.
enum : int { kUiMenu = 0, kUiBack = 1, kUiUp = 2, kUiDown = 3, kUiLeft = 4, kUiRight = 5, kUiAccept = 6 };

// Standard items, by their bit in the selection mask.
enum : int {
    kUiBitFullscreen = 0, kUiBitWindowScale = 1, kUiBitViewMode = 2, kUiBitWidescreenHud = 3,
    kUiBitIntegerScale = 4, kUiBitLinearFilter = 5, kUiBitTextureFilter = 6, kUiBitResolutionScale = 7,
    kUiBitColorCorrection = 8, kUiBitLcdGhosting = 9, kUiBitAudioEnabled = 10, kUiBitVolume = 11,
    kUiBitResume = 12, kUiBitSaveState = 13, kUiBitLoadState = 14, kUiBitReset = 15, kUiBitFmvFilter = 16,
    kUiBitReturnToLauncher = 17, kUiBitQuit = 18, kUiBitMenuLook = 19, kUiBitPauseInMenu = 20,
    kUiBitStateSlot = 21, kUiBitCount = 22,
};

constexpr uint32_t kUiOptionTouch = 1u;        // option flags: touch layout
constexpr uint32_t kUiNavSkipDisabled = 1u;    // navigation flags: skip disabled rows
constexpr int kUiFolderDepth = 8;
constexpr size_t kUiSubPathSize = 192;
constexpr size_t kUiStatusSize = 48;
constexpr size_t kUiDetailSize = 128;
constexpr size_t kUiTitleSize = 256;
constexpr size_t kUiValueSize = 96;
constexpr int kUiStatusFrames = 90;            // "Saved", "Not saved", "Done"
constexpr int kUiConfirmFrames = 180;

// One menu entry; plain data, copied by value.
struct vantor_runtime_ui_item {
    const char* key;                // handed to the callbacks, e.g. "display.window_scale"
    const char* folder;             // page path; null or empty = "Settings"
    const char* label;
    const char* description;        // footer hint while current; may be null
    int32_t kind;
    int32_t min;
    int32_t max;
    int32_t step;                   // below 1 counts as 1
    const char* const* choice_labels; // may be null
    size_t choice_count;
    const int32_t* choice_values;   // null: choice i has the value min + i
};

using vantor_runtime_ui_get_fn = int (*)(void* user, const vantor_runtime_ui_item* item, int32_t* value_out);
using vantor_runtime_ui_set_fn = int (*)(void* user, const vantor_runtime_ui_item* item, int32_t value);
using vantor_runtime_ui_action_fn = int (*)(void* user, const vantor_runtime_ui_item* item);
using vantor_runtime_ui_enabled_fn = int (*)(void* user, const vantor_runtime_ui_item* item);
using vantor_runtime_ui_save_fn = int (*)(void* user);  // 1 saved, 0 not
using vantor_runtime_ui_open_fn = void (*)(void* user, int open);
using vantor_runtime_ui_text_fn = int (*)(void* user, const vantor_runtime_ui_item* item, char* buffer, size_t size);

// Creation record, read once by the builder.
struct vantor_runtime_ui_desc {
    const char* title;              // null shows "Settings"
    const char* subtitle;
    void* user;
    vantor_runtime_ui_get_fn get;
    vantor_runtime_ui_set_fn set;
    vantor_runtime_ui_action_fn action;
    vantor_runtime_ui_enabled_fn enabled; // null: every item enabled
    vantor_runtime_ui_save_fn save;       // after every accepted change
    vantor_runtime_ui_open_fn open_changed;
    vantor_runtime_ui_text_fn text;
    const char* theme_name;         // console id of the colour preset
    uint32_t option_flags;
    uint32_t navigation_flags;
    uint64_t standard_items;        // selection mask, bits 0..21
    uint32_t view_mode_choices;     // bit 1 "16:9 fixed", bit 2 "Adaptive"
    const char* const* view_mode_labels; // three replacements (each may be null), or null
    int32_t window_scale_max;       // 0 or less: 8
    int32_t resolution_scale_max;   // 0 or less: 8
    const vantor_runtime_ui_item* extra_items;
    size_t extra_item_count;
    int32_t state_slot_max;         // 0 or less: 10
};

// The menu object: one per process, zero-initialised, freed with vantor_runtime_ui_destroy.
struct vantor_runtime_ui {
    const char* title;
    const char* subtitle;
    vantor_runtime_ui_item* items;
    size_t item_count;
    void* user;
    vantor_runtime_ui_get_fn get;
    vantor_runtime_ui_set_fn set;
    vantor_runtime_ui_action_fn action;
    vantor_runtime_ui_enabled_fn enabled;
    vantor_runtime_ui_save_fn save;
    vantor_runtime_ui_open_fn open_changed;
    vantor_runtime_ui_text_fn text;
    const char* theme_name;
    uint32_t option_flags;
    uint32_t navigation_flags;
    char** page_names;              // one per distinct first folder component
    size_t page_count;
    size_t page;                    // current page index
    size_t row;                     // current entry of the page
    int open;
    int in_page;                    // 0 list of pages, 1 inside a page
    int press_held;                 // pointer press
    int press_target;
    size_t press_row;
    char sub_path[kUiSubPathSize];  // folder path below the page
    size_t folder_depth;
    size_t folder_rows[kUiFolderDepth]; // row to return to per level
    int status_timer;               // drawn frames left
    char status[kUiStatusSize];
    const char** view_mode_labels;  // owned
    int32_t* view_mode_values;      // owned
    const char** confirm_texts;     // owned; one per item, null where none is needed
    const vantor_runtime_ui_item* pending; // action waiting for its second press
    int detail;
    char detail_text[kUiDetailSize];
    float dim_strength;             // 150/255
    float opacity;                  // 1.0
    char toast_title[96];
    char toast_body[324];
};

// overlay_menu.cpp: building, pages and value changes
vantor_runtime_ui* vantor_runtime_ui_create_standard(const vantor_runtime_ui_desc* desc); // null: nothing selected
void vantor_runtime_ui_destroy(vantor_runtime_ui* ui); // the menu and everything it owns; null is ignored
int vantor_runtime_ui_is_open(const vantor_runtime_ui* ui);
const vantor_runtime_ui_item* vantor_runtime_ui_page_entry(const vantor_runtime_ui* ui, size_t index, char* name,
                                                           size_t size); // null for a sub-folder (name copied)
void vantor_runtime_ui_page_title(const vantor_runtime_ui* ui, char title[kUiTitleSize]);
int vantor_runtime_ui_item_enabled(const vantor_runtime_ui* ui, const vantor_runtime_ui_item* item);
void vantor_runtime_ui_adjust_current(vantor_runtime_ui* ui, int direction, int accept, int repeat);
void vantor_runtime_ui_enter_folder(vantor_runtime_ui* ui, size_t row);
// Entry index of the current page: 1 with the item or the sub-folder name (not terminated) and its length;
// with SIZE_MAX as the index, the entry count.
size_t page_walk(const vantor_runtime_ui* ui, size_t index, const vantor_runtime_ui_item** item, const char** name,
                 size_t* name_len);
void select_first_row(vantor_runtime_ui* ui);
void vantor_runtime_ui_open(vantor_runtime_ui* ui);  // list of pages at the current page; open_changed(1)
void vantor_runtime_ui_close(vantor_runtime_ui* ui); // open_changed(0)
void vantor_runtime_ui_set_status(vantor_runtime_ui* ui, const char* text, int frames);

// overlay_input.cpp: one of the seven actions (pressed 1 or 0, the key-repeat flag), or a pointer press (1),
// release (0) or cancel (-1) at (x, y) of the width x height picture the menu is drawn on
void vantor_runtime_ui_handle_input(vantor_runtime_ui* ui, int action, int pressed, int repeat);
void vantor_runtime_ui_handle_pointer(vantor_runtime_ui* ui, int width, int height, int x, int y, int press);

// overlay_draw.cpp: the open menu over an ARGB8888 picture (pitch in bytes, at least 4 x width)
struct OverlayRect {
    int x, y, w, h;
};

// Where everything goes for one picture size; shared by drawing and pointer hit tests.
struct runtime_layout_rec {
    int scale;                      // s
    int margin;                     // 8s
    int touch;
    int heading_drop;               // 0 or 10s
    int header;                     // y of the first row's text line
    int list_bottom;
    int row_height;
    int visible_rows;
    int panel_x, panel_y, panel_w, panel_h;
    OverlayRect buttons[4];         // touch layout: Back, Up, Down, Close
    size_t entry_count;
    size_t first_visible;
};

void vantor_runtime_ui_render_argb8888(vantor_runtime_ui* ui, uint32_t* pixels, int width, int height, int pitch);
runtime_layout_rec runtime_layout(const vantor_runtime_ui* ui, int width, int height);
void rect(uint32_t* pixels, int width, int height, int pitch, int x, int y, int w, int h, uint32_t rgb, int alpha);
void outline(uint32_t* pixels, int width, int height, int pitch, int x, int y, int w, int h, int t, uint32_t rgb);
void draw_text(uint32_t* pixels, int width, int height, int pitch, int x, int y, int scale, uint32_t rgb,
               const char* text, int limit);
void render_toast_argb(const vantor_runtime_ui* ui, uint32_t* pixels, int width, int height, int pitch, int scale);
void item_value(void* user, vantor_runtime_ui_get_fn get, const vantor_runtime_ui_item* item, char out[kUiValueSize]);
int overlay_text_width(const char* text, int scale); // 6s per byte below 128
constexpr int kOverlayWrapLines = 3;
constexpr size_t kOverlayLineMax = 96;
int overlay_line_chars(int width, int scale);        // characters that fit in width pixels
// text broken at spaces into at most three lines of at most chars characters (a longer word inside
// itself); what does not fit ends the last line in "...". Returns the number of lines.
int overlay_wrap_text(const char* text, int chars, char lines[kOverlayWrapLines][kOverlayLineMax]);
const uint8_t* overlay_glyph(unsigned char c);        // seven 5-bit rows, bit 4 leftmost; null for 128..255
