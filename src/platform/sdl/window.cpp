#include "platform/sdl/window.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/screen/render.h"
#include "platform/sdl/x_errors.h"

namespace vardeks::sdl {

namespace {

// Room for a window manager's title bar and frame, which the usable area does not leave.
constexpr int kFrameAllowance = 48;

Size UsableDesktop() {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return {};
  return {usable.w, usable.h - kFrameAllowance};
}

// Where the run of the colour at `from` ends, looking eight pixels at a time while it can.
int RunEnd(const std::uint8_t* line, int from, int end) {
  std::uint8_t colour = line[from];
  std::uint64_t eight = colour * std::uint64_t{0x0101010101010101};
  int at = from + 1;
  for (std::uint64_t next = 0; at + 8 <= end; at += 8) {
    std::memcpy(&next, line + at, sizeof next);
    if (next != eight) break;
  }
  while (at < end && line[at] == colour)
    ++at;
  return at;
}

// Black, the most of any picture, is all bytes of 0, which the C library sets fastest.
void FillPixels(std::uint32_t* out, int count, std::uint32_t pixel) {
  if (pixel == 0) {
    std::memset(out, 0, static_cast<std::size_t>(count) * sizeof pixel);
  } else {
    std::fill_n(out, count, pixel);
  }
}

}  // namespace

void Window::ChooseFramebuffer(bool software) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, software ? "0" : "1");
}

std::unique_ptr<Window> Window::Open(Size picture) {
  Size size = DefaultWindowSize(picture, UsableDesktop());
  SDL_Window* window = SDL_CreateWindow(
      "vardeks", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width, size.height,
      SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window == nullptr) return nullptr;
  // A display that gives the window no framebuffer of its own cannot show the picture.
  if (SDL_GetWindowSurface(window) == nullptr) {
    SDL_DestroyWindow(window);
    return nullptr;
  }
  return std::unique_ptr<Window>(new Window(window));
}

Window::Window(SDL_Window* window) : window_(window) {}

Window::~Window() {
  if (window_ != nullptr) SDL_DestroyWindow(window_);
}

SDL_Surface* Window::Surface() {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return nullptr;
  Size size{surface->w, surface->h};
  Size picture = picture_ != nullptr ? Size{picture_->width, picture_->height} : Size{};
  if (surface->format->format != format_) {
    format_ = surface->format->format;
    for (int i = 0; i < 16; ++i) {
      std::uint32_t rgb = PaletteColour(i);
      colours_[static_cast<std::size_t>(i)] =
          SDL_MapRGB(surface->format, static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                     static_cast<Uint8>(rgb));
    }
    whole_ = true;
  }
  // A framebuffer made anew (after a resize, say) holds nothing of the picture yet.
  if (surface->pixels != framebuffer_) {
    framebuffer_ = surface->pixels;
    whole_ = true;
  }
  if (size == surfaceSize_ && picture == scaledPicture_) return surface;
  surfaceSize_ = size;
  scaledPicture_ = picture;
  ViewRect rect = PictureRect(size, picture);
  rect_ = rect;
  firstColumn_.resize(static_cast<std::size_t>(std::max(picture.width, 0)) + 1);
  for (int p = 0; p < picture.width; ++p) {
    firstColumn_[static_cast<std::size_t>(p)] =
        WindowSpanOf(p, p + 1, rect.x, rect.width, picture.width).begin;
  }
  firstColumn_.back() = rect.x + rect.width;
  row_.resize(static_cast<std::size_t>(std::max(picture.width, 0)));
  whole_ = true;
  return surface;
}

SDL_Rect Window::DrawPicture(SDL_Surface* surface, ViewRect part) {
  const PaletteFrame& picture = *picture_;
  WindowSpan columns =
      WindowSpanOf(part.x, part.x + part.width, rect_.x, rect_.width, picture.width);
  WindowSpan rows =
      WindowSpanOf(part.y, part.y + part.height, rect_.y, rect_.height, picture.height);
  SDL_Rect covered{columns.begin, rows.begin, columns.end - columns.begin, rows.end - rows.begin};
  if (covered.w <= 0 || covered.h <= 0) return covered;
  const int bytes = surface->format->BytesPerPixel;
  auto* base = static_cast<std::uint8_t*>(surface->pixels);
  auto rowAt = [&](int y) { return base + static_cast<std::ptrdiff_t>(y) * surface->pitch; };
  int firstSource = std::max(part.x, 0);
  int endSource = std::min(part.x + part.width, picture.width);
  int drawnSource = -1;
  for (int y = rows.begin; y < rows.end; ++y) {
    int source = PictureSourceAt(y, rect_.y, rect_.height, picture.height);
    if (source == drawnSource) {
      // The window row above shows the same picture row.
      std::memcpy(rowAt(y) + columns.begin * bytes, rowAt(y - 1) + columns.begin * bytes,
                  static_cast<std::size_t>(covered.w) * bytes);
      continue;
    }
    drawnSource = source;
    // The row's colour numbers a byte each, for the runs to be found eight at a time.
    picture.Unpack(source, firstSource, endSource - firstSource, row_.data() + firstSource);
    const std::uint8_t* line = row_.data();
    // Runs of one colour, each filled over the window columns its pixels cover: most of a
    // picture is long runs of its background.
    auto* out = reinterpret_cast<std::uint32_t*>(rowAt(y));
    for (int x = firstSource; x < endSource;) {
      std::uint8_t colour = line[x];
      int end = RunEnd(line, x, endSource);
      int from = firstColumn_[static_cast<std::size_t>(x)];
      int to = firstColumn_[static_cast<std::size_t>(end)];
      if (to > from && bytes == 4) {
        FillPixels(out + from, to - from, colours_[colour & 15]);
      } else if (to > from) {
        // Any other depth, filled by SDL in the surface's own format.
        SDL_Rect run{from, y, to - from, 1};
        SDL_FillRect(surface, &run, colours_[colour & 15]);
      }
      x = end;
    }
  }
  return covered;
}

