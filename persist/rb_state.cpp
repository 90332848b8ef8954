/*
 * Builds, parses and restores whole-machine blobs by walking one section table. Saving asks each
 * section for its size and has it write its payload behind a length word; the tracked variant then
 * stamps an id drawn from the recorder into the header. Loading parses the framing, checks the
 * payloads, applies them and finally reports the restored checkpoint to an active recorder. The
 * host has to register its two sections before a save or load can succeed.
 */
#include "persist/rb_state.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "machine/glue_rb.h"
#include "machine/machine_rb.h"
#include "sound/audio_events.h"
#include "sound/sound_rb.h"
#include "vdp/vdp_hd.h"

namespace {

// The host's input and game sections; null until it registers them.
const RbSection* s_host[2] = {};

// K picks the host section, 0 for input and 1 for game. These wrappers let the constant table name
// functions whose targets arrive at run time; before registration the size is 0 and check and load
// refuse.
template <int K> size_t host_save(uint8_t* dst, size_t cap) { return s_host[K] ? s_host[K]->save(dst, cap) : 0; }
template <int K> int host_check(const uint8_t* src, size_t len) { return s_host[K] && s_host[K]->check(src, len); }
template <int K> int host_load(const uint8_t* src, size_t len) { return s_host[K] && s_host[K]->load(src, len); }

bool host_sections_ready(const char* what) {
    if (s_host[0] && s_host[1]) return true;
    std::fprintf(stderr, "[rb_state] %s: the host's input and game sections are not available\n", what);
    return false;
}

}  // namespace

// The second column is a part id, not the row number: machine covers parts 4, 5 and 6, so fm
// continues at 7. Row order is the blob's payload order, and save, parse and load all depend on
// it.
const RbSection k_sections[kRbSectionCount] = {
    {"exec", 0, glue_rb_exec_save, glue_rb_exec_check, glue_rb_exec_load, digest_exec},
    {"cpu", 1, sec_cpu_save, sec_cpu_check, sec_cpu_load, digest_bytes},
    {"sched", 2, glue_rb_sched_save, glue_rb_sched_check, glue_rb_sched_load, digest_bytes},
    {"ram", 3, sec_ram_save, sec_ram_check, sec_ram_load, digest_bytes},
    {"machine", 4, machine_rb_save, machine_rb_check, machine_rb_load, digest_machine},
    {"fm", 7, sec_fm_save, sec_fm_check, sec_fm_load, digest_bytes},
    {"psg", 8, sec_psg_save, sec_psg_check, sec_psg_load, digest_bytes},
    {"evq", 9, sec_evq_save, sec_evq_check, sec_evq_load, digest_bytes},
    {"input", 10, host_save<0>, host_check<0>, host_load<0>, digest_bytes},
    {"game", 11, host_save<1>, host_check<1>, host_load<1>, digest_bytes},
};

const char* const k_part_names[kRbPartCount] = {"exec", "cpu", "sched", "ram", "vdp", "bus",
                                                "z80", "fm", "psg", "evq", "input", "game"};

RbRecorder* g_rb_recorder = nullptr;

