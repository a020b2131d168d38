// MessageBeep's sound on the SDL host where no sound device exists (a build machine, a
// server): every beep is counted, and nothing is written on standard error.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/sdl/beep.h"

namespace {

// Runs `body` with standard error going to a file, and returns what was written there.
template <typename Body>
std::string stderr_of(Body body) {
  char path[] = "/tmp/beep-stderr-XXXXXX";
  int fd = mkstemp(path);
  fflush(stderr);
  int saved = dup(2);
  dup2(fd, 2);
  body();
  fflush(stderr);
  dup2(saved, 2);
  close(saved);
  std::string out;
  char buf[4096];
  lseek(fd, 0, SEEK_SET);
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  close(fd);
  unlink(path);
  return out;
}

}  // namespace

TEST(Beeper, WithoutASoundDeviceBeepsAreCountedAndMakeNoNoise) {
  // ALSA is the driver that is there on every Linux machine, and the one that complains.
  setenv("SDL_AUDIODRIVER", "alsa", 1);
  win16::host::sdl::Beeper beeper;
  std::string noise = stderr_of([&] {
    beeper.ring();
    beeper.ring();
  });
  EXPECT_EQ(beeper.count(), 2);
  EXPECT_EQ(noise, "") << (beeper.audible() ? "(a sound device was found)" : "");
}
