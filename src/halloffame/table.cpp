#include "halloffame/table.h"

#include <array>
#include <tuple>
#include <vector>

#include "halloffame/record.h"
#include "halloffame/safe_replace.h"
#include "platform/data_directory.h"
#include "platform/file_system.h"
#include "platform/graphics.h"
#include "platform/record_file.h"
#include "platform/services.h"

namespace halloffame {

HallOfFame hallOfFame;

namespace {

// How long a save or a load waits for another game's save to finish. A lock still held
// after that belongs to a game that is stopped or hung; the file is then used without the
// lock, which stays safe for the file itself (every save writes its own temporary file and
// renames it into place) and can at worst let that game's late save miss this one's result.
constexpr int kLockWaitMs = 1000;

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

// The table in the file, defaults applied; false when the file cannot be opened. A file
// copied from a DOS disk may carry its name in other letter case.
bool ReadTable(HallOfFame& table) {
  platform::RecordFile file;
  if (file.OpenExisting(platform::ExistingNameIgnoringCase(kFileName), kRecordSize) != 0) {
    return false;
  }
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
  const std::vector<std::uint8_t> bytes = EncodeTable(hallOfFame);
  if (!ReplaceFile(kFileName, bytes, kRecordSize)) return false;
  // The table as a later load will read it back.
  state.lastSeen = DecodeTable(bytes.data(), bytes.size());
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

void AddResult(HallOfFame& table, const HallOfFameEntry& entry) {
  InsertEntry(table, entry);
  State().unsavedResults.push_back(entry);
}

HallOfFame MergeResults(HallOfFame table, const std::vector<HallOfFameEntry>& results) {
  for (const HallOfFameEntry& result : results) InsertEntry(table, result);
  return table;
}

std::vector<HallOfFameEntry> ResultsSince(const HallOfFame& earlier, const HallOfFame& now) {
  std::array<bool, std::tuple_size_v<HallOfFame>> matched{};
  std::vector<HallOfFameEntry> results;
  // A later result ranks above an earlier one with as many attempts, so from the bottom up
  // the results come in the order they were made.
  for (auto entry = now.rbegin(); entry != now.rend(); ++entry) {
    bool found = false;
    for (std::size_t slot = 0; slot < earlier.size() && !found; ++slot) {
      if (!matched[slot] && earlier[slot] == *entry) found = matched[slot] = true;
    }
    if (!found) results.push_back(*entry);
  }
  return results;
}

}  // namespace halloffame
