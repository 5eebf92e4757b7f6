#pragma once
// The game in a web page: the picture on a canvas, the keyboard, mouse and touch from the
// page's events, the time from performance.now, and waiting that hands the page back to the
// browser until something happens. The page's side is web_page.js.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/platform.h"

namespace vardeks {

class WebBackend : public Backend {
 public:
  using Bytes = std::vector<std::uint8_t>;
  // A records file the player uploaded, and the stored one: what is wrong with the upload,
  // or the file to store in place of the stored one.
  struct UploadAnswer {
    std::string fault;
    Bytes file;
  };
  using UploadMerge = std::function<UploadAnswer(std::span<const std::uint8_t> uploaded,
                                                 std::span<const std::uint8_t> stored)>;
  // The current cell of a game in words, "" while there is none.
  using CellWords = std::function<std::string()>;
  // The file a download gives, made from the stored one.
  using DownloadMaker = std::function<Bytes(std::span<const std::uint8_t> stored)>;

  // The page carries the screen's text for a screen reader: the backend reads the screen of
  // the platform it serves.
  virtual void Serve(const Platform& platform) = 0;
  virtual void SetCellWords(CellWords words) = 0;
  virtual void SetUploadMerge(UploadMerge merge) = 0;
  virtual void SetDownloadMaker(DownloadMaker maker) = 0;
  // The seed of the random numbers given in the page's address, for tests only.
  virtual std::optional<double> TestSeed() = 0;
  // The program has ended with this status: the page offers to play again.
  virtual void Ended(int status) = 0;
};

std::unique_ptr<WebBackend> CreateWebBackend();

}  // namespace vardeks