namespace {

constexpr char kMagic[4] = {'G', 'V', 'B', '2'};

// Copying through memcpy allows unaligned positions, which occur because payload lengths need not
// be multiples of four. Values are in host byte order.
void put32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
uint32_t get32(const uint8_t* p) { uint32_t v; std::memcpy(&v, p, 4); return v; }

// Every payload is checked before any is applied, so a rejected blob changes nothing.
int load_blob(const uint8_t* blob, size_t len, int skip) {
    if (!host_sections_ready("load")) return 0;
    RbBlobView v;
    if (!genesis_rb_parse(blob, len, &v)) {
        std::fprintf(stderr, "[rb_state] load: malformed blob (%zu bytes)\n", len);
        return 0;
    }
    bool take[kRbSectionCount];
    for (int i = 0; i < kRbSectionCount; ++i) {
        const RbSection& s = k_sections[i];
        // An empty payload is passed over only if the section also needs no bytes now. If the
        // section does need bytes, the empty payload still goes to check, which decides.
        take[i] = i != skip && !(v.length[i] == 0 && s.save(nullptr, 0) == 0);
        if (take[i] && !s.check(v.payload[i], v.length[i])) {
            std::fprintf(stderr, "[rb_state] load: section %s rejected (%zu bytes)\n", s.name, v.length[i]);
            return 0;
        }
    }
    // Placed after the last check, so a refused blob does not trigger this reset.
    gvdp_hd_reset();
    for (int i = 0; i < kRbSectionCount; ++i)
        if (take[i]) k_sections[i].load(v.payload[i], v.length[i]);
    RbRecorder* r = g_rb_recorder;
    if (r && r->active) {
        // Only an id already handed out in this recording can be replayed. With last_checkpoint 5,
        // a blob tagged 3 writes "R 3", while one tagged 0 or 7 stops the recording; so does any
        // load inside a tick.
        if (!r->in_tick && v.checkpoint != 0 && v.checkpoint <= r->last_checkpoint) {
            char line[40];
            std::snprintf(line, sizeof line, "R %llu\n", static_cast<unsigned long long>(v.checkpoint));
            r->write_line(r->user, line);
        } else {
            genesis_rb_recorder_stop("restored checkpoint was not recorded");
        }
    }
    return 1;
}

// GENESIS_RB_NEGCTL_SKIP, read once: the section index the probe's own loads leave out, or -1.
int negative_control() {
    // -2 means the environment has not been looked at yet; later calls return the stored answer.
    static int s_skip = -2;
    if (s_skip != -2) return s_skip;
    s_skip = -1;
    const char* v = std::getenv("GENESIS_RB_NEGCTL_SKIP");
    if (!v || !*v) return s_skip;
    for (int i = 0; i < kRbSectionCount; ++i)
        if (std::strcmp(v, k_sections[i].name) == 0) s_skip = i;
    std::fprintf(stderr, "[rb_state] NEGATIVE CONTROL: section '%s' is not restored\n", v);
    return s_skip;
}

}  // namespace

// The payload pointers refer into blob, so the view is usable only while that buffer lives
// unchanged. On false the view may be partly filled and must not be used.
bool genesis_rb_parse(const uint8_t* blob, size_t len, RbBlobView* view) {
    if (!blob || len < kRbHeaderBytes || std::memcmp(blob, kMagic, 4) != 0 || get32(blob + 4) != kRbSectionCount)
        return false;
    std::memcpy(&view->checkpoint, blob + 8, 8);
    size_t at = kRbHeaderBytes;
    for (int i = 0; i < kRbSectionCount; ++i) {
        // The position never exceeds len, so the subtraction cannot wrap; adding n to the position
        // before comparing could overflow.
        if (len - at < 4) return false;
        const size_t n = get32(blob + at);
        at += 4;
        if (len - at < n) return false;
        view->payload[i] = blob + at;
        view->length[i] = n;
        at += n;
    }
    // Trailing bytes make the blob malformed. The shortest well-formed one has ten empty sections:
    // 16 + 10 * 4 = 56 bytes.
    return at == len;
}

size_t genesis_rb_bound() {
    size_t n = kRbHeaderBytes;
    for (const RbSection& s : k_sections) n += s.save(nullptr, 0) + 4;
    return n;
}

// Only the pointers are kept, so both records must outlive every later save, load and bound query.
void genesis_rb_host_sections(const RbSection* input, const RbSection* game) {
    s_host[0] = input;
    s_host[1] = game;
}

