/*
 * Turns the live machine into a save body and back, and carries a written save to its final name.
 * The body is a save-state file image without its 8-byte magic, so reading one back ends in the
 * ordinary loader. The thread running host_state_write_finish works through its HostStateWriter
 * record and raises done last. host_state_collect joins that thread before it reads the result,
 * settles the pending slot and frees the record; shutdown is a forced collect, so it waits for a
 * running save.
 */
#include "persist/state_writer.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "settings/game_identity.h"
#include "persist/runner_state.h"
#include "persist/runner_state_file.h"

HostStateWriter* host_state_writer = nullptr;
int s_pending_slot = 0;
char s_pending_path[kStateWriterPath];
uint32_t s_pending_thumb[kThumbPixels];
uint64_t s_state_notice_until = 0;
void (*g_state_window_title)(const char* title) = nullptr;

namespace {

constexpr size_t kCrcPiece = 65536;
constexpr size_t kHostBlockBytes = kStateOffRam - sizeof kStateMagic;  // fingerprint and checksum to latches
constexpr size_t kMachineBlockBytes = sizeof(GenesisMachine) + 8 + 48;

uint64_t stamp() { return SDL_GetPerformanceCounter(); }

double us(uint64_t from, uint64_t to) {
    // Stamps are unsigned, so a pair out of order would wrap to a huge value; it counts as 0.0
    // instead.
    return to >= from ? static_cast<double>(to - from) * 1e6 / static_cast<double>(SDL_GetPerformanceFrequency()) : 0.0;
}

// The folder of a path, so the rename itself is made durable.
bool sync_folder(const char* path) {
    std::string dir(path);
    const size_t slash = dir.rfind('/');
    // "saves/a.st" gives "saves", "/a.st" gives "/", and a bare "a.st" gives the working
    // directory.
    dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : dir.substr(0, slash));
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    const bool ok = fsync(fd) == 0;
    return close(fd) == 0 && ok;
}

void write_thumbnail_for(int slot, const uint32_t* thumb) {
    uint32_t live[kThumbPixels];
    std::memcpy(live, genesis_local_states_live(), sizeof live);
    // The call below takes only a slot number, so the captured thumbnail takes the place of the
    // live one while it runs, and the live one is put back afterwards.
    std::memcpy(g_local_states.live, thumb, sizeof live);
    genesis_local_states_slot_saved(slot);
    std::memcpy(g_local_states.live, live, sizeof live);
}

}  // namespace

int host_machine_write(std::FILE* f, uint32_t sizes[5]) {
    std::vector<uint8_t> image;
    if (!f || !runner_state_bytes(&image)) return 0;
    const size_t fm = kStateOffFm;
    uint32_t n = 0;
    std::memcpy(&n, &image[fm], 4);
    const uint32_t fm_bytes = 4 + n + 40;
    // The five sizes do not add up to the body: the trailer and picture behind the PSG block are
    // written too but have no entry. The first is 110 - 8 = 102 bytes.
    const uint32_t s[5] = {kHostBlockBytes, kRamSize, static_cast<uint32_t>(kMachineBlockBytes), fm_bytes, 64};
    std::memcpy(sizes, s, sizeof s);
    const size_t body = image.size() - sizeof kStateMagic;
    return std::fwrite(image.data() + sizeof kStateMagic, 1, body, f) == body && !std::ferror(f);
}

int host_machine_read(std::FILE* f) {
    if (!f) return 0;
    // The loader's offsets count from the magic, which the body lacks, so it goes back in front.
    // The stream must stand at the body's first byte, as everything up to its end is taken.
    std::vector<uint8_t> image(kStateMagic, kStateMagic + sizeof kStateMagic);
    uint8_t buf[kCrcPiece];
    size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) image.insert(image.end(), buf, buf + got);
    if (std::ferror(f)) return 0;
    return runner_load_state_bytes(image.data(), image.size(), "state writer body");
}

