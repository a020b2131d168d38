/* The driver of the real-window benchmarks (bench/real_window_bench.sh): it starts a
 * program on an X display, watches its windows appear, reads its CPU time and memory
 * from /proc, and types keys into it through XTEST, as a user's keyboard would.
 *
 *   xbench start TITLE HOLD_MS -- PROGRAM ARGS...
 *     Starts the program and waits for a window whose name contains TITLE to be
 *     mapped. Prints, each as "key=value": first_ms (exec to the first window mapped),
 *     first_cpu_ms, main_ms (exec to the TITLE window mapped), main_cpu_ms; then waits
 *     HOLD_MS and prints rss_kb and hold_cpu_ms (CPU used during the hold), then
 *     idle_cpu_ms (CPU used in the second after it), and ends the program.
 *   xbench keys TITLE COUNT KEYSYM [PACE_MS] -- PROGRAM ARGS...
 *     Starts the program, waits for its TITLE window and for it to be idle, gives it the
 *     focus and presses and releases KEYSYM (e.g. Next) COUNT times: all at once, or one
 *     press and release every PACE_MS milliseconds, as a held key repeats. Prints keys_ms
 *     (from the first key to the program's last use of the processor before it went
 *     idle), keys_cpu_ms and rss_kb.
 *   xbench shot TITLE FILE.ppm
 *     Writes the picture of the first mapped window whose name contains TITLE.
 *
 * CPU time is the sum over the program's threads of /proc/PID/task/TID/schedstat (on the
 * processor, nanoseconds); "idle" means that sum stopped growing for 300 ms. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

static double cpu_ms(pid_t pid) {
  char path[64];
  snprintf(path, sizeof path, "/proc/%d/task", (int)pid);
  DIR* d = opendir(path);
  if (!d) return -1;
  double total = 0;
  struct dirent* e;
  while ((e = readdir(d))) {
    if (e->d_name[0] == '.') continue;
    char p[320];
    snprintf(p, sizeof p, "/proc/%d/task/%s/schedstat", (int)pid, e->d_name);
    FILE* f = fopen(p, "r");
    if (!f) continue;
    unsigned long long ns = 0;
    if (fscanf(f, "%llu", &ns) == 1) total += ns / 1e6;
    fclose(f);
  }
  closedir(d);
  return total;
}

static long rss_kb(pid_t pid) {
  char path[64], line[256];
  snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
  FILE* f = fopen(path, "r");
  if (!f) return -1;
  long kb = -1;
  while (fgets(line, sizeof line, f))
    if (!strncmp(line, "VmRSS:", 6)) kb = atol(line + 6);
  fclose(f);
  return kb;
}

/* Whether the window is drawn without a caption (its Motif hints ask for no decorations):
 * the splash and the About box, which the desktop names for the program as it names the
 * main window. */
static int undecorated(Display* dpy, Window w) {
  Atom motif = XInternAtom(dpy, "_MOTIF_WM_HINTS", False), type = None;
  int format = 0, bare = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = NULL;
  if (XGetWindowProperty(dpy, w, motif, 0, 5, False, AnyPropertyType, &type, &format, &count,
                         &after, &data) == Success &&
      data && format == 32 && count >= 3) {
    const long* hints = (const long*)data;
    bare = (hints[0] & 2) && hints[2] == 0;
  }
  if (data) XFree(data);
  return bare;
}

static int name_matches(Display* dpy, Window w, const char* prefix) {
  if (undecorated(dpy, w)) return 0;
  char* name = NULL;
  int ok = 0;
  if (XFetchName(dpy, w, &name) && name) {
    ok = strstr(name, prefix) != NULL;
    XFree(name);
  }
  return ok;
}

static Window find_mapped(Display* dpy, Window root, const char* prefix) {
  Window r, p, *kids = NULL;
  unsigned n = 0;
  Window found = 0;
  if (!XQueryTree(dpy, root, &r, &p, &kids, &n)) return 0;
  for (unsigned i = 0; i < n && !found; ++i) {
    XWindowAttributes a;
    if (XGetWindowAttributes(dpy, kids[i], &a) && a.map_state == IsViewable &&
        name_matches(dpy, kids[i], prefix))
      found = kids[i];
    else
      found = find_mapped(dpy, kids[i], prefix);  // under a window manager's frame
  }
  if (kids) XFree(kids);
  return found;
}

