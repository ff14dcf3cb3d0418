#include "platform/sdl/audio_output.h"

#include <SDL.h>

#include <chrono>

#include "platform/sdl/audio_driver_choice.h"

namespace platform::sdl {
namespace {

constexpr int kWantedRate = 48000;
// About 5 ms a buffer at 48 kHz: short enough that a tone starts within about 10 ms.
constexpr int kWantedFrames = 256;

}  // namespace

std::uint64_t MonotonicMicros() {
  using namespace std::chrono;
  return static_cast<std::uint64_t>(
      duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

AudioOutput::~AudioOutput() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (subsystemUp_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioOutput::Prepare() {
  if (subsystemUp_) return true;
  if (failed_) return false;
  ChooseAudioDrivers();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    failed_ = true;
    return false;
  }
  subsystemUp_ = true;
  return true;
}

bool AudioOutput::Open() {
  if (device_ != 0) return true;
  if (!Prepare()) return false;
  SDL_AudioSpec wanted{};
  wanted.freq = kWantedRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = kWantedFrames;
  wanted.callback = &AudioOutput::Callback;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  // SDL converts format and channels for us; the rate and buffer size we take as they come.
  SDL_AudioDeviceID device =
      SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained,
                          SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (device == 0) {
    failed_ = true;
    return false;
  }
  sampleRate_ = obtained.freq;
  renderer_ = std::make_unique<ToneRenderer>(sampleRate_);
  clock_ = std::make_unique<StreamClock>(sampleRate_);
  device_ = device;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioOutput::Close() {
  if (device_ == 0) return;
  // Joins the callback's thread: from here on this thread alone touches the queue.
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  ToneEvent stale;
  while (queue_.Pop(stale)) {
  }
}

void AudioOutput::ReleaseIfSilent() {
  if (!failed_ || !subsystemUp_) return;
  // Nothing to play on: stop the subsystem, and with it the device watching it keeps.
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  subsystemUp_ = false;
}

void AudioOutput::Switch(std::uint64_t timeUs, int hertz) {
  if (device_ != 0) queue_.Push(ToneEvent{timeUs, hertz});
}

void AudioOutput::Callback(void* self, Uint8* stream, int length) {
  static_cast<AudioOutput*>(self)->Fill(reinterpret_cast<std::int16_t*>(stream),
                                        static_cast<std::size_t>(length) / sizeof(std::int16_t));
}

void AudioOutput::Fill(std::int16_t* out, std::size_t frames) {
  clock_->BeginBuffer(MonotonicMicros(), renderer_->Position(), frames);
  ToneEvent event;
  while (queue_.Pop(event)) renderer_->Schedule(clock_->Place(event.timeUs), event.hertz);
  renderer_->Render(out, frames);
}

}  // namespace platform::sdl