int genesis_state_crc32_file(std::FILE* f, uint64_t length, uint32_t* out) {
    uLong crc = crc32(0, nullptr, 0);
    uint8_t buf[kCrcPiece];
    while (length) {
        const size_t want = length < kCrcPiece ? static_cast<size_t>(length) : kCrcPiece;
        // A stream that ends before length fails here with out left unset. A length of 65,537
        // takes two reads, of 65,536 bytes and 1.
        if (std::fread(buf, 1, want, f) != want || std::ferror(f)) return 0;
        crc = crc32(crc, buf, static_cast<uInt>(want));
        length -= want;
    }
    *out = static_cast<uint32_t>(crc);
    return 1;
}

void* host_state_write_finish(void* arg) {
    auto* w = static_cast<HostStateWriter*>(arg);
    bool ok = std::fflush(w->stream) == 0 && std::fseek(w->stream, 0, SEEK_END) == 0;
    const long end = ok ? std::ftell(w->stream) : -1;
    ok = ok && end >= static_cast<long>(kStateWriterHeader);
    uint32_t crc = 0;
    const uint32_t body = ok ? static_cast<uint32_t>(end - static_cast<long>(kStateWriterHeader)) : 0;
    ok = ok && std::fseek(w->stream, static_cast<long>(kStateWriterHeader), SEEK_SET) == 0 &&
         genesis_state_crc32_file(w->stream, body, &crc);
    // Length and checksum are known only after the body has been read back, so the header is
    // written last, over the first 112 bytes.
    if (ok) {
        std::memcpy(w->header + kStateWriterLenAt, &body, 4);
        std::memcpy(w->header + kStateWriterCrcAt, &crc, 4);
        ok = std::fseek(w->stream, 0, SEEK_SET) == 0 &&
             std::fwrite(w->header, 1, kStateWriterHeader, w->stream) == kStateWriterHeader &&
             std::fflush(w->stream) == 0 && fsync(fileno(w->stream)) == 0;
    }
    w->stamps[kStampChecksum] = stamp();
    ok = (std::fclose(w->stream) == 0) && ok;
    w->stream = nullptr;
    w->stamps[kStampClosed] = stamp();
    // Renaming waits for the fsync and close to succeed, so a file that failed either one never
    // replaces the state at the final path.
    if (ok) ok = std::rename(w->temp_path, w->final_path) == 0 && sync_folder(w->final_path);
    if (!ok) std::remove(w->temp_path);
    w->result = ok ? 1 : 0;
    w->stamps[kStampCommitted] = stamp();
    w->done.store(1);
    return nullptr;
}

void host_state_notice(const char* text) {
    if (!g_state_window_title) return;
    char title[256];
    std::snprintf(title, sizeof title, "%s - %s", kGameTitle, text);
    g_state_window_title(title);
    s_state_notice_until = SDL_GetTicks64() + kStateNoticeMs;
}

int host_state_collect(int forced) {
    HostStateWriter* w = host_state_writer;
    if (!w) return 1;
    if (!forced && !w->done.load()) return 0;
    pthread_join(w->thread, nullptr);
    if (std::getenv("GENESIS_STATE_TIMING")) {
        const uint64_t* s = w->stamps;
        std::fprintf(stderr, "[SAVE-TIMING] capture_us=%.1f serialize_us=%.1f checksum_us=%.1f close_us=%.1f commit_us=%.1f\n",
                     us(s[0], s[1]), us(s[1], s[2]), us(s[2], s[3]), us(s[3], s[4]), us(s[4], s[5]));
    }
    std::fprintf(stderr, "[SAVE] %s %s\n", w->result ? "saved" : "failed (previous state retained)", w->final_path);
    const char* text = w->result ? "State saved" : "Save failed: previous state retained";
    // The path has to match as well, so a pending slot that belongs to another file stays pending.
    if (s_pending_slot && std::strcmp(s_pending_path, w->final_path) == 0) {
        // The thumbnail only for a state that was published.
        if (w->result) write_thumbnail_for(s_pending_slot, s_pending_thumb);
        s_pending_slot = 0;
        s_pending_path[0] = '\0';
    }
    host_state_notice(text);
    const int result = w->result;
    delete w;
    host_state_writer = nullptr;
    return result;
}

void host_state_shutdown() {
    host_state_collect(1);
}
