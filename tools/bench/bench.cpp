// Benchmarks: the heaviest things the game asks of the graphics layer, each beside the
// memory-bandwidth bound of the bytes it touches (a memset of as many bytes, timed in the
// same run: x_memset is how many such memsets the primitive takes), then a whole headless
// game through the replay runner and the soak's games per second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/graphics/graphics.h"
#include "runner.h"

namespace {

using namespace platform;
using Clock = std::chrono::steady_clock;

void Fresh() {
  ResetDrawingState();
  ClearScreen();
}

// The median time of a memset of `bytes` bytes, in microseconds, after a warm-up.
double MemsetMicroseconds(std::size_t bytes) {
  static std::vector<std::uint8_t> buffer;
  buffer.resize(std::max(buffer.size(), bytes));
  std::vector<double> times(201);
  for (int i = -20; i < static_cast<int>(times.size()); ++i) {
    const auto start = Clock::now();
    std::memset(buffer.data(), i & 15, bytes);
    benchmark::ClobberMemory();
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    if (i >= 0) times[i] = us;
  }
  std::nth_element(times.begin(), times.begin() + 100, times.end());
  return times[100];
}

// Times the loop body itself (the benchmark's own figure stays the one to read) and puts the
// memset bound of `bytes` per iteration and the ratio beside it.
template <typename Body>
void TimedAgainstMemset(benchmark::State& state, std::size_t bytes, Body body) {
  const auto start = Clock::now();
  for (auto _ : state) body();
  const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                    static_cast<double>(state.iterations());
  const double bound = MemsetMicroseconds(bytes);
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["memset_us"] = bound;
  state.counters["x_memset"] = us / bound;
  benchmark::DoNotOptimize(Screen().data());
}

// The whole screen, as the main screen's first step fills it.
void FloodFillWholeScreen(benchmark::State& state) {
  Fresh();
  int colour = 7;
  TimedAgainstMemset(state, sizeof(ScreenPixels), [&colour] {
    SetSolidFill(colour);
    FillEnclosedArea(1, 1, 3);
    colour = colour == 7 ? 8 : 7;
  });
}
BENCHMARK(FloodFillWholeScreen)->Unit(benchmark::kMicrosecond);

// The fills a game makes most: pegs (9 x 9 circles) and pressed boxes (60 x 37), each
// filled inside its outline, 150 of them.
void SmallFills(benchmark::State& state) {
  Fresh();
  SetDrawingColour(15);
  std::vector<std::pair<int, int>> seeds;
  for (int i = 0; i < 100; ++i) {
    const int x = 20 + (i % 20) * 30, y = 20 + (i / 20) * 30;
    DrawCircle(x, y, 4);
    seeds.emplace_back(x, y);
  }
  for (int i = 0; i < 50; ++i) {
    const int x = 10 + (i % 10) * 62, y = 200 + (i / 10) * 40;
    DrawRectangle(x, y, x + 61, y + 38);
    seeds.emplace_back(x + 30, y + 19);
  }
  std::size_t bytes = 100 * 9 * 9 + 50 * 60 * 37;
  int colour = 7;
  TimedAgainstMemset(state, bytes, [&seeds, &colour] {
    SetSolidFill(colour);
    for (const auto& [x, y] : seeds) FillEnclosedArea(x, y, 15);
    colour = colour == 7 ? 8 : 7;
  });
}
BENCHMARK(SmallFills)->Unit(benchmark::kMicrosecond);

void TenThousandShortLines(benchmark::State& state) {
  Fresh();
  std::mt19937 random(1);
  std::uniform_int_distribution<int> x(0, 639), y(0, 479), step(-12, 12);
  struct Line {
    int x1, y1, x2, y2;
  };
  std::vector<Line> lines(10000);
  for (Line& l : lines) {
    l.x1 = x(random);
    l.y1 = y(random);
    l.x2 = l.x1 + step(random);
    l.y2 = l.y1 + step(random);
  }
  std::size_t pixels = 0;
  for (const Line& l : lines) pixels += std::max(std::abs(l.x2 - l.x1), std::abs(l.y2 - l.y1)) + 1;
  TimedAgainstMemset(state, pixels, [&lines] {
    for (const Line& l : lines) DrawLine(l.x1, l.y1, l.x2, l.y2);
  });
}
BENCHMARK(TenThousandShortLines)->Unit(benchmark::kMicrosecond);

// 60 lines of 80 characters: every cell of the screen.
void ScreenOfBitmapText(benchmark::State& state) {
  Fresh();
  SelectFont(kBitmapFont, 1);
  AlignText(kLeftText, kTopText);
  std::string line;
  for (int i = 0; i < 80; ++i) line.push_back(static_cast<char>(33 + i));
  TimedAgainstMemset(state, sizeof(ScreenPixels), [&line] {
    for (int row = 0; row < 60; ++row) DrawText(0, 8 * row, line);
  });
}
BENCHMARK(ScreenOfBitmapText)->Unit(benchmark::kMicrosecond);

// The main screen's title, embossed: three copies in Gothic size 9.
void GothicTitle(benchmark::State& state) {
  Fresh();
  SelectFont(kGothicFont, 9);
  AlignText(kLeftText, kCentreTextVertically);
  for (auto _ : state) {
    for (int d : {1, -1, 0}) DrawText(90 + d, 50 + d, "Kolorix");
  }
  benchmark::DoNotOptimize(Screen().data());
}
BENCHMARK(GothicTitle)->Unit(benchmark::kMicrosecond);

// The Hall of Fame window's picture, 341 x 401: too large for one image, so saved and
// put back row by row as the window does.
void SaveAndRestore341x401(benchmark::State& state) {
  Fresh();
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) SetPixel(x, y, (x ^ y) & 15);
  }
  std::vector<std::vector<std::uint8_t>> rows(401);
  // The window's pixels are read once and written once.
  TimedAgainstMemset(state, 2 * 341 * 401, [&rows] {
    for (int r = 0; r < 401; ++r) CaptureImage(150, 30 + r, 490, 30 + r, rows[r]);
    for (int r = 0; r < 401; ++r) PasteImage(150, 30 + r, rows[r]);
  });
}
BENCHMARK(SaveAndRestore341x401)->Unit(benchmark::kMicrosecond);

