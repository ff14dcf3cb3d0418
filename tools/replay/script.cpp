#include "script.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>

#include "platform/graphics/cp437.h"

namespace replay {
namespace {

constexpr int kClickHoldMs = 40;

struct Line {
  int number;
  std::string_view command;
  std::string_view rest;  // after the blank that ends the command word, comment removed
};

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  return s;
}

std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> words;
  for (s = TrimLeft(s); !s.empty(); s = TrimLeft(s)) {
    const auto end = std::find_if(s.begin(), s.end(), IsBlank) - s.begin();
    words.push_back(s.substr(0, static_cast<std::size_t>(end)));
    s.remove_prefix(static_cast<std::size_t>(end));
  }
  return words;
}

template <typename Number>
Number ParseNumber(const Line& line, std::string_view word, Number low, Number high,
                   const char* what) {
  Number value{};
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc{} || end != word.data() + word.size() || value < low || value > high) {
    throw ScriptError(line.number, std::string(line.command) + ": " + what +
                                       " must be a number from " + std::to_string(low) + " to " +
                                       std::to_string(high) + ", not \"" + std::string(word) +
                                       "\"");
  }
  return value;
}

std::vector<std::string_view> Arguments(const Line& line, std::size_t count, const char* usage) {
  auto words = Words(line.rest);
  if (words.size() != count) {
    throw ScriptError(line.number, std::string("usage: ") + usage);
  }
  return words;
}

platform::TimeOfDay ParseTime(const Line& line) {
  const auto words = Arguments(line, 1, "time HH:MM:SS.hh");
  const std::string_view t = words[0];
  const bool shaped = t.size() == 11 && t[2] == ':' && t[5] == ':' && t[8] == '.';
  if (!shaped) throw ScriptError(line.number, "time must look like HH:MM:SS.hh");
  return platform::TimeOfDay{ParseNumber(line, t.substr(0, 2), 0, 23, "hours"),
                             ParseNumber(line, t.substr(3, 2), 0, 59, "minutes"),
                             ParseNumber(line, t.substr(6, 2), 0, 59, "seconds"),
                             ParseNumber(line, t.substr(9, 2), 0, 99, "hundredths")};
}

void ParseSetUp(const Line& line, platform::HeadlessDevice::Config& config) {
  if (line.command == "time") {
    config.startTime = ParseTime(line);
  } else if (line.command == "display") {
    const std::string_view kind = Arguments(line, 1, "display vga|other|none")[0];
    if (kind == "vga")
      config.display = platform::DisplayKind::vga;
    else if (kind == "other")
      config.display = platform::DisplayKind::other;
    else if (kind == "none")
      config.display = platform::DisplayKind::none;
    else
      throw ScriptError(line.number, "usage: display vga|other|none");
  } else if (line.command == "mouse") {
    const std::string_view present = Arguments(line, 1, "mouse yes|no")[0];
    if (present != "yes" && present != "no") throw ScriptError(line.number, "usage: mouse yes|no");
    config.mouseDriver = present == "yes";
  } else {
    const auto words = Arguments(line, 1, line.command == "heap" ? "heap BYTES" : "disk BYTES");
    const auto bytes =
        ParseNumber<std::int64_t>(line, words[0], 0, INT64_MAX, "the number of bytes");
    (line.command == "heap" ? config.freeHeap : config.freeDisk) = bytes;
  }
}

// "type" text: UTF-8 with \r for Enter, \b for Backspace and \\ for a backslash.
std::vector<std::uint8_t> ParseTypedText(const Line& line) {
  if (line.rest.empty()) throw ScriptError(line.number, "usage: type TEXT");
  std::vector<std::uint8_t> keys;
  std::string plain;
  const auto flush = [&] {
    const std::string cp437 = platform::ToCp437(plain);
    if (platform::ToUtf8(cp437) != plain) {
      throw ScriptError(line.number, "type: the text has characters code page 437 lacks");
    }
    keys.insert(keys.end(), cp437.begin(), cp437.end());
    plain.clear();
  };
  for (std::size_t i = 0; i < line.rest.size(); ++i) {
    if (line.rest[i] != '\\') {
      plain += line.rest[i];
      continue;
    }
    flush();
    const char escaped = i + 1 < line.rest.size() ? line.rest[++i] : '\0';
    if (escaped == 'r')
      keys.push_back(13);
    else if (escaped == 'b')
      keys.push_back(8);
    else if (escaped == '\\')
      keys.push_back('\\');
    else
      throw ScriptError(line.number, "type: only \\r, \\b and \\\\ are escapes");
  }
  flush();
  return keys;
}

std::vector<std::uint8_t> ParseKey(const Line& line) {
  static const std::map<std::string_view, std::uint8_t, std::less<>> scanCodes = {
      {"f1", 59},  {"f2", 60},   {"f3", 61},   {"f4", 62},    {"f5", 63},
      {"f6", 64},  {"f7", 65},   {"f8", 66},   {"f9", 67},    {"f10", 68},
      {"up", 72},  {"down", 80}, {"left", 75}, {"right", 77}, {"home", 71},
      {"end", 79}, {"pgup", 73}, {"pgdn", 81}, {"ins", 82},   {"del", 83}};
  const std::string_view name = Arguments(line, 1, "key NAME")[0];
  if (name == "esc") return {27};
  if (name == "tab") return {9};
  const auto found = scanCodes.find(name);
  if (found == scanCodes.end())
    throw ScriptError(line.number, "key: unknown key \"" + std::string(name) + "\"");
  return {0, found->second};
}

