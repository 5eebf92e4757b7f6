#pragma once
// The one window of the run: SDL's software renderer draws the presented picture into it,
// scaled to the 4:3 shape with sharp pixels and letterboxed in black.

#include <SDL.h>

#include <memory>
#include <string_view>

#include "platform/frame.h"
#include "platform/viewport.h"

namespace vardeks::sdl {

class Window {
 public:
  // Chooses the renderer before SDL's video starts: the software renderer drawing straight
  // into the window's shared-memory framebuffer. A two-colour 640 x 480 picture needs no
  // GPU, and on a machine without one SDL's default OpenGL renderer would load a software GL
  // with its threads: several times the start-up time and memory for nothing.
  static void ChooseRenderer();

  // Opens the window, hidden, at its first size for the picture; nullptr when the display
  // cannot give one.
  static std::unique_ptr<Window> Open(Size picture);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void Show();
  bool Shown() const { return shown_; }
  void Present(const Frame& frame);
  // Draws the last picture again, after the window was uncovered or resized.
  void Redraw();
  void ToggleFullscreen();

  std::uint32_t Id() const { return SDL_GetWindowID(window_); }
  bool HasInputFocus() const;
  // The pointer's view of the window for a picture and a driver range.
  PointerMapping Mapping(Size picture, Size driver) const;
  // Moves the desktop pointer (window coordinates).
  void WarpPointer(int windowX, int windowY);
  // A modal message box over the window; returns when the player has dismissed it.
  void ShowError(std::string_view message);

 private:
  Window(SDL_Window* window, SDL_Renderer* renderer);
  bool EnsureTexture(Size picture);

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  Size textureSize_;
  bool hasPicture_ = false;
  bool shown_ = false;
};

}  // namespace vardeks::sdl
