#include "platform/sdl/key_mapping.h"

#include "platform/graphics/cp437.h"

namespace platform::sdl {
namespace {

bool IsEnter(SDL_Keycode key) {
  return key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_RETURN2;
}

int ControlCode(SDL_Keycode key) {
  if (IsEnter(key)) return 13;
  switch (key) {
    case SDLK_BACKSPACE:
      return 8;
    case SDLK_TAB:
      return 9;
    case SDLK_ESCAPE:
      return 27;
    default:
      return 0;
  }
}

int FunctionKeyScanCode(SDL_Keycode key) {
  if (key >= SDLK_F1 && key <= SDLK_F10) return 59 + static_cast<int>(key - SDLK_F1);
  switch (key) {
    case SDLK_HOME:
      return 71;
    case SDLK_UP:
      return 72;
    case SDLK_PAGEUP:
      return 73;
    case SDLK_LEFT:
      return 75;
    case SDLK_RIGHT:
      return 77;
    case SDLK_END:
      return 79;
    case SDLK_DOWN:
      return 80;
    case SDLK_PAGEDOWN:
      return 81;
    case SDLK_INSERT:
      return 82;
    case SDLK_DELETE:
      return 83;
    default:
      return 0;
  }
}

// The keypad's second meaning, which it has while Num Lock is off.
int KeypadScanCode(SDL_Keycode key) {
  switch (key) {
    case SDLK_KP_7:
      return 71;
    case SDLK_KP_8:
      return 72;
    case SDLK_KP_9:
      return 73;
    case SDLK_KP_4:
      return 75;
    case SDLK_KP_6:
      return 77;
    case SDLK_KP_1:
      return 79;
    case SDLK_KP_2:
      return 80;
    case SDLK_KP_3:
      return 81;
    case SDLK_KP_0:
      return 82;
    case SDLK_KP_PERIOD:
      return 83;
    default:
      return 0;
  }
}

}  // namespace

bool IsWindowToggle(SDL_Keycode key, std::uint16_t modifiers) {
  if (key == SDLK_F11) return true;
  return IsEnter(key) && (modifiers & (KMOD_ALT | KMOD_GUI)) != 0;
}

std::string KeyDownBytes(SDL_Keycode key, std::uint16_t modifiers) {
  if (IsWindowToggle(key, modifiers)) return {};
  if (int code = ControlCode(key); code != 0) return std::string(1, static_cast<char>(code));
  int scan = FunctionKeyScanCode(key);
  if (scan == 0 && (modifiers & KMOD_NUM) == 0) scan = KeypadScanCode(key);
  if (scan == 0) return {};
  return std::string{'\0', static_cast<char>(scan)};
}

std::string TextBytes(std::string_view utf8) {
  std::string bytes;
  for (char c : ToCp437(utf8)) {
    auto code = static_cast<unsigned char>(c);
    if (code >= 32 && code != 127) bytes.push_back(c);
  }
  return bytes;
}

}  // namespace platform::sdl
