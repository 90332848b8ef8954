// Model operations of the image, launch-gate, media, BIOS and card modules.
#pragma once
#include <cstdint>
#include <cstdio>

#include "launcher/launcher_model.h"

// ---- rom_identify.cpp ----
void lm_adopt_rom(LauncherModel* m, const char* path);
void lm_queue_rom(LauncherModel* m, const char* path);  // adopted once the preparation job has prepared it
void lm_identify_rom(LauncherModel* m, const unsigned char* bytes, uint64_t size);
const char* launcher_model_effective_rom_path(const LauncherModel* m);
bool launcher_model_rom_source_get(LauncherModel* m, int slot, RomSourceSlot* out);
void lm_rom_requirement(const LauncherModel* m, char out[640]);
int lm_path_key(const char* path, char out[512]);
int lm_path_stem(const char* path, char out[128]);

// ---- launch_gate.cpp ----
int launcher_model_pak_ports(const LauncherModel* m);
int launcher_model_tpak_blocking_port(const LauncherModel* m);
int launcher_model_n64_pak_kind(const LauncherModel* m, int port);
void launcher_model_set_n64_pak_kind(LauncherModel* m, int port, int on);
void launcher_model_set_tpak_rom(LauncherModel* m, int port, const char* path);
void lm_inspect_tpak(LauncherModel* m, int port);
void lm_refresh_tpak_files(LauncherModel* m, int port);
int lm_tpak_refused(LauncherModel* m, int port, const char* rom, const char* save);
int launcher_model_visible_player_count(const LauncherModel* m);
bool launcher_model_peripherals_attached(const LauncherModel* m);

// ---- rom_patch.cpp ----
int launcher_model_prepare_rom_patch(LauncherModel* m);
// Applies an IPS or IPS32 patch; on success *out (freed with std::free by the caller) and *out_size.
bool ips_apply(const uint8_t* src, size_t src_size, const uint8_t* patch, size_t patch_size, uint8_t** out,
               size_t* out_size);
bool bps_apply(const uint8_t* src, size_t src_size, const uint8_t* patch, size_t patch_size, uint8_t** out,
               size_t* out_size);

// ---- file_import.cpp ----
bool lm_copy_file_atomic(const char* src, const char* dst); // dst replaced whole through the atomic store
bool lm_import_file_atomic(const char* src, const char* dst);
// The whole file into a new buffer freed with std::free (an empty file gives a 1-byte buffer).
bool lm_read_whole_file(const char* path, uint8_t** out, size_t* out_size);
// A file the user picked, opened for reading when it is a regular file: a FIFO, device or folder
// gives null at once instead of a read that waits or misreads.
FILE* lm_open_picked(const char* path);
// The password record inside a battery save: magic, version 1, twelve digits 1..8, check byte.
extern const uint8_t kLmQoxPassMagic[8];
uint8_t lm_password_check(const uint8_t digits[12]);

// ---- media_sources.cpp ----
// After the host took a new key file: ready when its path text is set, and a disc waiting for the
// key is prepared now.
void launcher_model_set_system_media_key_path(LauncherModel* m);
// A key file the player chose (empty clears it): the host's check takes or refuses it (the reason
// in system_key_error), else it is copied into the host's buffer when it fits; ignored during a job.
void launcher_model_set_system_media_key_path(LauncherModel* m, const char* path);
bool launcher_model_system_file_get(const LauncherModel* m, int index, SystemFileSlot* out);
bool launcher_model_system_files_ready(const LauncherModel* m);
bool launcher_model_set_system_file(LauncherModel* m, const char* id, const char* path);
void launcher_model_set_rom_source(LauncherModel* m, int slot, const char* path);
bool launcher_model_rom_sources_ready(LauncherModel* m);
bool launcher_model_custom_content_busy(const LauncherModel* m);

// ---- bios.cpp ----
int launcher_model_bios_blocks_play(const LauncherModel* m);

// ---- sidecars.cpp ----
// A BIOS chosen by the player (null or empty clears it): adopted, refused with its reason, or kept
// waiting for a build (inside the setup wizard it is swapped in with a rollback).
void launcher_model_request_bios_path(LauncherModel* m, const char* path);
// Compiles the pending BIOS into the build, or prepares the media again, or rolls the swap back.
void lm_bios_kick_generate(LauncherModel* m);
// Why "Generate & rebuild" cannot start, or null.
const char* launcher_model_setup_bios_regen_blocker(const LauncherModel* m);
int launcher_model_can_finish_setup(const LauncherModel* m);

// ---- memory_cards.cpp ----
int launcher_model_memcard_blocks_used(const LauncherModel* m, int slot);
int launcher_model_host_card_slot_count(const LauncherModel* m);
// Mode bit 0: create the card first; mode 2: resolve the chosen file into a card path first.
int launcher_model_select_card_path(LauncherModel* m, int slot, const char* path, int mode);
int launcher_model_host_card_blocking_slot(const LauncherModel* m);

// ---- disc_verify.cpp ----
void run_verify(LauncherModel* m);
// The note under the disc check list (empty without media) into out, which it returns; serious
// when the disc is not the one this build needs.
const char* launcher_model_disc_note(const LauncherModel* m, char* out, size_t size, bool* serious);

// ---- pad_names.cpp ----
// Saturn hosts: each gamepad player's controller name from the poll, "Gamepad disconnected" when gone.
void launcher_model_refresh_pad_names(LauncherModel* m, int pad_count);

// ---- save_import.cpp ----
bool launcher_model_save_import_get(LauncherModel* m, int slot, SaveImportSlot* out);
bool launcher_model_save_import_preview(LauncherModel* m, int slot, const char* path);
bool launcher_model_save_import_select_file(LauncherModel* m, int slot, int save_id);
bool launcher_model_save_import_request_confirm(LauncherModel* m, int slot);
bool launcher_model_save_import_confirm(LauncherModel* m, int slot);
