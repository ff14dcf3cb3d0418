#include "platform/sdl/audio_driver_choice.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace platform::sdl {
namespace {

// The drivers that reach the sound card through the ALSA library, and those SDL takes only
// when named, which a list must not name: "disk" writes the sound into a file.
constexpr std::array<std::string_view, 4> kLeftOut = {"alsa", "sndio", "disk", "dummy"};

}  // namespace

bool ListsASoundCard(std::string_view cards) {
  return !cards.empty() && cards.find("no soundcards") == std::string_view::npos;
}

std::string AudioDriverChoice(const EnvironmentLookup& environment, bool soundCard,
                              const std::vector<std::string>& drivers) {
  const char* named = environment("SDL_AUDIODRIVER");
  if ((named != nullptr && *named != '\0') || soundCard) return {};
  std::string choice;
  for (const std::string& driver : drivers) {
    if (std::find(kLeftOut.begin(), kLeftOut.end(), driver) != kLeftOut.end()) continue;
    if (!choice.empty()) choice += ',';
    choice += driver;
  }
  // Nothing else to try: the driver that plays nothing, rather than SDL's own list again.
  return choice.empty() ? "dummy" : choice;
}

void ChooseAudioDrivers() {
  std::ifstream file("/proc/asound/cards");
  const std::string cards{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  const int count = SDL_GetNumAudioDrivers();
  std::vector<std::string> drivers;
  drivers.reserve(static_cast<std::size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i) drivers.emplace_back(SDL_GetAudioDriver(i));
  const std::string choice = AudioDriverChoice([](const char* name) { return std::getenv(name); },
                                               ListsASoundCard(cards), drivers);
  if (!choice.empty()) SDL_SetHint(SDL_HINT_AUDIODRIVER, choice.c_str());
}

}  // namespace platform::sdl
