#include "platform/sdl/key_mapping.h"

#include <array>

#include "platform/graphics/cp437.h"
#include "platform/keys.h"

namespace platform::sdl {
namespace {

bool IsEnter(SDL_Keycode key) {
  return key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_RETURN2;
}

int ControlCode(SDL_Keycode key) {
  if (IsEnter(key)) return kEnterKey;
  switch (key) {
    case SDLK_BACKSPACE:
      return kBackspaceKey;
    case SDLK_TAB:
      return kTabKey;
    case SDLK_ESCAPE:
      return kEscapeKey;
    default:
      return 0;
  }
}

// The cursor and editing keys, and the keypad key that is the same key while Num Lock is off.
struct EditingKey {
  SDL_Keycode key;
  SDL_Keycode keypad;
  std::uint8_t scan;
};

constexpr std::array<EditingKey, 10> kEditingKeys = {{
    {SDLK_HOME, SDLK_KP_7, kScanHome},
    {SDLK_UP, SDLK_KP_8, kScanUp},
    {SDLK_PAGEUP, SDLK_KP_9, kScanPageUp},
    {SDLK_LEFT, SDLK_KP_4, kScanLeft},
    {SDLK_RIGHT, SDLK_KP_6, kScanRight},
    {SDLK_END, SDLK_KP_1, kScanEnd},
    {SDLK_DOWN, SDLK_KP_2, kScanDown},
    {SDLK_PAGEDOWN, SDLK_KP_3, kScanPageDown},
    {SDLK_INSERT, SDLK_KP_0, kScanInsert},
    {SDLK_DELETE, SDLK_KP_PERIOD, kScanDelete},
}};

int ScanCode(SDL_Keycode key, bool numLock) {
  if (key >= SDLK_F1 && key <= SDLK_F10) {
    return FunctionKeyScanCode(1 + static_cast<int>(key - SDLK_F1));
  }
  for (const EditingKey& editing : kEditingKeys) {
    if (key == editing.key || (!numLock && key == editing.keypad)) return editing.scan;
  }
  return 0;
}

}  // namespace

bool IsWindowToggle(SDL_Keycode key, std::uint16_t modifiers) {
  if (key == SDLK_F11) return true;
  return IsEnter(key) && (modifiers & (KMOD_ALT | KMOD_GUI)) != 0;
}

std::string KeyDownBytes(SDL_Keycode key, std::uint16_t modifiers) {
  if (IsWindowToggle(key, modifiers)) return {};
  if (int code = ControlCode(key); code != 0) return std::string(1, static_cast<char>(code));
  const int scan = ScanCode(key, (modifiers & KMOD_NUM) != 0);
  if (scan == 0) return {};
  return ScanCodeBytes(static_cast<std::uint8_t>(scan));
}

std::string TextBytes(std::string_view utf8) {
  std::string bytes;
  for (char c : ToCp437(utf8)) {
    if (IsTypedCharacter(static_cast<std::uint8_t>(c))) bytes.push_back(c);
  }
  return bytes;
}

}  // namespace platform::sdl
