// Finding this run's results again from the table alone, and merging them into a table
// that another game stored meanwhile.
#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <vector>

#include "halloffame/record.h"
#include "halloffame/table.h"

namespace {

using halloffame::HallOfFame;
using halloffame::HallOfFameEntry;

HallOfFame Defaults() {
  HallOfFame table;
  halloffame::ApplyDefaults(table);
  return table;
}

HallOfFame With(HallOfFame table, const std::vector<HallOfFameEntry>& results) {
  for (const HallOfFameEntry& result : results) halloffame::InsertEntry(table, result);
  return table;
}

TEST(ResultsSince, FindsResultsInTheOrderTheyWereMadeSoTheyRebuildTheTable) {
  const HallOfFame base = With(Defaults(), {{"Eva", 4, 1}, {"Udo", 6, 2}});
  // Ties: a later result ranks first, so the order matters; "Eva" a second time is new.
  const std::vector<HallOfFameEntry> made = {
      {"Ann", 4, 1}, {"Eva", 4, 1}, {"Bob", 2, 2}, {"Cid", 4, 2}};
  const HallOfFame now = With(base, made);
  const std::vector<HallOfFameEntry> found = halloffame::ResultsSince(base, now);
  // Only ties must keep their order: those decide the places.
  EXPECT_EQ(found.size(), made.size());
  EXPECT_EQ(halloffame::MergeResults(base, found), now);
  EXPECT_TRUE(halloffame::ResultsSince(now, now).empty());
}

TEST(ResultsSince, TwoGamesFromOneStartKeepEachOthersResults) {
  const HallOfFame start = Defaults();
  const HallOfFame first = With(start, {{"Ann", 3, 1}, {"Bob", 5, 1}});
  const HallOfFame second = With(start, {{"Cid", 3, 2}, {"Dan", 5, 2}});
  // The second game stored first; the first one merges its own results into that.
  const HallOfFame merged =
      halloffame::MergeResults(second, halloffame::ResultsSince(start, first));
  const std::vector<std::string> names = {merged[0].name, merged[1].name, merged[2].name,
                                          merged[3].name};
  EXPECT_EQ(names, (std::vector<std::string>{"Ann", "Cid", "Bob", "Dan"}));
  EXPECT_EQ(merged[4].name, halloffame::DefaultName(1));
}

TEST(ResultsSince, TablesAsFileBytes) {
  const HallOfFame table = With(Defaults(), {{"M\x81ller", 1, 2}});
  const std::vector<std::uint8_t> bytes = halloffame::EncodeTable(table);
  ASSERT_EQ(bytes.size(), 2580u);
  EXPECT_EQ(halloffame::DecodeTable(bytes.data(), bytes.size()), table);
  // No file, or a short one: the defaults, as loading gives them; a short tail is no record.
  EXPECT_EQ(halloffame::DecodeTable(nullptr, 0), Defaults());
  const HallOfFame oneRecord = halloffame::DecodeTable(bytes.data(), 258 + 100);
  EXPECT_EQ(oneRecord[0], table[0]);
  EXPECT_EQ(oneRecord[1], Defaults()[1]);
}

// Two tabs of the page share the browser's stored table. Each step, one tab enters a result
// from a small pool (so equal entries are common, also one equal to the entry it pushes out)
// and stores: the page writes its table as it stands when the stored one is what it last
// stored, and otherwise merges. The stored table must always be the one that inserting every
// result in the order of the stores gives.
struct Tab {
  HallOfFame table;
  HallOfFame known;
  std::vector<HallOfFameEntry> results;
  std::size_t knownResults = 0;
};

TEST(MergeTabResults, RandomTwoTabSequencesKeepEveryResult) {
  std::mt19937 random(20261220);
  const HallOfFameEntry pool[] = {{"Anna", 3, 1}, {"Anna", 4, 1}, {"Bert", 4, 1}, {"Anna", 4, 2}};
  for (int sequence = 0; sequence < 2000; ++sequence) {
    HallOfFame stored = With(Defaults(), {{"Anna", 4, 1}, {"Bert", 3, 1}});
    HallOfFame expected = stored;
    Tab tabs[2] = {{stored, stored, {}, 0}, {stored, stored, {}, 0}};
    for (int step = 0; step < 12; ++step) {
      Tab& tab = tabs[random() % 2];
      const HallOfFameEntry result = pool[random() % std::size(pool)];
      halloffame::InsertEntry(tab.table, result);
      tab.results.push_back(result);
      const std::vector<HallOfFameEntry> carried(
          tab.results.begin() + static_cast<std::ptrdiff_t>(tab.knownResults), tab.results.end());
      stored = stored == tab.known
                   ? tab.table
                   : halloffame::MergeTabResults(stored, tab.known, tab.table, &carried);
      tab.table = tab.known = stored;
      tab.knownResults = tab.results.size();
      for (const HallOfFameEntry& made : carried) halloffame::InsertEntry(expected, made);
      ASSERT_EQ(stored, expected) << "sequence " << sequence << ", step " << step;
    }
  }
}

}  // namespace
