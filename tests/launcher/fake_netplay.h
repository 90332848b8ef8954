// A netplay back end for the tests: a table whose slots the test fills with plain functions over a
// FakeNetplay (the user data), a call log, and the reserved slots set to a trap that fails the test.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "launcher/launcher_model.h"
#include "launcher/netplay/netplay_callbacks.h"

struct FakeNetplay {
    VantorLauncherCNetplayCallbacks table{};
    std::vector<std::string> log;  // slot names in call order, with arguments where tests need them
    std::string error_code;
    std::string automatch_text;
    int endpoint_found = 0;
    int connected = 0;
    int send_result = 0;
    std::vector<NpChatLine> chat;
    void* owner = nullptr;  // the test fixture that holds this back end

    static FakeNetplay* of(void* ud) { return static_cast<FakeNetplay*>(ud); }
    static void trap(void*) { ADD_FAILURE() << "a reserved netplay slot was called"; }

    FakeNetplay() {
        table.user_data = this;
        void* t = reinterpret_cast<void*>(&trap);
        table.reserved_21 = table.reserved_22 = table.reserved_35 = table.reserved_38 = t;
        table.reserved_46 = table.reserved_47 = table.reserved_48 = table.reserved_49 = t;
        table.reserved_74 = table.reserved_75 = table.reserved_119 = t;
    }
    FakeNetplay(const FakeNetplay&) = delete;
    FakeNetplay& operator=(const FakeNetplay&) = delete;

    int calls(const std::string& name) const {
        int n = 0;
        for (const std::string& s : log)
            if (s == name || s.rfind(name + " ", 0) == 0) ++n;
        return n;
    }

    // Common slot sets.
    void with_errors() {
        table.last_error_code = [](void* ud) { return of(ud)->log.push_back("last_error_code"), of(ud)->error_code.c_str(); };
        table.clear_last_error = [](void* ud) { of(ud)->log.push_back("clear_last_error"); of(ud)->error_code.clear(); };
    }
    void with_chat() {
        table.lobby_chat_count = [](void* ud) { return static_cast<int>(of(ud)->chat.size()); };
        table.lobby_chat_get = [](void* ud, int i, NpChatLine* out) {
            FakeNetplay* f = of(ud);
            if (i < 0 || i >= static_cast<int>(f->chat.size())) return 0;
            *out = f->chat[i];
            return 1;
        };
        table.lobby_chat_send = [](void* ud, const char* text) {
            of(ud)->log.push_back(std::string("lobby_chat_send ") + text);
            return of(ud)->send_result;
        };
    }
    void with_connection() {
        table.connected = [](void* ud) { return of(ud)->connected; };
        table.set_blocked_accounts = [](void* ud, const char* ids) {
            of(ud)->log.push_back(std::string("set_blocked_accounts ") + ids);
        };
    }

    // A model that has this back end.
    void attach(LauncherModel* m) {
        m->host.netplay = &table;
        m->host.netplay_enabled = 1;
    }
};

inline NpChatLine chat_line(const char* sender, const char* account, const char* text, int serial, int own = 0,
                            int system = 0) {
    NpChatLine l;
    std::memset(&l, 0, sizeof l);
    std::strncpy(l.sender, sender, sizeof l.sender - 1);
    std::strncpy(l.account_id, account, sizeof l.account_id - 1);
    std::strncpy(l.text, text, sizeof l.text - 1);
    std::snprintf(l.message_id, sizeof l.message_id, "m%d", serial);
    l.serial = serial;
    l.own = own;
    l.system = system;
    return l;
}
