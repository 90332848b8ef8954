/*
 * Works out which game files the lobby's mods still need on this machine, and turns a list of
 * features into readable file labels. Both functions walk feature lists, ask the mod provider for
 * each feature's resources and keep those marked required. Text from the callbacks sits in
 * fixed-size fields, so it is bounded or terminated before it is compared or copied. Nothing is
 * kept between calls; a missing provider gives an empty list in the first function and bare
 * feature names in the second.
 */
#include <cstring>
#include <string>
#include <vector>

#include "launcher/launcher_model.h"
#include "launcher/netplay/lobby_snapshot.h"

namespace {

std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> out;
    size_t at = 0;
    // The <= lets the last piece through; after it, at becomes size + 1 and the loop ends. Empty
    // pieces are dropped, so "a,,b" gives a and b, and an empty text gives nothing.
    while (at <= text.size()) {
        size_t end = text.find(sep, at);
        if (end == std::string::npos) end = text.size();
        if (end > at) out.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

template <size_t N>
std::string bounded(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

void terminate(VantorLauncherCModResource& r) {
    r.id[sizeof r.id - 1] = r.label[sizeof r.label - 1] = r.description[sizeof r.description - 1] = '\0';
    r.path[sizeof r.path - 1] = r.status[sizeof r.status - 1] = '\0';
}

}  // namespace

std::vector<LobbyMissingFile> lobby_local_missing_files(const LauncherModel* m,
                                                        const VantorLauncherCNetplayCallbacks* np) {
    std::vector<LobbyMissingFile> out;
    const VantorLauncherCModProvider* mp = m ? m->host.mod_provider : nullptr;
    if (!mp || !np || !np->mod_plan_count || !np->mod_plan_get || !mp->resource_count || !mp->resource_get)
        return out;
    int plan = np->mod_plan_count(np->user_data);
    for (int i = 0; i < plan && i < 256; ++i) {
        NpLobbyMod e;
        std::memset(&e, 0, sizeof e);
        // Resources are looked up for installed mods alone; the others have to be fetched first.
        if (!np->mod_plan_get(np->user_data, i, &e) || !e.installed) continue;
        std::string package = bounded(e.package_id);
        for (const std::string& feature : split(bounded(e.feature_ids), ',')) {
            int n = mp->resource_count(mp->user_data, package.c_str(), feature.c_str());
            for (int j = 0; j < n && j < 64; ++j) {
                VantorLauncherCModResource r;
                std::memset(&r, 0, sizeof r);
                if (!mp->resource_get(mp->user_data, package.c_str(), feature.c_str(), j, &r)) continue;
                terminate(r);
                if (!r.required || r.present) continue;
                // Entries with the same label count as one file: the first package and feature
                // that name it are kept, later ones dropped.
                bool seen = false;
                for (const LobbyMissingFile& f : out) seen = seen || std::strcmp(f.resource.label, r.label) == 0;
                if (!seen) out.push_back({package, feature, bounded(e.name), r});
            }
        }
    }
    return out;
}

std::string lobby_files_labels(const LauncherModel* m, const char* ids) {
    std::vector<std::string> labels;
    auto add = [&](const std::string& l) {
        for (const std::string& s : labels)
            if (s == l) return;
        labels.push_back(l);
    };
    const VantorLauncherCModProvider* mp = m ? m->host.mod_provider : nullptr;
    for (const std::string& item : split(ids ? ids : "", ';')) {
        size_t slash = item.find('/');
        if (slash == std::string::npos) continue;
        std::string package = item.substr(0, slash), feature = item.substr(slash + 1);
        bool any = false;
        if (mp && mp->resource_count && mp->resource_get) {
            int n = mp->resource_count(mp->user_data, package.c_str(), feature.c_str());
            for (int j = 0; j < n && j < 64; ++j) {
                VantorLauncherCModResource r;
                std::memset(&r, 0, sizeof r);
                if (!mp->resource_get(mp->user_data, package.c_str(), feature.c_str(), j, &r) || !r.required) continue;
                terminate(r);
                add(r.label);
                any = true;
            }
        }
        // A feature without a required resource, or without a provider to ask, is shown by the id
        // after the slash.
        if (!any) add(feature);
    }
    std::string out;
    for (const std::string& l : labels) out += (out.empty() ? "" : ", ") + l;
    return out;
}
