#include "halloffame/table.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>
#include <tuple>
#include <vector>

#include "halloffame/record.h"
#include "halloffame/safe_replace.h"
#include "platform/files/data_directory.h"
#include "platform/files/file_system.h"
#include "platform/files/record_file.h"
#include "platform/graphics/graphics.h"
#include "platform/services.h"

namespace halloffame {

HallOfFame hallOfFame;

namespace {

// How long a save or a load waits for another game's save while that game makes no visible
// progress; one that stays busy (a slow disk, several games saving at once) is waited for up
// to the longer limit. A lock still held after that belongs to a game that is stopped or
// hung; the file is then used without the lock, which stays safe: every save looks at the
// table it replaces and merges again when another game's save came in between.
constexpr int kLockWaitMs = 1000;
constexpr int kLongestLockWaitMs = 20'000;
// A save that keeps finding the file changed under it gives up after this many merges.
constexpr int kMergeRounds = 8;

// What this run knows about the file beside the table: the table as it last read it from
// the file or wrote it there, and its results that are not in the file yet.
struct FileState {
  HallOfFame lastSeen = [] {
    HallOfFame defaults;
    ApplyDefaults(defaults);
    return defaults;
  }();
  std::vector<HallOfFameEntry> unsavedResults;
  std::vector<HallOfFameEntry> runResults;
};

FileState& State() {
  static FileState state;
  return state;
}

enum class Reading { read, absent, failed };

// The table's file as it is named now: a file copied from a DOS disk may carry its name in
// other letter case, and is read and saved under that name.
std::string TableFileName() {
  return platform::ExistingNameIgnoringCase(kFileName);
}

// The table in the file, defaults applied. A read that fails is a failure, never a shorter
// table.
Reading ReadTable(HallOfFame& table) {
  platform::RecordFile file;
  if (const int opened = file.OpenExisting(TableFileName(), kRecordSize); opened != 0) {
    return opened == ENOENT ? Reading::absent : Reading::failed;
  }
  std::vector<std::uint8_t> record;
  for (int slot = 0; slot < kSlotCount && !file.AtEnd(); ++slot) {
    if (file.Read(record) != 0) return Reading::failed;
    table[slot] = DecodeRecord(record.data());
  }
  file.Close();
  ApplyDefaults(table);
  return Reading::read;
}

std::string LockedDirectory() {
  const std::string name = TableFileName();
  const std::string target = platform::FileBehind(name);
  return platform::DirectoryOf(target.empty() ? name : target);
}

// The table's files in the directory with their sizes: what changes while a save runs.
std::string SavesInProgress(const std::string& directory) {
  const std::string table = platform::BaseNameOf(TableFileName());
  std::string seen;
  for (const std::string& name : platform::NamesIn(directory)) {
    if (name.rfind(table, 0) != 0) continue;
    const std::string path = directory == "." ? name : (directory + "/").append(name);
    seen.append(name).append(":");
    seen.append(std::to_string(platform::AttributesOf(path).size)).append(";");
  }
  return seen;
}

platform::DirectoryLock LockTheFile() {
  const std::string directory = LockedDirectory();
  return platform::DirectoryLock(
      directory, kLockWaitMs, [directory] { return SavesInProgress(directory); },
      kLongestLockWaitMs);
}

// The table a file's bytes hold, as a load reads it; defaults for an absent file.
HallOfFame TableIn(const FileContents& contents) {
  return DecodeTable(contents.bytes.data(), contents.exists ? contents.bytes.size() : 0);
}

// The save's table now stands in the file: it is what this run has seen last.
void Saved(const HallOfFame& table) {
  FileState& state = State();
  state.lastSeen = table;
  state.unsavedResults.clear();
  hallOfFame = table;
}

// Whether the file holds exactly these bytes: a failed save may have reached the file after
// all, and its results must then not be merged in a second time.
bool FileHolds(const std::vector<std::uint8_t>& bytes) {
  FileContents contents;
  const std::string target = platform::FileBehind(TableFileName());
  return !target.empty() && ReadWholeFile(target, contents) &&
         contents.bytes.size() >= bytes.size() &&
         std::equal(bytes.begin(), bytes.end(), contents.bytes.begin());
}

// How often the table holds `entry`.
long CopiesOf(const HallOfFame& table, const HallOfFameEntry& entry) {
  return std::count(table.begin(), table.end(), entry);
}

// Whether `later` holds every result of this run as often as the table this run wrote: then
// another game read that table from the file and merged with it.
bool CarriesThisRunsResults(const HallOfFame& later, const HallOfFame& written) {
  for (const HallOfFameEntry& result : State().unsavedResults) {
    if (CopiesOf(later, result) < CopiesOf(written, result)) return false;
  }
  return true;
}

// Whether a failed save reached the file after all: the file holds its bytes, or, where its
// table stood in the file for a while, a later table that carries its results. They must then
// not be merged a second time.
bool SavedAfterAll(const Replacement& replacement, const std::vector<std::uint8_t>& bytes,
                   const HallOfFame& written) {
  if (FileHolds(bytes)) {
    Saved(written);
    return true;
  }
  HallOfFame now;
  if (!replacement.placed || ReadTable(now) != Reading::read) return false;
  if (!CarriesThisRunsResults(now, written)) return false;
  Saved(now);
  return true;
}

// Read, merge and write under the lock, so that two games never drop each other's results.
// The merge is made again whenever the file turns out to hold another table than the one
// merged with: written by a game that did not wait for the lock, or that this one gave up
// waiting for.
bool WriteTable() {
  FileState& state = State();
  const platform::DirectoryLock lock = LockTheFile();
  HallOfFame base;
  const Reading reading = ReadTable(base);
  if (reading == Reading::failed) return false;
  HallOfFame table = reading == Reading::read && base != state.lastSeen
                         ? MergeResults(base, state.unsavedResults)
                         : hallOfFame;
  for (int round = 0; round < kMergeRounds; ++round) {
    // Replacing no file loses nothing; replacing another table than the one merged with would.
    const auto asMerged = [&base](const FileContents& found) {
      return !found.exists || TableIn(found) == base;
    };
    const std::vector<std::uint8_t> bytes = EncodeTable(table);
    const Replacement replacement = ReplaceFile(TableFileName(), bytes, kRecordSize, asMerged);
    const HallOfFame written = DecodeTable(bytes.data(), bytes.size());
    switch (replacement.outcome) {
      case Replacement::Outcome::replaced:
        Saved(written);
        return true;
      case Replacement::Outcome::failed:
        return SavedAfterAll(replacement, bytes, written);
      case Replacement::Outcome::changedMeanwhile:
        break;
    }
    // Another game's table: this run's results go into it, unless it was merged with this
    // save's table, which stood in the file for a while. The file holds it, or this save's own
    // table where the swap already put that in its place.
    const HallOfFame other = TableIn(replacement.found);
    table =
        CarriesThisRunsResults(other, written) ? other : MergeResults(other, state.unsavedResults);
    base = replacement.placed ? written : other;
  }
  return false;
}

}  // namespace

void ClearHallOfFame() {
  for (HallOfFameEntry& entry : hallOfFame) entry = HallOfFameEntry{"", 0, 0};
  State().unsavedResults.clear();
  State().runResults.clear();
}

void LoadHallOfFame() {
  {
    const platform::DirectoryLock lock = LockTheFile();
    // Only under the lock: a game that gave up waiting for it must not take a stopped game's
    // files, which that game still reads when it goes on, for abandoned ones.
    if (lock.Held()) RemoveAbandonedTemporaryFiles(TableFileName());
    HallOfFame loaded = hallOfFame;
    if (ReadTable(loaded) == Reading::read) {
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

void RefreshHallOfFame() {
  FileState& state = State();
  const platform::DirectoryLock lock = LockTheFile();
  HallOfFame now;
  if (ReadTable(now) != Reading::read || now == state.lastSeen) return;
  state.lastSeen = now;
  hallOfFame = MergeResults(now, state.unsavedResults);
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
  State().runResults.push_back(entry);
}

const std::vector<HallOfFameEntry>& ResultsOfThisRun() {
  return State().runResults;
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

HallOfFame MergeTabResults(const HallOfFame& stored, const HallOfFame& earlier,
                           const HallOfFame& now, const std::vector<HallOfFameEntry>* carried) {
  return MergeResults(stored, carried != nullptr ? *carried : ResultsSince(earlier, now));
}

}  // namespace halloffame
