/* The yardstick of the window benchmark: the least an SDL2 program can do with the same kind
   of window as the game (full-screen over the desktop, its own surface, no GL). It sleeps in
   SDL's event wait with no timeout, and each button press repaints and presents the whole
   window in the next of two colours. Ends on SDL's quit event (the close button, SIGTERM).
   Built by tools/bench/window.sh; usage: bare_window */
#include <SDL.h>

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("bare", 0, 0, 640, 480, SDL_WINDOW_FULLSCREEN_DESKTOP);
  if (window == NULL) return 1;
  SDL_ShowCursor(SDL_DISABLE);
  Uint8 shade = 170;
  for (int running = 1; running;) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface != NULL) {
      SDL_FillRect(surface, NULL, SDL_MapRGB(surface->format, shade, shade, shade));
      SDL_UpdateWindowSurface(window);
    }
    SDL_Event event;
    int repaint = 0;
    while (!repaint && running && SDL_WaitEvent(&event) != 0) {
      if (event.type == SDL_QUIT) running = 0;
      if (event.type == SDL_MOUSEBUTTONDOWN) repaint = 1;
      if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
        repaint = 1;
      }
    }
    if (event.type == SDL_MOUSEBUTTONDOWN) shade = shade == 170 ? 85 : 170;
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
