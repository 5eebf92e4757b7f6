// vardeks-bare-window [software|default]: the least an SDL program does to show a picture,
// for the benchmark to measure the probe against: one window, one texture, one present, then
// an event wait. A key turns the picture from white to grey and back. "software" takes the
// renderer the game takes; "default" lets SDL choose (OpenGL where there is one).

#include <SDL.h>

#include <cstring>
#include <vector>

int main(int argc, char** argv) {
  bool software = argc < 2 || std::strcmp(argv[1], "software") == 0;
  if (software) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window =
      SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 960, 0);
  SDL_Renderer* renderer = window != nullptr ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  SDL_Texture* texture = renderer != nullptr
                             ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888,
                                                 SDL_TEXTUREACCESS_STREAMING, 640, 480)
                             : nullptr;
  if (texture == nullptr) return 1;
  std::vector<Uint32> pixels(640 * 480);
  bool white = true;
  auto show = [&] {
    std::fill(pixels.begin(), pixels.end(), white ? 0xFFFFFFu : 0x808080u);
    SDL_UpdateTexture(texture, nullptr, pixels.data(), 640 * 4);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
  };
  show();
  SDL_Event event;
  while (SDL_WaitEvent(&event) == 1 && event.type != SDL_QUIT) {
    if (event.type == SDL_KEYDOWN) {
      white = !white;
      show();
    }
  }
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
