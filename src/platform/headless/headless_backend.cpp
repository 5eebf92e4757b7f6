#include "platform/headless/headless_backend.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>

namespace vardeks {

HeadlessBackend::HeadlessBackend(std::set<int> graphicsModes, bool pointerPlaceable)
    : graphicsModes_(std::move(graphicsModes)), pointerPlaceable_(pointerPlaceable) {}

bool HeadlessBackend::CanShow(const DisplayMode& mode) {
  return graphicsModes_.contains(mode.number);
}

void HeadlessBackend::Wait(EventSink& sink, Nanos deadline) {
  if (allowance_ == 0 && driver_) driver_(sink);
  // Time passes only as far as allowed, and at most to the deadline (the next tick or the
  // end of a frame), so that every tick falls due where a real clock would put it.
  Nanos step = std::clamp<Nanos>(deadline - now_, 0, allowance_);
  now_ += step;
  allowance_ -= step;
}

double HeadlessBackend::SecondsSinceMidnight() {
  return std::fmod(wallStart_ + static_cast<double>(now_) / kSecond, 86400.0);
}

void HeadlessBackend::ConsoleLine(std::string_view line) {
  std::cout << line << std::endl;
}

void HeadlessBackend::ReportFatal(std::string_view message) {
  std::cout.flush();
  std::cerr << "vardeks: " << message << std::endl;
}

}  // namespace vardeks
