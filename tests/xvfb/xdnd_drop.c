/* xdnd_drop: drops files on an X window as a file manager does, by the XDND protocol
 * (version 5), for the real-window tests, and reports the target's answers.
 *
 *   xdnd_drop [-t TYPE,TYPE...] [-f] [-g] WINDOW X Y FILE...
 *
 * WINDOW is the target's X window id, X and Y the drop point on the screen. A FILE that
 * starts with "file:" is sent as the URI it is; any other is made a file:/// URI. -t
 * offers those types in that order (default text/uri-list; more than three go in
 * XdndTypeList), each answered with the URI list; -f drops even when the target's status
 * refused; -g goes away (its window destroyed, its connection closed) right after its
 * first position, as a file manager that crashes mid-drag, and exits 0. Exit codes: 0 the
 * target took the drop and finished it accepted; 3 the target is no drop target (no
 * XdndAware); 4 its status refused the drop (the source left); 5 no answer within ten
 * seconds; 6 it finished the drop as not accepted; 7 it asked for another type than
 * text/uri-list; 2 usage. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <time.h>

static Display* dpy;
static Atom a_aware, a_enter, a_position, a_status, a_drop, a_finished, a_leave, a_selection,
    a_uri_list, a_copy;

static void send_message(Window to, Window src, Atom type, long l1, long l2, long l3, long l4) {
  XEvent e;
  memset(&e, 0, sizeof e);
  e.xclient.type = ClientMessage;
  e.xclient.display = dpy;
  e.xclient.window = to;
  e.xclient.message_type = type;
  e.xclient.format = 32;
  e.xclient.data.l[0] = (long)src;
  e.xclient.data.l[1] = l1;
  e.xclient.data.l[2] = l2;
  e.xclient.data.l[3] = l3;
  e.xclient.data.l[4] = l4;
  XSendEvent(dpy, to, False, NoEventMask, &e);
  XFlush(dpy);
}

/* The next event within the time left; 0 when the time is up. */
static int next_event(XEvent* e, time_t deadline) {
  while (!XPending(dpy)) {
    time_t now = time(NULL);
    if (now >= deadline) return 0;
    int fd = ConnectionNumber(dpy);
    fd_set set;
    FD_ZERO(&set);
    FD_SET(fd, &set);
    struct timeval tv = {1, 0};
    select(fd + 1, &set, NULL, NULL, &tv);
  }
  XNextEvent(dpy, e);
  return 1;
}

/* A URI as given, or "file://" and the path, with every byte outside the unreserved set and '/'
 * written as %XX, so blanks and non-ASCII names travel whole. */
static void append_uri(char* out, size_t room, const char* path) {
  static const char hex[] = "0123456789ABCDEF";
  size_t n = strlen(out);
  if (strncmp(path, "file:", 5) == 0) {
    snprintf(out + n, room - n, "%s\r\n", path);
    return;
  }
  n += (size_t)snprintf(out + n, room - n, "file://");
  for (const unsigned char* p = (const unsigned char*)path; *p && n + 4 < room; ++p) {
    if ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') ||
        strchr("/-._~", *p)) {
      out[n++] = (char)*p;
    } else {
      out[n++] = '%';
      out[n++] = hex[*p >> 4];
      out[n++] = hex[*p & 15];
    }
  }
  if (n + 3 < room) out[n++] = '\r', out[n++] = '\n';
  out[n] = 0;
}

