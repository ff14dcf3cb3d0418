// A table against an earlier state of itself, and tables as the file's bytes: what a game
// needs that keeps its file somewhere else than on a disk (a browser's storage), where this
// run's results must be found again from the table alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "halloffame/table.h"

namespace halloffame {

// The table a file of `size` bytes holds, defaults applied, as loading reads it.
HallOfFame DecodeTable(const std::uint8_t* bytes, std::size_t size);
// The ten records of a saved file.
std::vector<std::uint8_t> EncodeTable(const HallOfFame& table);

// The results in `now` that `earlier` does not hold (each entry counted as often as it
// appears), worst place first: the order in which they were entered, so that inserting them
// into `earlier` in this order gives `now` again.
std::vector<HallOfFameEntry> ResultsSince(const HallOfFame& earlier, const HallOfFame& now);

}  // namespace halloffame
