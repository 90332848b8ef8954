// Flat interface of the replay writer: one writer behind an opaque handle, used with pointers, lengths
// and NUL-terminated strings. The first failure of any call is latched in the handle as a text; from
// then on every writing call refuses at once, so a caller may issue a long run of calls and check once.
#pragma once
#include <cstddef>
#include <cstdint>

extern "C" {

struct VantorReplay;

struct VantorReplayPart {
    const void* data;
    uint64_t size;
    uint8_t unchanged; // repeats the hash of this position in the previous frame record
};

struct VantorReplaySidecar {
    const char* source; // copied: a file path; inline: the file's text
    const char* target;
};

VantorReplay* vantor_replay_create();                                             // Feedback format, or null
VantorReplay* vantor_replay_create_profile(unsigned format, uint64_t capacity);    // null for format > 2 or a bad capacity
bool vantor_replay_begin(VantorReplay* r, const char* path, const char* header, const char* config_text,
                         const char* mods_toml_source, const char* mods_text);     // config and mods text inline
bool vantor_replay_begin_files(VantorReplay* r, const char* path, const char* header, const char* config_source,
                               const char* mods_toml_source, const char* mods_text); // config copied from a file
bool vantor_replay_begin_with_sidecars(VantorReplay* r, const char* path, const char* header,
                                       const VantorReplaySidecar* copied, size_t copied_count,
                                       const VantorReplaySidecar* inline_files, size_t inline_count);
bool vantor_replay_line(VantorReplay* r, const char* text);
bool vantor_replay_hashes(VantorReplay* r, uint32_t execution, const uint32_t* hashes); // "H %u" and four hashes
bool vantor_replay_frame_parts(VantorReplay* r, uint64_t frame, const VantorReplayPart* parts, size_t count);
bool vantor_replay_snapshot(VantorReplay* r, const void* data, uint64_t size); // kind letter 'K'
bool vantor_replay_snapshot_raw(VantorReplay* r, const void* data, uint64_t size);
bool vantor_replay_remove(VantorReplay* r, const char* path);
bool vantor_replay_end(VantorReplay* r);
void vantor_replay_hold(VantorReplay* r);    // nothing reaches the disk until release (see ReplayWriter::hold)
void vantor_replay_release(VantorReplay* r);
const char* vantor_replay_error(const VantorReplay* r);  // latched text, else the writer's, else null
// Stops the writer; the latched or shutdown text (kept until the next destroy on this thread), or null.
const char* vantor_replay_destroy(VantorReplay* r);

} // extern "C"
