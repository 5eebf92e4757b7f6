#include "records/hall_of_fame.h"

#include <string>
#include <utility>

#include "game/game.h"
#include "game/text_colours.h"
#include "mouse/mouse_call.h"
#include "platform/errors.h"
#include "platform/input/pc_key.h"
#include "platform/platform.h"

namespace vardeks {

namespace {

constexpr int kNewcomerSlot = kRecordSlots - 1;
constexpr int kLastRank = 10;

// The keys of the game thrown away, the prompt, the line. A quit request on the way gives
// the line as far as it was typed, and is handed on once the tables are right.
std::string AskName(Game& g, bool& quit) {
  try {
    DiscardTypedKeys(g.platform);
    g.platform.screen.Locate(13, 1);
    g.platform.screen.Print("What is your name? ", false);
    return g.platform.ReadLine();
  } catch (const QuitRequest& request) {  // Changed: docs/decisions.md#quit-keeps-typed-name
    quit = true;
    return request.typedLine;
  }
}

void ShowTable(Game& g, int t, std::int16_t k) {
  Screen& screen = g.platform.screen;
  HallHeading heading = HeadingOfTable(t);
  screen.Locate(7, heading.column);
  screen.Print(heading.text, true);
  for (int r = 1; r <= kLastRank; ++r) {
    const RecordEntry& entry = g.fileRecords[t][r];
    if (entry.time >= kEmptyTime) continue;
    screen.Locate(r + 8, 33);
    screen.SetColors(r == k ? kHighlightColour : kPlainColour, kMenuBackground);
    screen.Print(std::string_view(reinterpret_cast<const char*>(entry.name.data()), 10), false);
    screen.PrintUsing(entry.time, "######", true);
  }
}

// The wait for a key, or for a click counted when every button is up again.
void WaitForKeyOrClick(Game& g) {
  for (;;) {
    if (KeyOfText(g.platform.PollKey())) return;
    if (!AnyButtonDown(ReadMouse(g).buttons)) continue;
    while (AnyButtonDown(ReadMouse(g).buttons)) {
    }
    return;
  }
}

}  // namespace

std::int16_t ClimbNewcomer(RecordTable& table) {
  std::int16_t j = kNewcomerSlot;
  // The sentinel's time 0 stops the climb at slot 1; the bound only keeps a time below 0,
  // which no game gives, inside the table.
  while (j > 1 && table[j - 1].time > table[j].time) {
    std::swap(table[j - 1], table[j]);
    --j;
  }
  return j;
}

void TakeOut(RecordTable& table, std::int16_t slot) {
  for (std::int16_t j = slot; j < kNewcomerSlot; ++j)
    std::swap(table[j], table[j + 1]);
}

RecordName NameFromAnswer(std::string_view answer) {
  RecordName name;
  name.fill(' ');
  for (std::size_t i = 0; i < name.size() && i < answer.size(); ++i) {
    auto c = static_cast<std::uint8_t>(answer[i]);
    name[i] = c >= 'a' && c <= 'z' ? static_cast<std::uint8_t>(c - 'a' + 'A') : c;
  }
  return name;
}

EnteredTime EnterTime(Records& records, int t, std::int16_t time) {
  records.newRecords[t][kNewcomerSlot].time = time;
  records.fileRecords[t][kNewcomerSlot].time = time;
  std::int16_t j = ClimbNewcomer(records.newRecords[t]);
  std::int16_t k = ClimbNewcomer(records.fileRecords[t]);
  // Changed: docs/decisions.md#only-entered-times-saved
  // A time that missed the table the player sees is never named, so it leaves this run's
  // times again: a start-up that met a file cut short sees tables of times 0, and when
  // another copy completes the file meanwhile, the exit's merge would carry the time into it
  // without a name.
  if (k > kLastRank) {
    TakeOut(records.newRecords[t], j);
    j = kNewcomerSlot;
  }
  return {j, k};
}

void NameEntry(Records& records, int t, EnteredTime at, std::string_view answer) {
  RecordName name = NameFromAnswer(answer);
  records.fileRecords[t][at.k].name = name;
  records.newRecords[t][at.j].name = name;
}

void TakeOutEntry(Records& records, int t, EnteredTime at) {
  TakeOut(records.newRecords[t], at.j);
  TakeOut(records.fileRecords[t], at.k);
}

HallHeading HeadingOfTable(int t) {
  switch ((t - 1) % 4 + 1) {
    case 1:
      return {28, "RECORDS AT BEGINNERS LEVEL"};
    case 2:
      return {27, "RECORDS AT INTERMEDIATE LEVEL"};
    case 3:
      return {29, "RECORDS AT EXPERT LEVEL"};
    default:
      return {26, "RECORDS AT PROFESSIONAL LEVEL"};
  }
}

void HallOfFame(Game& g, std::int16_t recordTableIndex, std::int16_t seconds) {
  const int t = recordTableIndex;
  std::int16_t tm = g.gameState != kGamePlaying ? kEmptyTime : seconds;
  EnteredTime at = EnterTime(g, t, tm);
  bool entered = at.k <= kLastRank;
  if (g.fileRecords[t][1].time == kEmptyTime) return;

  g.platform.SetMode(0);
  g.platform.screen.Clear();
  std::string answer;
  bool quit = false;
  if (entered) {
    answer = AskName(g, quit);
    NameEntry(g, t, at, answer);
    g.platform.screen.Clear();
  }
  ShowTable(g, t, at.k);
  // Enter alone takes the entry out again; the screen shows it until the next one.
  if (entered && answer.empty()) TakeOutEntry(g, t, at);
  if (quit) {
    g.platform.screen.SetColors(kPlainColour, kMenuBackground);
    throw QuitRequest{answer};
  }
  DiscardTypedKeys(g.platform);
  WaitForKeyOrClick(g);
  g.platform.screen.SetColors(kPlainColour, kMenuBackground);
}

void MergeTable(Records& records, std::int16_t t) {
  RecordTable& file = records.fileRecords[t];
  const RecordTable& fresh = records.newRecords[t];
  for (int i = 1; i <= kLastRank; ++i) {
    if (file[kLastRank].time <= fresh[i].time) return;
    int p = kLastRank - 1;
    while (file[p].time > fresh[i].time)
      --p;
    ++p;
    for (int m = kLastRank - 1; m >= p; --m)
      file[m + 1] = file[m];
    file[p] = fresh[i];
  }
}

}  // namespace vardeks
