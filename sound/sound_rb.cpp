// The rollback sections of the sound chips: "fm" over the canonical YM2612, "psg" over the shared
// Genesis PSG. Each check leaves the chip as it is; each load applies only a payload that passes.
#include "sound/sound_rb.h"

#include "sound/sega_psg.h"
#include "sound/sega_psg_genesis.h"
#include "ym2612/ym2612.h"

size_t sec_fm_save(uint8_t* dst, size_t cap) {
    return ym2612_rb_save(dst, cap);
}

int sec_fm_check(const uint8_t* src, size_t len) {
    return ym2612_rb_check(src, len) ? 1 : 0;
}

int sec_fm_load(const uint8_t* src, size_t len) {
    return ym2612_rb_load(src, len) ? 1 : 0;
}

size_t sec_psg_save(uint8_t* dst, size_t cap) {
    return sega_psg_rb_save(get_psg(), dst, cap);
}

int sec_psg_check(const uint8_t* src, size_t len) {
    get_psg();
    return genesis_psg_rb_check(src, len) ? 1 : 0;
}

int sec_psg_load(const uint8_t* src, size_t len) {
    return sega_psg_rb_load(get_psg(), src, len);
}
