// Whole-machine snapshot blobs ("GVB2"): one table of ten sections, each with save, check, load
// and digest operations, always taken in table order. Blob: "GVB2", u32 count 10, u64 checkpoint
// id (0 untracked), then per section a u32 length and that many payload bytes, ending exactly
// after the tenth. A blob holds host addresses of the game fiber's stack: only this process loads
// it. Main thread only, between ticks, with the game fiber parked.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kRbSectionCount = 10;
constexpr int kRbPartCount = 12;
constexpr int kRbDigestWords = 13;             // entry 0 combined, 1..12 the parts with ids 0..11
constexpr size_t kRbHeaderBytes = 16;
constexpr uint64_t kRbHashSeed = 0x14650FB0739D0383ull;
constexpr uint64_t kRbCheckpointLimit = 1000000;

struct RbSection {
    const char* name;
    int id;                                                   // first digest part it fills
    size_t (*save)(uint8_t* dst, size_t cap);                 // null dst: bytes needed now; 0: failed
    int (*check)(const uint8_t* src, size_t len);             // 1 when load would accept; nothing changes
    int (*load)(const uint8_t* src, size_t len);              // 1 applied, 0 refused (nothing changed)
    void (*digest)(int id, const uint8_t* src, size_t len, uint64_t* digest);
};

extern const RbSection k_sections[kRbSectionCount]; // exec cpu sched ram machine fm psg evq input game
extern const char* const k_part_names[kRbPartCount]; // exec cpu sched ram vdp bus z80 fm psg evq input game

// A parsed blob: the sections' payloads inside the caller's buffer.
struct RbBlobView {
    uint64_t checkpoint;
    const uint8_t* payload[kRbSectionCount];
    size_t length[kRbSectionCount];
};
bool genesis_rb_parse(const uint8_t* blob, size_t len, RbBlobView* view); // framing only; false: malformed

// The host's "input" and "game" sections (save, check and load), registered at start-up; until then
// every blob save and load is refused with a line saying they are not available.
void genesis_rb_host_sections(const RbSection* input, const RbSection* game);
size_t genesis_rb_bound();                                    // 16 + sum(bound + 4) now
size_t genesis_rb_save_untracked(uint8_t* buf, size_t cap);   // blob length, or 0; checkpoint id 0
size_t genesis_rb_save_tracked(uint8_t* buf, size_t cap);     // the same, then tagged as a checkpoint
int genesis_rb_load(const uint8_t* blob, size_t len);         // 1 restored; 0 rejected, nothing changed
int genesis_rb_load_probe(const uint8_t* blob, size_t len);   // the same, leaving out GENESIS_RB_NEGCTL_SKIP's section
int genesis_rb_capture(void* user, uint64_t tick, uint8_t** buf, size_t* cap, size_t* len); // ring capture, tracked
void genesis_rb_digest(uint64_t digest[kRbDigestWords]);      // of the live machine; all 0 when impossible
bool genesis_rb_digest_blob(const uint8_t* blob, size_t len, uint64_t digest[kRbDigestWords]); // of a blob; the
                                                              // exec part always describes the live chain
uint64_t cosim_state_hash(uint64_t* components10);            // whole-machine hash; components may be null
void digest_bytes(int id, const uint8_t* src, size_t len, uint64_t* digest);
void digest_machine(int id, const uint8_t* src, size_t len, uint64_t* digest);
void digest_exec(int id, const uint8_t* src, size_t len, uint64_t* digest);

// Feedback-replay recorder seen by checkpoint tagging; the recorder points g_rb_recorder at its
// record while it exists. Tagging: inside a tick, or past checkpoint 1,000,000, stops recording;
// otherwise the next number is written as "K %llu\n" and becomes the blob's id. A load writes
// "R %llu\n" for a recorded id and stops recording for any other.
struct RbRecorder {
    int active;
    int in_tick;
    int failed;
    uint64_t last_checkpoint;
    const char* path;                                         // for the stop line
    void (*write_line)(void* user, const char* line);         // appends one replay line
    void (*stopped)(void* user, const char* reason);          // told after recording stopped (may be null)
    void* user;
};
extern RbRecorder* g_rb_recorder;
uint64_t genesis_rb_tag_checkpoint();                         // the id for a snapshot taken now (0 untracked)
void genesis_rb_recorder_stop(const char* reason);            // "[feedback-replay] %s: %s" once, then inactive
void genesis_rb_set_blob_checkpoint(uint8_t* blob, uint64_t id); // writes the header's id
