// The input model on a made-up clock: what mouse reads and key tests see of raw events.
#include "platform/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

constexpr std::uint64_t kHold = InputModel::kHoldMs;

struct Seen {
  int buttons, x, y;
  bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Seen& s) {
  return out << "{" << s.buttons << " at " << s.x << "," << s.y << "}";
}

// Reads once per millisecond from `fromMs` to `toMs` (exclusive), as a polling loop does,
// and lists what each read saw.
std::vector<Seen> ReadEachMs(InputModel& input, std::uint64_t fromMs, std::uint64_t toMs) {
  std::vector<Seen> seen;
  for (std::uint64_t t = fromMs; t < toMs; ++t) {
    const MouseState m = input.ReadMouse(t);
    seen.push_back({m.buttons, m.x, m.y});
  }
  return seen;
}

std::vector<Seen> Repeat(Seen s, std::uint64_t times) {
  return std::vector<Seen>(times, s);
}

std::vector<Seen> Join(std::vector<Seen> a, const std::vector<Seen>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(InputModel, AnyTapIsHeldForEveryReadOfItsHoldWhereItHappenedThenReleased) {
  // Tap lengths 0 (press and release in one batch), 1 and 10 ms, the pointer moving off
  // right after the release, all before the game's next read.
  for (const std::uint64_t length : {0u, 1u, 10u}) {
    InputModel input;
    input.ButtonsChanged(100, 1, 40, 50);
    input.ButtonsChanged(100 + length, 0, 40, 50);
    input.Moved(300, 200);
    const std::uint64_t first = 120;
    EXPECT_TRUE(input.Delivering(first));
    const auto seen = ReadEachMs(input, first, first + 3 * kHold);
    const auto expected = Join(Repeat({1, 40, 50}, kHold), Repeat({0, 300, 200}, 2 * kHold));
    EXPECT_EQ(seen, expected) << "tap of " << length << " ms";
    EXPECT_FALSE(input.Delivering(first + 3 * kHold));
  }
}

TEST(InputModel, HoldingDraggingAndSlidingOffFollowTheLiveButtonsAndPointer) {
  InputModel input;
  input.ButtonsChanged(10, 1, 100, 100);
  EXPECT_EQ(input.ReadMouse(11).buttons, 1);
  // Still held: the pointer is where it is now, within the hold and after it.
  input.Moved(105, 130);
  const MouseState dragged = input.ReadMouse(12);
  EXPECT_EQ((Seen{dragged.buttons, dragged.x, dragged.y}), (Seen{1, 105, 130}));
  input.Moved(180, 200);
  const MouseState later = input.ReadMouse(500);
  EXPECT_EQ((Seen{later.buttons, later.x, later.y}), (Seen{1, 180, 200}));
  EXPECT_FALSE(input.Delivering(500)) << "a held button alone lets the device sleep";
  // The right button joins: both are seen held, then the left one lets go.
  input.ButtonsChanged(600, 3, 180, 200);
  EXPECT_EQ(input.ReadMouse(601).buttons, 3);
  input.ButtonsChanged(602, 2, 180, 200);
  EXPECT_EQ(input.ReadMouse(603).buttons, 3) << "the change is held before the next";
  EXPECT_EQ(input.ReadMouse(601 + kHold).buttons, 2);
  input.ButtonsChanged(700, 0, 181, 201);
  EXPECT_EQ(input.ReadMouse(701).buttons, 0);
}

TEST(InputModel, AClickDuringAPauseIsDeliveredAtTheNextReadAndAStaleOneIsDropped) {
  InputModel input;
  input.ButtonsChanged(1000, 1, 7, 8);
  input.ButtonsChanged(1030, 0, 7, 8);
  // The game was in a 600 ms pause meanwhile.
  EXPECT_EQ(input.ReadMouse(1600).buttons, 1);
  EXPECT_EQ(input.ReadMouse(1600 + kHold).buttons, 0);

  InputModel stale;
  stale.ButtonsChanged(1000, 1, 7, 8);
  stale.ButtonsChanged(1030, 0, 7, 8);
  EXPECT_EQ(stale.ReadMouse(1031 + InputModel::kMaxAgeMs).buttons, 0) << "the click aged";
  EXPECT_FALSE(stale.Delivering(1031 + InputModel::kMaxAgeMs));

  // A button still held when its press has aged is held, as the live state says.
  InputModel held;
  held.ButtonsChanged(1000, 1, 7, 8);
  EXPECT_EQ(held.ReadMouse(2500).buttons, 1);
}

TEST(InputModel, ChangesWaitingWhileTheGameReadsOnlyKeysAreDropped) {
  InputModel input;
  // Reads and key tests taking turns (the intro's wait): the click is kept.
  input.ReadMouse(4);
  input.ButtonsChanged(5, 1, 1, 1);
  input.ButtonsChanged(6, 0, 1, 1);
  input.KeyTest();
  EXPECT_EQ(input.ReadMouse(7).buttons, 1);
  // Key tests only (the name entry): a click then is gone, held or waiting.
  input.ButtonsChanged(100, 1, 2, 2);
  input.ButtonsChanged(101, 0, 2, 2);
  input.KeyTest();
  input.KeyTest();
  EXPECT_FALSE(input.Delivering(102));
  EXPECT_EQ(input.ReadMouse(103).buttons, 0);
}

TEST(InputModel, NothingWaitingDeliversNothingAndNewsIsTakenOnce) {
  InputModel input;
  EXPECT_FALSE(input.TakeNews());
  EXPECT_FALSE(input.Delivering(0));
  EXPECT_EQ(input.ReadMouse(1).buttons, 0);
  input.Moved(3, 4);
  EXPECT_FALSE(input.TakeNews()) << "a move with no button held lets the loop sleep";
  EXPECT_EQ(input.ReadMouse(2).x, 3) << "but the game reads the pointer where it is";
  input.ButtonsChanged(10, 1, 3, 4);
  EXPECT_TRUE(input.TakeNews());
  EXPECT_FALSE(input.TakeNews());
  input.ReadMouse(11);
  EXPECT_TRUE(input.TakeNews()) << "a change that moved on is news";
  input.Moved(5, 6);
  EXPECT_TRUE(input.TakeNews()) << "a drag is news";
  input.KeyTyped("ab");
  EXPECT_TRUE(input.TakeNews());
  input.TakeKey();
  EXPECT_TRUE(input.TakeNews()) << "a key taken is news: the rest must not wait for a sleep";
  input.TakeKey();
  input.TakeKey();
  EXPECT_TRUE(input.TakeNews());
  input.TakeKey();
  EXPECT_FALSE(input.TakeNews()) << "an empty buffer moves nothing on";
  input.PlacePointer(700, -3);
  EXPECT_EQ(input.Live().x, 639);
  EXPECT_EQ(input.Live().y, 0);
}

TEST(InputModel, KeysStayWholeWhenTheBufferIsFull) {
  InputModel input;
  for (std::size_t i = 0; i + 1 < InputModel::kKeyLimit; ++i) EXPECT_TRUE(input.KeyTyped("x"));
  EXPECT_FALSE(input.KeyTyped(std::string("\0\x3B", 2))) << "F1 needs two places, one is left";
  EXPECT_TRUE(input.KeyTyped("y"));
  EXPECT_FALSE(input.KeyTyped("z"));
  EXPECT_EQ(input.KeysWaiting(), InputModel::kKeyLimit);
  std::string all;
  while (input.KeyTest()) all.push_back(static_cast<char>(input.TakeKey()));
  EXPECT_EQ(all, std::string(InputModel::kKeyLimit - 1, 'x') + "y");
  EXPECT_EQ(input.TakeKey(), 0);
}

TEST(EditLine, TypesUpToEnterAndKeysWithoutACharacterTypeNothing) {
  struct Case {
    std::string keys;
    std::string line;
  };
  const Case cases[] = {
      {"abc\r", "abc"},
      {"ab\bc\r", "ac"},
      {"\b\bx\r", "x"},
      {std::string("a\0\x3B"
                   "b\r",
                   5),
       "ab"},                      // F1 between the letters
      {"a\tb\x1B\r", "ab"},        // control codes type nothing
      {"\x84\xE1\r", "\x84\xE1"},  // code page 437 letters
      {"abc", "abc"},              // the input ends without Enter
  };
  for (const Case& c : cases) {
    std::size_t next = 0;
    const std::string line = EditLine([&]() -> std::optional<std::uint8_t> {
      if (next == c.keys.size()) return std::nullopt;
      return static_cast<std::uint8_t>(c.keys[next++]);
    });
    EXPECT_EQ(line, c.line);
  }
}

}  // namespace
}  // namespace platform
