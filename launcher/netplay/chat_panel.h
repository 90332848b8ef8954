// One chat widget for the server chat of the lobby browser and the lobby chat of the room.
#pragma once
#include "launcher/netplay/netplay_callbacks.h"

struct LauncherModel;
struct LauncherTheme;

struct ChatPanelIo {
    void* user_data;
    int (*send)(void* ud, const char* text);  // 0 sent, non-zero refused
    int (*count)(void* ud);
    int (*get)(void* ud, int index, NpChatLine* out);  // 0: no such line
};

void draw_chat_panel(LauncherModel* m, const LauncherTheme* theme, const ChatPanelIo& io, const char* id,
                     const char* title, const char* empty_text, const char* placeholder, const char* refused_text,
                     char edit[256], int* last_serial, bool* refocus);
