/*
 * Keeps the on/off, option and file choices made for mod packages and offers them through C calls
 * on a context. The vmod_ calls receive the context and do most of their work inside guarded_call,
 * while the internal_mod_ ones find it through the thread's active_runtime. A change picks one
 * version of the package, finds the feature in it and writes to its stored selection. Switching a
 * feature or setting an option then rebuilds the plan, which the diagnostic calls read.
 */
#include "mods/runtime.h"

#include <cstring>
#include <new>
#include <stdexcept>

#include "mods/runtime_call.h"

namespace VantorMod {

// Each thread has its own pointer, so a context active on one thread is not active on another.
// constinit guarantees that it starts as null without any run-time initialization.
constinit thread_local Runtime* active_runtime = nullptr;

// Throws instead of returning null, so callers use the reference unchecked but must run with a
// context active on their thread.
Runtime& state() {
    if (!active_runtime) throw std::logic_error("no active mod context");
    return *active_runtime;
}

bool refuse_while_activating(Runtime& rt) {
    if (!rt.activating) return false;
    rt.error_text = "Mod runtime is busy activating plugins";
    return true;
}

// A pinned version wins while the catalog still has it; otherwise newer picks among those present.
// With 1.2 pinned and only 1.0 and 1.3 available, the pin is passed over but stays stored. The
// result points into the catalog; null means an unknown package or one without versions.
const Package* selected_package(Runtime& rt, const std::string& package_id) {
    const auto found = rt.catalog.find(package_id);
    if (found == rt.catalog.end() || found->second.empty()) return nullptr;
    const auto& versions = found->second;
    const auto selection = rt.selections.find(package_id);
    if (selection != rt.selections.end() && !selection->second.version.empty()) {
        const auto pinned = versions.find(selection->second.version);
        if (pinned != versions.end()) return &pinned->second;
    }
    const Package* best = nullptr;
    for (const auto& [version, package] : versions)
        if (!best || newer(version, best->version)) best = &package;
    return best;
}

// Creates missing entries, so even a lookup stores a selection and pins the package to the given
// version. An existing pin is left alone.
FeatureSelection& feature_selection(Runtime& rt, const Package& package, const Feature& feature) {
    PackageSelection& p = rt.selections[package.id];
    if (p.version.empty()) p.version = package.version;
    return p.features[feature.id];
}

// Until a choice is made the package's default is copied in on each call; enabled_set stays false,
// so a changed default still takes effect.
bool effective_enabled(Runtime& rt, const Package& package, const Feature& feature) {
    FeatureSelection& f = feature_selection(rt, package, feature);
    if (!f.enabled_set) f.enabled = feature.default_enabled;
    return f.enabled;
}

namespace {

// Options of all features share one list in the package, so both ids have to match.
const Option* find_option(const Package& package, const std::string& feature_id, const std::string& option_id) {
    for (const Option& o : package.options)
        if (o.feature == feature_id && o.id == option_id) return &o;
    return nullptr;
}

// Calls f(package, feature) for the index-th feature of the selected packages in catalog order.
template <class F>
bool visit_feature(Runtime& rt, uint64_t index, F&& f) {
    for (const auto& entry : rt.catalog) {
        const Package* p = selected_package(rt, entry.first);
        if (!p) continue;
        if (index < p->features.size()) {
            f(*p, p->features[index]);
            return true;
        }
        // index is at least this package's feature count here, so the unsigned subtraction cannot
        // wrap. With packages of 2 and 3 features, index 3 becomes 1 in the second.
        index -= p->features.size();
    }
    return false;
}

}  // namespace

}  // namespace VantorMod

using namespace VantorMod;

// Returns 1 once the choice is stored, whatever validate finds; problems with the resulting set
// are left in the plan's diagnostics. Null ids return 0 and leave error_text as it was.
int internal_mod_enable(const char* package_id, const char* feature_id, int enabled) {
    Runtime& rt = state();
    if (!package_id || !feature_id) return 0;
    const Package* p = selected_package(rt, package_id);
    const Feature* f = p ? find_feature(*p, feature_id) : nullptr;
    if (!f) {
        rt.error_text = "Unknown package feature.";
        return 0;
    }
    FeatureSelection& s = feature_selection(rt, *p, *f);
    s.enabled = enabled != 0;
    s.enabled_set = true;
    rt.plan = validate(rt);
    rt.error_text.clear();
    return 1;
}

int internal_mod_set_option(const char* package_id, const char* feature_id, const char* option_id, const char* value) {
    Runtime& rt = state();
    if (!package_id || !feature_id || !option_id || !value) return 0;
    const Package* p = selected_package(rt, package_id);
    const Option* o = p ? find_option(*p, feature_id, option_id) : nullptr;
    const Feature* f = p ? find_feature(*p, feature_id) : nullptr;
    if (!o || !f) {
        rt.error_text = "Unknown feature option.";
        return 0;
    }
    // Checked before feature_selection is called, so a refused value neither creates a selection
    // nor disturbs the plan.
    if (!validate_option_value(*o, value, &rt.error_text)) return 0;
    feature_selection(rt, *p, *f).values[option_id] = value;
    rt.plan = validate(rt);
    rt.error_text.clear();
    return 1;
}

