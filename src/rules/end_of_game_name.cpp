#include "rules/end_of_game_name.h"

#include <cstdint>

#include "platform/graphics/graphics.h"
#include "platform/services.h"
#include "rules/end_of_game_texts.h"

namespace rules {
namespace {

constexpr int kNameY = 450;
constexpr int kFirstNameX = 92;
constexpr std::size_t kMaxNameLength = 21;
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kCarriageReturn = 13;

// Keys typed during play, on the instructions or while the table was shown were meant for
// no name; a key without a character goes with its scan code.
void DropWaitingKeys() {
  while (platform::IsKeyWaiting()) platform::WaitForKey();
}

}  // namespace

void EnterPlayerName(std::string& playerName) {
  platform::SetDrawingColour(14);
  platform::DrawText(20, kNameY, "Name: -->                     <--");
  DropWaitingKeys();
  // Also left when a quit unwinds the prompt.
  platform::TypingScope typing;
  int cursor = kFirstNameX;
  std::uint8_t key = 0;
  while (key != kCarriageReturn || playerName.empty()) {
    if (!platform::IsKeyWaiting()) continue;
    key = platform::WaitForKey();
    // A key without a character arrives as 0 and then its scan code. The scan code is no
    // typed character, yet many equal a character's code (the up arrow's 72 is "H", the
    // left arrow's 75 "K", F1's 59 ";"), so it is dropped before the name rules see it.
    if (key == 0) {
      platform::WaitForKey();
      continue;
    }
    if (IsNameCharacter(key) && playerName.size() < kMaxNameLength) {
      platform::Beep(800, 5);
      platform::SetDrawingColour(14);
      platform::DrawText(cursor, kNameY, std::string(1, static_cast<char>(key)));
      playerName.push_back(static_cast<char>(key));
      cursor += 8;
    } else if (key == kBackspace && cursor > kFirstNameX) {
      cursor -= 8;
      platform::SetDrawingColour(0);
      platform::DrawText(cursor, kNameY, "\xDB");  // the full block
      platform::Beep(800, 5);
      platform::SetDrawingColour(14);
      playerName.pop_back();
    }
  }
}

}  // namespace rules
