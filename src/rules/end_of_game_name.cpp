#include "rules/end_of_game_name.h"

#include <cstdint>

#include "platform/graphics.h"
#include "platform/services.h"
#include "rules/end_of_game_texts.h"

namespace rules {
namespace {

constexpr int kNameY = 450;
constexpr int kFirstNameX = 92;
constexpr std::size_t kMaxNameLength = 21;
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kCarriageReturn = 13;

}  // namespace

void EnterPlayerName(std::string& playerName) {
  platform::SetDrawingColour(14);
  platform::DrawText(20, kNameY, "Name: -->                     <--");
  // Also left when a quit unwinds the prompt.
  platform::TypingScope typing;
  int cursor = kFirstNameX;
  std::uint8_t key = 0;
  while (key != kCarriageReturn || playerName.empty()) {
    if (!platform::IsKeyWaiting()) continue;
    key = platform::WaitForKey();
    // A cursor or function key arrives as 0 and its scan code; its scan code is no letter.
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
