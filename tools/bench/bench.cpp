// Rasteriser benchmarks: the heaviest things the game asks of the graphics layer.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "platform/graphics.h"

namespace {

using namespace platform;

void Fresh() {
  ResetDrawingState();
  ClearScreen();
}

// The whole screen, as the main screen's first step fills it.
void FloodFillWholeScreen(benchmark::State& state) {
  Fresh();
  int colour = 7;
  for (auto _ : state) {
    SetSolidFill(colour);
    FillEnclosedArea(1, 1, 3);
    colour = colour == 7 ? 8 : 7;
  }
  benchmark::DoNotOptimize(Screen().data());
}
BENCHMARK(FloodFillWholeScreen)->Unit(benchmark::kMicrosecond);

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
  for (auto _ : state) {
    for (const Line& l : lines) DrawLine(l.x1, l.y1, l.x2, l.y2);
  }
  benchmark::DoNotOptimize(Screen().data());
}
BENCHMARK(TenThousandShortLines)->Unit(benchmark::kMicrosecond);

// 60 lines of 80 characters: every cell of the screen.
void ScreenOfBitmapText(benchmark::State& state) {
  Fresh();
  SelectFont(kBitmapFont, 1);
  AlignText(kLeftText, kTopText);
  std::string line;
  for (int i = 0; i < 80; ++i) line.push_back(static_cast<char>(33 + i));
  for (auto _ : state) {
    for (int row = 0; row < 60; ++row) DrawText(0, 8 * row, line);
  }
  benchmark::DoNotOptimize(Screen().data());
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
  for (auto _ : state) {
    for (int r = 0; r < 401; ++r) CaptureImage(150, 30 + r, 490, 30 + r, rows[r]);
    for (int r = 0; r < 401; ++r) PasteImage(150, 30 + r, rows[r]);
  }
  benchmark::DoNotOptimize(Screen().data());
}
BENCHMARK(SaveAndRestore341x401)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
