#include "runner.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>

#include "platform/graphics/graphics.h"
#include "platform/headless/scripted_input.h"
#include "shell/program.h"
#include "shot.h"

namespace replay {

Runner::Runner(const Script& script, platform::HeadlessDevice& device)
    : script_(script), device_(device) {}

void Runner::OnTick(std::uint64_t nowMs) {
  if (nowMs < resumeAtMs_) return;
  while (next_ < script_.steps.size()) {
    const Step& step = script_.steps[next_++];
    if (step.kind == Step::kWait) {
      resumeAtMs_ = nowMs + step.ms;
      if (step.ms > 0) return;
    } else {
      Execute(step);
    }
  }
  throw platform::InputExhausted{};
}

void Runner::FinishAfterProgramEnd() {
  for (; next_ < script_.steps.size(); ++next_) {
    if (script_.steps[next_].IsOutput()) WriteOutput(script_.steps[next_]);
  }
}

void Runner::Execute(const Step& step) {
  using platform::ScriptedInput;
  switch (step.kind) {
    case Step::kMove:
      platform::ApplyInput(device_, {.kind = ScriptedInput::kMove, .x = step.x, .y = step.y});
      break;
    case Step::kButtons:
      platform::ApplyInput(device_, {.kind = ScriptedInput::kButtons, .buttons = step.buttons});
      break;
    case Step::kKeys:
      platform::ApplyInput(
          device_, {.kind = ScriptedInput::kKeys, .keys = {step.keys.begin(), step.keys.end()}});
      break;
    case Step::kClose:
      platform::ApplyInput(device_, {.kind = ScriptedInput::kQuit});
      break;
    default:
      WriteOutput(step);
      break;
  }
}

namespace {

void WriteFile(const Step& step, const std::string& bytes) {
  std::ofstream out(step.file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw OutputError(step.line, "cannot write " + step.file);
}

std::string ToneLines(const std::vector<platform::ToneRecord>& tones) {
  std::ostringstream lines;
  for (const auto& tone : tones) {
    lines << tone.startMs << ' ' << tone.hertz << ' ' << tone.lengthMs << '\n';
  }
  return lines.str();
}

// The whole script, or nothing for what cannot be read: a directory, a read error, or more
// than any script needs (a device such as /dev/zero never ends).
std::optional<std::string> ReadScriptText(const std::string& path) {
  constexpr std::size_t kMaxScriptBytes = 4 << 20;
  try {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text(kMaxScriptBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    if (in.bad() || got > kMaxScriptBytes) return std::nullopt;
    text.resize(got);
    return text;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

void Runner::WriteOutput(const Step& step) {
  const auto& screen = platform::Screen();
  switch (step.kind) {
    case Step::kShot:
      if (!WriteShot(step.file)) throw OutputError(step.line, "cannot write " + step.file);
      break;
    case Step::kDump:
      WriteFile(step, std::string(screen.begin(), screen.end()));
      break;
    case Step::kTones:
      WriteFile(step, ToneLines(device_.Tones()));
      break;
    case Step::kTextScreen:
      WriteFile(step, device_.TextScreen());
      break;
    default:
      break;
  }
}

int RunScriptFile(const std::string& path) {
  const std::optional<std::string> text = ReadScriptText(path);
  if (!text) {
    std::cerr << path << ": cannot be read\n";
    return 2;
  }
  Script script;
  try {
    script = ParseScript(*text);
  } catch (const ScriptError& error) {
    std::cerr << path << ':' << error.line << ": " << error.what() << '\n';
    return 2;
  }

  auto owned = std::make_unique<platform::HeadlessDevice>(script.config);
  platform::HeadlessDevice& device = *owned;
  platform::InstallDevice(std::move(owned));
  platform::ResetDrawingState();
  Runner runner(script, device);
  device.SetTickHook([&runner](std::uint64_t nowMs) { runner.OnTick(nowMs); });
  try {
    runner.OnTick(0);
    shell::RunProgram();
    runner.FinishAfterProgramEnd();
  } catch (const platform::InputExhausted&) {
    // The script ran out while the program still ran: it stops where it stands.
  } catch (const OutputError& error) {
    std::cerr << path << ':' << error.line << ": " << error.what() << '\n';
    return 1;
  }
  return 0;
}

}  // namespace replay
