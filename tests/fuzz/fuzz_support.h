// What the fuzz targets share: a reader that turns the fuzzer's bytes into arguments, a
// scratch directory that becomes the current directory, and a fresh headless device.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/device.h"
#include "platform/graphics/graphics.h"
#include "platform/headless/headless_device.h"
#include "platform/services.h"

namespace fuzzsupport {

// Hands out the input's bytes front to back; once they run out every value is 0.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool Empty() const { return pos_ >= size_; }
  std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  bool Flag() { return (Byte() & 1) != 0; }
  std::int32_t Raw32() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = (value << 8) | Byte();
    return static_cast<std::int32_t>(value);
  }
  // Mostly values near the screen, where the interesting edges are; now and then any
  // 32-bit number, so the extremes are tried too.
  int Coordinate() {
    const std::uint8_t selector = Byte();
    if (selector < 224) return selector * 4 + Byte() % 4 - 120;  // -120 .. 775
    if (selector < 240) return static_cast<std::int16_t>(Raw32() & 0xFFFF);
    return Raw32();
  }
  // Up to `limit` bytes, with the length taken first.
  std::string Text(std::size_t limit) {
    std::size_t length = Byte() % (limit + 1);
    std::string text;
    while (length-- > 0 && !Empty()) text.push_back(static_cast<char>(Byte()));
    return text;
  }
  std::vector<std::uint8_t> Rest() {
    std::vector<std::uint8_t> rest(data_ + std::min(pos_, size_), data_ + size_);
    pos_ = size_;
    return rest;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// Scratch directories are named after their process. The fuzzer ends without running exit
// handlers, so those of processes that are gone are removed when the next one starts.
inline void RemoveStaleScratchDirectories(const std::filesystem::path& base) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(base, error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("kolorix-fuzz-", 0) != 0) continue;
    const long pid = std::strtol(name.c_str() + 13, nullptr, 10);
    if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
      std::filesystem::remove_all(entry.path(), error);
    }
  }
}

// Where the scratch directory goes: a memory file system when there is one that this user
// may write in, because every Hall of Fame save is flushed to the disk; else the system's
// temporary directory (TMPDIR).
inline std::filesystem::path ScratchParent() {
  std::error_code error;
  if (std::filesystem::is_directory("/dev/shm", error) && ::access("/dev/shm", W_OK | X_OK) == 0) {
    return "/dev/shm";
  }
  return std::filesystem::temp_directory_path(error);
}

// A directory of our own for the files a target writes, made the current directory for
// the whole run. Without one the run cannot go on; it says why before it stops.
inline const std::filesystem::path& ScratchDirectory() {
  static const std::filesystem::path dir = [] {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path base = ScratchParent();
    RemoveStaleScratchDirectories(base);
    const fs::path made = base / ("kolorix-fuzz-" + std::to_string(::getpid()));
    fs::remove_all(made, error);
    if (base.empty() || !fs::create_directory(made, error)) {
      std::fprintf(stderr, "cannot make the scratch directory %s: %s\n", made.c_str(),
                   base.empty() ? "no temporary directory" : error.message().c_str());
      std::abort();
    }
    fs::current_path(made);
    // The exit handler runs after this function's static has been destroyed, so it keeps
    // the name in storage that needs no destruction.
    static char name[4096];
    std::snprintf(name, sizeof name, "%s", made.c_str());
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::current_path("/", ignored);
      std::filesystem::remove_all(name, ignored);
    });
    return made;
  }();
  return dir;
}

// Every file in the current directory; the scratch directory keeps nothing between inputs.
inline void EmptyScratchDirectory() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(ScratchDirectory(), error)) {
    std::filesystem::remove_all(entry.path(), error);
  }
}

// A new headless device with a clean drawing state and picture.
inline platform::HeadlessDevice& FreshDevice(platform::HeadlessDevice::Config config = {}) {
  auto device = std::make_unique<platform::HeadlessDevice>(config);
  platform::HeadlessDevice& installed = *device;
  platform::InstallDevice(std::move(device));
  platform::ResetDrawingState();
  platform::ClearScreen();
  platform::SetQuitChecksEnabled(true);
  platform::ResetMouse();
  return installed;
}

// Whether every pixel outside the inclusive rectangle is as in `before`. What lies between
// the rectangle's rows is one stretch of memory each, compared with memcmp, which stays fast
// under the sanitizers and the fuzzer's tracing.
inline bool SameOutside(const platform::ScreenPixels& before, int left, int top, int right,
                        int bottom) {
  const platform::ScreenPixels& after = platform::Screen();
  constexpr int kWidth = platform::kScreenWidth, kHeight = platform::kScreenHeight;
  const auto same = [&](std::size_t from, std::size_t to) {  // [from, to)
    return from >= to || std::memcmp(before.data() + from, after.data() + from, to - from) == 0;
  };
  left = std::clamp(left, 0, kWidth);
  right = std::clamp(right, -1, kWidth - 1);
  top = std::clamp(top, 0, kHeight);
  bottom = std::clamp(bottom, -1, kHeight - 1);
  if (left > right || top > bottom) return same(0, before.size());
  auto at = [](int x, int y) { return static_cast<std::size_t>(y) * kWidth + x; };
  if (!same(0, at(left, top))) return false;
  for (int y = top; y < bottom; ++y) {
    if (!same(at(right + 1, y), at(left, y + 1))) return false;
  }
  return same(at(right + 1, bottom), before.size());
}

// A finding: the message goes to stderr and the process aborts, which the fuzzer reports
// with the input that caused it.
[[noreturn]] void Fail(const char* file, int line, std::string_view what);

#define FUZZ_CHECK(condition)                                              \
  do {                                                                     \
    if (!(condition)) ::fuzzsupport::Fail(__FILE__, __LINE__, #condition); \
  } while (false)

}  // namespace fuzzsupport
