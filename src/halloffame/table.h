// The Hall of Fame: the table of this run, its file, and the merge with what other games
// saved meanwhile.
#pragma once

#include <vector>

#include "halloffame/entry.h"

namespace halloffame {

// The table the game shows, fills and saves: one for the whole run.
HallOfFame& Table();

void ClearHallOfFame();
void LoadHallOfFame();
// Clears the screen and writes the table to the file (the regular end).
void SaveHallOfFame();
// Writes the table to the file at once, leaving the screen alone: a result is kept even if
// the run never reaches its end. A failure is silent; the end's save tries again.
void StoreHallOfFame();
// Reads the file again, under the lock, and enters this run's results not saved yet into what
// it holds: the Hall of Fame window then shows what other running games saved meanwhile. A
// file that cannot be read, or that is as this run last saw it, leaves the table as it is.
void RefreshHallOfFame();

// Inserts a result: before the first entry with as many attempts or more, the level not
// counting; a result worse than all ten is not inserted.
void InsertEntry(HallOfFame& table, const HallOfFameEntry& entry);
// Enters a result of this run into `table`, and remembers it for the next save's merge.
void AddResult(HallOfFame& table, const HallOfFameEntry& entry);
// The table another game left in the file with this run's results inserted, in the order
// they were made: what a save writes when the file changed since this run last saw it.
HallOfFame MergeResults(HallOfFame table, const std::vector<HallOfFameEntry>& results);
// The results entered in this run, in the order they were made: what a page that keeps the
// table in a browser's storage carries into its merge, where an equal entry pushed out by a
// new result leaves the table unchanged and no comparison of tables could find it.
const std::vector<HallOfFameEntry>& ResultsOfThisRun();
// The results in `now` that `earlier` does not hold (each entry counted as often as it
// appears), worst place first: the order in which they were entered, so that inserting them
// into `earlier` in this order gives `now` again. What a game needs that keeps its file
// somewhere else than on a disk (a browser's storage), where this run's results must be
// found again from the table alone.
std::vector<HallOfFameEntry> ResultsSince(const HallOfFame& earlier, const HallOfFame& now);
// The stored table with a browser tab's new results inserted: those it carried, or without
// them (a save kept from an earlier visit) those found again from the table it last stored,
// `earlier`, and its table `now`.
HallOfFame MergeTabResults(const HallOfFame& stored, const HallOfFame& earlier,
                           const HallOfFame& now, const std::vector<HallOfFameEntry>* carried);

}  // namespace halloffame