static int ignore_errors(Display* d, XErrorEvent* e) {
  (void)d, (void)e;
  return 0;
}

static pid_t launch(char** argv) {
  pid_t pid = fork();
  if (pid == 0) {
    execvp(argv[0], argv);
    perror("xbench: exec");
    _exit(127);
  }
  return pid;
}

/* Notes a window of the program that was mapped at `t`; returns 1 when it is the TITLE
 * window. */
static int note_mapped(Display* dpy, pid_t pid, double t, Window w, const char* title,
                       double* first_ms, double* first_cpu, double* main_ms, double* main_cpu) {
  if (*first_ms < 0) {
    *first_ms = t;
    *first_cpu = cpu_ms(pid);
  }
  if (!name_matches(dpy, w, title)) return 0;
  char* name = NULL;
  if (XFetchName(dpy, w, &name) && name) {
    printf("window=%s\n", name);
    XFree(name);
  }
  *main_ms = t;
  *main_cpu = cpu_ms(pid);
  return 1;
}

/* Waits until a window of the program whose name contains `title` is mapped; notes
 * the first mapped window too. Windows are watched from their creation (under a window
 * manager they are mapped inside its frame, where the root does not see it): a window
 * that was mapped before we watched it is seen by asking for its state right after.
 * Between events the driver sleeps on the X connection, so that it does not keep the X
 * server busy while the program talks to it (both programs are measured this way). */
static Window wait_mapped(Display* dpy, pid_t pid, double t0, const char* title, double* first_ms,
                          double* first_cpu, double* main_ms, double* main_cpu) {
  Window root = DefaultRootWindow(dpy);
  *first_ms = -1;
  double last_scan = now_ms();
  for (;;) {
    while (XPending(dpy)) {
      XEvent ev;
      XNextEvent(dpy, &ev);
      if (ev.type == CreateNotify) {
        Window w = ev.xcreatewindow.window;
        XSelectInput(dpy, w, StructureNotifyMask | PropertyChangeMask);
        XWindowAttributes a;
        if (XGetWindowAttributes(dpy, w, &a) && a.map_state == IsViewable &&
            note_mapped(dpy, pid, now_ms() - t0, w, title, first_ms, first_cpu, main_ms, main_cpu))
          return w;
      } else if (ev.type == MapNotify) {
        Window w = ev.xmap.window;
        if (note_mapped(dpy, pid, now_ms() - t0, w, title, first_ms, first_cpu, main_ms, main_cpu))
          return w;
      }
    }
    int status;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      fprintf(stderr, "xbench: the program ended before its window appeared\n");
      exit(1);
    }
    double t = now_ms();
    if (t - t0 > 30000) {
      fprintf(stderr, "xbench: no window \"%s\" in 30 s\n", title);
      kill(pid, SIGKILL);
      exit(1);
    }
    /* A safety net, seldom: a window made in a way that sent us no event. */
    if (t - last_scan >= 250) {
      last_scan = t;
      Window w = find_mapped(dpy, root, title);
      if (w) {
        *main_ms = now_ms() - t0;
        *main_cpu = cpu_ms(pid);
        if (*first_ms < 0) *first_ms = *main_ms, *first_cpu = *main_cpu;
        return w;
      }
    }
    struct pollfd p = {ConnectionNumber(dpy), POLLIN, 0};
    poll(&p, 1, 5);
  }
}

/* Waits until the program's CPU time stops growing for `quiet_ms`; returns the time of
 * its last growth. */
static double wait_idle(pid_t pid, double quiet_ms, double* cpu_at_end) {
  double last = cpu_ms(pid), last_change = now_ms();
  for (;;) {
    usleep(500);
    double c = cpu_ms(pid), t = now_ms();
    if (c != last) {
      last = c;
      last_change = t;
    } else if (t - last_change >= quiet_ms) {
      *cpu_at_end = last;
      return last_change;
    }
  }
}

