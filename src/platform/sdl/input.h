#pragma once
// The desktop's keyboard and mouse as a PC's: SDL key events become PC keys, typed text
// becomes code page 437 characters, and pointer positions become the mouse driver's.
//
// Key codes come from the key's position (its scancode) for everything that is not a
// character: the arrows, the cursor block, the keypad and the function keys work on every
// layout. Characters come from the layout. During line input they come from SDL's text
// input, which knows the whole layout, dead keys and input methods; outside it, text input
// stays off (so no input-method window opens during play) and a character key gives the
// character its key carries on the layout, upper case when Shift or CapsLock (not both)
// says so, and for the digit and punctuation keys with Shift the character a US keyboard
// puts above it (Shift+1 is '!'). Keys held with Alt, AltGr included, give nothing outside
// line input; with Ctrl the letters give the control codes 1 to 26, as on a PC.

#include <SDL.h>

#include <optional>

#include "platform/backend.h"
#include "platform/input/desktop_pointer.h"
#include "platform/screen/viewport.h"

namespace vardeks::sdl {

// The PC key for a key press, or nothing when the press gives no key (a modifier, or a
// character that arrives as text during line input).
std::optional<PcKey> TranslateKey(const SDL_Keysym& key, bool lineInput);

// Alt+Enter and F11 switch between the window and the full screen; the game never sees them.
bool IsFullscreenToggle(const SDL_Keysym& key);

class InputTranslator {
 public:
  void SetLineInput(bool active) { lineInput_ = active; }
  bool LineInput() const { return lineInput_; }

  void KeyDown(const SDL_Keysym& key, EventSink& sink) const;
  // Text typed during line input, UTF-8; characters without a code page 437 code are dropped.
  void Text(const char* utf8, EventSink& sink) const;

  // The desktop pointer is at this window position. Only the player moving it there is
  // news: the motion event of a pointer move of our own (Warped) arrives at the position we
  // moved it to, and the position it enters the window at is no movement either, so the
  // driver keeps exactly the position the game placed.
  void PointerAt(int windowX, int windowY, PointerReport report, const PointerMapping& mapping,
                 EventSink& sink);
  void Button(int sdlButton, bool down, EventSink& sink);
  // The window lost the focus: a button let go elsewhere never comes back as a release.
  void ReleaseButtons(EventSink& sink);
  void Warped(int windowX, int windowY);

 private:
  bool lineInput_ = false;
  DesktopPointer pointer_;
  int buttons_ = 0;
};

}  // namespace vardeks::sdl
