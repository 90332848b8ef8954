// The launcher window's icon, from the image file a host names.
#pragma once

struct SDL_Surface;
struct SDL_Window;

// The image as a 32-bit surface in byte order R, G, B, A (freed with SDL_FreeSurface), or null
// when the file is missing, not a regular file, too large or not an image.
SDL_Surface* launcher_icon_surface_load(const char* path);
// Sets the window's icon; a file that cannot be used prints one line and changes nothing.
bool launcher_window_icon_set(SDL_Window* window, const char* path);
