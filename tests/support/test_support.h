// Shared helpers for the test executables.
#pragma once
#include <string>

// Fresh data folder of this test process (GENESIS_USER_DIR points at it).
const std::string& test_user_dir();
// A new empty folder below the data folder.
std::string test_make_temp_dir(const char* tag);
// ../shared/testdata beside the project, or "" when it is absent.
std::string test_data_dir();
// Path of a file in the source tree / build tree.
std::string test_source_path(const std::string& rel);
std::string test_binary_path(const std::string& rel);
// The runner (build/gridholt) as this test process starts it: a link in a folder of its own.
const std::string& test_runner_path();
// Whole-file helpers.
bool test_write_file(const std::string& path, const std::string& bytes);
std::string test_read_file(const std::string& path);
