/*
 * Passes mode writes straight to the attached chip's engine and answers the other callbacks with
 * nothing, zero or false. Call attach before the first mode write, because m_chip starts null and
 * is dereferenced unchecked.
 */
#include "ym2612/ymfm_iface.h"

#include "ym2612/ym2612_chip.h"

FmInterface::~FmInterface() {}

void FmInterface::ymfm_sync_mode_write(uint8_t data) {
    m_chip->engine.mode_write(data);
}

void FmInterface::ymfm_sync_check_interrupts() {}

void FmInterface::ymfm_set_timer(uint32_t, int32_t) {}

void FmInterface::ymfm_set_busy_end(uint32_t) {}

bool FmInterface::ymfm_is_busy() {
    return false;
}

void FmInterface::ymfm_update_irq(bool) {}

uint8_t FmInterface::ymfm_external_read(uint32_t, uint32_t) {
    return 0;
}

void FmInterface::ymfm_external_write(uint32_t, uint32_t, uint8_t) {}

void FmInterface::attach(Ym2612Chip* chip) {
    m_chip = chip;
}

YmfmIface::~YmfmIface() {}

ShadowIface::~ShadowIface() {}