void Window::DrawWhole(SDL_Surface* surface) {
  PaintWhole(surface);
  SDL_UpdateWindowSurface(window_);
}

void Window::PaintWhole(SDL_Surface* surface) {
  Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
  if (rect_.width <= 0 || picture_ == nullptr || picture_->pixels.empty()) {
    SDL_FillRect(surface, nullptr, black);
  } else {
    // Only the border around the picture is black; the picture covers the rest.
    SDL_Rect covered = DrawPicture(surface, {0, 0, picture_->width, picture_->height});
    const SDL_Rect borders[] = {
        {0, 0, surface->w, covered.y},
        {0, covered.y + covered.h, surface->w, surface->h - covered.y - covered.h},
        {0, covered.y, covered.x, covered.h},
        {covered.x + covered.w, covered.y, surface->w - covered.x - covered.w, covered.h}};
    for (const SDL_Rect& border : borders)
      if (border.w > 0 && border.h > 0) SDL_FillRect(surface, &border, black);
  }
  whole_ = false;
}

void Window::Present(const PaletteFrame& frame, std::span<const ViewRect> changed) {
  if (frame.width <= 0 || frame.height <= 0) return;
  picture_ = &frame;
  // A new size of picture is drawn whole (Surface works out its place anew).
  SDL_Surface* surface = Surface();
  if (surface == nullptr) {
    whole_ = true;
    return;
  }
  if (!shown_) {
    // The window appears with its first picture: drawn, then shown, then sent.
    PaintWhole(surface);
    {
      MapWait wait;
      SDL_ShowWindow(window_);
    }
    shown_ = true;
    if (ConnectionLost()) return;
    surface = Surface();
    if (surface == nullptr) {
      whole_ = true;
      return;
    }
    if (whole_) PaintWhole(surface);
    SDL_UpdateWindowSurface(window_);
    // The platform draws the mouse driver's pointer into the picture. Hiding the desktop's
    // makes the X libraries look through the cursor themes: after the first picture, so
    // that the player sees it that much sooner.
    SDL_ShowCursor(SDL_DISABLE);
    return;
  }
  if (whole_) {
    DrawWhole(surface);
    return;
  }
  std::vector<SDL_Rect> covered;
  for (const ViewRect& part : changed) {
    SDL_Rect rect = DrawPicture(surface, part);
    if (rect.w > 0 && rect.h > 0) covered.push_back(rect);
  }
  if (!covered.empty()) {
    SDL_UpdateWindowSurfaceRects(window_, covered.data(), static_cast<int>(covered.size()));
  }
}

void Window::Redraw() {
  SDL_Surface* surface = Surface();
  if (surface == nullptr) {
    whole_ = true;
    return;
  }
  if (whole_) {
    DrawWhole(surface);
    return;
  }
  // The framebuffer still holds the picture; only the display has lost it.
  SDL_UpdateWindowSurface(window_);
}

void Window::ToggleFullscreen() {
  bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  whole_ = true;
}

bool Window::HasInputFocus() const {
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

PointerMapping Window::Mapping(Size picture, Size driver) const {
  PointerMapping mapping{{}, {}, picture, driver};
  SDL_GetWindowSize(window_, &mapping.window.width, &mapping.window.height);
  SDL_GetWindowSizeInPixels(window_, &mapping.output.width, &mapping.output.height);
  return mapping;
}

void Window::WarpPointer(int windowX, int windowY) {
  SDL_WarpMouseInWindow(window_, windowX, windowY);
}

void Window::ShowError(std::string_view message) {
  std::string text(message);
  // Over the window once it is shown; on its own before the first picture.
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "vardeks", text.c_str(),
                           shown_ ? window_ : nullptr);
}

}  // namespace vardeks::sdl
