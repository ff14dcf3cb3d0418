#include "halloffame/table.h"

#include <vector>

#include "halloffame/fames_file.h"
#include "halloffame/record.h"
#include "platform/file_system.h"
#include "platform/graphics.h"
#include "platform/record_file.h"
#include "platform/services.h"

namespace halloffame {

HallOfFame hallOfFame;

namespace {

// What this run knows about the file beside the table: the table as it last read it from
// the file or wrote it there, and its results that are not in the file yet.
struct FileState {
  HallOfFame lastSeen = [] {
    HallOfFame defaults;
    ApplyDefaults(defaults);
    return defaults;
  }();
  std::vector<HallOfFameEntry> unsavedResults;
};

FileState& State() {
  static FileState state;
  return state;
}

// The table in the file, defaults applied; false when the file cannot be opened.
bool ReadTable(HallOfFame& table) {
  platform::RecordFile file;
  if (file.OpenExisting(kFileName, kRecordSize) != 0) return false;
  std::vector<std::uint8_t> record;
  for (int slot = 0; slot < kSlotCount && !file.AtEnd(); ++slot) {
    // A short tail is not a record: it must not become a slot.
    if (file.Read(record) != 0 || record.size() != kRecordSize) break;
    table[slot] = DecodeRecord(record.data());
  }
  file.Close();
  ApplyDefaults(table);
  return true;
}

platform::DirectoryLock LockTheFile() {
  const std::string target = platform::FileBehind(kFileName);
  return platform::DirectoryLock(platform::DirectoryOf(target.empty() ? kFileName : target),
                                 kLockWaitMs);
}

// Read, merge and write under the lock, so that two games never drop each other's results.
bool WriteTable() {
  FileState& state = State();
  const platform::DirectoryLock lock = LockTheFile();
  HallOfFame now;
  // When the file is as this run last saw it, the table is written as it stands; a file
  // that cannot be read is not merged with (and cannot be replaced either).
  if (ReadTable(now) && now != state.lastSeen) {
    hallOfFame = MergeResults(now, state.unsavedResults);
  }
  std::vector<Record> records;
  for (const HallOfFameEntry& entry : hallOfFame) records.push_back(EncodeRecord(entry));
  if (!ReplaceFile(kFileName, records)) return false;
  // The table as a later load will read it back.
  for (int slot = 0; slot < kSlotCount; ++slot)
    state.lastSeen[slot] = DecodeRecord(records[slot].data());
  ApplyDefaults(state.lastSeen);
  state.unsavedResults.clear();
  return true;
}

}  // namespace

void ClearHallOfFame() {
  for (HallOfFameEntry& entry : hallOfFame) entry = HallOfFameEntry{"", 0, 0};
  State().unsavedResults.clear();
}

void LoadHallOfFame() {
  {
    const platform::DirectoryLock lock = LockTheFile();
    RemoveAbandonedTemporaryFiles(kFileName);
    HallOfFame loaded = hallOfFame;
    if (ReadTable(loaded)) {
      hallOfFame = loaded;
      State().lastSeen = loaded;
      return;
    }
  }
  platform::Beep(1000, 10);
  ApplyDefaults(hallOfFame);
  State().lastSeen = hallOfFame;
}

void SaveHallOfFame() {
  platform::SetDrawingArea(0, 0, platform::MaxX(), platform::MaxY(), false);
  platform::ClearDrawingArea();
  if (!WriteTable()) platform::Beep(1000, 100);
  platform::FilesChanged();
}

void StoreHallOfFame() {
  if (WriteTable()) platform::FilesChanged();
}

void InsertEntry(HallOfFame& table, const HallOfFameEntry& entry) {
  std::size_t place = 0;
  while (place < table.size() && table[place].attempts < entry.attempts) ++place;
  if (place == table.size()) return;
  for (std::size_t i = table.size() - 1; i > place; --i) table[i] = table[i - 1];
  table[place] = entry;
}

void AddResult(const HallOfFameEntry& entry) {
  InsertEntry(hallOfFame, entry);
  State().unsavedResults.push_back(entry);
}

HallOfFame MergeResults(HallOfFame table, const std::vector<HallOfFameEntry>& results) {
  for (const HallOfFameEntry& result : results) InsertEntry(table, result);
  return table;
}

}  // namespace halloffame
