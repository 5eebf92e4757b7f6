// Times a new game on the largest field in the 640 x 480 mode, every cell drawn, and the flood
// over the whole empty largest field, in CPU time; then plays a million random actions over
// the four variants and checks after each that the board and counters still agree.

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "board/cell_actions.h"
#include "board/new_game.h"
#include "board_world.h"
#include "random_play.h"

namespace {

using vardeks::testing::BoardWorld;

// Process CPU time, so time spent waiting or in other processes does not enter the figures.
double CpuMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Figure {
  double median;
  double worst;
};

// Only `run` is timed; `prepare` rebuilds its starting state before the clock is read. The median
// is the element at half the size of the sorted times, index 250 for 500 rounds. `rounds` must be
// at least 1, or there is no last element to read.
template <typename Prepare, typename Run>
Figure Measure(int rounds, Prepare prepare, Run run) {
  std::vector<double> times;
  for (int i = 0; i < rounds; ++i) {
    prepare();
    double start = CpuMilliseconds();
    run();
    times.push_back(CpuMilliseconds() - start);
  }
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2], times.back()};
}

}  // namespace

int main() {
  using namespace vardeks;
  constexpr int kRounds = 500;
  BoardWorld w(11);
  w.g.fieldWidth = 39;
  w.g.fieldHeight = 22;

  w.g.bombCount = 200;
  Figure newGame = Measure(
      kRounds, [] {}, [&] { NewGame(w.g); });

  // With no bombs no cell has a number to stop at, so one uncovering can flood all 39 * 22 = 858
  // cells.
  w.g.bombCount = 0;
  int opened = 0;
  Figure flood = Measure(
      kRounds, [&] { NewGame(w.g); },
      [&] {
        std::int16_t column = 1, row = 1;
        UncoverCell(w.g, column, row);
        opened = 858 - w.g.cellsToUncover;
        // The uncovering starts the clock, so it is switched off again before the next round's new
        // game.
        w.g.clockRunning = 0;
        w.platform.ClockOff();
      });

  std::printf(
      "NewGame 39 x 22, 640 x 480, all cells drawn: %.3f ms CPU (median of %d, worst %.3f)\n",
      newGame.median, kRounds, newGame.worst);
  std::printf(
      "flood over the empty 39 x 22 field (%d cells): %.3f ms CPU (median of %d, worst %.3f)\n",
      opened, flood.median, kRounds, flood.worst);

  long actions = 0, faults = 0, games = 0;
  double start = CpuMilliseconds();
  const std::int16_t variants[4][2] = {{0, -1}, {0, 0}, {-1, -1}, {-1, 0}};
  for (const auto& v : variants) {
    // The seed grows with the actions already played: 1 for the first variant, at least 250001 for
    // the second, so the variants do not repeat one sequence.
    testing::RandomPlay play(v[0], v[1], 1u + static_cast<unsigned>(actions));
    while (play.actions < 250000) {
      play.Step();
      std::string fault = play.Broken();
      if (fault.empty()) fault = play.finalFault;
      if (!fault.empty()) {
        // Every fault is counted, but only the first five are printed.
        if (faults++ < 5) std::printf("fault after action %ld: %s\n", play.actions, fault.c_str());
      }
    }
    actions += play.actions;
    games += play.wins + play.losses;
  }
  std::printf(
      "random play: %ld actions in %ld games over the four variants, %ld faults, %.0f ms CPU\n",
      actions, games, faults, CpuMilliseconds() - start);
  // The timings never decide the exit status; `opened` is from the last flood round.
  return faults == 0 && opened == 858 ? 0 : 1;
}
