// The page keeps the Hall of Fame in the browser's storage, which another tab of the game
// may have written since this one loaded it. Before storing, the page hands over three
// tables as file bytes: what is stored now, what this tab last stored (or loaded), and what
// the game has written since; the stored table with this tab's new results inserted comes
// back, by the same rule as a save on the desktop.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "halloffame/record.h"
#include "halloffame/table.h"

extern "C" EMSCRIPTEN_KEEPALIVE int kolorix_web_merge_results(
    const std::uint8_t* stored, int storedSize, const std::uint8_t* earlier, int earlierSize,
    const std::uint8_t* now, int nowSize, std::uint8_t* merged) {
  auto table = [](const std::uint8_t* bytes, int size) {
    return halloffame::DecodeTable(bytes, static_cast<std::size_t>(std::max(size, 0)));
  };
  const halloffame::HallOfFame result = halloffame::MergeResults(
      table(stored, storedSize),
      halloffame::ResultsSince(table(earlier, earlierSize), table(now, nowSize)));
  const std::vector<std::uint8_t> bytes = halloffame::EncodeTable(result);
  std::copy(bytes.begin(), bytes.end(), merged);
  return static_cast<int>(bytes.size());
}
