#include "platform/sdl/audio_driver_choice.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

TEST(AudioDriverChoice, TheAlsaDriversAreLeftOutOnlyWithoutASoundCard) {
  const std::vector<std::string> drivers = {"pulseaudio", "alsa", "sndio", "pipewire",
                                            "dsp",        "disk", "dummy"};
  struct Case {
    std::map<std::string, std::string> environment;
    std::string cards;  // /proc/asound/cards
    std::string choice;
  };
  const std::string card = " 0 [PCH            ]: HDA-Intel - HDA Intel PCH\n";
  const std::vector<Case> cases = {
      {{}, "--- no soundcards ---\n", "pulseaudio,pipewire,dsp"},
      {{}, "", "pulseaudio,pipewire,dsp"},
      {{}, card, ""},
      {{{"SDL_AUDIODRIVER", "alsa"}}, "", ""},
      {{{"SDL_AUDIODRIVER", ""}}, "", "pulseaudio,pipewire,dsp"},
  };
  for (const Case& c : cases) {
    const auto lookup = [&c](const char* name) -> const char* {
      auto found = c.environment.find(name);
      return found == c.environment.end() ? nullptr : found->second.c_str();
    };
    EXPECT_EQ(
        platform::sdl::AudioDriverChoice(lookup, platform::sdl::ListsASoundCard(c.cards), drivers),
        c.choice)
        << testing::PrintToString(c.environment) << " cards: " << c.cards;
  }
  // With nothing else to try, no other list of SDL's own.
  EXPECT_EQ(platform::sdl::AudioDriverChoice([](const char*) { return nullptr; }, false,
                                             {"alsa", "disk", "dummy"}),
            "dummy");
}

}  // namespace
