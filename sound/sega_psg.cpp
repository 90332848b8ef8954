// PSG front: the handle, the forwarding functions, the shared Genesis PSG and the noise jump.
#include "sound/sega_psg.h"

#include <cstdlib>
#include <new>

#include "sound/sega_psg_internal.h"

struct SegaPsg {
    const SegaPsgOps* ops;
    void* inst;
    uint32_t channels;
    uint32_t divider;
    uint32_t input_clock;
};

namespace {

SegaPsg* s_shared_psg;

}  // namespace

void psg_noise_jump_build(PsgNoiseJump* j) {
    for (int bit = 0; bit < 16; ++bit) j->m[0][bit] = psg_noise_shift(static_cast<uint16_t>(1u << bit), true);
    for (int k = 1; k < 16; ++k)
        for (int bit = 0; bit < 16; ++bit) {
            const uint16_t col = j->m[k - 1][bit];
            uint16_t out = 0;
            for (int b = 0; b < 16; ++b)
                if (col >> b & 1) out ^= j->m[k - 1][b];
            j->m[k][bit] = out;
        }
    j->built = true;
}

uint16_t psg_noise_advance(PsgNoiseJump* j, uint16_t r, uint32_t shifts, bool white) {
    constexpr uint32_t kStepDirect = 14;
    if (!white) {
        const uint32_t k = shifts % 16;
        return k ? static_cast<uint16_t>(r >> k | r << (16 - k)) : r;
    }
    if (shifts <= kStepDirect) {
        while (shifts--) r = psg_noise_shift(r, true);
        return r;
    }
    if (!j->built) psg_noise_jump_build(j);
    for (int k = 0; shifts; ++k, shifts >>= 1) {
        if (!(shifts & 1)) continue;
        uint16_t out = 0;
        for (int b = 0; b < 16; ++b)
            if (r >> b & 1) out ^= j->m[k][b];
        r = out;
    }
    return r;
}

SegaPsg* sega_psg_create(int variant, uint32_t input_clock) {
    if ((variant != 0 && variant != 1) || input_clock == 0) return nullptr;
    const SegaPsgOps* ops = variant == 0 ? &sega_psg_genesis_ops : &sega_psg_sms_ops;
    void* inst = ops->create(input_clock);
    if (!inst) return nullptr;
    SegaPsg* psg = new (std::nothrow) SegaPsg{ops, inst, variant == 0 ? 1u : 2u,
                                               variant == 0 ? kPsgGenesisDivider : kPsgSmsDivider, input_clock};
    if (!psg) ops->destroy(inst);
    return psg;
}

void sega_psg_destroy(SegaPsg* psg) {
    if (!psg) return;
    psg->ops->destroy(psg->inst);
    if (psg == s_shared_psg) s_shared_psg = nullptr;
    delete psg;
}

uint32_t sega_psg_sample_rate(SegaPsg* psg) {
    return psg ? psg->input_clock / psg->divider : 0;
}

uint32_t sega_psg_channels(SegaPsg* psg) {
    return psg ? psg->channels : 0;
}

int sega_psg_reset(SegaPsg* psg) {
    if (!psg) return 0;
    psg->ops->reset(psg->inst);
    return 1;
}

int sega_psg_write(SegaPsg* psg, uint8_t value) {
    return psg ? psg->ops->write(psg->inst, value) : 0;
}

int sega_psg_advance(SegaPsg* psg, uint32_t clocks) {
    return psg ? psg->ops->advance(psg->inst, clocks) : 0;
}

size_t sega_psg_available(SegaPsg* psg) {
    return psg ? psg->ops->available(psg->inst) : 0;
}

size_t sega_psg_render(SegaPsg* psg, int16_t* out, size_t n) {
    return psg && out ? psg->ops->render(psg->inst, out, n) : 0;
}

int sega_psg_write_stereo(SegaPsg* psg, uint8_t panning) {
    return psg ? psg->ops->stereo(psg->inst, panning) : 0;
}

int sega_psg_save(SegaPsg* psg, std::FILE* f) {
    return psg && f ? psg->ops->save(psg->inst, f) : 0;
}

int sega_psg_load(SegaPsg* psg, std::FILE* f) {
    return psg && f ? psg->ops->load(psg->inst, f) : 0;
}

int sega_psg_audition_channels(SegaPsg* psg, uint32_t mask) {
    return psg ? psg->ops->audition(psg->inst, mask) : 0;
}

size_t sega_psg_peek_audition(SegaPsg* psg, int16_t* filtered, int16_t* raw, size_t n) {
    return psg ? psg->ops->peek(psg->inst, filtered, raw, n) : 0;
}

size_t sega_psg_render_pair(SegaPsg* psg, int16_t* filtered, int16_t* raw, size_t n) {
    return psg && psg->ops->pair ? psg->ops->pair(psg->inst, filtered, raw, n) : 0;
}

int sega_psg_reset_leftover(SegaPsg* psg) {
    return psg ? psg->ops->clock_reset(psg->inst) : 0;
}

size_t sega_psg_rb_save(SegaPsg* psg, uint8_t* buf, size_t size) {
    return psg && psg->ops->rb_save ? psg->ops->rb_save(psg->inst, buf, size) : 0;
}

int sega_psg_rb_load(SegaPsg* psg, const uint8_t* buf, size_t size) {
    return psg && psg->ops->rb_load ? psg->ops->rb_load(psg->inst, buf, size) : 0;
}

uint64_t sega_psg_state_hash(SegaPsg* psg) {
    return psg && psg->ops->hash ? psg->ops->hash(psg->inst) : 0;
}

int sega_psg_state_dump(SegaPsg* psg, char* text, int size) {
    return psg ? psg->ops->dump(psg->inst, text, size) : 0;
}

SegaPsg* get_psg() {
    if (!s_shared_psg) {
        s_shared_psg = sega_psg_create(0, kPsgMasterClock);
        if (!s_shared_psg) {
            std::fprintf(stderr, "Unable to create shared Genesis PSG\n");
            std::abort();
        }
    }
    return s_shared_psg;
}
