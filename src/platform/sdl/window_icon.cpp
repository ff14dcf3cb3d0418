#include "platform/sdl/window_icon.h"

#include <cstdint>

namespace platform::sdl {
namespace {

#include "window_icon.inc"

}  // namespace

void SetWindowIcon(SDL_Window* window) {
  // SDL only reads the pixels: the surface borrows the constant table.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint32_t*>(kWindowIconPixels), kWindowIconSize, kWindowIconSize, 32,
      kWindowIconSize * 4, SDL_PIXELFORMAT_ARGB8888);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

}  // namespace platform::sdl
