#pragma once
// Pixels of a graphics screen as text pictures, '#' for colour 1 and '.' for colour 0, so
// that a failing comparison shows the rows that differ.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/screen/screen.h"

namespace vardeks::testing {

inline std::vector<std::string> Render(const Screen& screen, int left, int top, int width,
                                       int height) {
  std::vector<std::string> rows;
  for (int y = top; y < top + height; ++y) {
    std::string row;
    for (int x = left; x < left + width; ++x)
      row += screen.Point(x, y) ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

// Names every row that differs; `firstRow` is the screen row of the pictures' first row.
inline ::testing::AssertionResult SameRows(const std::vector<std::string>& expected,
                                           const std::vector<std::string>& actual,
                                           int firstRow = 0) {
  std::string report;
  if (expected.size() != actual.size()) report += "\n  row counts differ";
  for (std::size_t row = 0; row < expected.size() && row < actual.size(); ++row) {
    if (actual[row] != expected[row]) {
      std::string name = "\n  row " + std::to_string(firstRow + static_cast<int>(row));
      report += name + " expected " + expected[row] + name + " actual   " + actual[row];
    }
  }
  if (report.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << report;
}

}  // namespace vardeks::testing
