// Feeds a parsed script to the headless device from its tick hook: each step runs at its
// virtual time, a wait defers the rest, and the outputs write files in the current
// directory.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/headless/headless_device.h"
#include "script.h"

namespace replay {

// An output file could not be written.
class OutputError : public std::runtime_error {
 public:
  OutputError(int line, const std::string& message) : std::runtime_error(message), line(line) {}
  int line;
};

class Runner {
 public:
  Runner(const Script& script, platform::HeadlessDevice& device);

  // Runs the steps due at `nowMs`. Throws platform::InputExhausted once the script has
  // run out, so the program stops where it stands.
  void OnTick(std::uint64_t nowMs);
  // After the program ended by itself: input is ignored, outputs show the final state.
  void FinishAfterProgramEnd();

 private:
  void Execute(const Step& step);
  void WriteOutput(const Step& step);

  const Script& script_;
  platform::HeadlessDevice& device_;
  std::size_t next_ = 0;
  std::uint64_t resumeAtMs_ = 0;
};

// The whole tool, minus argument handling: returns the exit status.
int RunScriptFile(const std::string& path);

}  // namespace replay
