// Shared pieces of the fuzz targets: a private scratch folder per process and the input written
// into a file there, for parsers whose real entry point takes a path.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

const std::string& fuzz_dir();                                             // made once, removed at exit
std::string fuzz_write(const char* name, const uint8_t* data, size_t size); // path of the written file
void fuzz_clear_dir();                                                     // empties the scratch folder
// The text with every path it may hold kept inside the working folder: backslashes become '/',
// ".." loses its second dot, and a '/' that would start a path gets a name before it.
std::string fuzz_confine_paths(const std::string& text);