// A directory of its own for the files the program writes, removed at the end.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kolorix-bench-XXXXXX");
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_, previous_;
};

// A whole headless game through the replay runner: the intro, the instructions, ten scored
// guesses (the game is lost and its code shown) and "ENDE !", which saves the Hall of Fame.
std::string WholeGameScript() {
  std::string script =
      "time 21:47:03.61\nwait 200\nclick 320 240\nwait 300\nclick 40 14\nwait 500\n";
  constexpr int kColourButtons[] = {340, 380, 420, 460};
  constexpr int kHoles[] = {211, 251, 291, 331};
  for (int row = 0; row < 10; ++row) {
    for (int hole = 0; hole < 4; ++hole) {
      script += "click " + std::to_string(kColourButtons[(hole + row) % 4]) + " 385\n";
      script +=
          "click " + std::to_string(590 - 53 * row) + " " + std::to_string(kHoles[hole]) + "\n";
    }
    script += "click 592 389\nwait 300\n";
  }
  return script + "wait 1000\nclick 600 14\nwait 200\n";
}

void WholeHeadlessGame(benchmark::State& state) {
  const ScratchDirectory scratch;
  const std::string path = (scratch.path() / "game.kscript").string();
  std::ofstream(path) << WholeGameScript();
  for (auto _ : state) {
    std::filesystem::remove("Fames.wdh");
    if (replay::RunScriptFile(path) != 0) state.SkipWithError("the replay failed");
  }
  if (!std::filesystem::exists("Fames.wdh")) state.SkipWithError("the game did not end");
}
BENCHMARK(WholeHeadlessGame)->Unit(benchmark::kMillisecond);

// The soak beside this program, as the test command runs it; its own games per second.
void SoakGamesPerSecond(benchmark::State& state) {
  char self[4096] = {};
  if (::readlink("/proc/self/exe", self, sizeof self - 1) <= 0) {
    state.SkipWithError("cannot find the soak");
    return;
  }
  const std::string command =
      (std::filesystem::path(self).parent_path() / "kolorix-soak").string() +
      " 200 --seed 20261220";
  double gamesPerSecond = 0;
  for (auto _ : state) {
    FILE* soak = ::popen(command.c_str(), "r");
    if (soak == nullptr) break;
    char line[512];
    while (std::fgets(line, sizeof line, soak) != nullptr) {
      if (const char* figure = std::strstr(line, " s, ")) gamesPerSecond = std::atof(figure + 4);
    }
    if (::pclose(soak) != 0) state.SkipWithError("the soak failed");
  }
  state.counters["games_per_s"] = gamesPerSecond;
}
BENCHMARK(SoakGamesPerSecond)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
