// One table of settings.ini files for every writer of the file (the settings writer itself, the
// overlay menu, the launcher on quit and on PLAY): each file as the user left it and as it must be
// once the linear filter is switched on. With no change the file must stay as it is, untouched.
#pragma once
#include <sys/stat.h>
#include <sys/time.h>

#include <string>
#include <vector>

struct SettingsFileCase {
    const char* name;
    std::string before;
    std::string after;  // the linear filter switched on
};

inline const std::vector<SettingsFileCase>& settings_file_cases() {
    static const std::vector<SettingsFileCase> cases = {
        {"comments, unknown sections and keys, unreadable lines and values",
         "; my own note\n# another\n[video]\nwindow_scale = 3   ; big window\nlinear_filter = 0\nmy_key = 5\n\n"
         "[my.section]\nkeep = me\nthis line means nothing\n[input.p1]\nkey.Up = banana\n"
         "[mods.preloaded/gone/fx]\nenabled = 1\nnote = \"x\"\xC3\xA9\n",
         "; my own note\n# another\n[video]\nwindow_scale = 3   ; big window\nlinear_filter = 1\nmy_key = 5\n\n"
         "[my.section]\nkeep = me\nthis line means nothing\n[input.p1]\nkey.Up = banana\n"
         "[mods.preloaded/gone/fx]\nenabled = 1\nnote = \"x\"\xC3\xA9\n"},
        {"an owned key the file lacks goes at the end of its section",
         "[video]\nwindow_scale = 3\n\n[audio]\nvolume = 80\n",
         "[video]\nwindow_scale = 3\nlinear_filter = 1\n\n[audio]\nvolume = 80\n"},
        {"a section the file lacks is appended", "[audio]\nvolume = 80\n",
         "[audio]\nvolume = 80\n\n[video]\nlinear_filter = 1\n"},
        {"a leading byte-order mark stays and its first section is the one written",
         "\xEF\xBB\xBF[video]\nwindow_scale = 3\nlinear_filter = 0\n",
         "\xEF\xBB\xBF[video]\nwindow_scale = 3\nlinear_filter = 1\n"},
        {"CRLF line ends stay", "; note\r\n[video]\r\nlinear_filter = 0\r\n\r\n[audio]\r\nvolume = 80\r\n",
         "; note\r\n[video]\r\nlinear_filter = 1\r\n\r\n[audio]\r\nvolume = 80\r\n"},
        {"the changed setting's unreadable value is replaced", "[video]\nlinear_filter = on\n",
         "[video]\nlinear_filter = 1\n"},
        {"a last line without its end", "[video]\nlinear_filter = 0", "[video]\nlinear_filter = 1"},
    };
    return cases;
}

// Sets the file's modification time an hour back, so that any write shows.
inline void settings_file_age(const std::string& path) {
    struct timeval t[2];
    gettimeofday(&t[0], nullptr);
    t[0].tv_sec -= 3600;
    t[1] = t[0];
    utimes(path.c_str(), t);
}

inline long long settings_file_mtime(const std::string& path) {
    struct stat st{};
    if (stat(path.c_str(), &st) != 0) return -1;
    return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}
