#pragma once
// The records file "vardeks.rec" in the current directory: the six settings and the sixteen
// record tables, loaded once at start-up and written back only at the exit, where this run's
// new times are merged into what other copies of the game saved meanwhile.

#include <cstdint>
#include <string>

namespace vardeks {

struct Game;
struct Records;

// Creates the file with its defaults when it is new, else reads the settings and the tables
// into fileRecords; newRecords starts empty. Waits while another copy saves, and a file too
// short to be whole is looked at again once no other copy is writing it.
void LoadRecordsFile(Game& g);

// The exit's file work, under the exclusive lock: reads the tables again, merges this run's
// times into them and writes them back with the settings, the whole file in one write,
// flushed to the disk before the file is closed. A file error that cannot be waited out ends
// the program (FileError).
void SaveRecordsFile(Game& g);

// What the exit saves, in words for a player told that it could not: "the settings" and this
// run's named times, e.g. "the settings and this run's time BOB 35 s at Beginner".
std::string WhatTheExitSaves(const Records& records);

}  // namespace vardeks
