// Rollback sections of the host side: "input" (the tick's input record as the machine took it and
// the count of ticks simulated) and "game" (no game-specific state in this runtime: always empty).
#pragma once
#include <cstddef>
#include <cstdint>

constexpr size_t kSecInputBytes = 24;

size_t sec_input_save(uint8_t* dst, size_t cap);
int sec_input_check(const uint8_t* src, size_t len);
int sec_input_load(const uint8_t* src, size_t len);
size_t sec_game_save(uint8_t* dst, size_t cap);
int sec_game_check(const uint8_t* src, size_t len);
int sec_game_load(const uint8_t* src, size_t len);
void sim_step_rb_register();  // hands both sections to the snapshot table
