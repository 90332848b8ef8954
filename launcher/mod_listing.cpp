#include "launcher/mod_listing.h"

#include <cstring>
#include <filesystem>

namespace {

// Registered text-option paths, kept for the whole run; this build's host registers none.
struct TextPathNode {
    const VantorLauncherCModProvider* owner;
    char package_id[96], feature_id[96], option_key[96];
    VantorLauncherCModTextPath path;
    TextPathNode* next;
};
TextPathNode* s_paths = nullptr;

bool id_fits(const char* id) { return strnlen(id, 96) < 96; }

}  // namespace

bool launcher_mod_feature_listed(const VantorLauncherCModProvider* p, const VantorLauncherCModFeature& f) {
    if (!std::strncmp(f.package_id, "psx.runtime.settings", sizeof f.package_id)) return false;
    if (!f.hidden) return true;
    if (p && p->hide_hidden_features) return false;
    // A hidden feature switched on elsewhere stays listed so that it can be switched off.
    return f.enabled != 0;
}

bool launcher_mod_package_listed(const VantorLauncherCModProvider* p, const char* package_id) {
    if (!p || !p->features || !p->feature_get || !p->hide_hidden_features || !package_id) return true;
    const int n = p->features(p->user_data);
    bool hidden_seen = false;
    for (int i = 0; i < n; ++i) {
        VantorLauncherCModFeature f{};
        if (!p->feature_get(p->user_data, i, &f)) continue;
        f.package_id[sizeof f.package_id - 1] = '\0';
        if (std::strcmp(f.package_id, package_id) != 0) continue;
        if (!f.hidden) return true;
        hidden_seen = true;
    }
    return !hidden_seen;
}

int vantor_launcher_get_mod_text_path_v1(const VantorLauncherCModProvider* owner, const char* package_id,
                                         const char* feature_id, const char* option_key,
                                         VantorLauncherCModTextPath* out) {
    if (out) *out = VantorLauncherCModTextPath{};
    if (!feature_id) feature_id = "";
    if (!owner || !package_id || !option_key || !*package_id || !*option_key) return 0;
    if (!id_fits(package_id) || !id_fits(feature_id) || !id_fits(option_key)) return 0;
    for (const TextPathNode* n = s_paths; n; n = n->next) {
        if (n->owner != owner || std::strcmp(n->package_id, package_id) || std::strcmp(n->feature_id, feature_id) ||
            std::strcmp(n->option_key, option_key))
            continue;
        if (out) *out = n->path;
        return 1;
    }
    return 0;
}

bool vantor_launcher_register_mod_text_path_v1(const VantorLauncherCModProvider* owner, const char* package_id,
                                               const char* feature_id, const char* option_key,
                                               const VantorLauncherCModTextPath& path) {
    if (!feature_id) feature_id = "";
    if (!owner || !package_id || !option_key || !*package_id || !*option_key) return false;
    if (!id_fits(package_id) || !id_fits(feature_id) || !id_fits(option_key)) return false;
    auto* n = new TextPathNode{};
    n->owner = owner;
    std::strcpy(n->package_id, package_id);
    std::strcpy(n->feature_id, feature_id);
    std::strcpy(n->option_key, option_key);
    n->path = path;
    n->path.title[sizeof n->path.title - 1] = '\0';
    if (n->path.pattern_count < 0 || n->path.pattern_count > 8) n->path.pattern_count = 0;
    for (auto& pat : n->path.patterns) pat[sizeof pat - 1] = '\0';
    n->next = s_paths;
    s_paths = n;
    return true;
}

std::string launcher_file_url(const std::string& path) {
    std::string out = path.rfind("//", 0) == 0 ? "file:" : path.rfind("/", 0) == 0 ? "file://" : "file:///";
    static const char kHex[] = "0123456789ABCDEF";
    for (size_t i = 0; i < path.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.' || c == '~' || c == '/';
        const bool drive = c == ':' && i == 1 && i + 1 < path.size() && path[i + 1] == '/';
        if (plain || drive) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

bool launcher_directory_url(const char* folder, std::string& url, std::string& error) {
    namespace fs = std::filesystem;
    url.clear();
    error.clear();
    if (!folder || !*folder) {
        error = "No folder selected.";
        return false;
    }
    try {
        std::error_code ec;
        const fs::path absolute = fs::absolute(folder, ec);
        if (ec) {
            error = ec.message();
            return false;
        }
        const fs::file_status st = fs::status(absolute, ec);
        if (ec && ec != std::errc::no_such_file_or_directory) {
            error = ec.message();
            return false;
        }
        if (!fs::is_directory(st)) {
            error = "The selected folder does not exist.";
            return false;
        }
        // Links resolved, so the URL names the folder that was checked ("a/link/../b").
        const std::string text = fs::canonical(absolute, ec).string();
        if (ec) {
            error = ec.message();
            return false;
        }
        url = launcher_file_url(text);
        return true;
    } catch (const std::exception& e) {
        url.clear();
        error = std::string("Invalid folder path: ") + e.what();
        return false;
    }
}
