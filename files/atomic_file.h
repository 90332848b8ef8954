// Atomic file store: a file is replaced through a temporary name and a rename (replace), published by
// a hard link that never replaces an existing file (create), or written in place after an exclusive
// create. A crash leaves the complete old file or the complete new one. Results: 1 success, 0 failure;
// nothing is printed, the failure's line is kept for the caller (vantor_atomic_file_why).
// A replaced symlink is followed to the file it names, which is replaced in its own folder (the link
// stays a link). A replaced path that holds something other than a regular file is never replaced:
// a character device (/dev/null) is written in place, without a temporary; a folder, FIFO, socket or
// block device is refused.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

struct vantor_atomic_file;

// The system calls the store goes through; tests put failing ones in.
struct AtomicFileOps {
    int (*open)(const char* path, int flags, mode_t mode);     // open(2); also opens folders for their fsync
    ssize_t (*write)(int fd, const void* data, size_t length); // write(2)
    int (*fsync)(int fd);                                      // fsync(2), files and folders
    int (*close)(int fd);                                      // close(2)
    int (*rename)(const char* from, const char* to);           // rename(2)
    int (*link)(const char* from, const char* to);             // link(2)
    int (*unlink)(const char* path);                           // unlink(2)
};

vantor_atomic_file* vantor_atomic_file_begin(const char* path, uint64_t capacity);        // mode replace, or null
vantor_atomic_file* vantor_atomic_file_begin_create(const char* path, uint64_t capacity); // mode create, or null
int vantor_atomic_file_write(vantor_atomic_file* file, const void* data, size_t length);  // at most capacity in all
int vantor_atomic_file_flush(vantor_atomic_file* file);                                   // buffered bytes to the file
// The descriptor being written (the temporary, or the device), after the buffered bytes; a writer that
// seeks back (a header's sizes) writes through it, within no capacity. -1 after a failure.
int vantor_atomic_file_fd(vantor_atomic_file* file);
int vantor_atomic_file_commit(vantor_atomic_file* file);  // flush, fsync, close, publish, fsync the folder; frees
void vantor_atomic_file_abort(vantor_atomic_file* file);  // closes, removes the temporary, frees

int vantor_atomic_file_store(const char* path, const void* data, size_t length);    // one-shot replace
int vantor_atomic_file_create(const char* path, const void* data, size_t length);   // one-shot create-if-absent
int vantor_file_create_exclusive(const char* path, const void* data, size_t length); // one-shot exclusive create
int genesis_atomic_file_store(const char* path, const void* data, size_t length);   // the battery RAM store function

// Outputs written as they grow (logs, traces, recordings) keep the same rule without a temporary: the
// symlink is followed, a character device is written in place, a regular file is created, emptied or
// appended to, anything else is refused with its line. A stream, or null with vantor_atomic_file_why.
std::FILE* vantor_output_open(const char* path, int append);
// Flushes, fsyncs and closes such a stream, then fsyncs its folder: 1 when all of it held.
int vantor_output_close(std::FILE* stream, const char* path);

// fsyncs the folder that holds path, after a rename or unlink there: 1 done (or not possible on this
// file system), 0 failed.
int vantor_atomic_file_sync_folder(const char* path);

// The file a replace of path writes: path made absolute, or the file its symlinks lead to, into out
// (cap bytes). 0 for a link loop, a link that cannot be read or a name that does not fit, with the
// line kept for vantor_atomic_file_why.
int vantor_atomic_file_target(const char* path, char* out, size_t cap);

int vantor_atomic_file_remove_stale(const char* path); // removes temporaries of path left by dead processes; count
// The same for every file in folder and in its real subfolders down to depth levels; count removed.
int vantor_atomic_file_remove_stale_in(const char* folder, int depth);
// Why the last failed begin, commit or one-shot store on this thread failed: "<path> is a directory",
// "<path> is not a regular file" or "cannot write <path>: <error>".
const char* vantor_atomic_file_why();
const AtomicFileOps& vantor_atomic_file_system_ops();  // the plain system calls
void vantor_atomic_file_set_ops(const AtomicFileOps* ops); // null: the system calls again