int main(int argc, char** argv) {
  const char* type_names = "text/uri-list";
  int force = 0, gone = 0;
  while (argc > 1 && argv[1][0] == '-') {
    if (!strcmp(argv[1], "-t") && argc > 2) {
      type_names = argv[2];
      argv += 2, argc -= 2;
    } else if (!strcmp(argv[1], "-f")) {
      force = 1;
      argv += 1, argc -= 1;
    } else if (!strcmp(argv[1], "-g")) {
      gone = 1;
      argv += 1, argc -= 1;
    } else {
      break;
    }
  }
  if (argc < 5) {
    fprintf(stderr, "usage: xdnd_drop [-t TYPE,TYPE...] [-f] [-g] WINDOW X Y FILE...\n");
    return 2;
  }
  dpy = XOpenDisplay(NULL);
  if (!dpy) {
    fprintf(stderr, "xdnd_drop: no display\n");
    return 2;
  }
  Window target = (Window)strtoul(argv[1], NULL, 0);
  long x = atol(argv[2]), y = atol(argv[3]);
  static char uris[65536];
  uris[0] = 0;
  for (int i = 4; i < argc; ++i) append_uri(uris, sizeof uris, argv[i]);

  a_aware = XInternAtom(dpy, "XdndAware", False);
  a_enter = XInternAtom(dpy, "XdndEnter", False);
  a_position = XInternAtom(dpy, "XdndPosition", False);
  a_status = XInternAtom(dpy, "XdndStatus", False);
  a_drop = XInternAtom(dpy, "XdndDrop", False);
  a_finished = XInternAtom(dpy, "XdndFinished", False);
  a_leave = XInternAtom(dpy, "XdndLeave", False);
  a_selection = XInternAtom(dpy, "XdndSelection", False);
  a_uri_list = XInternAtom(dpy, "text/uri-list", False);
  a_copy = XInternAtom(dpy, "XdndActionCopy", False);

  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = NULL;
  if (XGetWindowProperty(dpy, target, a_aware, 0, 1, False, AnyPropertyType, &type, &format, &count,
                         &after, &data) != Success ||
      type == None || count == 0) {
    if (data) XFree(data);
    printf("not a drop target\n");
    return 3;
  }
  XFree(data);

  Atom types[16];
  int ntypes = 0;
  static char names[1024];
  snprintf(names, sizeof names, "%s", type_names);
  for (char* t = strtok(names, ","); t && ntypes < 16; t = strtok(NULL, ","))
    types[ntypes++] = XInternAtom(dpy, t, False);

  Window src = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), -10, -10, 1, 1, 0, 0, 0);
  XSetSelectionOwner(dpy, a_selection, src, CurrentTime);
  if (ntypes > 3) {
    XChangeProperty(dpy, src, XInternAtom(dpy, "XdndTypeList", False), XA_ATOM, 32, PropModeReplace,
                    (unsigned char*)types, ntypes);
    send_message(target, src, a_enter, (5L << 24) | 1, (long)types[0], (long)types[1],
                 (long)types[2]);
  } else {
    send_message(target, src, a_enter, 5L << 24, (long)types[0], ntypes > 1 ? (long)types[1] : 0,
                 ntypes > 2 ? (long)types[2] : 0);
  }
  send_message(target, src, a_position, 0, (x << 16) | (y & 0xFFFF), CurrentTime, (long)a_copy);
  if (gone) {
    XDestroyWindow(dpy, src);
    XCloseDisplay(dpy);
    return 0;
  }

  time_t deadline = time(NULL) + 10;
  XEvent e;
  int dropped = 0;
  while (next_event(&e, deadline)) {
    if (e.type == ClientMessage && e.xclient.message_type == a_status && !dropped) {
      if (!(e.xclient.data.l[1] & 1) && !force) {
        send_message(target, src, a_leave, 0, 0, 0, 0);
        printf("refused\n");
        return 4;
      }
      printf("status %s\n", (e.xclient.data.l[1] & 1) ? "accepted" : "refused");
      send_message(target, src, a_drop, 0, CurrentTime, 0, 0);
      dropped = 1;
    } else if (e.type == SelectionRequest) {
      XSelectionRequestEvent* r = &e.xselectionrequest;
      XEvent reply;
      memset(&reply, 0, sizeof reply);
      reply.xselection.type = SelectionNotify;
      reply.xselection.display = dpy;
      reply.xselection.requestor = r->requestor;
      reply.xselection.selection = r->selection;
      reply.xselection.target = r->target;
      reply.xselection.time = r->time;
      reply.xselection.property = None;
      if (r->target != a_uri_list) {
        char* name = XGetAtomName(dpy, r->target);
        printf("asked for %s\n", name ? name : "?");
        return 7;
      }
      {
        Atom prop = r->property != None ? r->property : r->target;
        XChangeProperty(dpy, r->requestor, prop, a_uri_list, 8, PropModeReplace,
                        (unsigned char*)uris, (int)strlen(uris));
        reply.xselection.property = prop;
      }
      XSendEvent(dpy, r->requestor, False, NoEventMask, &reply);
      XFlush(dpy);
    } else if (e.type == ClientMessage && e.xclient.message_type == a_finished) {
      int accepted = (e.xclient.data.l[1] & 1) != 0;
      printf("finished %s\n", accepted ? "accepted" : "refused");
      return accepted ? 0 : 6;
    }
  }
  printf("no answer\n");
  return 5;
}
