// Save-state files ("GVOWNS4"): the build and a checksum, the guest machine at a frame boundary,
// then a trailer with the scheduler words and the parked call chain, and the picture of that moment.
// Loads check every block before any is applied; a state whose parked chain is not the live one
// resumes on the interpreter floor.
#include "persist/runner_state.h"

#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "diagnostics/build_identity.h"
#include "machine/fiber.h"
#include "machine/glue.h"
#include "machine/glue_rb.h"
#include "machine/machine_rb.h"
#include "machine/resume_floor.h"
#include "files/atomic_file.h"
#include "persist/feedback_replay.h"
#include "files/outside_file.h"
#include "persist/rb_state.h"
#include "persist/runner_state_file.h"
#include "persist/state_writer.h"
#include "settings/host_paths.h"
#include "sound/audio_device.h"
#include "sound/audio_events.h"
#include "sound/sega_psg.h"
#include "sound/sega_psg_genesis.h"
#include "ym2612/ym2612.h"
#include "z80/z80.h"
#include "video/png_writer.h"
#include "vdp/vdp_hd.h"

const char* resolve_runner_path(const char* path, char* buf) {
    if (!path) path = "";
    if (path_is_absolute(path)) return path;
    const std::string& base = host_base_dir();
    // A joined path that does not fit is refused, never cut.
    if (base.size() + std::strlen(path) >= static_cast<size_t>(kRunnerPathBuffer)) {
        std::fprintf(stderr, "path too long: %s%s\n", base.c_str(), path);
        return nullptr;
    }
    std::snprintf(buf, kRunnerPathBuffer, "%s%s", base.c_str(), path);
    return buf;
}

void (*g_runner_load_begins)() = nullptr;

namespace {

void put(std::vector<uint8_t>& out, const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    out.insert(out.end(), b, b + n);
}

template <typename T> void put_value(std::vector<uint8_t>& out, T v) { put(out, &v, sizeof v); }

// A block written by a stream writer, collected in memory.
bool put_stream(std::vector<uint8_t>& out, bool (*write)(std::FILE*)) {
    char* data = nullptr;
    size_t size = 0;
    std::FILE* f = open_memstream(&data, &size);
    if (!f) return false;
    const bool ok = write(f);
    const bool closed = std::fclose(f) == 0;
    if (ok && closed) put(out, data, size);
    std::free(data);
    return ok && closed;
}

bool write_fm(std::FILE* f) { return ym2612_save_state(f); }
bool write_psg(std::FILE* f) { return sega_psg_save(get_psg(), f) == 1; }

// Applies a block that was checked already, through its stream reader.
bool apply_stream(const uint8_t* p, size_t n, bool (*read)(std::FILE*)) {
    std::FILE* f = fmemopen(const_cast<uint8_t*>(p), n, "rb");
    if (!f) return false;
    const bool ok = read(f);
    std::fclose(f);
    return ok;
}

bool read_fm(std::FILE* f) { return ym2612_load_state(f); }
bool read_psg(std::FILE* f) { return sega_psg_load(get_psg(), f) == 1; }

// The native picture as the last tick drew it: what the saved moment shows.
bool put_picture(std::vector<uint8_t>& out) {
    const int w = s_screen_width, h = s_screen_height;
    const bool shown = w > 0 && h > 0 && w <= s_frame_stride && h <= kFrameMaxRows;
    put_value<uint32_t>(out, shown ? static_cast<uint32_t>(w) : 0);
    put_value<uint32_t>(out, shown ? static_cast<uint32_t>(h) : 0);
    if (!shown) {
        put_value<uint32_t>(out, 0);
        return true;
    }
    std::vector<uint32_t> rows(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        std::memcpy(rows.data() + static_cast<size_t>(y) * w, s_framebuf + static_cast<size_t>(y) * s_frame_stride,
                    static_cast<size_t>(w) * 4);
    const uLong raw = static_cast<uLong>(rows.size() * 4);
    uLongf packed = compressBound(raw);
    const size_t at = out.size() + 4;
    out.resize(at + packed);
    if (compress2(out.data() + at, &packed, reinterpret_cast<const Bytef*>(rows.data()), raw, 1) != Z_OK ||
        packed > kPictureMaxBytes)
        return false;
    out.resize(at + packed);
    const uint32_t n = static_cast<uint32_t>(packed);
    std::memcpy(out.data() + at - 4, &n, 4);
    return true;
}

// A file that grows while it is read still stops at the largest state.
bool read_whole(std::FILE* f, std::vector<uint8_t>* out, const char* path, std::string* why) {
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        out->insert(out->end(), chunk, chunk + n);
        if (out->size() > kStateFileMaxBytes) {
            *why = std::string(path) + " is larger than " + std::to_string(kStateFileMaxBytes) + " bytes";
            return false;
        }
    }
    if (!std::ferror(f)) return true;
    *why = std::string("cannot read ") + path + ": " + std::strerror(errno);
    return false;
}

// The live machine as a blob, so that a load that cannot finish puts it back.
std::vector<uint8_t> safety_snapshot() {
    std::vector<uint8_t> blob;
    const size_t bound = genesis_rb_bound();
    try {
        blob.resize(bound);
    } catch (const std::bad_alloc&) {
        return {};
    }
    const size_t n = genesis_rb_save_tracked(blob.data(), blob.size());
    blob.resize(n);
    return blob;
}

}  // namespace

