#include "platform/sdl/window.h"

#include <string>

namespace vardeks::sdl {

namespace {

// Room for a window manager's title bar and frame, which the usable area does not leave.
constexpr int kFrameAllowance = 48;

Size UsableDesktop() {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return {};
  return {usable.w, usable.h - kFrameAllowance};
}

}  // namespace

void Window::ChooseRenderer() {
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
}

std::unique_ptr<Window> Window::Open(Size picture) {
  Size size = DefaultWindowSize(picture, UsableDesktop());
  SDL_Window* window = SDL_CreateWindow(
      "vardeks", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width, size.height,
      SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window == nullptr) return nullptr;
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer == nullptr) {
    SDL_DestroyWindow(window);
    return nullptr;
  }
  return std::unique_ptr<Window>(new Window(window, renderer));
}

Window::Window(SDL_Window* window, SDL_Renderer* renderer) : window_(window), renderer_(renderer) {}

Window::~Window() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
}

void Window::Show() {
  if (shown_) return;
  SDL_ShowWindow(window_);
  // The platform draws the mouse driver's pointer into the picture.
  SDL_ShowCursor(SDL_DISABLE);
  shown_ = true;
}

bool Window::EnsureTexture(Size picture) {
  if (texture_ != nullptr && textureSize_ == picture) return true;
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  // 0x00RRGGBB, as the frame holds it: the upload is a plain copy.
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                               picture.width, picture.height);
  textureSize_ = texture_ != nullptr ? picture : Size{};
  hasPicture_ = false;
  return texture_ != nullptr;
}

void Window::Present(const Frame& frame) {
  Size picture{frame.width, frame.height};
  if (picture.width <= 0 || picture.height <= 0) return;
  if (!EnsureTexture(picture)) return;
  SDL_UpdateTexture(texture_, nullptr, frame.pixels.data(),
                    frame.width * static_cast<int>(sizeof(std::uint32_t)));
  hasPicture_ = true;
  Redraw();
}

void Window::Redraw() {
  Size output;
  SDL_GetRendererOutputSize(renderer_, &output.width, &output.height);
  ViewRect rect = PictureRect(output, textureSize_);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  if (!hasPicture_ || rect.width == 0) {
    SDL_RenderClear(renderer_);
  } else {
    // Only the letterbox is cleared: the picture covers the rest, and clearing the whole
    // window first would cost about a millisecond a frame for nothing.
    const SDL_Rect bars[] = {
        {0, 0, output.width, rect.y},
        {0, rect.y + rect.height, output.width, output.height - rect.y - rect.height},
        {0, rect.y, rect.x, rect.height},
        {rect.x + rect.width, rect.y, output.width - rect.x - rect.width, rect.height},
    };
    for (const SDL_Rect& bar : bars) {
      if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(renderer_, &bar);
    }
    SDL_Rect target{rect.x, rect.y, rect.width, rect.height};
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
  }
  SDL_RenderPresent(renderer_);
}

void Window::ToggleFullscreen() {
  bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool Window::HasInputFocus() const {
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

PointerMapping Window::Mapping(Size picture, Size driver) const {
  PointerMapping mapping{{}, {}, picture, driver};
  SDL_GetWindowSize(window_, &mapping.window.width, &mapping.window.height);
  SDL_GetRendererOutputSize(renderer_, &mapping.output.width, &mapping.output.height);
  return mapping;
}

void Window::WarpPointer(int windowX, int windowY) {
  SDL_WarpMouseInWindow(window_, windowX, windowY);
}

void Window::ShowError(std::string_view message) {
  std::string text(message);
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "vardeks", text.c_str(), window_);
}

}  // namespace vardeks::sdl
