#include "shell/settings.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

namespace shell {
namespace {

constexpr std::string_view kScaleKey = "scale=";

std::vector<std::string> SettingLines() {
  std::vector<std::string> lines;
  std::ifstream in(kSettingsFile);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

bool WholeScalingRemembered() {
  bool whole = false;
  for (const std::string& line : SettingLines()) {
    if (line.starts_with(kScaleKey)) whole = line.substr(kScaleKey.size()) == "whole";
  }
  return whole;
}

std::string RememberScaling(bool wholeOnly) {
  std::vector<std::string> lines;
  for (std::string& line : SettingLines()) {
    if (!line.starts_with(kScaleKey)) lines.push_back(std::move(line));
  }
  lines.push_back(std::string(kScaleKey) + (wholeOnly ? "whole" : "fit"));
  // Written aside and renamed into place, so a start never reads half a file.
  const std::string temporary = std::string(kSettingsFile) + ".part";
  {
    std::ofstream out(temporary, std::ios::trunc);
    for (const std::string& line : lines) out << line << '\n';
    out.flush();
    if (!out) return "cannot write '" + temporary + "': " + std::strerror(errno);
  }
  std::error_code error;
  std::filesystem::rename(temporary, kSettingsFile, error);
  if (error) return std::string("cannot write '") + kSettingsFile + "': " + error.message();
  return {};
}

}  // namespace shell
