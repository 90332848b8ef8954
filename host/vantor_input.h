// Input router binding codes: whether one pad binding is held on a snapshot of one controller.
#pragma once
#include <cstdint>

// One controller as the host saw it; strings are NUL-terminated inside their fields.
struct vi_device {
    int32_t instance_id;            // the host's id of the connected controller
    uint32_t buttons;               // bit n = button n held
    char name[64];
    char guid[40];
    char path[128];
    int16_t axes[6];                // -32768..32767
};

// Binding codes: 0 unbound; 1..32 button code - 1; 100..111 axis (code - 100) / 2, odd = positive
// direction; 1000 empty chord; 1001 and above every bit of code - 1000 held; anything else never held.
constexpr uint32_t kViButtonFirst = 1;
constexpr uint32_t kViButtonLast = 32;
constexpr uint32_t kViAxisFirst = 100;
constexpr uint32_t kViAxisLast = 111;
constexpr uint32_t kViChordBase = 1000;

int vi_binding_held(const vi_device* device, uint32_t code, int threshold); // 1 when code is held on device
