// Widgets that edit one mod option as its value text: the row layout, text and integer options.
// Each is called inside an ID scope unique to the option (the callers push its key); a widget that
// returns true has written the new value into the caller's 128-byte buffer.
#pragma once
#include <SDL.h>

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "mods/mod_provider.h"

struct LauncherModel;

// Lays out the option's label, leaves the cursor where the control goes, sets the next item's
// width and returns it.
float mod_option_control(const char* label);

bool draw_mod_text_option(LauncherModel* m, const char* package_id, const char* feature_id,
                          const VantorLauncherCModOption& option, char* buffer);
bool draw_mod_integer_option(const VantorLauncherCModOption& option, char* buffer, bool audio_buffer_allowed);

// A binding option: up to three places, each a key, mouse button, wheel direction or none.
bool draw_mod_binding_option(const VantorLauncherCModOption& option, char* buffer);
// The binding widget waiting for an input (id 0: none); the frame loop fills captured.
struct ModBindingCapture {
    uint32_t id;
    int slot;
    int frame;  // the GUI frame the waiting widget was last drawn in
    bool wheel_allowed;
    char captured[32];
};
extern ModBindingCapture s_mod_binding_capture;
// Offers an SDL event to an armed capture; true when it was consumed. Losing the window's focus
// drops the capture.
bool mod_binding_capture_event(const SDL_Event* ev);
void mod_binding_capture_reset();
// A place's button text: "Press..." while waiting, "Add..." when free, else the input's name.
std::string mod_binding_label(const std::string& word, bool waiting);

// Which control an integer option gets: an input box, a 64-bit slider or a fixed-point slider.
enum ModIntegerControl { kModIntegerBox, kModIntegerSlider, kModIntegerFixed };
ModIntegerControl mod_integer_control(const VantorLauncherCModOption& option);
// The option's number: value parsed (min when it does not parse), clamped with min winning.
int64_t mod_integer_value(const VantorLauncherCModOption& option, const char* text);
// The value snapped down to the step grid that starts at min, after clamping.
int64_t mod_integer_snap(const VantorLauncherCModOption& option, int64_t v);
// The decimals a fixed-point slider shows for a divisor (1 for 2..19, 2 for 20..199, ...).
int mod_fixed_decimals(int64_t divisor);

// Picks a file for a text option with a registered path and stores it through the provider (the
// pending value first, when given); false when no path is registered. The pick goes through
// g_mod_pick_file, the launcher's file picker unless a test replaces it.
bool vui_mod_text_browse(LauncherModel* m, const VantorLauncherCModProvider* p, const char* package_id,
                         const char* feature_id, const char* key, const char* title, const char* pending);
extern void (*g_mod_pick_file)(LauncherModel* m, const char* title, std::vector<std::string> patterns,
                               const char* filter_label, std::function<void(const char*)> on_pick);
// Stores one option value through set_option (set_package_option without a feature); the failure
// goes to the notice.
bool mod_store_option(LauncherModel* m, const VantorLauncherCModProvider* p, const char* package_id,
                      const char* feature_id, const char* key, const char* value);
