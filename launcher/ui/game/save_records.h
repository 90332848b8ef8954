// The save row's file work: the native save it imports and clears, and the 22-byte password
// record ("QOXPASS\0", version 1, twelve digits 1..8, check byte) it writes into the battery save.
#pragma once
#include <cstdint>
#include <string>

struct LauncherModel;

std::string save_row_target(const LauncherModel* m);                // the native save file, "" none
int save_row_parse_password(const char* text, uint8_t digits[12]);  // digits found, -1 refused
void save_row_record(const uint8_t digits[12], uint8_t out[22]);
bool save_row_store_password(LauncherModel* m, const char* text);   // false: nothing (more) written
void save_row_import(LauncherModel* m, const char* path);           // the import pick's callback
bool save_row_clear(LauncherModel* m);                               // keeps "<save>.bak" first
