// The one checked opener for every file read from outside the program (the command line, scripts,
// pickers) or from the data folder: opened without blocking and checked with fstat before any read,
// so a FIFO, a device or a folder is refused at once instead of waited on or misread. Like the atomic
// store it includes no project header, so every layer may read through it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// The descriptor of a regular file opened for reading (blocking again), or -1 with why set to
// "<path> is a directory", "<path> is not a regular file" or "cannot open <what ><path>: <error>";
// errno is then the open's error, or 0 when something other than a file is there.
int outside_file_open(const char* path, std::string* why, const char* what = nullptr);
// The whole regular file into body; false with why set, also past limit bytes ("<path> is larger
// than N bytes").
bool outside_file_read(const char* path, size_t limit, std::string* body, std::string* why);
// The same with the missing file told apart: 1 read, 0 nothing there (why set all the same), -1 refused.
int outside_file_load(const char* path, size_t limit, std::string* body, std::string* why);
// A regular file of at most limit bytes as a read stream ("rb"), or null with why set as above; errno
// is then ENOENT or ENOTDIR when nothing is there, EFBIG when it is too large.
std::FILE* outside_file_stream(const char* path, uint64_t limit, std::string* why, const char* what = nullptr);
// True when err, the errno an opener call left, says nothing is at the path.
bool outside_file_absent(int err);
// A path the program will write: true when nothing is there yet, or a regular file or a character
// device (/dev/null takes writes without waiting); a FIFO would hold the first write until a reader
// comes, so it is refused like a folder, with why set as for outside_file_open.
bool outside_file_writable(const char* path, std::string* why);
// A folder the program will write into: true when nothing is there yet or a folder is; else false
// with why "<path> is not a directory".
bool outside_folder_writable(const char* path, std::string* why);
