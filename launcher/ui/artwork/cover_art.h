// The game panel's cover box: the saved cover, the fetch button with its status line, and the
// artwork gallery of disc games.
#pragma once
#include <imgui.h>

#include <filesystem>
#include <string>
#include <vector>

#include "launcher/textures.h"

struct LauncherModel;
struct LauncherTheme;

// The gallery of one serial's artwork folder.
class ArtworkGallery {
public:
    ~ArtworkGallery() = default;  // frees memory only: no GL context is left at program exit
    void clear();                 // deletes the textures (GL context current) and forgets everything

    std::string key;                          // serial whose folder is shown
    std::vector<std::filesystem::path> paths; // sorted image paths of the last scan
    std::vector<LauncherTexture> textures;    // images that loaded within the pixel budget
    size_t index = 0;                         // the one shown
    bool zoom_open = false;                   // the "Cover gallery" modal is up
};

extern ArtworkGallery g_artwork;
extern std::string g_cover_path;   // game folder + "launcher-cover.jpg", empty while unknown
extern int g_cover_tool;           // curl found: -1 not probed, 0 no, 1 yes
extern char g_cover_line[200];     // the status line
extern double g_cover_line_until;  // GUI time after which the line is not drawn

constexpr unsigned long long kArtworkMaxFileBytes = 33554432ull;  // 32 MiB
constexpr unsigned long long kArtworkMaxPixels = 33554432ull;     // kept textures together

namespace launcher_artwork {
int rank(const std::filesystem::path& p);  // 0 front, 1 back, 2 disc, 3 other
bool before(const std::filesystem::path& a, const std::filesystem::path& b);
std::vector<std::filesystem::path> scan(const std::filesystem::path& root, const std::string& key);
}  // namespace launcher_artwork

bool cover_applies(const LauncherModel* m);   // the PlayStation profile only
void cover_show(const LauncherModel* m);      // loads the saved cover as the hero cover
void cover_set_line(const char* text);        // the status line, for 8 seconds
void draw_cover_buttons(LauncherModel* m, const LauncherTheme* t, ImVec2 box_pos, float box_w);
void draw_cover_line(const LauncherTheme* t, float left, float bottom, float right);
void draw_artwork_gallery(LauncherModel* m, float box_h, float box_w);