size_t genesis_rb_save_untracked(uint8_t* buf, size_t cap) {
    if (!buf || cap < kRbHeaderBytes || !host_sections_ready("save")) return 0;
    std::memcpy(buf, kMagic, 4);
    put32(buf + 4, kRbSectionCount);
    std::memset(buf + 8, 0, 8);
    size_t at = kRbHeaderBytes;
    for (const RbSection& s : k_sections) {
        const size_t b = s.save(nullptr, 0);
        // Room is required for the announced size, even if the section then writes less: with 100
        // bytes left, a section announcing 97 needs 101 and the save fails.
        if (cap - at < b + 4) return 0;
        size_t n = 0;
        if (b) {
            n = s.save(buf + at + 4, b);
            if (n == 0) {
                std::fprintf(stderr, "[rb_state] save: section %s failed\n", s.name);
                return 0;
            }
        }
        // The length word is filled in after the payload because the written size may be below the
        // announced one; the next section follows the bytes actually used.
        put32(buf + at, static_cast<uint32_t>(n));
        at += 4 + n;
    }
    return at;
}

void genesis_rb_set_blob_checkpoint(uint8_t* blob, uint64_t id) {
    std::memcpy(blob + 8, &id, 8);
}

void genesis_rb_recorder_stop(const char* reason) {
    RbRecorder* r = g_rb_recorder;
    if (!r) return;
    if (!r->failed)
        std::fprintf(stderr, "[feedback-replay] %s: %s\n", r->path ? r->path : "",
                     reason && *reason ? reason : "recording failed");
    // Setting failed limits the message to the first stop. The flags change before the callback,
    // so it sees an inactive recorder.
    r->failed = 1;
    r->active = 0;
    r->in_tick = 0;
    if (r->stopped) r->stopped(r->user, reason);
}

uint64_t genesis_rb_tag_checkpoint() {
    RbRecorder* r = g_rb_recorder;
    if (!r || !r->active) return 0;
    if (r->in_tick) {
        genesis_rb_recorder_stop("snapshot taken inside a tick; recording cannot reproduce it");
        return 0;
    }
    if (r->last_checkpoint >= kRbCheckpointLimit) {
        genesis_rb_recorder_stop("checkpoint history limit reached");
        return 0;
    }
    // Incrementing first makes the first id 1 when counting starts at 0, leaving 0 to mean
    // untracked. From 999,999 the id 1,000,000 is still given; the next request stops the
    // recording.
    const uint64_t id = ++r->last_checkpoint;
    char line[40];
    std::snprintf(line, sizeof line, "K %llu\n", static_cast<unsigned long long>(id));
    r->write_line(r->user, line);
    return id;
}

size_t genesis_rb_save_tracked(uint8_t* buf, size_t cap) {
    const size_t n = genesis_rb_save_untracked(buf, cap);
    // Tagging waits for a successful save, so a failed one uses no number. If tagging stops the
    // recorder, the blob is still returned, with id 0.
    if (n) genesis_rb_set_blob_checkpoint(buf, genesis_rb_tag_checkpoint());
    return n;
}

int genesis_rb_load(const uint8_t* blob, size_t len) {
    return load_blob(blob, len, -1);
}

int genesis_rb_load_probe(const uint8_t* blob, size_t len) {
    return load_blob(blob, len, negative_control());
}

int genesis_rb_capture(void*, uint64_t, uint8_t** buf, size_t* cap, size_t* len) {
    *len = 0;
    const size_t bound = genesis_rb_bound();
    // Besides growing, this shrinks a buffer more than 4096 bytes too large: for a bound of
    // 100,000, a capacity of 104,096 is kept and 104,097 is reallocated. If that fails, the caller
    // still owns the old buffer.
    if (!*buf || *cap < bound || *cap > bound + 4096) {
        auto* grown = static_cast<uint8_t*>(std::realloc(*buf, bound));
        if (!grown) return 0;
        *buf = grown;
        *cap = bound;
    }
    const size_t n = genesis_rb_save_tracked(*buf, *cap);
    if (!n) return 0;
    *len = n;
    return 1;
}
