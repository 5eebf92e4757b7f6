// End of game: the reveal after a loss with its explosion, the completion after a win, the
// discarded keys, and the answer by key or mouse button.

#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "../platform/fake_backend.h"
#include "../platform/pixel_picture.h"
#include "board/cell_geometry.h"
#include "board/end_of_game.h"
#include "board_world.h"
#include "platform/headless/script.h"
#include "platform/screen/cp437.h"

namespace vardeks {
namespace {

using testing::BoardWorld;
using testing::CellAt;
using testing::CellWord;
using Picture = std::vector<std::string>;

// What the player does whenever the game waits, one step a wait; nothing once they run out.
struct Player {
  // The driver keeps a pointer to this player, so the player must stay at its address for as long
  // as the game can still wait. A copy would leave the backend calling the original.
  explicit Player(BoardWorld& w) {
    w.backend.SetDriver([this](EventSink& sink) {
      // Counted before the empty check, so waits goes on rising after the last step is used up.
      ++waits;
      if (steps.empty()) return;
      steps.front()(sink);
      steps.pop_front();
    });
  }
  std::deque<std::function<void(EventSink&)>> steps;
  int waits = 0;
};

std::function<void(EventSink&)> Key(std::uint8_t code) {
  return [code](EventSink& sink) { sink.KeyTyped(PcKey::Char(code)); };
}
// The argument is the whole button state and not a change: 1 is left, 2 right, 3 both, and 0 lets
// go.
std::function<void(EventSink&)> Buttons(int buttons) {
  return [buttons](EventSink& sink) { sink.MouseButtons(buttons); };
}

Picture Image(BoardWorld& w, int x, int y) {
  PixelPoint at =
      CellImageCorner(w.g, w.g, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
  return testing::Render(w.platform.screen, at.x, at.y, w.g.cellWidth - 3,
                         w.g.cellHeight - 2 + w.g.shortRows);
}

// Turns a stored image into the same picture that Image reads from the screen. Word 1 is the
// width, word 2 the height, and each word from 3 on is one row. The low byte holds the left eight
// pixels, highest bit first, so 0x8001 sets pixels 7 and 8.
Picture Shown(const CellImage& image) {
  Picture rows;
  for (int r = 0; r < Word(image, 2); ++r) {
    auto word = static_cast<std::uint16_t>(Word(image, 3 + r));
    std::string row;
    for (int i = 0; i < Word(image, 1); ++i) {
      int byte = i < 8 ? (word & 0xFF) : (word >> 8);
      row += (byte >> (7 - i % 8)) & 1 ? '#' : '.';
    }
    rows.push_back(row);
  }
  return rows;
}

// Takes the cursor as plain numbers, returns the answer of EndOfGame, and checks that the call
// leaves the cursor variables as they were. In these tests -1 is the answer to Enter or the left
// button, 0 the answer to Esc.
template <typename World>
std::int16_t End(World& w, int x, int y) {
  std::int16_t column = static_cast<std::int16_t>(x), row = static_cast<std::int16_t>(y);
  std::int16_t result = EndOfGame(w.g, column, row);
  EXPECT_EQ(column, x);
  EXPECT_EQ(row, y);
  return result;
}

// Words 3 to 18 each get a bit of their own, so an XOR with the wrong row would show. Word 3, for
// example, goes from 1 to 1 ^ 2 = 3.
TEST(ExplosionStep, NoiseRowsTurnByXorWithTheNextAndTheLastWithTheFirst) {
  CellImage noise{};
  for (int i = 3; i <= 20; ++i)
    Word(noise, i) = static_cast<std::int16_t>(1 << (i - 3) % 16);
  Word(noise, 20) = 0x0F0F;
  // The last row needs the first row's old value: 0x0F0F ^ 1 = 0x0F0E. With word 3 already turned
  // to 3 it would come out as 0x0F0C, so the expected values are taken from this copy.
  CellImage before = noise;
  TurnNoise(noise);
  for (int i = 3; i <= 19; ++i)
    EXPECT_EQ(Word(noise, i), static_cast<std::int16_t>(Word(before, i) ^ Word(before, i + 1)))
        << "row word " << i;
  EXPECT_EQ(Word(noise, 20), static_cast<std::int16_t>(Word(before, 20) ^ Word(before, 3)));
  EXPECT_EQ(Word(noise, 1), 0) << "the header stays";
}

TEST(EndOfGame, LossRevealsBombsAndWrongMarksAndExplodesOnTheUncoveredBomb) {
  BoardWorld w;
  w.Play({"*.*", ".*.", "..*"});
  w.At(1, 1) |= openBit;            // the bomb that went off, at the cursor
  w.At(2, 2) |= markBit;            // a right mark: stays
  w.At(1, 2) |= markBit;            // a wrong plain mark: crossed out
  w.At(3, 1) |= markBit | openBit;  // a crossed-out mark on a bomb: the bomb shows
  w.At(2, 1) |= markBit | openBit;  // a crossed-out wrong mark: stays crossed out
  // Setting bits in the board does not draw them. The right mark at (2, 2) does not change at the
  // end, so its picture below relies on this drawing.
  for (auto [x, y] : {std::pair{1, 1}, {2, 2}, {1, 2}, {3, 1}, {2, 1}})
    DrawCell(w.g, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
  w.g.gameState = -1;
  Player player(w);
  player.steps.push_back(Key(key::kEnter));
  EXPECT_EQ(End(w, 1, 1), -1);
  EXPECT_EQ(w.WordAt(2, 2) & (markBit | openBit), CellWord(markBit));
  EXPECT_EQ(w.WordAt(1, 2) & (markBit | openBit), CellWord(markBit | openBit));
  EXPECT_EQ(w.WordAt(3, 1) & (markBit | openBit), CellWord(openBit));
  EXPECT_EQ(w.WordAt(2, 1) & (markBit | openBit), CellWord(markBit | openBit));
  // The test never touched this bomb, so its open bit can only come from the reveal.
  EXPECT_EQ(w.WordAt(3, 3) & (markBit | openBit), CellWord(openBit));
  EXPECT_GT(player.waits, 0) << "the explosion ran until the player answered";
  // The cursor cell shows the last frame of noise; the other bombs the captured bomb.
  EXPECT_TRUE(testing::SameRows(Shown(w.g.noiseImage), Image(w, 1, 1)));
  EXPECT_EQ(Image(w, 3, 3), Image(w, 3, 1));
  EXPECT_TRUE(testing::SameRows(Shown(w.g.bombImage), Image(w, 3, 3)));
  EXPECT_EQ(Image(w, 2, 2), Picture(14, std::string(13, '#'))) << "the right mark";
}

// The bomb at (4, 2) touches the cursor and gets the noise. The one at (1, 4) is reached by (-2,
// +1), which is not touching, so it shows the plain bomb although it is the one that went off.
TEST(EndOfGame, LossAroundANumberExplodesOnlyOnUnmarkedBombsTouchingTheCursor) {
  BoardWorld w;
  // The cursor (3, 3) is a number; the bomb that went off at (1, 4) is a knight's move away.
  w.Play({".....", "...*.", "..o..", "*.*..", "....."});
  w.At(1, 4) |= openBit;
  w.At(3, 3) |= openBit;
  w.At(3, 4) |= markBit;  // touching, marked: no noise
  for (auto [x, y] : {std::pair{1, 4}, {3, 3}, {3, 4}})
    DrawCell(w.g, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
  w.g.gameState = -1;
  Player player(w);
  player.steps.push_back(Key(key::kEsc));
  EXPECT_EQ(End(w, 3, 3), 0);
  EXPECT_TRUE(testing::SameRows(Shown(w.g.noiseImage), Image(w, 4, 2))) << "touching, unmarked";
  EXPECT_TRUE(testing::SameRows(Shown(w.g.bombImage), Image(w, 1, 4)));
  EXPECT_EQ(Image(w, 3, 4), Picture(14, std::string(13, '#')));
}

// The explosion's frames and the game's sleeps when the player answers once that many seconds
// have passed.
struct Answered {
  int frames = 0;
  // Counts the sleeps of the whole world, setup included, so only the difference between two runs
  // tells something about the explosion.
  std::size_t sleeps = 0;
};

// Plays one loss on the fake clock and finds the number of frames afterwards, by turning a copy of
// the first noise image until it equals the last one.
Answered AnsweredAfter(double seconds) {
  testing::BasicWorld<testing::FakeBackend> w;
  w.Play({"*.", ".*"});
  w.At(1, 1) |= openBit;
  w.g.gameState = -1;
  // Copied before the end of the game, because the explosion turns the world's own image.
  CellImage start = w.g.noiseImage;
  auto answer = static_cast<Nanos>(seconds * kSecond);
  // Returns false while it is too early to answer, and true once Enter has been typed.
  w.backend.onWait = [&](EventSink& sink) {
    if (w.backend.now < answer) return false;
    sink.KeyTyped(PcKey::Char(key::kEnter));
    return true;
  };
  End(w, 1, 1);
  Answered answered;
  answered.sleeps = w.backend.sleeps.size();
  // Stops at the first match, so the count is right only while the noise has not begun to repeat.
  // The limit ends the loop if the final image is never reached.
  for (CellImage noise = start; noise != w.g.noiseImage && answered.frames < 100000;
       TurnNoise(noise))
    ++answered.frames;
  return answered;
}

TEST(EndOfGame, ExplosionPlaysItsBlastThenSmouldersWithOneSleepAFrame) {
  Answered half = AnsweredAfter(0.5), one = AnsweredAfter(1.0);
  EXPECT_NEAR(one.frames - half.frames, 15, 1) << "30 frames a second at first";
  // The blast takes 1 second and the six doubling pauses (2 + 4 + ... + 64) / 30 = 4.2 seconds, so
  // from 5.2 seconds on each pause is 2.5. Both times lie in that stretch: (35 - 10) / 2.5 = 10
  // frames.
  Answered ten = AnsweredAfter(10), thirty = AnsweredAfter(35);
  EXPECT_EQ(thirty.frames - ten.frames, 10) << "then one frame in two and a half seconds";
  EXPECT_EQ(thirty.sleeps - ten.sleeps, 10u) << "and one sleep for each";
}

// From frame 30 the pause doubles, up to 64/30 at frame 35. The next doubling would give 128/30,
// about 4.27, so frame 36 shows the cap of 2.5. The huge frame number checks that the cap holds
// however long the player waits.
TEST(EndOfGame, ExplosionPauseIsABlastThenSlowsDown) {
  struct Case {
    int frame;
    double pause;
  };
  const Case cases[] = {{0, 1.0 / 30},  {29, 1.0 / 30},  {30, 2.0 / 30},  {31, 4.0 / 30},
                        {32, 8.0 / 30}, {33, 16.0 / 30}, {34, 32.0 / 30}, {35, 64.0 / 30},
                        {36, 2.5},      {1 << 20, 2.5}};
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(ExplosionPause(c.frame), c.pause) << "frame " << c.frame;
}

TEST(EndOfGame, WinMarksTheUnmarkedBombsAndShowsTheWinSymbol) {
  BoardWorld w;
  w.Play({"*.*", "...", "*.."});
  w.At(1, 1) |= markBit;
  w.At(3, 1) |= markBit | openBit;  // a crossed-out mark on a bomb becomes a plain mark
  for (auto [x, y] : {std::pair{2, 1}, {1, 2}, {2, 2}, {3, 2}, {2, 3}, {3, 3}})
    w.At(x, y) |= openBit;
  Player player(w);
  player.steps.push_back(Buttons(1));
  // The release is a step of its own because the answer is given only after the button is let go.
  player.steps.push_back(Buttons(0));
  EXPECT_EQ(End(w, 2, 2), -1) << "the left button goes on to the hall of fame";
  for (auto [x, y] : {std::pair{1, 1}, {3, 1}, {1, 3}})
    EXPECT_EQ(w.WordAt(x, y) & (markBit | openBit), CellWord(markBit)) << CellAt(x, y);
  // The lowest 16-bit value stands for a finished game, as no real count of bombs left can reach
  // it.
  EXPECT_EQ(w.g.bombsLeft, -32768);
  // StatusRow counts from 1, the lines of the screen text from 0.
  std::string line = ScreenText(w.platform.screen)[StatusRow(w.g) - 1];
  EXPECT_NE(line.find(" " + Utf8(Cp437ToUnicode(2)) + "    "), std::string::npos) << line;
  EXPECT_EQ(w.platform.Mouse().Buttons(), 0) << "it returned after the release";
}

// The cell (2, 3) is a knight's move from the bomb at (1, 1). It must start without a tick, or the
// check could not tell whether the end of the game set one.
TEST(EndOfGame, LayeredWinTicksEveryCellOnlyWithoutCountingByComputer) {
  for (std::int16_t counts : {0, -1}) {
    BoardWorld w;
    w.Play({"*..", "...", "..."}, -1, counts);
    std::int16_t before = w.At(2, 3);
    ASSERT_FALSE(before & tickBit);
    w.g.gameState = 0;
    Player player(w);
    player.steps.push_back(Key(key::kEnter));
    End(w, 1, 1);
    if (counts == 0) {
      for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 3; ++x)
          EXPECT_TRUE(w.At(x, y) & tickBit) << CellAt(x, y);
    } else {
      EXPECT_EQ(w.WordAt(2, 3), CellWord(before));
    }
    EXPECT_EQ(w.g.bombsLeft, -32768);
  }
}

// There is no Player here, so nobody would answer a wait. The typed x must still be in the buffer
// afterwards.
TEST(EndOfGame, LayeredGameEndedByThePlayerReturnsAtOnce) {
  BoardWorld w;
  w.Play({"*..", "...", "..."}, -1);
  w.g.gameState = -1;
  w.platform.KeyTyped(PcKey::Char('x'));
  Board before = w.g.board;
  EXPECT_EQ(End(w, 2, 2), -1);
  EXPECT_EQ(w.platform.Keys().Size(), 1u) << "no key was read";
  EXPECT_EQ(w.g.board, before);
  EXPECT_NE(w.g.bombsLeft, -32768);
}

// However far ahead the player typed, up to the whole type-ahead buffer, nothing typed before
// the end ends the wait: only the keys typed once the final position shows do.
TEST(EndOfGame, EveryKeyTypedBeforeTheEndIsDiscarded) {
  // The early keys are all Enter, which would give -1, while the player ends with Esc, which gives
  // 0. The result therefore tells which key was taken. The q in between is no answer and must not
  // end the wait.
  for (int typed : {1, 20, 21, 256}) {
    BoardWorld w;
    w.Play({"*..", "...", "..."});
    w.At(2, 3) |= openBit;
    w.g.gameState = 0;
    for (int i = 0; i < typed; ++i)
      w.platform.KeyTyped(PcKey::Char(key::kEnter));
    Player player(w);
    player.steps.push_back(Key('q'));
    player.steps.push_back(Key(key::kEsc));
    std::int16_t result = End(w, 1, 1);
    EXPECT_EQ(result, 0) << typed << " keys typed before";
    EXPECT_TRUE(player.steps.empty()) << typed << " keys typed before";
  }
}

// In the second case both buttons go down and the right one is let go first. The result stays 0,
// so the left button still held does not turn it into -1. Without a mouse the button steps pass
// unnoticed until a key comes.
TEST(EndOfGame, ButtonsAnswerRightOrBothAsEscAndWithoutAMouseOnlyKeysDo) {
  struct Case {
    bool mouse;
    std::vector<std::function<void(EventSink&)>> steps;
    std::int16_t result;
  };
  const Case cases[] = {
      {true, {Buttons(2), Buttons(0)}, 0},
      {true, {Buttons(3), Buttons(1), Buttons(0)}, 0},
      {true, {Buttons(1), Buttons(0)}, -1},
      {true, {Key(' '), Key(key::kEnter)}, -1},
      {false, {Buttons(2), Buttons(0), Key(key::kEnter)}, -1},
      {false, {Buttons(1), Key(key::kEsc)}, 0},
  };
  for (const Case& c : cases) {
    BoardWorld w(11, c.mouse);
    w.Play({"*.", ".."});
    w.g.gameState = -1;
    w.At(1, 1) |= openBit;
    Player player(w);
    for (const auto& step : c.steps)
      player.steps.push_back(step);
    EXPECT_EQ(End(w, 1, 1), c.result);
    // A step left over would mean that an earlier one had ended the wait, such as the left button
    // in the last case.
    EXPECT_TRUE(player.steps.empty()) << "every step was needed";
  }
}

}  // namespace
}  // namespace vardeks
