// Chooses the host at start-up and turns SIGTERM into a SessionEnd event.
//
// The SIGTERM handler may do only async-signal-safe work, so it sets a flag and writes one
// byte to a pipe. A small watcher thread reads the pipe and calls wake() on the host in
// use; the host's next_event then sees the flag and reports SessionEnd. This keeps every
// host's wake() free to take locks (the headless host's condition variable, SDL's event
// queue), which a signal handler could not.
#include <fcntl.h>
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

std::atomic<bool> g_terminate{false};
// Set once, before the handler is installed; read by the handler.
int g_pipe_read = -1;
int g_pipe_write = -1;
static_assert(std::atomic<bool>::is_always_lock_free, "the SIGTERM flag must be lock-free");

// Guards the host pointers below and is held by the watcher while it calls wake(), so that
// install() never returns while a wake() on the host it replaces is still running.
std::mutex g_mutex;
std::atomic<Host*> g_current{nullptr};
// The host current() made. It lives until the process ends: static destructors of other
// modules may still talk to it at exit, and the watcher thread may still wake it.
Host* g_created = nullptr;
std::once_flag g_signal_once;

void on_sigterm(int) {
  int saved = errno;
  // A second SIGTERM before the program took the first one means it does not get round to
  // ending: let the default action end the process, as the sender intends.
  if (g_terminate.exchange(true)) {
    signal(SIGTERM, SIG_DFL);
    raise(SIGTERM);
  }
  char byte = 1;
  ssize_t ignored = write(g_pipe_write, &byte, 1);
  (void)ignored;
  errno = saved;
}

void watch_signals() {
  char byte;
  for (;;) {
    ssize_t n = read(g_pipe_read, &byte, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    std::lock_guard lock(g_mutex);
    if (Host* host = g_current.load()) host->wake();
  }
}

void install_signal_handler() {
  std::call_once(g_signal_once, [] {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
      std::fprintf(stderr, "win16: cannot watch for SIGTERM: %s\n", std::strerror(errno));
      return;
    }
    // The handler must never block on a full pipe; one pending byte is enough to wake.
    fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK);
    g_pipe_read = fds[0];
    g_pipe_write = fds[1];
    struct sigaction sa {};
    sa.sa_handler = on_sigterm;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
  });
}

// The watcher starts once there is a host to wake. A SIGTERM that came before waits in
// the pipe (and the flag is set, which the host's next poll reads anyway). Starting it
// only after the host is made keeps the process single-threaded while the display is
// opened: the C library then takes no locks in stdio and malloc, and opening the display
// reads the desktop's compose table a character at a time (a few milliseconds more with
// a second thread running).
void start_signal_watcher() {
  static std::once_flag once;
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

Host& current() {
  if (Host* host = g_current.load(std::memory_order_acquire)) return *host;
  install_signal_handler();
  std::lock_guard lock(g_mutex);
  if (!g_current.load()) {
    if (!g_created) g_created = create_host();
    g_current.store(g_created, std::memory_order_release);
  }
  start_signal_watcher();
  return *g_current.load();
}

void install(Host* host) {
  install_signal_handler();
  std::lock_guard lock(g_mutex);
  g_current.store(host ? host : g_created, std::memory_order_release);
  start_signal_watcher();
}

}  // namespace win16::host
