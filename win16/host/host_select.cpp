// Chooses the host at start-up and turns SIGTERM and SIGHUP into a SessionEnd event.
//
// The signal handler may do only async-signal-safe work, so it sets a flag and writes one
// byte to a pipe. A host whose wait can watch a file descriptor (the SDL host on X11)
// waits on the pipe's read end beside its display connection, so a signal ends its wait
// without any other thread. For a host that cannot (the headless host, whose wait is a
// condition variable, and SDL on other video drivers), a small watcher thread reads the
// pipe and calls wake(): the one way into a host from another thread. The host's
// next_event then sees the flag and reports SessionEnd.
//
// SIGHUP (the terminal that started the program went away) is a session's end as much as
// SIGTERM is, unless the program was started to ignore it (nohup).
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "win16/host.h"

namespace win16::host {
namespace {

// A signal came that no host has reported yet.
std::atomic<bool> g_terminate{false};
// The program is being asked to end, or is ending: set by the first signal, cleared when
// the program refused.
std::atomic<bool> g_ending{false};
// Set once, before the handler is installed; read by the handler.
int g_pipe_read = -1;
int g_pipe_write = -1;
static_assert(std::atomic<bool>::is_always_lock_free, "the signal flags must be lock-free");

// Guards the host pointers below and is held by the watcher while it calls wake(), so that
// install() never returns while a wake() on the host it replaces is still running.
std::mutex g_mutex;
std::atomic<Host*> g_current{nullptr};
// The host current() made. It lives until the process ends: static destructors of other
// modules may still talk to it at exit, and the watcher thread may still wake it.
Host* g_created = nullptr;
std::once_flag g_signal_once;

void on_signal(int sig) {
  int saved = errno;
  // A further signal while the program is still being asked, or while it ends, means it
  // does not get round to ending: the default action ends the process, as the sender
  // intends.
  if (g_ending.exchange(true)) {
    signal(sig, SIG_DFL);
    raise(sig);
  }
  g_terminate.store(true);
  char byte = 1;
  ssize_t ignored = write(g_pipe_write, &byte, 1);
  (void)ignored;
  errno = saved;
}

void drain_pipe() {
  char bytes[64];
  while (read(g_pipe_read, bytes, sizeof bytes) > 0) {
  }
}

void watch_signals() {
  pthread_setname_np(pthread_self(), "win16-signals");
  pollfd p{g_pipe_read, POLLIN, 0};
  for (;;) {
    if (poll(&p, 1, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    drain_pipe();
    std::lock_guard lock(g_mutex);
    if (Host* host = g_current.load()) host->wake();
  }
}

void install_signal_handler() {
  std::call_once(g_signal_once, [] {
    int fds[2];
    // Both ends are non-blocking: the handler must never block on a full pipe (one
    // pending byte is enough to wake), and whoever empties it must not block either.
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
      std::fprintf(stderr, "win16: cannot watch for SIGTERM: %s\n", std::strerror(errno));
      return;
    }
    g_pipe_read = fds[0];
    g_pipe_write = fds[1];
    struct sigaction sa {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGHUP}) {
      struct sigaction old {};
      sigaction(sig, nullptr, &old);
      if (old.sa_handler != SIG_IGN) sigaction(sig, &sa, nullptr);
    }
  });
}

// The watcher starts once there is a host to wake that does not watch the pipe itself. A
// signal that came before waits in the pipe (and the flag is set, which the host's next
// poll reads anyway). Starting it only after the host is made keeps the process
// single-threaded while the display is opened: the C library then takes no locks in
// stdio and malloc, and opening the display reads the desktop's compose table a character
// at a time (a few milliseconds more with a second thread running).
void start_signal_watcher(Host* host) {
  static std::once_flag once;
  if (!host || host->watches_termination()) return;
  std::call_once(once, [] {
    if (g_pipe_read >= 0) std::thread(watch_signals).detach();
  });
}

Host* create_host() {
  const char* choice = std::getenv("WIN16_HOST");
  if (choice && std::strcmp(choice, "headless") == 0) return make_headless_host(640, 480).release();
  std::string why;
  if (auto sdl = make_sdl_host(why)) return sdl.release();
  // Without a display the program could show nothing and would wait for input that can
  // never come: say why and stop, rather than hang.
  std::fprintf(stderr,
               "win16: cannot open the display (%s).\n"
               "Run this program on a desktop, or set WIN16_HOST=headless to run it without one.\n",
               why.c_str());
  std::exit(1);
}

}  // namespace

bool take_termination_request() {
  // Looked at before every poll: a load, and the exchange only when a signal came.
  return g_terminate.load(std::memory_order_relaxed) && g_terminate.exchange(false);
}

int termination_fd() {
  return g_pipe_read;
}

void drain_termination_fd() {
  if (g_pipe_read >= 0) drain_pipe();
}

void termination_answered(bool ending) {
  if (!ending) g_ending.store(false);
}

Host& current() {
  if (Host* host = g_current.load(std::memory_order_acquire)) return *host;
  install_signal_handler();
  std::lock_guard lock(g_mutex);
  if (!g_current.load()) {
    if (!g_created) g_created = create_host();
    g_current.store(g_created, std::memory_order_release);
  }
  start_signal_watcher(g_current.load());
  return *g_current.load();
}

void install(Host* host) {
  install_signal_handler();
  std::lock_guard lock(g_mutex);
  g_current.store(host ? host : g_created, std::memory_order_release);
  start_signal_watcher(g_current.load());
}

}  // namespace win16::host
