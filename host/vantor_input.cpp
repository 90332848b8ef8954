#include "host/vantor_input.h"

int vi_binding_held(const vi_device* d, uint32_t code, int threshold) {
    if (!d) return 0;
    if (code >= kViButtonFirst && code <= kViButtonLast) return (d->buttons >> (code - 1)) & 1u;
    if (code >= kViAxisFirst && code <= kViAxisLast) {
        const int value = d->axes[(code - kViAxisFirst) / 2];
        return (code & 1u) ? value > threshold : value < -threshold;
    }
    if (code > kViChordBase) {
        const uint32_t bits = code - kViChordBase;
        return (d->buttons & bits) == bits;
    }
    return 0;
}