namespace {
uint64_t s_loaded_chain;    // chain of the last file resumed on the floor
}  // namespace

// Until the floor has started, the parked chain is the one of the file it resumes.
uint64_t runner_state_chain_digest() {
    return s_resume_floor_pc ? s_loaded_chain : glue_exec_chain_digest(kRbHashSeed);
}

bool runner_state_bytes(std::vector<uint8_t>* out) {
    std::vector<uint8_t>& f = *out;
    f.clear();
    f.reserve(kStateFixedBytes + 4096);
    uint8_t head[kStateOffCpu] = {};  // the checksum stays 0 until the rest is written and sealed
    std::memcpy(head, kStateMagic, sizeof kStateMagic);
    const uint32_t build = genesis_build_exe_fingerprint();
    std::memcpy(head + kStateOffFingerprint, &build, 4);
    put(f, head, sizeof head);
    put(f, &g_cpu, sizeof g_cpu);
    put_value(f, g_frame_count);
    put_value(f, g_cycle_accumulator);
    put_value(f, g_vblank_threshold);
    put_value<uint8_t>(f, s_own_vint_latched ? 1 : 0);
    put_value<uint8_t>(f, s_own_hint_latched ? 1 : 0);
    put(f, g_ram, kRamSize);
    const size_t at = f.size();
    f.resize(at + sizeof(GenesisMachine));
    machine_image_store(f.data() + at);
    put_value(f, g_snd_frame);
    put(f, &g_z80, sizeof g_z80);
    if (!put_stream(f, write_fm) || !put_stream(f, write_psg)) return false;
    put(f, kTrailerMagic, sizeof kTrailerMagic);
    uint8_t sched[kSecSchedBytes];
    glue_rb_sched_save(sched, sizeof sched);
    std::memset(sched + 4 * kSchedFloorPcWord, 0, 4);
    std::memset(sched + 4 * kSchedFloorActiveWord, 0, 4);
    put(f, sched, sizeof sched);
    put_value(f, runner_state_chain_digest());
    put_value(f, z80_int_deadline());
    if (!put_picture(f)) return false;
    runner_state_seal(f.data(), f.size());
    return true;
}

namespace {

uint32_t body_crc(const uint8_t* p, size_t n) {
    return static_cast<uint32_t>(crc32(0, p + kStateOffCpu, static_cast<uInt>(n - kStateOffCpu)));
}

}  // namespace

void runner_state_seal(uint8_t* p, size_t n) {
    if (n < kStateOffCpu) return;
    const uint32_t crc = body_crc(p, n);
    std::memcpy(p + kStateOffCrc, &crc, 4);
}

