// End of game: the reveal with its explosion after a loss, the completion after a win, and
// the wait for Enter, Esc or a mouse button. The reveal draws a frame of the explosion before
// each cell, as fast as it goes; while the game waits, one frame is drawn per poll of the
// keyboard and the mouse, and the explosion's own pace pauses between them.

#include "board/end_of_game.h"

#include <algorithm>
#include <optional>

#include "board/cell_geometry.h"
#include "board/drawing.h"
#include "board/knight_orders.h"
#include "game/game.h"
#include "mouse/mouse_call.h"
#include "platform/input/pc_key.h"
#include "platform/platform.h"

namespace vardeks {

namespace {

// One key, or the mouse's buttons when none was typed: the right button (also with the
// left) is Esc, the left alone Enter.
std::optional<PcKey> ReadAnswer(Game& g) {
  if (std::optional<PcKey> key = KeyOfText(g.platform.PollKey())) return key;
  std::int16_t buttons = ReadMouse(g).buttons;
  if (RightButtonDown(buttons)) return PcKey::Char(key::kEsc);
  if (LeftButtonDown(buttons)) return PcKey::Char(key::kEnter);
  return std::nullopt;
}

bool Ends(std::optional<PcKey> key) {
  return key == PcKey::Char(key::kEnter) || key == PcKey::Char(key::kEsc);
}

void PutNoise(Game& g, int x, int y) {
  PixelPoint at = CellImageCorner(g, g, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
  g.platform.screen.PutImage(at.x, at.y, g.noiseImage, PutForm::kCopy);
}

constexpr int kBlastFrames = 30;
constexpr double kBlastPause = 1.0 / 30;
// Each frame costs two wake-ups, its own and the display's answer to its present: at this
// pace a lost game that waits wakes less than once a second.
constexpr double kSlowestPause = 2.5;
// Past the slowest pace.
constexpr int kDoublingsToSlowest = 8;
static_assert(kBlastPause * (1 << kDoublingsToSlowest) > kSlowestPause);

}  // namespace

// Changed: docs/decisions.md#explosion-pace
double ExplosionPause(int frame) {
  if (frame < kBlastFrames) return kBlastPause;
  // Doubled with every frame by a power of two, which is exact: as ldexp() gives it, without
  // the maths library's pages for one call (see platform/screen/rounding.h).
  int doublings = std::min(frame - kBlastFrames + 1, kDoublingsToSlowest);
  return std::min(kBlastPause * static_cast<double>(1 << doublings), kSlowestPause);
}

void TurnNoise(CellImage& noise) {
  std::int16_t first = Word(noise, 3);
  for (int i = 3; i <= 19; ++i)
    Word(noise, i) = static_cast<std::int16_t>(Word(noise, i) ^ Word(noise, i + 1));
  Word(noise, 20) = static_cast<std::int16_t>(Word(noise, 20) ^ first);
}

void ExplosionStep(Game& g, std::int16_t column, std::int16_t row) {
  TurnNoise(g.noiseImage);
  if (BoardAt(g.board, column, row) & bombBit) {
    PutNoise(g, column, row);
    return;
  }
  // Kept: docs/decisions.md#explosion-on-touching-bombs
  // Lost around a number: the bomb that went off lies a knight's move away, but the noise
  // shows on the unmarked bombs touching the cursor cell.
  for (int y = row - 1; y <= row + 1; ++y)
    for (int x = column - 1; x <= column + 1; ++x) {
      std::int16_t cell = BoardAt(g.board, x, y);
      if (InField(g.fieldWidth, g.fieldHeight, x, y) && (cell & bombBit) && !(cell & markBit))
        PutNoise(g, x, y);
    }
}

std::int16_t EndOfGame(Game& g, std::int16_t column, std::int16_t row) {
  if (g.gameState == kGameOver && VariantOf(g).layered) return -1;
  bool lost = g.gameState != kGamePlaying;
  if (!lost) {
    g.bombsLeft = -32768;
    DrawBombCounter(g);
  }
  ForEachFinalChange(g.board, g, lost, [&](int x, int y, auto change) {
    if (lost) ExplosionStep(g, column, row);
    change();
    DrawCell(g, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
  });
  // Keys typed during the game do not end the wait.
  DiscardTypedKeys(g.platform);
  std::optional<PcKey> key;
  for (int frame = 0;; frame = std::min(frame + 1, 1 << 20)) {
    if (lost) ExplosionStep(g, column, row);
    key = ReadAnswer(g);
    if (Ends(key)) break;
    if (lost && !key) g.platform.Pause(ExplosionPause(frame));
  }
  // The press that answered must not reach the next screen; each read is an input call, so
  // the platform sleeps between them.
  while (AnyButtonDown(ReadMouse(g).buttons)) {
  }
  return key == PcKey::Char(key::kEnter) ? -1 : 0;
}

}  // namespace vardeks