void internal_mod_runtime_identity_c(uint8_t out[32]) {
    Runtime& rt = state();
    if (out) std::memcpy(out, rt.identity.data(), rt.identity.size());
}

// The pointer belongs to the context's error_text and may go stale with the next call that changes
// it.
const char* internal_mod_runtime_last_error_c() { return state().error_text.c_str(); }

vmod_runtime* vmod_create() { return new (std::nothrow) vmod_runtime(); }

void vmod_destroy(vmod_runtime* rt) {
    // While plugins are being activated the context stays alive; with no return value, error_text
    // is the only sign, and the caller still owns the context.
    if (!rt || refuse_while_activating(*rt)) return;
    // Freed under a call still running on it, the call would return into a dead context.
    if (rt->bound_calls > 0) {
        rt->error_text = "Mod context is in use";
        return;
    }
    delete rt;
}

int vmod_enable(vmod_runtime* rt, const char* package_id, const char* feature_id, int enabled) {
    return guarded_call(rt, [&] { return internal_mod_enable(package_id, feature_id, enabled); });
}

int vmod_option_set(vmod_runtime* rt, const char* package_id, const char* feature_id, const char* option_id,
                    const char* value) {
    return guarded_call(rt, [&] { return internal_mod_set_option(package_id, feature_id, option_id, value); });
}

int vmod_resource_set(vmod_runtime* rt, const char* package_id, const char* feature_id, const char* resource_id,
                      const char* path) {
    return guarded_call(rt, [&] {
        if (!package_id || !feature_id || !resource_id || !path) return 0;
        // The choices file keeps tab, line feed and carriage return as escapes; any other control
        // byte would be written and then refused on the next read, losing the choice.
        for (const char* c = path; *c; ++c) {
            // Where char is signed, a UTF-8 byte such as 0xC3 would be -61 and pass for a control
            // character; the unsigned copy prevents that.
            const unsigned char b = static_cast<unsigned char>(*c);
            if ((b < 0x20 && b != '\t' && b != '\n' && b != '\r') || b == 0x7F) {
                rt->error_text = "A resource path cannot contain control characters.";
                return 0;
            }
        }
        const Package* p = selected_package(*rt, package_id);
        if (!p) return 0;
        const Resource* r = nullptr;
        for (const Resource& candidate : p->resources)
            if (candidate.feature == feature_id && candidate.id == resource_id) r = r ? r : &candidate;
        const Feature* f = r ? find_feature(*p, feature_id) : nullptr;
        if (!f) {
            rt->error_text = "Unknown feature resource";
            return 0;
        }
        feature_selection(*rt, *p, *f).resource_paths[resource_id] = path;
        rt->error_text.clear();
        return 1;
    });
}

void vmod_identity(vmod_runtime* rt, uint8_t out[32]) {
    if (rt && out) std::memcpy(out, rt->identity.data(), rt->identity.size());
}

const char* vmod_error(vmod_runtime* rt) { return rt ? rt->error_text.c_str() : "Null mod context"; }

// Sums the same selected packages that visit_feature walks, so valid indexes run from 0 to count -
// 1. The count stays 0 if the work is not run.
uint64_t vmod_feature_count(vmod_runtime* rt) {
    uint64_t count = 0;
    guarded_call(rt, [&] {
        for (const auto& entry : rt->catalog)
            if (const Package* p = selected_package(*rt, entry.first)) count += p->features.size();
        return 1;
    });
    return count;
}

// The strings handed out belong to the catalog and must not be freed or used after it changes.
int vmod_feature_at(vmod_runtime* rt, uint64_t index, vmod_feature_info* out) {
    return guarded_call(rt, [&] {
        if (!out) return 0;
        return visit_feature(*rt, index, [&](const Package& p, const Feature& f) {
                   const bool enabled = effective_enabled(*rt, p, f);
                   *out = {p.id.c_str(), f.id.c_str(), f.name.c_str(), f.description.c_str(), enabled ? 1 : 0};
               })
                   ? 1
                   : 0;
    });
}

uint64_t vmod_diagnostic_count(vmod_runtime* rt) { return rt ? rt->plan.diagnostics.size() : 0; }

// The strings point into the current plan, which enabling a feature or setting an option replaces;
// copy them before such a call.
int vmod_diagnostic_at(vmod_runtime* rt, uint64_t index, vmod_diagnostic_info* out) {
    if (!rt || !out || index >= rt->plan.diagnostics.size()) return 0;
    const Diagnostic& d = rt->plan.diagnostics[index];
    *out = {d.package_id.c_str(),       d.feature_id.c_str(), d.other_package_id.c_str(),
            d.other_feature_id.c_str(), d.subject.c_str(),    d.message.c_str()};
    return 1;
}
