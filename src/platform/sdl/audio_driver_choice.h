// Which of SDL's audio drivers to try. On a machine without a sound card the ALSA library
// prints eight error lines of its own when SDL opens a device through it, and sndio, which
// goes through ALSA, two more; the game is silent there whatever driver it takes, so those
// drivers are left out and the terminal stays clean.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/files/data_directory.h"

namespace platform::sdl {

// Whether the kernel's list of sound cards (/proc/asound/cards; empty when it cannot be
// read) names one.
bool ListsASoundCard(std::string_view cards);

// The comma-separated list for SDL's audio driver hint, or empty to leave SDL's choice as it
// is (the user named drivers, or a sound card is there).
std::string AudioDriverChoice(const EnvironmentLookup& environment, bool soundCard,
                              const std::vector<std::string>& drivers);

// Applies the choice for this process before the audio subsystem starts.
void ChooseAudioDrivers();

}  // namespace platform::sdl
