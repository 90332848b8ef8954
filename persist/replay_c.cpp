#include "persist/replay_c.h"

#include <cinttypes>
#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "persist/replay_text.h"
#include "persist/replay_writer.h"

using vantor::diagnostics::ReplayWriter;

struct VantorReplay {
    std::unique_ptr<ReplayWriter> writer;
    const char* message = nullptr; // first failure, never changed after
    mutable std::string detail;    // a failed write's text with its reason, once the writer has it
};

namespace {
constexpr size_t kMaxSidecars = 64;
constexpr size_t kDestroyTextMax = 1023;
constexpr const char* kTextAlloc = "replay writer allocation failed";
constexpr const char* kTextBehind = "replay disk writer fell behind; bounded queue full";

bool writable(const VantorReplay* r) { return r && !r->message; }

bool latch(VantorReplay* r, const char* text) {
    r->message = text;
    return false;
}

// The writer's text, a failed write's with its reason.
const char* writer_text(const VantorReplay* r, const char* text) {
    if (const char* why = r->writer->failure()) {
        r->detail = why;
        return r->detail.c_str();
    }
    return text;
}

// The writer's answer: true, or the writer's reason latched.
bool queued(VantorReplay* r, bool ok) {
    if (ok) return true;
    const char* e = r->writer->error();
    return latch(r, e ? writer_text(r, e) : kTextBehind);
}

bool begin_lists(VantorReplay* r, const char* path, const char* header, const VantorReplaySidecar* copied,
                 size_t ncopied, const VantorReplaySidecar* inlined, size_t ninline, bool suffix_targets) {
    std::vector<ReplayWriter::Sidecar> c, i;
    try {
        const std::string base = path;
        for (size_t k = 0; k < ncopied; ++k)
            c.push_back({copied[k].source, suffix_targets ? base + copied[k].target : copied[k].target});
        for (size_t k = 0; k < ninline; ++k)
            i.push_back({inlined[k].source, suffix_targets ? base + inlined[k].target : inlined[k].target});
    } catch (const std::bad_alloc&) {
        return latch(r, kTextAlloc);
    }
    bool ok;
    try {
        ok = r->writer->begin(path, header, c, i);
    } catch (const std::bad_alloc&) {
        return latch(r, kTextAlloc);
    }
    return queued(r, ok);
}
} // namespace

