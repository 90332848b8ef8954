// The pick requests of the launcher's pickers as the screens call them. Until the pickers are
// linked in, pick_standins.cpp answers none of them (the callback is never run).
#pragma once
#include <functional>
#include <string>
#include <vector>

struct LauncherModel;

void ui_pick_file(LauncherModel* m, const char* title, std::vector<std::string> patterns, const char* filter_label,
                  std::function<void(const char*)> on_pick);
void ui_pick_save_file(LauncherModel* m, const char* title, std::vector<std::string> patterns,
                       const char* filter_label, std::function<void(const char*)> on_pick);
void ui_pick_folder(LauncherModel* m, const char* title, std::function<void(const char*)> on_pick);
