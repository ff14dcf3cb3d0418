// Replay scripts from arbitrary text: either the parser refuses the script, naming a line
// that exists, or the program runs on the headless device until the script's end (or its
// own end), and leaves no temporary file behind either way.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "runner.h"
#include "script.h"
#include "shell/program.h"
#include "ui/popup_window.h"

namespace {

namespace fs = std::filesystem;

// Virtual time is cheap but not free: every wait is cut to this, and the waits of one
// script together to the total, so an input runs in a bounded time.
constexpr std::uint64_t kLongestWaitMs = 5'000;
constexpr std::uint64_t kLongestScriptMs = 120'000;
// Beyond the script's end the device's clock must never get this far.
constexpr std::uint64_t kGraceMs = 60'000;

int LineCount(std::string_view text) {
  const auto newlines = std::count(text.begin(), text.end(), '\n');
  return static_cast<int>(newlines) + (text.empty() || text.back() == '\n' ? 0 : 1);
}

// Outputs land in one file of the scratch directory, whatever path the script names.
std::uint64_t Bound(replay::Script& script) {
  std::uint64_t total = 0;
  for (replay::Step& step : script.steps) {
    if (step.IsOutput()) step.file = "output";
    if (step.kind != replay::Step::kWait) continue;
    step.ms = std::min({step.ms, kLongestWaitMs, kLongestScriptMs - total});
    total += step.ms;
  }
  return total;
}

bool TemporaryFilesLeft() {
  for (const auto& entry : fs::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("WIN", 0) == 0 || name.rfind("Fames.wdh.", 0) == 0) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  replay::Script script;
  try {
    script = replay::ParseScript(text);
  } catch (const replay::ScriptError& error) {
    FUZZ_CHECK(error.line >= 1 && error.line <= LineCount(text));
    FUZZ_CHECK(std::string_view(error.what()).size() > 0);
    return 0;
  }

  fuzzsupport::ScratchDirectory();
  fuzzsupport::EmptyScratchDirectory();
  script.config.timeLimitMs = Bound(script) + kGraceMs;
  platform::HeadlessDevice& device = fuzzsupport::FreshDevice(script.config);
  ui::tempFileCounter = 0;
  replay::Runner runner(script, device);
  bool scriptEnded = false;
  const auto tick = [&](std::uint64_t nowMs) {
    try {
      runner.OnTick(nowMs);
    } catch (const platform::InputExhausted&) {
      scriptEnded = true;
      throw;
    }
  };
  device.SetTickHook(tick);
  try {
    tick(0);
    // 1 only for a machine that cannot run the game; a quit during the intro still ends
    // regularly on a machine without a mouse.
    const bool canStart =
        script.config.display == platform::DisplayKind::vga && script.config.mouseDriver;
    const int status = shell::RunProgram();
    FUZZ_CHECK(status == 0 || (status == 1 && !canStart));
    runner.FinishAfterProgramEnd();
  } catch (const platform::InputExhausted&) {
    FUZZ_CHECK(scriptEnded);  // not the device's time limit: the script ran to its end
  } catch (const replay::OutputError&) {
    fuzzsupport::Fail(__FILE__, __LINE__, "an output in the scratch directory failed");
  }
  FUZZ_CHECK(!TemporaryFilesLeft());
  return 0;
}
