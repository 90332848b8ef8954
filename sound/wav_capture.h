// WAV capture of the final mix at the internal rate: 16-bit stereo PCM, 223,721 Hz, a 44-byte
// header rewritten with the final sizes at stop.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr uint32_t kWavHeaderBytes = 44;
constexpr uint32_t kWavDataLimit = 0xFFFFFFFFu - 36 - 3;   // RIFF size stays in 32 bits, whole frames

// Two writers take the same mix, each its own file: the whole run's (--wav) and a window's.
enum WavWriter : int { kWavRun, kWavWindow, kWavWriters };

// wav_capture.cpp
int audio_wav_start(WavWriter w, const char* path);     // 0, or -1 when the file cannot be opened
void audio_wav_stop(WavWriter w);                       // final header, close; reports write failures
void audio_wav_stop_all();                              // every running capture stopped
bool audio_wav_active();                                // a capture is running
bool audio_wav_failed();                                // a capture of this run ended truncated
void audio_wav_append(const int16_t* frames, size_t n); // n stereo frames to each writer; each stops cleanly at its size limit
void audio_wav_set_limit(WavWriter w, uint32_t bytes);  // lower data limit of a running capture (tests)
