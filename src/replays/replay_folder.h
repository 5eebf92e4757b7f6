#pragma once
// Where a desktop keeps replays: the folder vardeks-replays beside the records file. Files
// are written whole, under a temporary name first, so that copies of the game sharing the
// folder never read half a file. Paths are strings and the files POSIX ones: the game's
// program carries no file-system or stream library for them, and the web page none of this.

#include <optional>
#include <string>

#include "replays/replay_keeping.h"

namespace vardeks {

inline constexpr std::string_view kReplayFolderName = "vardeks-replays";

class ReplayFolder final : public ReplayShelf {
 public:
  explicit ReplayFolder(std::string path = std::string(kReplayFolderName))
      : path(std::move(path)) {}
  // The folder is made when the first file is kept.
  std::string Keep(const std::string& name, const std::string& text) override;
  std::vector<std::string> Names() override;
  std::optional<std::string> Read(const std::string& name, std::string& error) override;
  void Remove(const std::string& name) override;

  std::string path;
};

// The whole file, or nothing when it cannot be read; refuses a file longer than any replay.
std::optional<std::string> ReadReplayText(const std::string& path, std::string& error);

}  // namespace vardeks
