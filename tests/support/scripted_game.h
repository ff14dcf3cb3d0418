// Whole runs of the program on the headless device, fed by a script of presses and keys that
// waits for the program instead of for the clock: the intro, a game won at the first attempt,
// the name entry, the end.
#pragma once

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "board/game_state.h"
#include "platform/device.h"
#include "platform/graphics/graphics.h"
#include "platform/headless/headless_device.h"
#include "platform/input.h"
#include "shell/program.h"
#include "support/screen_text.h"

namespace testsupport {

// The headless device telling the program's mouse reads, so each press is held until the
// program has read it, however long the program pauses before it looks.
class CountingDevice : public platform::HeadlessDevice {
 public:
  using HeadlessDevice::HeadlessDevice;
  std::uint64_t Reads() const { return platform::Input().MouseReads(); }
};

class Script {
 public:
  explicit Script(CountingDevice& device) : device_(device) {}

  void Do(std::function<void()> action) { steps_.push_back({std::move(action), 0}); }
  // Holds the script until `condition` holds, looked at on every tick of the device.
  void WaitUntil(std::function<bool()> condition) {
    steps_.push_back({nullptr, 0, std::move(condition)});
  }
  // A pass of the main loop reads the mouse about fifteen times.
  void WaitAPass() { steps_.push_back({nullptr, 25}); }
  // A click at a place known only when the step runs.
  void ClickAt(std::function<std::pair<int, int>()> where) {
    auto place = std::make_shared<std::pair<int, int>>();
    Do([this, where, place] {
      *place = where();
      device_.SetMouse(place->first, place->second, 1);
    });
    WaitAPass();
    Do([this, place] { device_.SetMouse(place->first, place->second, 0); });
    WaitAPass();
  }
  void Click(int x, int y) {
    Do([this, x, y] { device_.SetMouse(x, y, 1); });
    WaitAPass();
    Do([this, x, y] { device_.SetMouse(x, y, 0); });
    WaitAPass();
  }

  void OnTick() {
    for (; next_ < steps_.size(); ++next_) {
      Step& step = steps_[next_];
      if (step.condition) {
        if (!step.condition()) return;
        continue;
      }
      if (step.action) {
        step.action();
        continue;
      }
      if (target_ == 0) target_ = device_.Reads() + step.reads;
      if (device_.Reads() < target_) return;
      target_ = 0;
    }
    // The script is over and the program still runs: it did not reach its end.
    if (++ticksAfterTheEnd_ > 60'000) throw platform::InputExhausted{};
  }

 private:
  struct Step {
    std::function<void()> action;
    std::uint64_t reads;
    std::function<bool()> condition = nullptr;
  };
  CountingDevice& device_;
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  std::uint64_t target_ = 0;
  std::uint64_t ticksAfterTheEnd_ = 0;
};

// A fresh counting device for the program; with no heap to spare the window's pictures go
// to files.
inline CountingDevice& InstallCountingDevice(bool heapToSpare) {
  platform::HeadlessDevice::Config config;
  if (!heapToSpare) {
    config.freeHeap = 0;
    config.freeDisk = 1'000'000'000;
  }
  auto owned = std::make_unique<CountingDevice>(config);
  CountingDevice& device = *owned;
  platform::InstallDevice(std::move(owned));
  platform::ResetDrawingState();
  return device;
}

// Runs the whole program fed by `script`; false when the script ran out before the end.
inline bool RunScripted(CountingDevice& device, Script& script) {
  device.SetTickHook([&](std::uint64_t) { script.OnTick(); });
  try {
    return shell::RunProgram() == 0;
  } catch (const platform::InputExhausted&) {
    return false;
  }
}

// "ok", or how the game's process ended.
inline std::string EndOf(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return "lost";
  if (WIFEXITED(status)) return WEXITSTATUS(status) == 0 ? "ok" : "exit 1";
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL ? "killed" : "signal";
}

// From the main screen: the four hidden colours, read from the game's state, plugged into the
// first row, "O.K.", and a person's pause once the name prompt shows.
inline void WinUpToTheNamePrompt(Script& script, CountingDevice& device) {
  static constexpr int kFieldColours[] = {1, 2, 4, 5, 14, 15};
  constexpr int kHoleY[] = {210, 250, 290, 330};
  for (int hole = 0; hole < 4; ++hole) {
    script.ClickAt([hole] {
      const int colour = board::ProgramState().hiddenCombination[hole];
      const int field =
          static_cast<int>(std::find(kFieldColours, kFieldColours + 6, colour) - kFieldColours);
      return std::pair{340 + 40 * field, 388};
    });
    script.Click(590, kHoleY[hole]);
  }
  // "O.K.": its release comes while the name entry reads only keys.
  script.Do([&device] { device.SetMouse(592, 389, 1); });
  script.WaitAPass();
  script.Do([&device] { device.SetMouse(592, 389, 0); });
  script.WaitUntil([] { return ReadLine(20, 450, 9, 14) == "Name: -->"; });
  // A person reads the prompt before typing; keys that come with it are dropped as early.
  auto ticksSincePrompt = std::make_shared<int>(0);
  script.WaitUntil([ticksSincePrompt] { return ++*ticksSincePrompt > 100; });
}

}  // namespace testsupport
