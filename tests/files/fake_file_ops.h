// A recording file-operations seam for the atomic store, with one injectable fault.
#pragma once
#include <mutex>
#include <string>
#include <vector>

enum class FileOp { None, OpenTemp, OpenFinal, OpenDir, Write, FsyncFile, FsyncDir, Close, Rename, Link };

// Installed for its lifetime. Calls are logged as "<op> <kind>", kind being temp, final or dir
// (rename and link log "rename temp final"). A fault makes every matching call fail with err.
class FakeFileOps {
public:
    FakeFileOps();
    ~FakeFileOps();
    void fail(FileOp op, int err, int skip = 0); // the first skip matching calls still succeed
    void clear_fault();
    std::vector<std::string> calls();            // copy of the log
    std::vector<std::string> opened_paths();     // every path given to open, in order
    void reset_log();
};

std::vector<std::string> temporaries_in(const std::string& folder); // names containing ".tmp-"