StateFileView runner_state_parse(const uint8_t* p, size_t n) {
    StateFileView v{};
    if (n < sizeof kStateMagic || std::memcmp(p, kStateMagic, sizeof kStateMagic) != 0) {
        v.status = kStateNotOwn;
        return v;
    }
    v.status = kStateBad;
    v.why = "is cut short";
    if (n < kStateOffCpu) return v;
    uint32_t word;
    std::memcpy(&word, p + kStateOffFingerprint, 4);
    if (word != genesis_build_exe_fingerprint()) {
        v.status = kStateOtherBuild;
        return v;
    }
    std::memcpy(&word, p + kStateOffCrc, 4);
    if (word != body_crc(p, n)) {
        v.status = kStateDamaged;
        return v;
    }
    if (n < kStateOffFm) return v;
    // Refused before anything is applied, like a damaged file: a game cannot go on from there.
    if (!cpu_image_valid(p + kStateOffCpu)) {
        v.why = "holds 68000 registers no running game has (PC or stack pointer odd or outside the game and RAM)";
        return v;
    }
    const size_t fm = ym2612_state_check(p + kStateOffFm, n - kStateOffFm);
    v.why = "has a sound chip block cut short or out of range";
    if (!fm) return v;
    const size_t psg = kStateOffFm + fm;
    const size_t trailer = psg + kPsgSaveBytes;
    const size_t picture = trailer + kTrailerBytes;
    v.why = "is cut short";
    if (n < picture + kPictureHeadBytes) return v;
    uint32_t pw, ph, pn;
    std::memcpy(&pw, p + picture, 4);
    std::memcpy(&ph, p + picture + 4, 4);
    std::memcpy(&pn, p + picture + 8, 4);
    if (pn > kPictureMaxBytes || n != picture + kPictureHeadBytes + pn) {
        if (n > picture + kPictureHeadBytes + pn) v.why = "has bytes past its picture";
        return v;
    }
    const bool none = pw == 0 && ph == 0 && pn == 0;
    v.why = "has a picture size out of range";
    if (!none && (pw == 0 || pw > static_cast<uint32_t>(kRowMaxWidth) || ph == 0 ||
                  ph > static_cast<uint32_t>(kFrameMaxRows) || pn == 0))
        return v;
    v.why = "has a sound chip block cut short or out of range";
    if (!genesis_psg_block_check(p + psg)) return v;
    v.why = "has no trailer where its blocks end";
    if (std::memcmp(p + trailer, kTrailerMagic, sizeof kTrailerMagic) != 0) return v;
    v.fm = p + kStateOffFm;
    v.fm_bytes = fm;
    v.psg = p + psg;
    v.sched = p + trailer + 8;
    std::memcpy(&v.chain_digest, p + trailer + 8 + kSecSchedBytes, 8);
    std::memcpy(&v.z80_int_deadline, p + trailer + 16 + kSecSchedBytes, 8);
    v.picture_width = pw;
    v.picture_height = ph;
    v.picture = p + picture + kPictureHeadBytes;
    v.picture_bytes = pn;
    v.why = "has a machine block out of range";
    if (!machine_image_valid(p + kStateOffMachine, p + kStateOffZ80)) return v;
    v.why = "has a scheduler block out of range";
    if (!glue_rb_sched_check(v.sched, kSecSchedBytes)) return v;
    v.why = nullptr;
    std::memcpy(&word, v.sched + 4 * kSchedYieldSiteWord, 4);
    v.yield_site = word;
    std::memcpy(&word, v.sched + 4 * kSchedIrqWord, 4);
    v.handler_running = word != 0;
    std::memcpy(&word, v.sched + 4 * kSchedServiceWord, 4);
    v.handler_running |= word != 0;
    v.status = kStateOk;
    return v;
}

int runner_save_state_file(const char* path) {
    char buf[kRunnerPathBuffer];
    const char* full = resolve_runner_path(path, buf);
    if (!full) return 0;
    std::vector<uint8_t> bytes;
    if (!runner_state_bytes(&bytes)) {
        std::fprintf(stderr, "[SAVE] failed while writing %s\n", full);
        return 0;
    }
    // Through the atomic store: a save cut short or refused by the disk leaves the old file whole.
    vantor_atomic_file* f = vantor_atomic_file_begin(full, bytes.size());
    if (!f) {
        std::fprintf(stderr, "[SAVE] %s\n", vantor_atomic_file_why());
        return 0;
    }
    if (!vantor_atomic_file_write(f, bytes.data(), bytes.size())) {
        vantor_atomic_file_abort(f);
        std::fprintf(stderr, "[SAVE] %s\n", vantor_atomic_file_why());
        return 0;
    }
    if (!vantor_atomic_file_commit(f)) {
        std::fprintf(stderr, "[SAVE] %s\n", vantor_atomic_file_why());
        return 0;
    }
    std::fprintf(stderr, "[SAVE] saved %s\n", full);
    return 1;
}

