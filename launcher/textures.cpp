// Asset paths and image textures.
#include "launcher/textures.h"

#include <SDL.h>
#include <GL/gl.h>
#include <stb_image.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "files/outside_file.h"

char s_assets_directory[600] = {};

namespace {

constexpr int kPathMax = 4095;
constexpr uint64_t kMaxPixels = 16u * 1024u * 1024u;
constexpr uint64_t kImageFileMax = 64u << 20;  // a picture file larger than this is not a launcher picture

struct ResolveCache {
    bool valid;
    char key[kPathMax + 1];
    char result[kPathMax + 1];
};
ResolveCache s_resolve_cache;

bool is_directory(const char* path) {
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_absolute(const std::string& n) {
    if (!n.empty() && (n[0] == '/' || n[0] == '\\')) return true;
    return n.size() >= 3 && std::isalpha(static_cast<unsigned char>(n[0])) && n[1] == ':' && (n[2] == '/' || n[2] == '\\');
}

// A picture that is there but cannot be shown is drawn empty, and said once per path.
LauncherTexture unusable(const std::string& path, const char* why) {
    static std::set<std::string> s_told;
    if (s_told.insert(path).second) std::fprintf(stderr, "[vui] picture %s not shown: %s\n", path.c_str(), why);
    return {};
}

// Every pixel within `key` of the top-left colour in each channel becomes transparent.
void apply_colour_key(unsigned char* px, uint64_t count, int key) {
    const unsigned char kr = px[0], kg = px[1], kb = px[2];
    for (uint64_t i = 0; i < count; ++i) {
        unsigned char* p = px + 4 * i;
        int d = std::max({std::abs(p[0] - kr), std::abs(p[1] - kg), std::abs(p[2] - kb)});
        if (d <= key) p[3] = 0;
    }
}

}  // namespace

int launcher_assets_dir_resolve(const char* dir, char* out, int out_size) {
    if (out && out_size > 0) out[0] = '\0';
    if (!dir || !*dir || !out || out_size <= 0) return 0;
    size_t len = strnlen(dir, kPathMax + 1);
    if (len > kPathMax) return 0;
    ResolveCache& c = s_resolve_cache;
    if (!c.valid || std::strcmp(c.key, dir) != 0) {
        char stripped[kPathMax + 1];
        std::memcpy(stripped, dir, len + 1);
        while (len > 1 && (stripped[len - 1] == '/' || stripped[len - 1] == '\\')) stripped[--len] = '\0';
        std::memcpy(c.result, stripped, len + 1);
        if (len + 7 <= kPathMax) {
            char nested[kPathMax + 1];
            std::memcpy(nested, stripped, len);
            std::memcpy(nested + len, "/assets", 8);
            if (is_directory(nested)) std::memcpy(c.result, nested, len + 8);
        }
        std::memcpy(c.key, dir, std::strlen(dir) + 1);
        c.valid = true;
    }
    int n = std::snprintf(out, size_t(out_size), "%s", c.result);
    if (n < 0 || n >= out_size) {
        out[0] = '\0';
        return 0;
    }
    return n;
}

std::string asset(const char* name) {
    std::string n = name ? name : "";
    std::replace(n.begin(), n.end(), '\\', '/');
    if (is_absolute(n)) return n;
    if (s_assets_directory[0]) {
        char dir[kPathMax + 1];
        if (launcher_assets_dir_resolve(s_assets_directory, dir, sizeof dir) <= 0) return n;
        if (n.rfind("assets/", 0) == 0) return std::string(dir) + "/" + n.substr(7);
        std::string parent(dir);
        size_t slash = parent.find_last_of('/');
        parent = slash == std::string::npos ? std::string(".") : parent.substr(0, slash == 0 ? 1 : slash);
        return parent == "/" ? "/" + n : parent + "/" + n;
    }
    char* base = SDL_GetBasePath();
    if (!base) return n;
    std::string b(base);
    SDL_free(base);
    std::replace(b.begin(), b.end(), '\\', '/');
    return b + n;
}

LauncherTexture load_impl(const std::string& path, int key) {
    std::string file, why;
    const int r = outside_file_load(path.c_str(), kImageFileMax, &file, &why);
    if (r == 0) return {};  // not there: nothing to show, nothing to say
    if (r < 0) return unusable(path, why.c_str());
    if (file.empty()) return unusable(path, "the file is empty");
    const auto* bytes = reinterpret_cast<const unsigned char*>(file.data());
    const int length = int(file.size());  // at most kImageFileMax
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(bytes, length, &w, &h, &channels)) return unusable(path, stbi_failure_reason());
    const uint64_t pixels = uint64_t(w) * uint64_t(h);
    GLint max_side = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_side);
    if (w <= 0 || h <= 0 || pixels > kMaxPixels || std::max(w, h) > max_side)
        return unusable(path, "larger than the launcher draws");
    unsigned char* px = stbi_load_from_memory(bytes, length, &w, &h, &channels, 4);
    if (!px) return unusable(path, stbi_failure_reason());
    if (key >= 0) apply_colour_key(px, pixels, key);
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glBindTexture(GL_TEXTURE_2D, 0);
    stbi_image_free(px);
    return {tex, w, h};
}

LauncherTexture launcher_texture_load(const std::string& path) { return load_impl(path, -1); }

void launcher_texture_free(LauncherTexture* t) {
    if (!t || !t->name) return;
    GLuint name = t->name;
    glDeleteTextures(1, &name);
    t->name = 0;
}
