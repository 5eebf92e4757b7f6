#pragma once
// A records file a player brings from elsewhere, and the file the page gives back: the
// upload is taken only when it is a file that a copy of the game could have written, and is
// then merged into the stored hall of fame as two copies merge at the exit, so that no time
// is lost; a download is what the exit would save now.
// Changed: docs/decisions.md#web-upload-merges

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "game/record_tables.h"
#include "game/settings.h"

namespace vardeks {

using RecordsBytes = std::vector<std::uint8_t>;

// "" for a complete file with values that a copy of the game writes; otherwise what is wrong
// with it, the first fault found, for the player.
std::string RecordsBytesFault(std::span<const std::uint8_t> bytes);

// The settings and tables of a file's bytes, as the loader reads them (what is missing reads
// as zero bytes); slots 0 and 11 of every table are left empty.
struct RecordsContent {
  Settings settings;
  RecordTables tables{};
};
RecordsContent DecodeRecordsBytes(std::span<const std::uint8_t> bytes);
// The file of the content, 2040 bytes, with the bytes that no field holds taken from `base`.
RecordsBytes EncodeRecordsBytes(const RecordsContent& content, std::span<const std::uint8_t> base);

// The uploaded file's times merged into the stored tables by the exit's merge; a time that
// the stored table already holds under the same name is the same record and enters once.
void MergeUploadedTables(RecordTables& stored, const RecordTables& uploaded);

// The file to store for an upload that has no fault: the stored tables (a new file's when
// there is none) with the uploaded times merged in, and the uploaded file's settings.
RecordsBytes MergeUploadedFile(std::span<const std::uint8_t> stored,
                               std::span<const std::uint8_t> uploaded);

// What the exit would save now: the stored file (or a new one when there is none) with the
// settings chosen and this run's new times merged in.
RecordsBytes SaveOnExitBytes(std::span<const std::uint8_t> stored, const Settings& settings,
                             const RecordTables& newRecords);

}  // namespace vardeks
