// MessageBeep's sound on the SDL host: a short, soft sine "ding". The audio device opens
// on the first beep, so a program that never beeps never touches the sound system; where
// none can open (no device, as under Xvfb on a build machine) beeps are counted and silent.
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

 private:
  bool open();

  int count_ = 0;
  bool tried_ = false;
  bool subsystem_ = false;
  SDL_AudioDeviceID device_ = 0;
  std::vector<float> samples_;
};

}  // namespace win16::host::sdl
