/* vardeks-bare-window [software|default]: the least an SDL program does to show a picture,
 * for the benchmark to measure the game against: one window, one clear, one present, then an
 * event wait. No C++ runtime and no picture buffer, so that what the game costs beyond it is
 * the game's own. A key turns the window from white to grey and back. "software" takes the
 * renderer the game takes; "default" lets SDL choose (OpenGL where there is one). */

#include <SDL.h>
#include <string.h>

static void Show(SDL_Renderer* renderer, int white) {
  Uint8 level = white ? 0xFF : 0x80;
  SDL_SetRenderDrawColor(renderer, level, level, level, 0xFF);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
}

int main(int argc, char** argv) {
  if (argc < 2 || strcmp(argv[1], "software") == 0) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window =
      SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 960, 0);
  SDL_Renderer* renderer = window != NULL ? SDL_CreateRenderer(window, -1, 0) : NULL;
  if (renderer == NULL) return 1;
  int white = 1;
  Show(renderer, white);
  SDL_Event event;
  while (SDL_WaitEvent(&event) == 1 && event.type != SDL_QUIT) {
    if (event.type == SDL_KEYDOWN) {
      white = !white;
      Show(renderer, white);
    }
  }
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
