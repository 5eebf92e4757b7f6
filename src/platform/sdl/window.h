#pragma once
// The one window of the run: the presented picture is scaled into the window's own
// framebuffer with sharp pixels, in the 4:3 shape and letterboxed in black, and only what
// changed since the last present is drawn and sent to the display.

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/screen/frame.h"
#include "platform/screen/viewport.h"

namespace vardeks::sdl {

class Window {
 public:
  // Set before the first window: the window's framebuffer is the display's shared memory,
  // never a GPU renderer's. A two-colour 640 x 480 picture needs no GPU, and on a machine
  // without one an OpenGL framebuffer would load a software GL with its threads: several
  // times the start-up time and memory for nothing. Where the display has no such memory for
  // a window (`software` false: Wayland), SDL's accelerated framebuffer is the only one.
  static void ChooseFramebuffer(bool software = true);

  // Opens the window, hidden, at its first size for the picture; nullptr when the display
  // cannot give one.
  static std::unique_ptr<Window> Open(Size picture);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Draws the changed parts of the frame; the frame stays as it is until the next present.
  void Present(const PaletteFrame& frame, std::span<const ViewRect> changed);
  // Shows the last picture again after the window was uncovered or resized.
  void Redraw();
  void ToggleFullscreen();
  // The display is gone: the window is left for the process's end, as every call on its
  // connection would fail.
  void Abandon() { window_ = nullptr; }

  std::uint32_t Id() const { return SDL_GetWindowID(window_); }
  bool HasInputFocus() const;
  // The pointer's view of the window for a picture and a driver range.
  PointerMapping Mapping(Size picture, Size driver) const;
  // Moves the desktop pointer (window coordinates).
  void WarpPointer(int windowX, int windowY);
  // A modal message box over the window; returns when the player has dismissed it.
  void ShowError(std::string_view message);

 private:
  explicit Window(SDL_Window* window);
  // The window's framebuffer, with the picture's place in it worked out anew when its size
  // or the picture's changed (the next present then draws the whole window); nullptr when
  // there is none.
  SDL_Surface* Surface();
  // Scales that rectangle of the picture into the surface; the window pixels it covered.
  SDL_Rect DrawPicture(SDL_Surface* surface, ViewRect part);
  // The whole window into its framebuffer; DrawWhole also sends it to the display.
  void PaintWhole(SDL_Surface* surface);
  void DrawWhole(SDL_Surface* surface);

  SDL_Window* window_;
  // The last picture presented, owned by the platform; nullptr before the first.
  const PaletteFrame* picture_ = nullptr;
  bool whole_ = true;   // the next present draws the whole window
  bool shown_ = false;  // by the first present, with its picture
  // The framebuffer the picture was last drawn into.
  const void* framebuffer_ = nullptr;
  // The surface and picture sizes the scaling below was worked out for.
  Size surfaceSize_;
  Size scaledPicture_;
  ViewRect rect_;
  // The first window column of each picture column, and one past the last.
  std::vector<int> firstColumn_;
  // A row of the picture being drawn, a colour number a byte.
  std::vector<std::uint8_t> row_;
  // The sixteen colours in the surface's format.
  std::uint32_t format_ = 0;
  std::array<std::uint32_t, 16> colours_{};
};

}  // namespace vardeks::sdl
