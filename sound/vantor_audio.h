// Adaptive-rate audio bridge: the producer pushes blocks at its own rate into a float ring; the
// consumer pulls through a windowed-sinc resampler whose ratio is nudged to hold the ring's fill
// near a target. A dry ring is concealed by looping the newest pitch period; sound fades in and
// out over 3 ms. No lock of its own: the caller serialises producer and consumer.
#pragma once
#include <cstdint>

struct VabConfig {
    uint32_t mode;              // 0, 1 or 2: concealment search and hold policy
    uint32_t channels;          // 1 or 2, interleaved
    double input_rate;          // frames per second pushed
    double output_rate;         // frames per second pulled
    uint32_t taps;              // resampler length, even, >= 4
    uint32_t phases;            // fractional positions of the filter table, >= 16
    double target_ms;           // fill the rate control steers to, > 0
    double ring_min_ms;         // lower bound of the ring's size
    double rate_gain;           // ratio adjustment per unit of smoothed relative error
    double rate_limit;          // largest adjustment either way, 0 <= limit < 1
    double smoothing_ms;        // time constant of the error smoothing, in ms of 12-ms steps
    double slew;                // the adjustment changes by at most slew / 100 x 0.012 a pull
    double deadband_ms;         // fill error that counts as none
    double reserved_a;          // finite, no effect
    double reserved_b;          // finite, no effect
    double preroll_ms;          // buffered before output starts
    uint32_t conceal;           // 0 = no concealment
    double shortest_ms;         // shortest loop period searched
    double longest_ms;          // longest loop period searched, >= shortest
    double conceal_cap_ms;      // longest concealment in output time
    double crossfade_ms;        // crossfade at the loop's wrap
};

struct VabStats {
    uint64_t pushed;            // frames pushed
    uint64_t pulled;            // frames pulled
    uint64_t underruns;         // output frames with neither data nor concealment
    uint64_t overflows;         // input frames dropped on a full ring
    uint64_t repeated;          // output frames made by concealment
    uint64_t conceals;          // concealments started
    double fill_ms;             // fill at the last pull
    double adjust;              // ratio adjustment at the last pull
};

struct VabBridge {
    VabConfig cfg;
    uint32_t half;              // taps / 2
    float* table;               // phases x taps
    float* ring;                // capacity x channels
    uint64_t capacity;          // ring frames
    uint64_t write;             // frames ever written
    double read;                // fractional input frame
    double step;                // input frames per output frame
    double smoothed;            // smoothed relative fill error
    double adjust;              // current ratio adjustment
    double gain;                // output fade, 0..1
    uint32_t started;
    double preroll_threshold;   // ms: max(preroll, target)
    float last[2];              // last output frame
    uint32_t conceal_active;
    int64_t loop_start;
    int64_t loop_period;
    double loop_pos;
    uint64_t concealed;         // output frames of the current concealment
    VabStats stats;
};

// vantor_audio.cpp
void vab_config_defaults(VabConfig* cfg);                                    // the defaults
int vab_init(VabBridge* b, const VabConfig* cfg);                            // 0, or an error code 1-10
void vab_reset(VabBridge* b);                                                // empty ring, restart the preroll
void vab_free(VabBridge* b);                                                 // table and ring
void vab_push(VabBridge* b, const int16_t* frames, int n);                   // oldest frames dropped when full
int vab_try_push_prepared(VabBridge* b, const float* frames, int n);         // 1 copied all, 0 refused (unchanged)
double vab_fill_ms(const VabBridge* b);                                      // buffered input in ms
void vab_get_stats(const VabBridge* b, VabStats* out);                       // copy of the statistics

// vantor_audio_pull.cpp
void vab_pull(VabBridge* b, int16_t* out, int n);                            // the consumer: n output frames

// vantor_audio_wrapper.cpp: the same bridge as a heap object; null-safe
VabBridge* vantor_audio_create(const VabConfig* cfg);                        // initialised bridge or null
void vantor_audio_destroy(VabBridge* b);                                     // frees everything
void vantor_audio_reset(VabBridge* b);                                       // vab_reset
void vantor_audio_push(VabBridge* b, const int16_t* frames, int n);          // vab_push
void vantor_audio_pull(VabBridge* b, int16_t* out, int n);                   // vab_pull
double vantor_audio_fill_ms(const VabBridge* b);                             // vab_fill_ms
void vantor_audio_stats(const VabBridge* b, VabStats* out);                  // vab_get_stats, zeroed for null
