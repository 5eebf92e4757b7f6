#pragma once
// A game on the headless platform whose records file lives in memory: the player's actions
// run one at a time whenever the game waits, and when there are none time passes in steps
// of a tenth of a second, so that timed waits run their course.

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/files/memory_file_service.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"

namespace vardeks::testing {

using Bytes = std::vector<std::uint8_t>;

inline PlatformOptions WithFiles(FileService& files) {
  PlatformOptions options;
  options.files = &files;
  return options;
}

struct Rig {
  Rig() {
    backend.SetDriver([this](EventSink& sink) {
      ++waits;
      if (player.empty()) {
        backend.AllowTime(kSecond / 10);
        return;
      }
      auto action = std::move(player.front());
      player.pop_front();
      action(sink);
    });
  }

  Bytes& File() { return files.files["vardeks.rec"].bytes; }
  double Seconds() { return static_cast<double>(backend.Now()) / kSecond; }

  // The player types the text (one action, so all of it arrives at once).
  void Type(const std::string& text) {
    player.push_back([text](EventSink& sink) {
      for (char c : text)
        sink.KeyTyped(PcKey::Char(static_cast<std::uint8_t>(c)));
    });
  }
  void Close() {
    player.push_back([](EventSink& sink) { sink.QuitRequested(); });
  }

  HeadlessBackend backend;
  MemoryFileService files;
  Platform platform{backend, WithFiles(files)};
  Game g{platform};
  std::deque<std::function<void(EventSink&)>> player;
  int waits = 0;
};

// Names the first byte where two files differ.
inline ::testing::AssertionResult SameBytes(const Bytes& expected, const Bytes& actual) {
  for (std::size_t i = 0; i < std::max(expected.size(), actual.size()); ++i) {
    if (i >= expected.size() || i >= actual.size() || expected[i] != actual[i]) {
      auto show = [i](const Bytes& b) {
        return i < b.size() ? std::to_string(b[i]) : std::string("end of file");
      };
      return ::testing::AssertionFailure()
             << "offset " << i << ": expected " << show(expected) << ", got " << show(actual)
             << " (lengths " << expected.size() << " and " << actual.size() << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace vardeks::testing
