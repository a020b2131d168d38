// MessageBeep's sound on the SDL host: a short, soft sine "ding". The audio device opens
// for a beep and closes, with SDL's whole audio subsystem, once the beep has played: an
// open device keeps a thread of SDL's waking many times a second even in silence, and
// some drivers keep a thread of their own while the subsystem runs. The host's wait ends
// in time to close it (ms_until_played, close_when_played), so a program that beeped is
// as quiet as one that never did. Where no device can open (no sound card, as under Xvfb
// on a build machine) beeps are counted and silent.
#pragma once
#ifndef WIN16_LAYER
#error "a private header of the win16 layer: the program and its tests include win16.h"
#endif

#include <SDL.h>

#include <vector>

namespace win16::host::sdl {

class Beeper {
 public:
  Beeper() = default;
  Beeper(const Beeper&) = delete;
  Beeper& operator=(const Beeper&) = delete;
  ~Beeper();

  void ring();
  int count() const { return count_; }
  bool audible() const { return device_ != 0; }
  // Milliseconds until the last beep has played and the device may close; -1 when no
  // device is open.
  int ms_until_played() const;
  // Closes the device and the audio subsystem when the last beep has played.
  void close_when_played();

 private:
  bool open();
  void close();

  int count_ = 0;
  bool unavailable_ = false;  // no device could open: later beeps do not try again
  bool subsystem_ = false;
  SDL_AudioDeviceID device_ = 0;
  Uint64 played_at_ = 0;  // SDL_GetTicks64 when the last beep has played
  std::vector<float> samples_;
};

}  // namespace win16::host::sdl
