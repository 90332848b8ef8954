// Console capture: standard output and standard error pass through pipes read by two threads that
// forward every byte unchanged to the terminal and keep a time-stamped, home-masked copy of each
// line in a 1 MiB ring.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr size_t kConsoleRingBytes = 1048576;   // the ring keeps the latest 1 MiB of lines

void console_capture_install();             // first call of main; once per process
void console_capture_shutdown();            // hands the streams back (atexit); later calls do nothing

int console_capture_active();               // both streams are captured
uint64_t console_capture_ring_total();      // bytes ever appended to the ring
size_t console_capture_ring_copy(char* out, size_t cap); // latest ring bytes, oldest first; bytes copied
int console_capture_read_fd(int stream);    // read end of stream 0 (stdout) or 1 (stderr), -1 when none
