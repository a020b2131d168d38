// MessageBeep's sound on the SDL host where no sound device exists (a build machine, a
// server): every beep is counted, and nothing is written on standard error. Where one
// opens (SDL's dummy driver, which plays into nothing at a real device's pace), it is
// closed again once the beep has played, with every thread that it started.
#include "host/sdl/beep.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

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

// The threads of this process.
int thread_count() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/task")) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') ++n;
    closedir(d);
  }
  return n;
}

}  // namespace

TEST(Beeper, ADeviceClosesWithItsThreadsOnceTheBeepHasPlayed) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  int before = thread_count();
  win16::host::sdl::Beeper beeper;
  EXPECT_EQ(beeper.ms_until_played(), -1) << "no device before the first beep";
  for (int round = 0; round < 2; ++round) {
    beeper.ring();
    ASSERT_TRUE(beeper.audible());
    EXPECT_GT(thread_count(), before) << "the device plays on a thread of SDL's";
    int left = beeper.ms_until_played();
    EXPECT_GT(left, 100);
    beeper.close_when_played();
    EXPECT_TRUE(beeper.audible()) << "closed while the beep still played";
    std::this_thread::sleep_for(std::chrono::milliseconds(left));
    for (int i = 0; i < 50 && beeper.audible(); ++i) {
      beeper.close_when_played();
      if (beeper.audible())
        std::this_thread::sleep_for(std::chrono::milliseconds(beeper.ms_until_played() + 1));
    }
    EXPECT_FALSE(beeper.audible()) << "round " << round;
    EXPECT_EQ(beeper.ms_until_played(), -1);
    EXPECT_EQ(thread_count(), before)
        << "round " << round << ": a thread of the audio path is left";
  }
  EXPECT_EQ(beeper.count(), 2);
  unsetenv("SDL_AUDIODRIVER");
}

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
