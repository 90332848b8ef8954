// The FM chip's view of its host: timers, busy flag, IRQ line and the external bus. The chip calls
// these where the real part would drive a pin or start a timer; the default answers make every
// request a no-op and the chip never busy.
#pragma once
#include <cstdint>

class Ym2612Chip;

class FmInterface {
public:
    virtual ~FmInterface();                                       // slot 0/1: (deleting) destructor
    virtual void ymfm_sync_mode_write(uint8_t data);              // $27 write: applied to the chip at once
    virtual void ymfm_sync_check_interrupts();                    // IRQ re-check request: nothing
    virtual void ymfm_set_timer(uint32_t tnum, int32_t duration); // timer (0 = A, 1 = B) period in chip samples, -1 stops
    virtual void ymfm_set_busy_end(uint32_t clocks);              // busy window after a write: ignored
    virtual bool ymfm_is_busy();                                  // busy flag: never set
    virtual void ymfm_update_irq(bool asserted);                  // IRQ line change: ignored
    virtual uint8_t ymfm_external_read(uint32_t type, uint32_t address);              // no external bus: 0
    virtual void ymfm_external_write(uint32_t type, uint32_t address, uint8_t data);  // no external bus

    void attach(Ym2612Chip* chip);                                // set by the chip it serves
protected:
    Ym2612Chip* m_chip = nullptr;                                 // the chip this interface serves
};

// Interface of the canonical chip.
class YmfmIface : public FmInterface {
public:
    ~YmfmIface() override;
};

// Interface of the FM shadow chip.
class ShadowIface : public FmInterface {
public:
    ~ShadowIface() override;
};
