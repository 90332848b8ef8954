// What can stand at a path the program reads or writes, made in a scratch folder, and a watchdog that
// ends the test binary when a case hangs instead of letting it hold ctest.
#pragma once
#include <string>

enum class FileKind { Regular, LinkToFile, DanglingLink, Device, Fifo, Folder, Oversized, Missing };

const char* file_kind_name(FileKind kind);
// Makes kind at path: a regular file holds "old"; a link names "<path>.real" (which holds "old", or
// is absent); Device is a character device like /dev/null (mknod, so only as root: false otherwise)
// for writes and a link to /dev/zero for reads; Oversized is a sparse 1 GiB file.
bool make_file_kind(FileKind kind, const std::string& path, bool for_reading);
// "<path> is a directory", "<path> is not a regular file", or "" when the kind is a file to write.
std::string refusal_line(FileKind kind, const std::string& path);
// The temporaries ("*.tmp-*") left in folder.
int temporaries_left(const std::string& folder);

// Ends the process with the case's name when it is still alive after the deadline.
class Watchdog {
public:
    Watchdog(const std::string& what, double seconds);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    struct State;
    State* state_;
};
