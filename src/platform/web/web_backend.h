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

#include "platform/backend.h"

namespace vardeks {

class WebBackend : public Backend {
 public:
  // A records file the player uploaded: the bytes, and what is said about them.
  using UploadCheck = std::function<std::string(std::span<const std::uint8_t> bytes)>;

  virtual void SetUploadCheck(UploadCheck check) = 0;
  // The seed of the random numbers given in the page's address, for tests only.
  virtual std::optional<double> TestSeed() = 0;
  // The program has ended with this status: the page offers to play again.
  virtual void Ended(int status) = 0;
};

std::unique_ptr<WebBackend> CreateWebBackend();

}  // namespace vardeks
