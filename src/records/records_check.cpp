/*
 * Checks, decodes, merges and rebuilds records files held as plain bytes, without opening a file.
 * RecordsBytesFault judges an upload and returns the first fault as text. MergeUploadedFile and
 * SaveOnExitBytes decode the stored bytes into a RecordsContent, merge table by table through
 * MergeTable and encode the result over the old bytes. MergeUploadedFile does not check its
 * upload, so RecordsBytesFault has to pass it first.
 */
#include "records/records_check.h"

#include <algorithm>

#include "records/hall_of_fame.h"
#include "records/record_layout.h"

namespace vardeks {

namespace {

std::string Where(int t, int r) {
  return "table " + std::to_string(t) + ", rank " + std::to_string(r);
}

// A name byte that the name prompt can give: any character but the small letters a to z,
// which it makes capitals, and the control codes; blanks (0 of a new file, or 32).
bool NameByteWritten(std::uint8_t byte) {
  if (byte == 0) return true;
  if (byte < 32 || byte == 127) return false;
  return byte < 'a' || byte > 'z';
}

bool NameIsBlank(const RecordName& name) {
  return std::all_of(name.begin(), name.end(), [](std::uint8_t b) { return b == 0 || b == ' '; });
}

// `above` is the time of the rank before, 0 for rank 1, and equal times pass. Since a time may
// neither exceed kEmptyTime nor fall below the one above, an unused entry forces the ranks under
// it to be unused too.
std::string EntryFault(const RecordEntry& entry, std::int16_t above, int t, int r) {
  if (entry.time < 0 || entry.time > kEmptyTime)
    return "The time of " + Where(t, r) + " is " + std::to_string(entry.time) + ", outside 0 to " +
           std::to_string(kEmptyTime) + ".";
  if (entry.time < above)
    return "Table " + std::to_string(t) + " is out of order: rank " + std::to_string(r) +
           " has a shorter time than the rank above it.";
  for (std::uint8_t byte : entry.name) {
    if (!NameByteWritten(byte))
      return "The name of " + Where(t, r) + " has a byte (" + std::to_string(byte) +
             ") that no name typed in the game gives.";
  }
  if (entry.time < kEmptyTime && NameIsBlank(entry.name))
    return "The time of " + Where(t, r) + " has no name.";
  return "";
}

}  // namespace

std::string RecordsBytesFault(std::span<const std::uint8_t> bytes) {
  std::string size = std::to_string(kRecordsFileSize);
  if (bytes.empty()) return "The file is empty: a records file has " + size + " bytes.";
  // Settled before decoding, because DecodeRecordsBytes pads a short file with zeros and cuts a
  // long one, which would hide the wrong length.
  if (bytes.size() != static_cast<std::size_t>(kRecordsFileSize))
    return "The file has " + std::to_string(bytes.size()) + " bytes: a records file has " + size +
           ".";
  RecordsContent content = DecodeRecordsBytes(bytes);
  // The loader's own repair serves as the test: settings that it would change are out of range.
  Settings kept = content.settings;
  KeepSettingsInRange(kept);
  if (kept != content.settings) return "Its settings are out of the range the game plays.";
  for (int t = 1; t <= kRecordTableCount; ++t) {
    std::int16_t above = 0;
    for (int r = 1; r <= kRanks; ++r) {
      const RecordEntry& entry = content.tables[t][r];
      std::string fault = EntryFault(entry, above, t, r);
      if (!fault.empty()) return fault;
      above = entry.time;
    }
  }
  return "";
}

RecordsContent DecodeRecordsBytes(std::span<const std::uint8_t> bytes) {
  // What is missing reads as zero bytes; what lies beyond the file's length is not read.
  FileBytes file{};
  std::copy_n(bytes.begin(), std::min(bytes.size(), file.size()), file.begin());
  RecordsContent content;
  TakeSettings(file, content.settings);
  // Entry by entry as they stand: an entry of zeros is a fault to report here, not one to
  // read as empty as the game's loader does.
  for (int t = 1; t <= kRecordTableCount; ++t) {
    for (int r = 1; r <= kRanks; ++r) {
      EntryBytes entry{};
      std::copy_n(file.begin() + EntryOffset(t, r), entry.size(), entry.begin());
      content.tables[t][r] = DecodeEntry(entry);
    }
    // The newcomer slot has no bytes in the file, so its time is set here; left at 0 it would
    // count as a real time.
    content.tables[t][kRecordSlots - 1].time = kEmptyTime;
  }
  return content;
}

RecordsBytes EncodeRecordsBytes(const RecordsContent& content, std::span<const std::uint8_t> base) {
  FileBytes file{};
  // The base goes in first and the fields over it, so just bytes 12 to 119 survive from it; an
  // empty base leaves zeros there.
  std::copy_n(base.begin(), std::min(base.size(), file.size()), file.begin());
  PutSettings(file, content.settings);
  WriteAllRecords(file, content.tables);
  return RecordsBytes(file.begin(), file.end());
}

void MergeUploadedTables(RecordTables& stored, const RecordTables& uploaded) {
  Records merge;
  merge.fileRecords = stored;
  for (int t = 1; t <= kRecordTableCount; ++t) {
    RecordTable& fresh = merge.newRecords[t];
    fresh.fill(RecordEntry{{}, kEmptyTime});
    fresh[0].time = 0;
    // Each stored entry stands for one uploaded entry of the same name and time.
    std::array<bool, kRecordSlots> matched{};
    int kept = 0;
    for (int r = 1; r <= kRanks; ++r) {
      const RecordEntry& entry = uploaded[t][r];
      if (entry.time >= kEmptyTime) continue;
      bool same = false;
      for (int s = 1; s <= kRanks && !same; ++s) {
        const RecordEntry& have = stored[t][s];
        // With BOB 35 stored once and uploaded twice, the first upload claims the stored entry;
        // the second finds it claimed and is merged as a record of its own.
        same = !matched[s] && have.time == entry.time && have.name == entry.name;
        if (same) matched[s] = true;
      }
      // Kept entries are packed from slot 1 in uploaded order, so a sorted upload stays sorted; at
      // most ten arrive, which leaves the newcomer slot empty.
      if (!same) fresh[++kept] = entry;
    }
    MergeTable(merge, static_cast<std::int16_t>(t));
  }
  stored = merge.fileRecords;
}

namespace {

RecordsContent StoredContent(std::span<const std::uint8_t> stored) {
  RecordsContent content = DecodeRecordsBytes(stored);
  // With no stored file the decoder gives zeros, and times of 0 would beat real ones, so the ranks
  // are set to unused. The zero settings do not matter: both callers replace them.
  if (stored.empty()) {
    for (int t = 1; t <= kRecordTableCount; ++t) {
      for (int r = 1; r <= kRanks; ++r)
        content.tables[t][r].time = kEmptyTime;
    }
  }
  return content;
}

}  // namespace

RecordsBytes MergeUploadedFile(std::span<const std::uint8_t> stored,
                               std::span<const std::uint8_t> uploaded) {
  RecordsContent content = StoredContent(stored);
  RecordsContent brought = DecodeRecordsBytes(uploaded);
  MergeUploadedTables(content.tables, brought.tables);
  content.settings = brought.settings;
  return EncodeRecordsBytes(content, stored.empty() ? uploaded : stored);
}

RecordsBytes SaveOnExitBytes(std::span<const std::uint8_t> stored, const Settings& settings,
                             const RecordTables& newRecords) {
  RecordsContent content = StoredContent(stored);
  content.settings = settings;
  // The stored tables go into fileRecords and this run's into newRecords. Unlike uploaded times,
  // this run's are not compared by name with the stored ones first.
  Records merge{content.tables, newRecords};
  for (std::int16_t t = 1; t <= kRecordTableCount; ++t)
    MergeTable(merge, t);
  content.tables = merge.fileRecords;
  return EncodeRecordsBytes(content, stored);
}

}  // namespace vardeks
