/*
 * Plays a scripted player against a menu on a headless platform, then builds and compares the text
 * screens that tests expect. Run hooks a script runner into the backend's waits and gathers its
 * output in out_; Lines splits that output, and Section cuts one dump out of it by its marker.
 * ExpectedScreen and SameScreen share one layout: the text rows first, then as many colour rows.
 */
#include "menu_run.h"

#include <algorithm>

namespace vardeks::testing {

// Members are built in the header's order, backend, platform, g, so each one exists before the
// next takes it.
MenuRun::MenuRun(PlatformOptions options, bool pointerPlaceable)
    : backend({11, 4, 3, 2}, pointerPlaceable), platform(backend, options), g(platform) {}

bool MenuRun::Run(const std::string& script, const std::function<void()>& menu) {
  std::istringstream in(script);
  // Each call gets a new runner, but out_ is not emptied, so after a second Run Lines returns the
  // output of both.
  runner_ = std::make_unique<ScriptRunner>(ParseScript(in), platform, backend, out_);
  runner_->AddDump("state", [this](std::ostream& out) {
    if (state) state(out);
  });
  backend.SetDriver([this](EventSink& sink) { runner_->OnWait(sink); });
  try {
    menu();
    return true;
  } catch (const ScriptEnded&) {
    return false;
  }
}

std::vector<std::string> MenuRun::Lines() const {
  std::vector<std::string> lines;
  std::istringstream in(out_.str());
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

void PrintTo(const Field& f, std::ostream* out) {
  *out << f.width << " x " << f.height << " with " << f.bombs;
}

std::vector<std::string> ExpectedScreen(const std::vector<ShownText>& texts) {
  constexpr int kRows = 25, kColumns = 80;
  std::vector<std::string> text(kRows, std::string(kColumns, ' '));
  std::vector<std::string> colours(kRows, std::string(kColumns, '7'));
  for (const ShownText& t : texts) {
    // at() throws for a text that runs off the screen, so a wrong position cannot pass unnoticed.
    std::string& row = text.at(static_cast<std::size_t>(t.row - 1));
    std::string& colour = colours.at(static_cast<std::size_t>(t.row - 1));
    for (std::size_t i = 0; i < t.text.size(); ++i) {
      std::size_t at = static_cast<std::size_t>(t.column - 1) + i;
      row.at(at) = t.text[i];
      colour.at(at) = t.colour;
    }
  }
  std::vector<std::string> lines;
  for (std::string& row : text) {
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row is
    // erased.
    row.erase(row.find_last_not_of(' ') + 1);
    lines.push_back(row);
  }
  lines.insert(lines.end(), colours.begin(), colours.end());
  return lines;
}

std::vector<std::string> ExpectedMenu(std::vector<ShownText> items, int selected) {
  for (ShownText& item : items)
    item.colour = '7';
  // A number outside the list, such as 0, leaves every item plain.
  if (selected >= 1 && selected <= static_cast<int>(items.size())) {
    items[static_cast<std::size_t>(selected - 1)].colour = 'F';
  }
  return ExpectedScreen(items);
}

std::string ClickAt(int row, int column) {
  // Row 10, column 34 gives x 33 * 8 + 4 = 268 and y 9 * 8 + 4 = 76.
  std::string at = std::to_string((column - 1) * 8 + 4) + " " + std::to_string((row - 1) * 8 + 4);
  return "mouse " + at + " 1\nmouse " + at + " 0\n";
}

std::string ShowScreen(const std::string& name) {
  return "echo --" + name + "\ndump text\ndump colors\n";
}

::testing::AssertionResult SameScreen(const std::vector<std::string>& expected,
                                      const std::vector<std::string>& actual) {
  // With 50 expected lines rows is 25, so index 30 is reported as colour row 6.
  std::size_t rows = expected.size() / 2;
  for (std::size_t i = 0; i < std::max(expected.size(), actual.size()); ++i) {
    std::string want = i < expected.size() ? expected[i] : "(nothing)";
    std::string got = i < actual.size() ? actual[i] : "(nothing)";
    if (want == got) continue;
    const char* kind = i < rows ? "text" : "colour";
    return ::testing::AssertionFailure()
           << kind << " row " << (i % rows + 1) << " differs\n  wanted: \"" << want
           << "\"\n  got:    \"" << got << "\"";
  }
  return ::testing::AssertionSuccess();
}

std::vector<std::string> Section(const std::vector<std::string>& lines, const std::string& marker) {
  auto start = std::find(lines.begin(), lines.end(), marker);
  std::vector<std::string> section;
  if (start == lines.end()) return section;
  for (auto it = start + 1; it != lines.end() && !it->starts_with("--"); ++it)
    section.push_back(*it);
  return section;
}

}  // namespace vardeks::testing
