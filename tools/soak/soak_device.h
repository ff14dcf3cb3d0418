// The headless device as the soak needs it: it tells the program's mouse reads (so the
// player can hold a press until the program has seen it), keeps no tone log (a log would
// grow for ever), and reports whatever free heap and disk the player asks for.
#pragma once

#include <cstdint>

#include "platform/headless/headless_device.h"
#include "platform/input.h"

namespace soak {

class SoakDevice : public platform::HeadlessDevice {
 public:
  explicit SoakDevice(Config config) : HeadlessDevice(config) {}

  std::uint64_t MouseReads() const { return platform::Input().MouseReads(); }
  // Tones of 1000 Hz, the Hall of Fame file's failure tones, and the length of the last.
  std::uint64_t FileTones() const { return fileTones_; }
  std::uint64_t LastFileToneMs() const { return lastFileToneMs_; }
  void ReportFreeSpace(std::int64_t heap, std::int64_t disk) {
    freeHeap_ = heap;
    freeDisk_ = disk;
  }

  void ToneOn(int hertz) override {
    if (hertz == 1000 && !fileToneOn_) {
      ++fileTones_;
      fileToneStartMs_ = NowMs();
    }
    fileToneOn_ = hertz == 1000;
  }
  void ToneOff() override {
    if (fileToneOn_) lastFileToneMs_ = NowMs() - fileToneStartMs_;
    fileToneOn_ = false;
  }
  std::int64_t FreeHeapBytes() override { return freeHeap_; }
  std::int64_t FreeDiskBytes() override { return freeDisk_; }

 private:
  std::uint64_t fileTones_ = 0;
  std::uint64_t fileToneStartMs_ = 0;
  std::uint64_t lastFileToneMs_ = 0;
  bool fileToneOn_ = false;
  std::int64_t freeHeap_ = 1'000'000'000;
  std::int64_t freeDisk_ = 1'000'000'000;
};

}  // namespace soak
