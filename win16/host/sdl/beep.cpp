#include "host/sdl/beep.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>

namespace win16::host::sdl {
namespace {

// ALSA's library reports every failed step of opening a device on standard error, eight
// lines for a machine without a sound card. A missing sound device is normal here (the
// beep stays counted, and silent), so its library is told to keep quiet before SDL loads
// it: SDL loads the same library by the same name, and the handler is the library's own.
void silent_alsa(const char*, int, const char*, int, const char*, ...) {}

void quiet_alsa() {
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!lib) return;  // no ALSA on this machine: nothing to quieten
  auto set_handler = reinterpret_cast<int (*)(Handler)>(dlsym(lib, "snd_lib_error_set_handler"));
  if (set_handler) set_handler(silent_alsa);
  // The library stays loaded, so that the handler holds for SDL's use of it.
}

constexpr int kRate = 44100;
constexpr double kSeconds = 0.12;
constexpr double kPitch = 1046.5;  // C6: bright enough to notice, low enough not to hurt
constexpr double kVolume = 0.2;
// After the last sample is handed over, the device still plays what its own buffer holds
// (512 samples, about 12 ms, for the buffer asked for): it closes this much later.
constexpr Uint64 kTailMs = 100;

}  // namespace

Beeper::~Beeper() {
  close();
}

void Beeper::close() {
  if (device_) SDL_CloseAudioDevice(device_);
  device_ = 0;
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  subsystem_ = false;
}

bool Beeper::open() {
  if (device_) return true;
  if (unavailable_) return false;
  quiet_alsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    unavailable_ = true;
    return false;
  }
  subsystem_ = true;
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 512;
  // No callback: the sound is queued with SDL_QueueAudio. SDL converts to whatever the
  // device takes.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (!device_) {
    unavailable_ = true;
    close();
    return false;
  }
  if (samples_.empty()) {
    // The "ding": a sine with a 5 ms rise (no click at the start) and an exponential
    // decay that reaches silence at the end.
    int n = static_cast<int>(kRate * kSeconds);
    samples_.resize(n);
    for (int i = 0; i < n; ++i) {
      double t = static_cast<double>(i) / kRate;
      double attack = std::min(1.0, t / 0.005);
      double decay = std::exp(-t * 30.0) * (1.0 - static_cast<double>(i) / n);
      samples_[i] = static_cast<float>(kVolume * attack * decay * std::sin(2 * M_PI * kPitch * t));
    }
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void Beeper::ring() {
  ++count_;
  if (!open()) return;
  // A beep that comes while the last one still plays starts afresh rather than queueing
  // up a train of dings.
  SDL_ClearQueuedAudio(device_);
  SDL_QueueAudio(device_, samples_.data(), static_cast<Uint32>(samples_.size() * sizeof(float)));
  played_at_ = SDL_GetTicks64() + static_cast<Uint64>(kSeconds * 1000) + kTailMs;
}

int Beeper::ms_until_played() const {
  if (!device_) return -1;
  Uint64 now = SDL_GetTicks64();
  return now >= played_at_ ? 0 : static_cast<int>(played_at_ - now);
}

void Beeper::close_when_played() {
  if (!device_ || SDL_GetTicks64() < played_at_) return;
  // A device slower than its clock still has samples queued: it is given the time they take.
  if (Uint32 queued = SDL_GetQueuedAudioSize(device_)) {
    played_at_ = SDL_GetTicks64() + 1 + queued / (sizeof(float) * kRate / 1000);
    return;
  }
  close();
}

}  // namespace win16::host::sdl
