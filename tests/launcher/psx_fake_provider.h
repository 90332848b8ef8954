// A mod provider over a few features held in memory, for the PlayStation settings tests: options
// with groups, kinds and choices, a log of set_option calls and one key that refuses.
#pragma once
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "mods/mod_provider.h"

struct FakeOption {
    std::string key, value, group;
    int kind = 0;                      // 0 boolean, 1 choice, 2 integer
    std::vector<std::string> choices;  // values of a choice option
    bool read_only = false, hidden = false;
};

inline FakeOption fake_option(std::string key, std::string value, std::string group = "", int kind = 0,
                              std::vector<std::string> choices = {}, bool hidden = false) {
    FakeOption o;
    o.key = std::move(key);
    o.value = std::move(value);
    o.group = std::move(group);
    o.kind = kind;
    o.choices = std::move(choices);
    o.hidden = hidden;
    return o;
}

struct FakeFeature {
    std::string package_id, id, name, group, status;
    bool enabled = false;
    std::vector<FakeOption> options;
};

struct FakeProvider {
    std::vector<FakeFeature> features;
    std::vector<std::string> log;  // "key=value" per accepted set_option
    std::string refuse_key;        // set_option on this key fails
    std::string error = "The runtime refused the value.";
    VantorLauncherCModProvider table{};

    FakeProvider() {
        table.user_data = this;
        table.features = [](void* ud) { return int(self(ud)->features.size()); };
        table.feature_get = [](void* ud, int i, VantorLauncherCModFeature* out) {
            const auto& fs = self(ud)->features;
            if (i < 0 || i >= int(fs.size())) return 0;
            const FakeFeature& f = fs[size_t(i)];
            copy(out->package_id, f.package_id);
            copy(out->id, f.id);
            copy(out->name, f.name);
            copy(out->group, f.group);
            copy(out->status, f.status);
            out->enabled = f.enabled;
            out->option_count = int(f.options.size());
            return 1;
        };
        table.option_get = [](void* ud, const char* pkg, const char* feature, int i, VantorLauncherCModOption* out) {
            const FakeFeature* f = self(ud)->find(pkg, feature);
            if (!f || i < 0 || i >= int(f->options.size())) return 0;
            const FakeOption& o = f->options[size_t(i)];
            copy(out->key, o.key);
            copy(out->label, o.key);
            copy(out->value, o.value);
            copy(out->group, o.group);
            out->kind = o.kind;
            out->choice_count = int(o.choices.size());
            out->read_only = o.read_only;
            out->hidden = o.hidden;
            return 1;
        };
        table.choice_get = [](void* ud, const char* pkg, const char* feature, const char* key, int i,
                              VantorLauncherCModChoice* out) {
            FakeOption* o = self(ud)->option(pkg, feature, key);
            if (!o || i < 0 || i >= int(o->choices.size())) return 0;
            copy(out->value, o->choices[size_t(i)]);
            return 1;
        };
        table.set_option = [](void* ud, const char* pkg, const char* feature, const char* key, const char* value) {
            FakeProvider* p = self(ud);
            FakeOption* o = p->option(pkg, feature, key);
            if (!o || p->refuse_key == key) return 0;
            o->value = value;
            p->log.push_back(std::string(key) + "=" + value);
            return 1;
        };
        table.last_error = [](void* ud) { return self(ud)->error.c_str(); };
    }
    FakeProvider(const FakeProvider&) = delete;
    FakeProvider& operator=(const FakeProvider&) = delete;

    FakeFeature& add(const std::string& package_id, const std::string& id, const std::string& name = "") {
        features.push_back({package_id, id, name.empty() ? id : name, "", "", true, {}});
        return features.back();
    }
    FakeOption* option(const char* pkg, const char* feature, const char* key) {
        FakeFeature* f = find(pkg, feature);
        if (!f) return nullptr;
        for (FakeOption& o : f->options)
            if (o.key == key) return &o;
        return nullptr;
    }
    std::string value(const char* feature, const char* key) {
        FakeOption* o = option("psx.runtime.settings", feature, key);
        return o ? o->value : "<none>";
    }

private:
    static FakeProvider* self(void* ud) { return static_cast<FakeProvider*>(ud); }
    FakeFeature* find(const char* pkg, const char* id) {
        for (FakeFeature& f : features)
            if (f.package_id == pkg && f.id == id) return &f;
        return nullptr;
    }
    template <size_t N>
    static void copy(char (&dst)[N], const std::string& s) {
        std::snprintf(dst, N, "%s", s.c_str());
    }
};

// The runtime's "display" feature with every preset key at its Faithful value (dithering and the
// runtime resolution as choices, a PGXP tuning row, a grouped and a hidden option), a "general"
// feature and the PGXP CPU add-on package.
inline void fake_psx_runtime(FakeProvider& p, const char* const (*preset_rows)[2], int row_count) {
    FakeFeature& d = p.add("psx.runtime.settings", "display", "Display");
    for (int i = 0; i < row_count; ++i) d.options.push_back(fake_option(preset_rows[i][0], preset_rows[i][1]));
    for (FakeOption& o : d.options)
        if (o.key == "video.dithering") o = fake_option("video.dithering", "on", "", 1, {"off", "on", "fine"});
    d.options.push_back(fake_option("video.internal_resolution", "1x", "", 1, {"1x", "2x", "4x"}));
    d.options.push_back(fake_option("video.pgxp_tolerance", "2", "", 2));
    d.options.push_back(fake_option("video.widescreen_hack", "false", "Hacks"));
    d.options.push_back(fake_option("video.hidden_thing", "false", "", 0, {}, true));
    p.add("psx.runtime.settings", "general", "General").options.push_back(fake_option("runtime.fast_cd", "false"));
    p.add("psx.enhancement.pgxp", "pgxp-cpu", "PGXP CPU").options.push_back(fake_option("cpu", "false"));
}
