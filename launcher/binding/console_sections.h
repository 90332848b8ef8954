// The controller page's sections that only some consoles or hosts get: the N64, SNES and
// PlayStation gamepad profiles, the PlayStation binding tables, mouse, motion, 3D camera and Zapper.
#pragma once
#include <cstdint>

struct LauncherModel;
struct LauncherTheme;
struct ConnectedPad;

// In the controller section, before the deadzone row ("n64", "snes", "psx").
void draw_gamepad_profile_controls(LauncherModel* m, const LauncherTheme* theme, int p);
// The bindings section of "psx" (and "ps2" with one table for keys and pads).
void draw_psx_bindings(LauncherModel* m, const LauncherTheme* theme, int p);
void draw_pak_section(LauncherModel* m, const LauncherTheme* theme, int p);  // N64 ports
void draw_mouse_section(LauncherModel* m, const LauncherTheme* theme, int p);
void draw_motion_section(LauncherModel* m, const LauncherTheme* theme, int p);
void draw_camera_section(LauncherModel* m, const LauncherTheme* theme, int p);
void draw_zapper_section(LauncherModel* m, const LauncherTheme* theme);

// The gyro meter's value: gyro_z x -128 x sensitivity, 0 without a sample, within +-1536.
float motion_gyro_output(const ConnectedPad* pad, float sensitivity);
// Player 1's controller for the motion section, or null.
const ConnectedPad* motion_pad(const LauncherModel* m);
// The N64 profile name of a player's pad: its name, else "Controller ..." from the GUID.
void n64_profile_name(const LauncherModel* m, int p, char out[64]);
