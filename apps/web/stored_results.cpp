// The page keeps the Hall of Fame in the browser's storage, which another tab of the game
// may have written since this one loaded it. Before storing, the page hands over three
// tables as file bytes: what is stored now, what this tab last stored (or loaded), and what
// the game has written since, with the results this tab made meanwhile as records; the stored
// table with those results inserted comes back, by the same rule as a save on the desktop.
// Without the records (a save of an earlier visit kept from before they were carried), the
// results are found again from the two tables.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "halloffame/record.h"
#include "halloffame/table.h"

namespace {

halloffame::HallOfFame TableOf(const std::uint8_t* bytes, int size) {
  return halloffame::DecodeTable(bytes, static_cast<std::size_t>(std::max(size, 0)));
}

}  // namespace

// How many results this run has made; the page remembers it with each table it stores.
extern "C" EMSCRIPTEN_KEEPALIVE int kolorix_web_result_count() {
  return static_cast<int>(halloffame::ResultsOfThisRun().size());
}

// The results of this run from number `first` on, as 258-byte records into `records`; their
// count comes back.
extern "C" EMSCRIPTEN_KEEPALIVE int kolorix_web_results_from(int first, std::uint8_t* records) {
  const auto& results = halloffame::ResultsOfThisRun();
  int count = 0;
  for (auto i = static_cast<std::size_t>(std::max(first, 0)); i < results.size(); ++i, ++count) {
    const halloffame::Record record = halloffame::EncodeRecord(results[i]);
    std::copy(record.begin(), record.end(), records + count * halloffame::kRecordSize);
  }
  return count;
}

// `resultsSize` < 0: no records carried.
extern "C" EMSCRIPTEN_KEEPALIVE int kolorix_web_merge_results(
    const std::uint8_t* stored, int storedSize, const std::uint8_t* earlier, int earlierSize,
    const std::uint8_t* now, int nowSize, const std::uint8_t* results, int resultsSize,
    std::uint8_t* merged) {
  std::vector<halloffame::HallOfFameEntry> carried;
  for (int at = 0; at + halloffame::kRecordSize <= resultsSize; at += halloffame::kRecordSize) {
    carried.push_back(halloffame::DecodeRecord(results + at));
  }
  const halloffame::HallOfFame result =
      halloffame::MergeTabResults(TableOf(stored, storedSize), TableOf(earlier, earlierSize),
                                  TableOf(now, nowSize), resultsSize >= 0 ? &carried : nullptr);
  const std::vector<std::uint8_t> bytes = halloffame::EncodeTable(result);
  std::copy(bytes.begin(), bytes.end(), merged);
  return static_cast<int>(bytes.size());
}
