// kolorix-soak: plays complete games on the headless device with random but legal input
// and checks after every game that the screen agrees with the state, that no temporary file
// is left and that the heap does not grow; at the end it quits with "ENDE !" and checks
// that the saved Hall of Fame loads back.
//
//   kolorix-soak GAMES [--seconds S] [--seed N]
//   kolorix-soak --seconds S [--seed N]
//
// It plays in a fresh directory of its own (in /dev/shm when there is one, or under TMPDIR),
// removed afterwards unless a check failed. The last line gives the games played and the
// games per second; the exit status is 0 only when every check held.
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "halloffame/table.h"
#include "platform/graphics/graphics.h"
#include "player.h"
#include "shell/program.h"
#include "soak_device.h"

namespace {

namespace fs = std::filesystem;

// Each run plays differently unless told its seed; the seed is printed, so any run can be
// repeated.
bool ParseArguments(int argc, char** argv, soak::Limits& limits) {
  limits.seed = static_cast<std::uint64_t>(
      std::chrono::system_clock::now().time_since_epoch().count() % 1'000'000'000);
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    char* end = nullptr;
    if ((argument == "--seconds" || argument == "--seed") && i + 1 < argc) {
      const char* value = argv[++i];
      if (argument == "--seconds") {
        limits.seconds = std::strtod(value, &end);
        if (limits.seconds <= 0) return false;
      } else {
        limits.seed = std::strtoull(value, &end, 10);
      }
    } else {
      limits.games = std::strtoull(argument.c_str(), &end, 10);
      if (limits.games == 0) return false;
    }
    if (end == nullptr || *end != '\0') return false;
  }
  return limits.games != 0 || limits.seconds > 0;
}

// Where the scratch directory goes: TMPDIR when the user set it, else the memory-backed
// /dev/shm when there is one, since the soak checks the game and not the disk (each saved
// Hall of Fame is synced to it), else the system's temporary directory.
// Empty when TMPDIR names no directory.
fs::path ScratchParent() {
  std::error_code error;
  const char* chosen = std::getenv("TMPDIR");
  fs::path memory = "/dev/shm";
  if ((chosen == nullptr || *chosen == '\0') && fs::is_directory(memory, error) &&
      ::access(memory.c_str(), W_OK | X_OK) == 0) {
    return memory;
  }
  fs::path system = fs::temp_directory_path(error);
  return error ? fs::path{} : system;
}

fs::path FreshDirectory() {
  const fs::path parent = ScratchParent();
  if (parent.empty()) return {};
  std::string pattern = (parent / "kolorix-soak-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

bool SameTable(const halloffame::HallOfFame& a, const halloffame::HallOfFame& b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].name != b[i].name || a[i].attempts != b[i].attempts || a[i].level != b[i].level) {
      return false;
    }
  }
  return true;
}

// After "ENDE !": one 1000 Hz tone only (the start-up's, there being no file yet), a file
// of ten records, and the same table when it is loaded again.
std::vector<std::string> CheckSavedFile(soak::SoakDevice& device) {
  std::vector<std::string> problems;
  if (device.FileTones() != 1) problems.push_back("a Hall of Fame file tone beyond the first");
  std::error_code error;
  if (fs::file_size("Fames.wdh", error) != 2580) problems.push_back("Fames.wdh is not 2580 bytes");
  const halloffame::HallOfFame played = halloffame::hallOfFame;
  halloffame::ClearHallOfFame();
  halloffame::LoadHallOfFame();
  if (device.FileTones() != 1) problems.push_back("Fames.wdh did not open");
  if (!SameTable(played, halloffame::hallOfFame)) {
    problems.push_back("Fames.wdh does not load back as the table played");
  }
  return problems;
}

}  // namespace

int main(int argc, char** argv) {
  soak::Limits limits;
  if (!ParseArguments(argc, argv, limits)) {
    std::fprintf(stderr,
                 "usage: kolorix-soak GAMES [--seconds S] [--seed N]\n"
                 "       kolorix-soak --seconds S [--seed N]\n");
    return 2;
  }
  std::printf("kolorix-soak: seed %llu\n", static_cast<unsigned long long>(limits.seed));
  std::fflush(stdout);
  const fs::path dir = FreshDirectory();
  std::error_code error;
  fs::current_path(dir, error);
  if (dir.empty() || error) {
    std::fprintf(stderr, "kolorix-soak: cannot make a directory to play in\n");
    return 2;
  }

  platform::HeadlessDevice::Config config;
  config.timeLimitMs = UINT64_MAX;  // the player's own watchdog stops a stuck program
  config.startTime = {static_cast<int>(limits.seed % 24), static_cast<int>(limits.seed % 60), 0, 0};
  auto owned = std::make_unique<soak::SoakDevice>(config);
  soak::SoakDevice& device = *owned;
  platform::InstallDevice(std::move(owned));
  platform::ResetDrawingState();
  soak::Player player(device, limits);
  device.SetTickHook([&player](std::uint64_t nowMs) { player.OnTick(nowMs); });

  std::vector<std::string> problems;
  const auto start = std::chrono::steady_clock::now();
  try {
    if (shell::RunProgram() != 0) problems.push_back("the program's exit code was not 0");
    if (!player.QuitSent()) problems.push_back("the program ended before \"ENDE !\"");
  } catch (const soak::Stuck& stuck) {
    problems.push_back("stuck: " + stuck.what);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (problems.empty()) {
    for (const std::string& problem : CheckSavedFile(device)) problems.push_back(problem);
  }
  for (const std::string& problem : problems) std::fprintf(stderr, "%s\n", problem.c_str());
  problems.insert(problems.begin(), player.Problems().begin(), player.Problems().end());

  fs::current_path(dir.parent_path(), error);
  if (problems.empty()) {
    fs::remove_all(dir, error);
  } else {
    std::fprintf(stderr, "kolorix-soak: %zu problems; the files are in %s\n", problems.size(),
                 dir.c_str());
  }
  std::printf("heap in use after %s games: %llu bytes; at the end: %llu bytes\n",
              player.CompleteGames() > 20 ? "20" : "the first",
              static_cast<unsigned long long>(player.HeapAtWarmUp()),
              static_cast<unsigned long long>(player.HeapAtEnd()));
  const soak::Player::Tally& tally = player.Counts();
  std::printf(
      "games lost %llu, won %llu (names entered %llu), trainer games won %llu; games "
      "left unfinished %llu; Hall of Fame windows %llu\n",
      static_cast<unsigned long long>(tally.lost), static_cast<unsigned long long>(tally.won),
      static_cast<unsigned long long>(tally.names),
      static_cast<unsigned long long>(tally.trainerWon),
      static_cast<unsigned long long>(tally.left), static_cast<unsigned long long>(tally.windows));
  std::printf("kolorix-soak: %llu games in %.1f s, %.1f games per second, %s\n",
              static_cast<unsigned long long>(player.CompleteGames()), seconds,
              seconds > 0 ? static_cast<double>(player.CompleteGames()) / seconds : 0.0,
              problems.empty() ? "every check held" : "CHECKS FAILED");
  return problems.empty() ? 0 : 1;
}
