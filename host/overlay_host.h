// This runner's side of the overlay menu: its items and the callbacks that give their keys meaning.
#pragma once
#include <cstdint>

struct OverlayContext;
struct vantor_runtime_ui;
struct vantor_runtime_ui_item;

constexpr uint64_t kOverlayStandardItems = 0x1827; // fullscreen, window scale, view mode, linear filter, volume, resume
constexpr uint32_t kOverlayViewModes = 7;          // Native, 16:9 fixed, Adaptive

extern int s_quickstate_slot;                      // slot of the Save states page, 1..9

vantor_runtime_ui* overlay_create_menu(OverlayContext* ctx); // the runner's menu over ctx, or null
int runtime_ui_get(void* ctx, const vantor_runtime_ui_item* item, int32_t* value_out); // 1 when the key is known
int runtime_ui_set(void* ctx, const vantor_runtime_ui_item* item, int32_t value);      // 1 when the value was taken
int runtime_ui_action(void* ctx, const vantor_runtime_ui_item* item);                  // 1 when the action ran
int runtime_ui_save(void* ctx);                                                        // settings.ini at once; 1 saved
void input_gameplay_capture_changed(void* ctx, int open);                              // blocks gameplay input
