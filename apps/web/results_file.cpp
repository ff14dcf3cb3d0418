// The Hall of Fame taken out of the browser as a "Fames.wdh" and brought in from one (a
// DOS disk's FAMES.WDH too), for the page's control beside the picture. The page calls
// these while the program waits for input, between two of its steps. A file's results join
// the table as a game's results do: each inserted by the game's rule, then stored, and merged
// with what other tabs stored meanwhile.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "halloffame/entry.h"
#include "halloffame/record.h"
#include "halloffame/table.h"

namespace {

using halloffame::HallOfFameEntry;

// What an import answers when it takes no results: the page tells the player which.
enum ImportRefusal : int {
  kNotATable = -1,       // not a whole number of records
  kForeignRecords = -2,  // a result the game never writes
  kNotLoaded = -3,       // the program has not loaded its table yet
};

// Loading leaves no default slot without its name, so slot 1 has one from then on.
bool TableLoaded() {
  return !halloffame::Table()[0].name.empty();
}

// The lines a table holds without results; every file has them, none is anybody's result.
bool IsDefaultEntry(const HallOfFameEntry& entry) {
  for (int slot = 1; slot <= halloffame::kSlotCount; ++slot) {
    if (entry == HallOfFameEntry{halloffame::DefaultName(slot), 10, 1}) return true;
  }
  return entry.name.empty();
}

// Each named record of the slots a load reads holds what the game writes: 1 to 10 attempts
// and level I or II. Another file of the right length (a picture, a text) almost never does.
bool HoldsGameResults(const std::uint8_t* bytes, std::size_t size) {
  const std::size_t read =
      std::min<std::size_t>(size, halloffame::kSlotCount * halloffame::kRecordSize);
  for (std::size_t at = 0; at < read; at += halloffame::kRecordSize) {
    const HallOfFameEntry entry = halloffame::DecodeRecord(bytes + at);
    if (entry.name.empty()) continue;
    if (entry.attempts < 1 || entry.attempts > 10 || entry.level < 1 || entry.level > 2)
      return false;
  }
  return true;
}

}  // namespace

// Whether the table holds a result, not only the lines it starts with.
extern "C" EMSCRIPTEN_KEEPALIVE int kolorix_web_holds_results() {
  return std::any_of(halloffame::Table().begin(), halloffame::Table().end(),
                     [](const HallOfFameEntry& entry) { return !IsDefaultEntry(entry); })
             ? 1
             : 0;
}

// Writes the table as the file holds it into `bytes` (room for ten records); its size, or 0
// before the program has loaded its table.
extern "C" EMSCRIPTEN_KEEPALIVE int kolorix_web_export_results(std::uint8_t* bytes) {
  if (!TableLoaded()) return 0;
  const std::vector<std::uint8_t> file = halloffame::EncodeTable(halloffame::Table());
  std::copy(file.begin(), file.end(), bytes);
  return static_cast<int>(file.size());
}

// Takes the results of a file of `size` bytes that the table does not hold yet: how many
// entered the table, or an ImportRefusal.
extern "C" EMSCRIPTEN_KEEPALIVE int kolorix_web_import_results(const std::uint8_t* bytes,
                                                               int size) {
  if (!TableLoaded()) return kNotLoaded;
  const auto length = static_cast<std::size_t>(std::max(size, 0));
  if (length == 0 || length % halloffame::kRecordSize != 0) return kNotATable;
  if (!HoldsGameResults(bytes, length)) return kForeignRecords;
  const halloffame::HallOfFame file = halloffame::DecodeTable(bytes, length);
  int taken = 0;
  // Worst place first, the order in which the file's own results were entered, so that
  // results with as many attempts keep their order among each other.
  for (const HallOfFameEntry& entry : halloffame::ResultsSince(halloffame::Table(), file)) {
    if (IsDefaultEntry(entry)) continue;
    const halloffame::HallOfFame before = halloffame::Table();
    halloffame::AddResult(halloffame::Table(), entry);
    if (halloffame::Table() != before) ++taken;
  }
  if (taken > 0) halloffame::StoreHallOfFame();
  return taken;
}
