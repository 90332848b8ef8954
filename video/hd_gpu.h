// HD GPU renderer: redraws a captured frame at any integer scale inside the SDL renderer's OpenGL
// context, pixel for pixel the colours of the software renderer (nearest sampling, no filter).
#pragma once
#include <cstdint>

struct SDL_Renderer;
struct SDL_Texture;
struct HdGpu;
struct HdPayload;
struct ColorLut;

// Null (with the reason on stderr for shader and link failures) when the renderer is not OpenGL
// 3.0 with render targets, or the frame texture cannot be bound as a GL texture.
HdGpu* genesis_hd_gpu_create(SDL_Renderer* renderer, SDL_Texture* frame_texture);
// The target texture holding the frame drawn at scale (1-64), or null: the caller then shows the
// native picture. lut is the colour model's table while one is on, else null.
SDL_Texture* genesis_hd_gpu_render(HdGpu* gpu, const HdPayload* payload, int scale, const ColorLut* lut);
// Releases everything, writes the GENESIS_HD_TIMINGS file and prints the totals. 0 when the
// GENESIS_HD_CAPTURE picture or the timings file could not be written (each said why), else 1.
int genesis_hd_gpu_destroy(HdGpu* gpu);
// 1 once a context change or a GL failure switched the renderer off for the run.
int genesis_hd_gpu_disabled(const HdGpu* gpu);
uint64_t genesis_hd_gpu_frames(const HdGpu* gpu); // frames drawn
uint64_t genesis_hd_gpu_upload_bytes(const HdGpu* gpu); // bytes sent to the textures so far
