#include "replays/replay_folder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vardeks {

namespace {

std::string Joined(const std::string& folder, std::string_view name) {
  return folder + "/" + std::string(name);
}

}  // namespace

// Written under a name of this process first, then renamed over the file: a reader sees the
// old file or the new one, whole.
std::string ReplayFolder::Keep(const std::string& name, const std::string& text) {
  struct stat status {};
  if (mkdir(path.c_str(), 0777) != 0 &&
      (errno != EEXIST || stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))) {
    int why = errno == EEXIST ? ENOTDIR : errno;
    return "cannot make the folder " + path + ": " + std::strerror(why);
  }
  std::string file = Joined(path, name);
  std::string temporary = file + ".tmp" + std::to_string(getpid());
  std::FILE* out = std::fopen(temporary.c_str(), "wb");
  bool written = out != nullptr && std::fwrite(text.data(), 1, text.size(), out) == text.size();
  if (out != nullptr && std::fclose(out) != 0) written = false;
  if (!written || std::rename(temporary.c_str(), file.c_str()) != 0) {
    std::string why = std::strerror(errno);
    unlink(temporary.c_str());
    return "cannot write " + file + ": " + why;
  }
  return {};
}

std::vector<std::string> ReplayFolder::Names() {
  std::vector<std::string> names;
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) return names;
  while (dirent* entry = readdir(dir))
    names.emplace_back(entry->d_name);
  closedir(dir);
  return names;
}

std::optional<std::string> ReplayFolder::Read(const std::string& name, std::string& error) {
  return ReadReplayText(Joined(path, name), error);
}

void ReplayFolder::Remove(const std::string& name) {
  unlink(Joined(path, name).c_str());
}

std::optional<std::string> ReadReplayText(const std::string& path, std::string& error) {
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) {
    error = std::string("cannot read it: ") + std::strerror(errno);
    return std::nullopt;
  }
  // Read as far as the file goes, and one byte more than any replay may have to tell a file
  // that is too long, without taking the room of the longest replay for every small one: the
  // exit's save reads each kept replay.
  constexpr std::size_t kFirstRoom = 4096;
  std::string text;
  std::size_t read = 0;
  bool failed = false;
  while (read == text.size() && text.size() <= kLongestReplay) {
    text.resize(std::min(std::max(kFirstRoom, text.size() * 2), kLongestReplay + 1));
    std::size_t got = std::fread(text.data() + read, 1, text.size() - read, in);
    read += got;
    if (std::ferror(in) != 0) failed = true;
    if (failed || got == 0 || std::feof(in) != 0) break;
  }
  std::fclose(in);
  if (failed) {
    error = "cannot read it";
    return std::nullopt;
  }
  if (read > kLongestReplay) {
    error = "line 1: the file is longer than any game's replay (at most " +
            std::to_string(kLongestReplay) + " bytes)";
    return std::nullopt;
  }
  text.resize(read);
  return text;
}

}  // namespace vardeks