static void end_program(pid_t pid) {
  kill(pid, SIGTERM);
  for (int i = 0; i < 200; ++i) {
    int status;
    if (waitpid(pid, &status, WNOHANG) == pid) return;
    usleep(10000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, NULL, 0);
}

static int write_ppm(Display* dpy, Window w, const char* file) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(dpy, w, &a)) return 1;
  XImage* img = XGetImage(dpy, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
  if (!img) return 1;
  FILE* f = fopen(file, "wb");
  if (!f) return 1;
  fprintf(f, "P6\n%d %d\n255\n", a.width, a.height);
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      unsigned long p = XGetPixel(img, x, y);
      unsigned char rgb[3] = {(unsigned char)(p >> 16), (unsigned char)(p >> 8), (unsigned char)p};
      fwrite(rgb, 1, 3, f);
    }
  fclose(f);
  XDestroyImage(img);
  return 0;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: see the top of bench/xbench.c\n");
    return 2;
  }
  Display* dpy = XOpenDisplay(NULL);
  if (!dpy) {
    fprintf(stderr, "xbench: no display\n");
    return 1;
  }
  XSetErrorHandler(ignore_errors);
  Window root = DefaultRootWindow(dpy);
  const char* mode = argv[1];
  const char* title = argv[2];
  if (!strcmp(mode, "shot")) {
    Window w = find_mapped(dpy, root, title);
    if (!w || argc < 4) return 1;
    return write_ppm(dpy, w, argv[3]);
  }
  int dash = 0;
  for (int i = 1; i < argc; ++i)
    if (!strcmp(argv[i], "--")) {
      dash = i;
      break;
    }
  if (!dash || dash + 1 >= argc) return 2;
  XSelectInput(dpy, root, SubstructureNotifyMask);
  XSync(dpy, False);
  double t0 = now_ms();
  pid_t pid = launch(argv + dash + 1);
  double first_ms, first_cpu = 0, main_ms = 0, main_cpu = 0;
  Window w = wait_mapped(dpy, pid, t0, title, &first_ms, &first_cpu, &main_ms, &main_cpu);
  if (!strcmp(mode, "start")) {
    int hold = dash > 3 ? atoi(argv[3]) : 500;
    printf("first_ms=%.1f\nfirst_cpu_ms=%.1f\nmain_ms=%.1f\nmain_cpu_ms=%.1f\n", first_ms,
           first_cpu, main_ms, main_cpu);
    double c0 = cpu_ms(pid);
    usleep(hold * 1000);
    double c1 = cpu_ms(pid);
    printf("rss_kb=%ld\nhold_cpu_ms=%.1f\n", rss_kb(pid), c1 - c0);
    fflush(stdout);
    usleep(1000 * 1000);
    printf("idle_cpu_ms=%.1f\n", cpu_ms(pid) - c1);
    end_program(pid);
    return 0;
  }
  if (!strcmp(mode, "keys") && dash > 4) {
    int count = atoi(argv[3]);
    KeyCode key = XKeysymToKeycode(dpy, XStringToKeysym(argv[4]));
    double cpu0;
    wait_idle(pid, 300, &cpu0);
    XSetInputFocus(dpy, w, RevertToParent, CurrentTime);
    XSync(dpy, False);
    usleep(100000);
    wait_idle(pid, 200, &cpu0);
    double pace = dash > 5 ? atof(argv[5]) : 0;
    double k0 = now_ms();
    for (int i = 0; i < count; ++i) {
      if (pace > 0) {
        /* Each key at its own time, whatever the last one took to send. */
        double wait = k0 + i * pace - now_ms();
        if (wait > 0) usleep((useconds_t)(wait * 1000));
      }
      XTestFakeKeyEvent(dpy, key, True, CurrentTime);
      XTestFakeKeyEvent(dpy, key, False, CurrentTime);
      if (pace > 0) XFlush(dpy);
    }
    XSync(dpy, False);
    double cpu1;
    double end = wait_idle(pid, 300, &cpu1);
    printf("keys_ms=%.1f\nkeys_cpu_ms=%.1f\nrss_kb=%ld\n", end - k0, cpu1 - cpu0, rss_kb(pid));
    end_program(pid);
    return 0;
  }
  end_program(pid);
  return 2;
}