// A click holds the button as a person does; a tap lets it go in the same moment. The
// platform shows either to every widget of a whole pass.
void AddClick(const Line& line, int buttons, std::vector<Step>& steps) {
  const std::string usage = std::string(line.command) + " X Y";
  const auto words = Arguments(line, 2, usage.c_str());
  Step move{Step::kMove, line.number};
  move.x = ParseNumber(line, words[0], 0, 639, "X");
  move.y = ParseNumber(line, words[1], 0, 479, "Y");
  Step press{Step::kButtons, line.number};
  press.buttons = buttons;
  Step hold{Step::kWait, line.number};
  hold.ms = kClickHoldMs;
  Step release{Step::kButtons, line.number};
  if (line.command == "tap" || line.command == "rtap") {
    steps.insert(steps.end(), {move, press, release, hold});
  } else {
    steps.insert(steps.end(), {move, press, hold, release, hold});
  }
}

std::optional<Step::Kind> OutputKind(std::string_view command) {
  if (command == "shot") return Step::kShot;
  if (command == "dump") return Step::kDump;
  if (command == "tones") return Step::kTones;
  if (command == "textscreen") return Step::kTextScreen;
  return std::nullopt;
}

void ParseStep(const Line& line, std::vector<Step>& steps) {
  const std::string_view c = line.command;
  Step step{Step::kMove, line.number};
  if (c == "move") {
    const auto words = Arguments(line, 2, "move X Y");
    step.x = ParseNumber(line, words[0], 0, 639, "X");
    step.y = ParseNumber(line, words[1], 0, 479, "Y");
  } else if (c == "press") {
    const std::string_view which = Arguments(line, 1, "press left|right|both")[0];
    step.kind = Step::kButtons;
    if (which == "left")
      step.buttons = 1;
    else if (which == "right")
      step.buttons = 2;
    else if (which == "both")
      step.buttons = 3;
    else
      throw ScriptError(line.number, "usage: press left|right|both");
  } else if (c == "release") {
    Arguments(line, 0, "release");
    step.kind = Step::kButtons;
  } else if (c == "click" || c == "rclick" || c == "tap" || c == "rtap") {
    return AddClick(line, c == "click" || c == "tap" ? 1 : 2, steps);
  } else if (c == "type") {
    step.kind = Step::kKeys;
    step.keys = ParseTypedText(line);
  } else if (c == "key") {
    step.kind = Step::kKeys;
    step.keys = ParseKey(line);
  } else if (c == "wait") {
    step.kind = Step::kWait;
    step.ms =
        ParseNumber<std::uint64_t>(line, Arguments(line, 1, "wait MS")[0], 0, UINT64_MAX / 2, "MS");
  } else if (c == "close") {
    Arguments(line, 0, "close");
    step.kind = Step::kClose;
  } else if (const auto output = OutputKind(c)) {
    step.kind = *output;
    step.file = std::string(TrimLeft(TrimRight(line.rest)));
    if (step.file.empty()) throw ScriptError(line.number, "usage: " + std::string(c) + " FILE");
  } else {
    throw ScriptError(line.number, "unknown command \"" + std::string(c) + "\"");
  }
  steps.push_back(std::move(step));
}

bool IsSetUp(std::string_view command) {
  return command == "time" || command == "display" || command == "mouse" || command == "heap" ||
         command == "disk";
}

// Splits off the comment and the command word. Blanks before a comment only separate it;
// blanks at the end of a line without one are part of a typed text.
std::optional<Line> SplitLine(int number, std::string_view text) {
  const std::size_t hash = text.find('#');
  if (hash != std::string_view::npos) {
    text = TrimRight(text.substr(0, hash));
  } else if (!text.empty() && text.back() == '\r') {
    text.remove_suffix(1);
  }
  text = TrimLeft(text);
  if (TrimRight(text).empty()) return std::nullopt;
  const auto end = std::find_if(text.begin(), text.end(), IsBlank) - text.begin();
  std::string_view rest = text.substr(static_cast<std::size_t>(end));
  if (!rest.empty()) rest.remove_prefix(1);
  return Line{number, text.substr(0, static_cast<std::size_t>(end)), rest};
}

}  // namespace

Script ParseScript(std::string_view text) {
  Script script;
  int number = 0;
  bool inputSeen = false;
  while (!text.empty()) {
    ++number;
    const std::size_t newline = text.find('\n');
    const std::string_view lineText = text.substr(0, newline);
    text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
    const auto line = SplitLine(number, lineText);
    if (!line) continue;
    if (IsSetUp(line->command)) {
      if (inputSeen) {
        throw ScriptError(number, "\"" + std::string(line->command) +
                                      "\" is a set-up command and must come before all others");
      }
      ParseSetUp(*line, script.config);
    } else {
      ParseStep(*line, script.steps);
      inputSeen = true;
    }
  }
  return script;
}

}  // namespace replay