extern "C" {

VantorReplay* vantor_replay_create() { return vantor_replay_create_profile(1, 0); }

VantorReplay* vantor_replay_create_profile(unsigned format, uint64_t capacity) {
    if (format > 2) return nullptr;
    auto* r = new (std::nothrow) VantorReplay;
    if (!r) return nullptr;
    r->writer = ReplayWriter::create_with_capacity(static_cast<ReplayWriter::Format>(format), capacity);
    if (!r->writer) {
        delete r;
        return nullptr;
    }
    return r;
}

bool vantor_replay_begin(VantorReplay* r, const char* path, const char* header, const char* config_text,
                         const char* mods_toml_source, const char* mods_text) {
    if (!writable(r)) return false;
    if (!path || !header || !config_text || !mods_toml_source || !mods_text) return latch(r, "invalid replay begin");
    const VantorReplaySidecar copied[] = {{mods_toml_source, ".mods.toml"}};
    const VantorReplaySidecar inlined[] = {{config_text, ".config.ini"}, {mods_text, ".mods.txt"}};
    return begin_lists(r, path, header, copied, 1, inlined, 2, true);
}

bool vantor_replay_begin_files(VantorReplay* r, const char* path, const char* header, const char* config_source,
                               const char* mods_toml_source, const char* mods_text) {
    if (!writable(r)) return false;
    if (!path || !header || !config_source || !mods_toml_source || !mods_text)
        return latch(r, "invalid replay begin");
    const VantorReplaySidecar copied[] = {{config_source, ".config.ini"}, {mods_toml_source, ".mods.toml"}};
    const VantorReplaySidecar inlined[] = {{mods_text, ".mods.txt"}};
    return begin_lists(r, path, header, copied, 2, inlined, 1, true);
}

bool vantor_replay_begin_with_sidecars(VantorReplay* r, const char* path, const char* header,
                                       const VantorReplaySidecar* copied, size_t copied_count,
                                       const VantorReplaySidecar* inline_files, size_t inline_count) {
    if (!writable(r)) return false;
    if (!path || !header || copied_count > kMaxSidecars || inline_count > kMaxSidecars ||
        (!copied && copied_count) || (!inline_files && inline_count))
        return latch(r, "invalid replay begin");
    for (size_t k = 0; k < copied_count; ++k)
        if (!copied[k].source || !copied[k].target) return latch(r, "invalid replay sidecar");
    for (size_t k = 0; k < inline_count; ++k)
        if (!inline_files[k].source || !inline_files[k].target) return latch(r, "invalid replay inline text");
    return begin_lists(r, path, header, copied, copied_count, inline_files, inline_count, false);
}

bool vantor_replay_line(VantorReplay* r, const char* text) {
    if (!writable(r)) return false;
    if (!text) return latch(r, "invalid replay line");
    return queued(r, r->writer->line(text));
}

bool vantor_replay_hashes(VantorReplay* r, uint32_t execution, const uint32_t* hashes) {
    if (!writable(r)) return false;
    if (!hashes) return latch(r, "invalid replay hashes");
    char text[80];   // "H %u %08x %08x %08x %08x\n"
    text[0] = 'H';
    text[1] = ' ';
    char* p = replay_text_dec(text + 2, execution);
    for (int g = 0; g < 4; ++g) {
        *p++ = ' ';
        p = replay_text_hex(p, hashes[g], 8);
    }
    *p++ = '\n';
    *p = '\0';
    return queued(r, r->writer->line(text));
}

bool vantor_replay_frame_parts(VantorReplay* r, uint64_t frame, const VantorReplayPart* parts, size_t count) {
    if (!writable(r)) return false;
    if (count > ReplayWriter::kMaxParts || (!parts && count)) return latch(r, "invalid replay frame parts");
    ReplayWriter::Part list[ReplayWriter::kMaxParts];
    for (size_t k = 0; k < count; ++k) list[k] = {parts[k].data, parts[k].size, parts[k].unchanged};
    return queued(r, r->writer->frame(frame, list, static_cast<uint32_t>(count)));
}

bool vantor_replay_snapshot(VantorReplay* r, const void* data, uint64_t size) {
    return writable(r) && queued(r, r->writer->snapshot(data, size, 'K'));
}

bool vantor_replay_snapshot_raw(VantorReplay* r, const void* data, uint64_t size) {
    return writable(r) && queued(r, r->writer->snapshot_raw(data, size));
}

bool vantor_replay_remove(VantorReplay* r, const char* path) {
    if (!writable(r)) return false;
    if (!path) return latch(r, "invalid replay path");
    bool ok;
    try {
        ok = r->writer->remove(path);
    } catch (const std::bad_alloc&) {
        return latch(r, kTextAlloc);
    }
    return queued(r, ok);
}

bool vantor_replay_end(VantorReplay* r) { return writable(r) && queued(r, r->writer->end()); }

void vantor_replay_hold(VantorReplay* r) {
    if (r) r->writer->hold();
}

void vantor_replay_release(VantorReplay* r) {
    if (r) r->writer->release();
}

const char* vantor_replay_error(const VantorReplay* r) {
    if (!r) return nullptr;
    if (r->message) return r->message;
    const char* e = r->writer->error();
    return e ? writer_text(r, e) : nullptr;
}

const char* vantor_replay_destroy(VantorReplay* r) {
    if (!r) return nullptr;
    const char* down = r->writer->shutdown();
    const char* result = r->message ? r->message : down ? writer_text(r, down) : nullptr;
    // The writer's text dies with it: the caller gets a copy.
    thread_local char s_text[kDestroyTextMax + 1];
    if (result) std::snprintf(s_text, sizeof s_text, "%s", result);
    delete r;
    return result ? s_text : nullptr;
}

} // extern "C"
