// The host's memory-card service as the launcher's card manager sees it: a table of plain
// functions over two card drafts. The launcher never touches a card file itself.
#pragma once
#include <cstdint>

enum VantorCardOp : int {
    kCardOpen = 0,           // read a card file into a fresh draft
    kCardDiscard = 1,        // drop the draft's unsaved changes
    kCardCopy = 2,           // copy a save to the other card's draft
    kCardDelete = 3,         // delete a save from the draft
    kCardImport = 4,         // import a save file into the draft
    kCardExport = 5,         // export a save to a file: no card change, no backup
    kCardSave = 6,           // write the draft to its own card file
    kCardSaveAs = 7,         // write the draft to a new card file
    kCardBackupPrimary = 8,  // set the primary backup folder
    kCardBackupSecondary = 9,
};

struct VantorCardRequest {
    int32_t op;
    int32_t card;
    int32_t value;
    int32_t flag;
    uint64_t entry;  // index of a save in the card's list
    uint64_t token;  // the draft token the operation is meant for
    const char* path;
};

struct VantorCardSaveInfo {
    const char* file_name;  // the save's PS1 file name
    const char* title;
    const char* region;
    const char* game_id;
    const char* raw_title;  // the Shift-JIS bytes unchanged
    uint64_t size;
    uint32_t block_count;
    uint32_t icon_frame_count;        // at most 3
    uint8_t icon_frames[3][1024];     // 16 x 16 RGBA
};
static_assert(sizeof(VantorCardSaveInfo) == 3128);

struct VantorCardInfo {
    const char* path;
    const char* message;  // why the card is unavailable, empty when fine
    const char* note;     // may be null
    int32_t loaded;
    int32_t valid;         // formatted and sound
    int32_t structure_ok;  // valid chain and directory, no unsupported features
    int32_t writable;      // the disk file can be written
    int32_t dirty;
    int32_t free_blocks;
    uint16_t block_used;   // bit i: block i + 1 in use
    uint64_t token;        // changes whenever the draft changes
    uint64_t save_count;
    const VantorCardSaveInfo* saves;
};

struct VantorCardServiceApi {
    int32_t version;  // 1
    void* (*create)();
    void (*destroy)(void* service);
    const VantorCardInfo* (*card)(void* service, int slot);
    // Nonzero on success; on failure a NUL-terminated message in error (zeroed before the call).
    int (*execute)(void* service, const VantorCardRequest* request, char* error, int error_size);
    const char* (*backup_folder)(void* service, int which);  // 0 primary, 1 secondary
};
