// Keyboard text from arbitrary bytes, as the window delivers it: runs of UTF-8 text go
// through the code page 437 mapping, and each control byte stands for one key-down
// (Enter, Backspace, the function, cursor and keypad keys). The resulting key bytes feed
// the Hall of Fame name entry, which must drop what was typed before its prompt, end with
// a name of 1 to 21 name characters, echo exactly that name, draw nothing outside its line
// and leave the keys after its Enter in the buffer.
#include <SDL_keycode.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "platform/graphics/cp437.h"
#include "platform/input.h"
#include "platform/sdl/key_mapping.h"
#include "rules/end_of_game_name.h"
#include "rules/end_of_game_texts.h"
#include "support/screen_text.h"

namespace {

constexpr std::size_t kLongestName = 21;
constexpr int kNameX = 92;
constexpr int kNameY = 450;
// Virtual milliseconds without a waiting key before the player types the name.
constexpr std::uint64_t kQuietBeforeTypingMs = 5;

struct KeyDown {
  SDL_Keycode key;
  std::uint16_t modifiers;
};

// One key-down for each control byte 0-31.
constexpr KeyDown kKeyDowns[32] = {
    {SDLK_RETURN, 0},      {SDLK_BACKSPACE, 0}, {SDLK_TAB, 0},       {SDLK_ESCAPE, 0},
    {SDLK_F1, 0},          {SDLK_F2, 0},        {SDLK_F5, 0},        {SDLK_F10, 0},
    {SDLK_UP, 0},          {SDLK_DOWN, 0},      {SDLK_LEFT, 0},      {SDLK_RIGHT, 0},
    {SDLK_HOME, 0},        {SDLK_END, 0},       {SDLK_PAGEUP, 0},    {SDLK_PAGEDOWN, 0},
    {SDLK_INSERT, 0},      {SDLK_DELETE, 0},    {SDLK_KP_ENTER, 0},  {SDLK_KP_7, 0},
    {SDLK_KP_2, 0},        {SDLK_KP_0, 0},      {SDLK_KP_PERIOD, 0}, {SDLK_KP_5, 0},
    {SDLK_KP_8, KMOD_NUM}, {SDLK_RETURN2, 0},   {SDLK_F11, 0},       {SDLK_RETURN, KMOD_ALT},
    {SDLK_a, 0},           {SDLK_SPACE, 0},     {SDLK_F12, 0},       {SDLK_BACKSPACE, KMOD_NUM},
};

// The key bytes the window would put into the game's buffer for this input.
std::string KeyBytes(std::string_view input) {
  std::string keys;
  std::size_t start = 0;
  const auto flushText = [&](std::size_t end) {
    const std::string_view text = input.substr(start, end - start);
    const std::string cp437 = platform::sdl::TextBytes(text);
    // Text never brings a control code, and what it brings survives the way back.
    for (const char c : cp437) {
      const auto code = static_cast<std::uint8_t>(c);
      FUZZ_CHECK(code >= 32 && code != 127);
    }
    FUZZ_CHECK(platform::ToCp437(platform::ToUtf8(cp437)) == cp437);
    keys += cp437;
  };
  for (std::size_t i = 0; i < input.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(input[i]);
    if (byte >= 32) continue;
    flushText(i);
    start = i + 1;
    keys += platform::sdl::KeyDownBytes(kKeyDowns[byte].key, kKeyDowns[byte].modifiers);
  }
  flushText(input.size());
  return keys;
}

struct Expected {
  std::string name;
  std::size_t keysUsed;
};

// The entry as the game describes it: a 0 brings a scan code that types nothing, name
// characters are taken while there is room, Backspace takes the last one back, and only
// an Enter after at least one character ends it.
Expected ExpectedEntry(const std::string& keys) {
  Expected expected;
  std::string& name = expected.name;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const auto key = static_cast<std::uint8_t>(keys[i]);
    if (key == 13 && !name.empty()) return {name, i + 1};
    if (key == 0) {
      ++i;
    } else if (rules::IsNameCharacter(key) && name.size() < kLongestName) {
      name.push_back(static_cast<char>(key));
    } else if (key == 8 && !name.empty()) {
      name.pop_back();
    }
  }
  return {name, keys.size()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  // After the input the player types two letters and Enter, so every entry ends: the first
  // letter may be a pending scan code, and a full name takes no more.
  const std::string keys = KeyBytes(input) + "AA\r";
  // The key buffer holds a keyboard's worth of keys and drops a longer burst whole (the input
  // model's own tests cover that); the name entry is fuzzed on what the buffer can hold.
  if (keys.size() > platform::InputModel::kKeyLimit) return 0;
  const Expected expected = ExpectedEntry(keys);

  platform::HeadlessDevice::Config config;
  config.timeLimitMs = 20 * keys.size() + 1000;  // a hang becomes a finding, not a stall
  platform::HeadlessDevice& device = fuzzsupport::FreshDevice(config);
  // A name and the same keys typed before the prompt count for nothing. Typed again once
  // the buffer has stood empty a while, after the prompt dropped them, the keys make the name.
  const auto type = [&device](const std::string& typed) {
    for (const char key : typed) device.PushKey(static_cast<std::uint8_t>(key));
  };
  type("Bob\r" + keys);
  std::uint64_t emptyMs = 0;
  bool typedAgain = false;
  device.SetTickHook([&](std::uint64_t) {
    emptyMs = device.KeysWaiting() == 0 ? emptyMs + 1 : 0;
    if (!typedAgain && emptyMs == kQuietBeforeTypingMs) {
      typedAgain = true;
      type(keys);
    }
  });
  platform::SelectFont(platform::kBitmapFont, 1);
  platform::AlignText(platform::kLeftText, platform::kCentreTextVertically);
  const platform::ScreenPixels before = platform::Screen();

  std::string name;
  try {
    rules::EnterPlayerName(name);
  } catch (const platform::InputExhausted&) {
    fuzzsupport::Fail(__FILE__, __LINE__, "the name entry did not end");
  }
  FUZZ_CHECK(name == expected.name);
  FUZZ_CHECK(!name.empty() && name.size() <= kLongestName);
  for (const char c : name) FUZZ_CHECK(rules::IsNameCharacter(static_cast<std::uint8_t>(c)));
  FUZZ_CHECK(device.KeysWaiting() == keys.size() - expected.keysUsed);
  const std::string echoed = testsupport::ReadLine(kNameX, kNameY, kLongestName, 14);
  FUZZ_CHECK(echoed == name + std::string(kLongestName - name.size(), ' '));
  // Nothing is drawn outside the name line.
  FUZZ_CHECK(fuzzsupport::SameOutside(before, 0, kNameY - 4, platform::MaxX(), kNameY + 3));
  return 0;
}