namespace {

// Everything of a checked file goes in; only the FM and PSG blocks go through readers that could
// still refuse (they do not after the check).
bool apply_file(const uint8_t* p, const StateFileView& v) {
    gvdp_hd_reset();
    std::memcpy(&g_cpu, p + kStateOffCpu, sizeof g_cpu);
    const uint32_t floor_pc = s_resume_floor_pc;
    const int32_t floor_active = s_resume_active;
    glue_rb_sched_load(v.sched, kSecSchedBytes);
    s_resume_floor_pc = floor_pc;
    s_resume_active = floor_active;
    std::memcpy(&g_frame_count, p + kStateOffFrameCount, 8);
    std::memcpy(&g_cycle_accumulator, p + kStateOffCycles, 4);
    std::memcpy(&g_vblank_threshold, p + kStateOffVblank, 4);
    s_own_vint_latched = p[kStateOffLatches] ? 1 : 0;
    s_own_hint_latched = p[kStateOffLatches + 1] ? 1 : 0;
    std::memcpy(g_ram, p + kStateOffRam, kRamSize);
    machine_image_apply(p + kStateOffMachine, p + kStateOffZ80);
    z80_set_int_deadline(v.z80_int_deadline);
    std::memcpy(&g_snd_frame, p + kStateOffSndFrame, 8);
    return apply_stream(v.fm, v.fm_bytes, read_fm) && apply_stream(v.psg, kPsgSaveBytes, read_psg);
}

// The saved picture's rows, inflated before anything is applied; false when they do not inflate to
// exactly its size. Empty for a file without a picture.
bool inflate_picture(const StateFileView& v, std::vector<uint32_t>* rows) {
    rows->clear();
    if (v.picture_bytes == 0) return true;
    if (v.picture_width > static_cast<uint32_t>(s_frame_stride)) return false;
    rows->resize(static_cast<size_t>(v.picture_width) * v.picture_height);
    uLongf n = static_cast<uLongf>(rows->size() * 4);
    return uncompress(reinterpret_cast<Bytef*>(rows->data()), &n, v.picture, static_cast<uLong>(v.picture_bytes)) ==
               Z_OK &&
           n == rows->size() * 4;
}

// The loaded moment shows its own picture until the next tick draws one.
void show_picture(const StateFileView& v, const std::vector<uint32_t>& rows) {
    if (rows.empty()) return;
    const int w = static_cast<int>(v.picture_width), h = static_cast<int>(v.picture_height);
    for (int y = 0; y < h; ++y)
        std::memcpy(s_framebuf + static_cast<size_t>(y) * s_frame_stride, rows.data() + static_cast<size_t>(y) * w,
                    static_cast<size_t>(w) * 4);
    s_screen_width = w;
    s_screen_height = h;
    ++g_framebuf_writes;
}

void after_load(const uint8_t* bytes, size_t size) {
    audio_events_clear();
    genesis_local_states_state_loaded();
    audio_device_reset_bridge();
    genesis_replay_state_loaded(bytes, size);
}


char s_load_why[kRunnerPathBuffer + 160];   // the last refusal, for a caller's own line

// A load refused: its line, kept for runner_state_load_why.
[[gnu::format(printf, 1, 2)]] void refuse(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(s_load_why, sizeof s_load_why, format, args);
    va_end(args);
    std::fprintf(stderr, "[LOAD] %s\n", s_load_why);
}

// A state writer's file: its header's length and CRC-32 must match the body, a save-state file
// without its magic. Returns the file image to load, or an empty one with *damaged telling a body
// that does not match its checksum from a header that does not fit the file.
std::vector<uint8_t> unwrap_writer_file(const uint8_t* data, size_t size, bool* damaged) {
    uint32_t len = 0, crc = 0;
    *damaged = false;
    if (size < kStateWriterHeader) return {};
    std::memcpy(&len, data + kStateWriterLenAt, 4);
    std::memcpy(&crc, data + kStateWriterCrcAt, 4);
    const uint8_t* body = data + kStateWriterHeader;
    if (len != size - kStateWriterHeader) return {};
    *damaged = crc != static_cast<uint32_t>(crc32(0, body, len));
    if (*damaged) return {};
    std::vector<uint8_t> image(kStateMagic, kStateMagic + sizeof kStateMagic);
    image.insert(image.end(), body, body + len);
    return image;
}

// Checks a whole file image, then applies it; `name` is the file (or what the bytes came from).
int load_image(const uint8_t* data, size_t size, bool read, const char* name) {
    if (size >= sizeof kStateWriterMagic && std::memcmp(data, kStateWriterMagic, sizeof kStateWriterMagic) == 0) {
        bool damaged = false;
        const std::vector<uint8_t> image = unwrap_writer_file(data, size, &damaged);
        if (image.empty()) {
            if (damaged) refuse("%s is damaged (checksum)", name);
            else refuse("%s is cut short (its header gives another length)", name);
            return 0;
        }
        return load_image(image.data(), image.size(), read, name);
    }
    if (read && size == 0) {
        refuse("%s is empty", name);
        return 0;
    }
    const StateFileView v = runner_state_parse(data, size);
    if (v.status == kStateNotOwn) {
        refuse("%s is not a save state of this program (no GVOWNS4 header)", name);
        return 0;
    }
    if (v.status == kStateOtherBuild) {
        refuse("%s was saved by another build", name);
        return 0;
    }
    if (!read) {
        refuse("%s could not be read whole", name);
        return 0;
    }
    if (v.status == kStateDamaged) {
        refuse("%s is damaged (checksum)", name);
        return 0;
    }
    if (v.status != kStateOk) {
        refuse("%s %s", name, v.why);
        return 0;
    }
    std::vector<uint32_t> picture;
    if (!inflate_picture(v, &picture)) {
        refuse("%s has a damaged picture", name);
        return 0;
    }
    const std::vector<uint8_t> snapshot = safety_snapshot();
    if (snapshot.empty()) {
        refuse("could not preserve current state: %s", name);
        return 0;
    }
    // The parked chain goes on natively when it is the one the file was saved in, parked at the
    // same site and instruction; otherwise the game resumes on the floor from the saved PC.
    uint32_t pc;
    std::memcpy(&pc, data + kStateOffCpuPc, 4);
    const bool same_chain = runner_state_chain_digest() == v.chain_digest &&
                            static_cast<uint32_t>(s_yield_site) == v.yield_site && g_cpu.pc == pc;
    if (!same_chain && !glue_resume_possible(v.yield_site, v.handler_running)) {
        refuse("%s cannot resume here: it was saved inside an interrupt handler", name);
        return 0;
    }
    if (!apply_file(data, v) || (!same_chain && !glue_resume_game_fiber(g_cpu.pc))) {
        if (!genesis_rb_load(snapshot.data(), snapshot.size())) {
            std::fputs("[LOAD] fatal: could not restore pre-load state\n", stderr);
            std::abort();
        }
        refuse("%s could not be applied; the game goes on from before the load", name);
        return 0;
    }
    if (!same_chain) s_loaded_chain = v.chain_digest;
    show_picture(v, picture);
    std::fprintf(stderr, "[LOAD] loaded %s\n", name);
    after_load(data, size);
    return 1;
}

}  // namespace

