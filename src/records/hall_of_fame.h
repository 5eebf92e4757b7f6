#pragma once
// The hall of fame: a won game's time enters its table in rank order, the player names it,
// and the table is shown until a key or a click; and the exit's merge of this run's times
// into the tables that other copies of the game saved.

#include <array>
#include <cstdint>
#include <string_view>

#include "game/record_tables.h"

namespace vardeks {

struct Game;

// Enters the time of the game just ended into table t (1 to 16), when the game was won
// (gameState still kGamePlaying), asks for the name when it is among the ten best, and shows the
// table when it holds any time at all; returns with the table on the text screen, colours 7 on 0. A
// quit request during the name prompt takes the line typed so far as the name, finishes the tables
// and then goes on.
void HallOfFame(Game& g, std::int16_t recordTableIndex, std::int16_t seconds);

// Inserts the times of table t of newRecords into table t of fileRecords, below equal times.
void MergeTable(Records& records, std::int16_t t);

// The table updates, without the screen ------------------------------------------------

using RecordTable = std::array<RecordEntry, kRecordSlots>;
using RecordName = std::array<std::uint8_t, 10>;

// Moves the entry in the newcomer slot up while the time above it is greater, and returns
// the slot where it stops: below the older equal times, at slot 1 at the latest.
std::int16_t ClimbNewcomer(RecordTable& table);

// Moves the entry of the slot back down to the newcomer slot, which restores the order the
// table had before the entry climbed.
void TakeOut(RecordTable& table, std::int16_t slot);

// A name as it is stored: the first 10 bytes of the answer, a to z upper-cased, padded with
// blanks; any other byte as it came.
RecordName NameFromAnswer(std::string_view answer);

// Where a time climbed to: j in newRecords, k in fileRecords; it entered when k is 10 or less.
struct EnteredTime {
  std::int16_t j;
  std::int16_t k;
};

// Puts the time into the newcomer slot of table t of both tables and lets it climb; a time
// that did not enter fileRecords leaves newRecords again (j is then the newcomer slot).
EnteredTime EnterTime(Records& records, int t, std::int16_t time);
// Names the entered time in both tables (only when it entered).
void NameEntry(Records& records, int t, EnteredTime at, std::string_view answer);
// Takes the entered time out of both tables again (the answer was empty).
void TakeOutEntry(Records& records, int t, EnteredTime at);

// The heading of the level (1 to 4) of table t and its column at row 7.
struct HallHeading {
  int column;
  std::string_view text;
};
HallHeading HeadingOfTable(int t);

}  // namespace vardeks