int runner_state_resume_on_floor(const uint8_t* bytes, size_t size) {
    const StateFileView v = runner_state_parse(bytes, size);
    if (v.status != kStateOk || !glue_resume_possible(v.yield_site, v.handler_running)) return 0;
    if (!apply_file(bytes, v) || !glue_resume_game_fiber(g_cpu.pc)) return 0;
    s_loaded_chain = v.chain_digest;
    audio_events_clear();
    return 1;
}

int runner_write_screenshot_file(const char* path) {
    char buf[kRunnerPathBuffer];
    const char* full = resolve_runner_path(path ? path : "", buf);
    return full ? vp_png_write_screenshot(full) : -1;
}

int runner_load_state_file(const char* path) {
    if (g_runner_load_begins) g_runner_load_begins();
    char buf[kRunnerPathBuffer];
    const char* full = resolve_runner_path(path, buf);
    if (!full) {
        std::snprintf(s_load_why, sizeof s_load_why, "path too long: %s", path);
        return 0;
    }
    // A FIFO, a device, a folder or a file larger than any state is refused before any read.
    std::string why;
    std::FILE* f = outside_file_stream(full, kStateFileMaxBytes, &why);
    if (!f) {
        if (errno != ENOENT) refuse("%s", why.c_str());
        else refuse("empty/missing %s", full);
        return 0;
    }
    std::vector<uint8_t> bytes;
    const bool read = read_whole(f, &bytes, full, &why);
    std::fclose(f);
    if (!read) {
        refuse("%s", why.c_str());
        return 0;
    }
    // The recorder is handed these same bytes, not a second read of the path.
    return load_image(bytes.data(), bytes.size(), read, full);
}

int runner_load_state_bytes(const uint8_t* bytes, size_t size, const char* name) {
    if (g_runner_load_begins) g_runner_load_begins();
    return load_image(bytes, size, bytes != nullptr, name);
}

const char* runner_state_load_why() { return s_load_why; }
