/*
 * Answers drags from other X programs, keeping their messages from SDL. Hooks set by install()
 * catch the protocol's client messages and the selection's reply while Xlib converts them, queue
 * them in the active State and push a wake event; handle() later drains that queue outside the
 * hooks. A position can become a DropQuery and a fetched list DropFiles, and the drag then waits
 * until answer() sends the reply to the source. One target at a time can hold the hooks, because
 * they reach their State through a global pointer.
 */
#include "host/sdl/x11_xdnd.h"

#include <SDL_syswm.h>

#include <deque>
#include <string>

#include "host/uri_list.h"

#if BYTANA_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#endif

namespace win16::host::sdl {

unsigned long x11_window_id(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
#if BYTANA_HAVE_X11
  return info.info.x11.window;
#else
  return 0;
#endif
}

#if BYTANA_HAVE_X11
namespace {

using WireToEvent = Bool (*)(Display*, XEvent*, xEvent*);

}  // namespace

// Xlib's hook for an event type's conversion from the wire (the interface Xlib documents
// for extensions, declared in Xlibint.h, whose macros would clash with ours). A
// conversion that returns False drops the event from the display's queue.
extern "C" WireToEvent XESetWireToEvent(Display* display, int event_number, WireToEvent proc);

namespace {

struct Atoms {
  Atom enter, position, status, leave, drop, finished, selection, type_list, uri_list, copy,
      property;
};

}  // namespace

struct XdndTarget::State {
  std::function<HostWindowId(unsigned long)> window_of;
  Uint32 wake_type = 0;
  Display* display = nullptr;
  Atoms atoms{};
  WireToEvent previous_client = nullptr, previous_selection = nullptr;
  // Messages taken from Xlib's stream, waiting for handle().
  std::deque<XEvent> queued;

  // The drag in progress.
  ::Window source = 0;
  ::Window target = 0;  // our X window under the pointer
  HostWindowId window = 0;
  bool offers_uris = false;
  bool accepted = false;  // the last status said so
  // Query waits for the layer's answer to a DropQuery, Fetch for the source's URI list, Files for
  // the layer's answer to DropFiles. on_data() acts only in Fetch and answer() only in Query or
  // Files, so a reply that comes in another state is ignored.
  enum class Wait { Idle, Query, Fetch, Files } wait = Wait::Idle;
  int x = 0, y = 0;  // the pointer, in the window

  void send(::Window to, Atom type, long l1, long l2, long l3, long l4) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.display = display;
    e.xclient.window = to;
    e.xclient.message_type = type;
    e.xclient.format = 32;
    // Status and finished both name our window first, so target must still be set here: finish()
    // sends before it calls reset().
    e.xclient.data.l[0] = static_cast<long>(target);
    e.xclient.data.l[1] = l1;
    e.xclient.data.l[2] = l2;
    e.xclient.data.l[3] = l3;
    e.xclient.data.l[4] = l4;
    XSendEvent(display, to, False, NoEventMask, &e);
    XFlush(display);
  }

  void send_status(bool yes) {
    accepted = yes;
    // Bit 1: send every position, the answer depends on the point.
    send(source, atoms.status, (yes ? 1 : 0) | 2, 0, 0, yes ? static_cast<long>(atoms.copy) : 0);
  }

  void finish(bool yes) {
    if (source)
      send(source, atoms.finished, yes ? 1 : 0, yes ? static_cast<long>(atoms.copy) : 0, 0, 0);
    reset();
  }

  void reset() {
    source = target = 0;
    window = 0;
    offers_uris = accepted = false;
    wait = Wait::Idle;
  }

  void read_types(const XClientMessageEvent& m) {
    offers_uris = false;
    // Bit 0 says that the source has more than three types and lists them in a property of its own
    // window. Otherwise they stand in l[2] to l[4], where an unused slot is 0 and matches no atom.
    if (m.data.l[1] & 1) {
      Atom type = None;
      int format = 0;
      unsigned long count = 0, after = 0;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(display, source, atoms.type_list, 0, 1024, False, XA_ATOM, &type,
                             &format, &count, &after, &data) == Success &&
          data && format == 32) {
        // Xlib hands over 32-bit items as longs, 8 bytes each on 64-bit Linux, so they must be
        // read as Atom and not as a 32-bit type.
        const Atom* types = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count; ++i) offers_uris |= types[i] == atoms.uri_list;
      }
      if (data) XFree(data);
    } else {
      for (int i = 2; i <= 4; ++i) offers_uris |= static_cast<Atom>(m.data.l[i]) == atoms.uri_list;
    }
  }

  // Where the pointer is in the window, from the root coordinates of a position.
  void place(long packed) {
    // x is the high half and y the low: 0x012C00C8 gives 300 and 200.
    int root_x = static_cast<int>((packed >> 16) & 0xFFFF),
        root_y = static_cast<int>(packed & 0xFFFF);
    ::Window child = 0;
    int wx = root_x, wy = root_y;
    XTranslateCoordinates(display, DefaultRootWindow(display), target, root_x, root_y, &wx, &wy,
                          &child);
    x = wx;
    y = wy;
  }

  // An event for the layer about the window under the pointer, where the pointer is.
  Event at_pointer(EventType type) const {
    Event ev;
    ev.type = type;
    ev.window = window;
    ev.x = x;
    ev.y = y;
    return ev;
  }

  void query(std::vector<Event>& out) {
    out.push_back(at_pointer(EventType::DropQuery));
    wait = Wait::Query;
  }

  void on_message(const XClientMessageEvent& m, std::vector<Event>& out) {
    ::Window from = static_cast<::Window>(m.data.l[0]);
    if (m.message_type == atoms.enter) {
      // A new enter abandons a drag that was still open, without a finished message to its source.
      reset();
      source = from;
      target = m.window;
      window = window_of(m.window);
      read_types(m);
      return;
    }
    if (from != source) return;  // a message of another drag than ours
    if (m.message_type == atoms.position) {
      // Positions after the drop are ignored, so the point reported with DropFiles stays that of
      // the last position before it.
      if (wait == Wait::Fetch || wait == Wait::Files) return;
      place(m.data.l[2]);
      if (!window || !offers_uris) {
        send_status(false);
      } else if (wait == Wait::Idle) {
        // A source sends the next position only when it has the status of the last.
        query(out);
      }
    } else if (m.message_type == atoms.leave) {
      reset();
    } else if (m.message_type == atoms.drop) {
      // A query still unanswered counts as a refusal too. finish() clears source, so an answer()
      // that comes afterwards, with no new drag begun, sends nothing.
      if (!accepted || wait != Wait::Idle) {
        finish(false);
        return;
      }
      wait = Wait::Fetch;
      // This only asks: the source's reply comes later as a SelectionNotify, through
      // take_selection() and the queue to on_data(). The time passed on is the one the drop
      // message carries.
      XConvertSelection(display, atoms.selection, atoms.uri_list, atoms.property, target,
                        static_cast<Time>(m.data.l[2]));
      XFlush(display);
    }
  }

  void on_data(const XSelectionEvent& e, std::vector<Event>& out) {
    if (wait != Wait::Fetch || e.requestor != target) return;
    std::string list;
    // None means that the source could not convert the selection; the list then stays empty and
    // ends in the refusal below.
    if (e.property != None) {
      Atom type = None;
      int format = 0;
      unsigned long count = 0, after = 0;
      unsigned char* data = nullptr;
      // The length counts 32-bit units, so at most 4194304 * 4 bytes, 16 MiB, are read. True
      // deletes the property once it has been read to its end.
      if (XGetWindowProperty(display, target, e.property, 0, 1 << 22, True, AnyPropertyType, &type,
                             &format, &count, &after, &data) == Success &&
          data && format == 8)
        list.assign(reinterpret_cast<const char*>(data), count);
      if (data) XFree(data);
    }
    std::vector<std::string> files = local_files_of_uri_list(list, this_host_name());
    if (files.empty()) {
      finish(false);  // nothing here is a file of this machine
      return;
    }
    Event ev = at_pointer(EventType::DropFiles);
    ev.files = std::move(files);
    out.push_back(std::move(ev));
    wait = Wait::Files;
  }
};

namespace {

XdndTarget::State* g_state = nullptr;

// Tells the messages a drop target receives from all others; status and finished, which go to a
// drag's source, are not claimed and pass on.
bool claims(const XdndTarget::State& s, const XEvent& e) {
  if (e.type == ClientMessage) {
    Atom t = e.xclient.message_type;
    const Atoms& a = s.atoms;
    return t == a.enter || t == a.position || t == a.leave || t == a.drop;
  }
  return e.type == SelectionNotify && e.xselection.selection == s.atoms.selection;
}

// Runs inside Xlib, with the display locked: no Xlib call here, only the queue.
Bool take_event(Display* display, XEvent* out, xEvent* wire, WireToEvent previous) {
  // The former converter runs first, since it fills `out`, which claims() reads.
  if (!previous(display, out, wire)) return False;
  if (!g_state || display != g_state->display || !claims(*g_state, *out)) return True;
  g_state->queued.push_back(*out);
  SDL_Event wake{};
  wake.type = g_state->wake_type;
  SDL_PushEvent(&wake);
  return False;
}

Bool take_client_message(Display* d, XEvent* out, xEvent* wire) {
  return take_event(d, out, wire, g_state->previous_client);
}

Bool take_selection(Display* d, XEvent* out, xEvent* wire) {
  return take_event(d, out, wire, g_state->previous_selection);
}

}  // namespace

XdndTarget::XdndTarget(std::function<HostWindowId(unsigned long)> window_of, Uint32 wake_type)
    : s_(new State), wake_type_(wake_type) {
  s_->window_of = std::move(window_of);
  s_->wake_type = wake_type;
}

XdndTarget::~XdndTarget() {
  // The hooks dereference g_state, so both former converters go back before it is cleared. A
  // target that never installed leaves them alone.
  if (s_->display && g_state == s_) {
    XESetWireToEvent(s_->display, ClientMessage, s_->previous_client);
    XESetWireToEvent(s_->display, SelectionNotify, s_->previous_selection);
    g_state = nullptr;
  }
  delete s_;
}

void XdndTarget::install(SDL_Window* window) {
  if (s_->display || g_state) return;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* d = info.info.x11.display;
  s_->display = d;
  Atoms& a = s_->atoms;
  a.enter = XInternAtom(d, "XdndEnter", False);
  a.position = XInternAtom(d, "XdndPosition", False);
  a.status = XInternAtom(d, "XdndStatus", False);
  a.leave = XInternAtom(d, "XdndLeave", False);
  a.drop = XInternAtom(d, "XdndDrop", False);
  a.finished = XInternAtom(d, "XdndFinished", False);
  a.selection = XInternAtom(d, "XdndSelection", False);
  a.type_list = XInternAtom(d, "XdndTypeList", False);
  a.uri_list = XInternAtom(d, "text/uri-list", False);
  a.copy = XInternAtom(d, "XdndActionCopy", False);
  a.property = XInternAtom(d, "BYTANA_DROP", False);
  // Set before the hooks, which look up their former converter through it.
  g_state = s_;
  s_->previous_client = XESetWireToEvent(d, ClientMessage, take_client_message);
  s_->previous_selection = XESetWireToEvent(d, SelectionNotify, take_selection);
}

void XdndTarget::handle(std::vector<Event>& out) {
  // Handling an event can make Xlib read the connection, as XGetWindowProperty does while it waits
  // for its reply, and so run the hooks and append to this queue. Each event is copied out and
  // popped before it is handled, and the loop takes the newcomers too.
  while (!s_->queued.empty()) {
    XEvent e = s_->queued.front();
    s_->queued.pop_front();
    if (e.type == ClientMessage)
      s_->on_message(e.xclient, out);
    else
      s_->on_data(e.xselection, out);
  }
}

void XdndTarget::answer(HostWindowId window, bool accepted) {
  State& s = *s_;
  if (!s.source || window != s.window) return;
  // Idle again, so that the next position can raise a new DropQuery.
  if (s.wait == State::Wait::Query) {
    s.wait = State::Wait::Idle;
    s.send_status(accepted);
  } else if (s.wait == State::Wait::Files) {
    s.finish(accepted);
  }
}
#else
struct XdndTarget::State {};
XdndTarget::XdndTarget(std::function<HostWindowId(unsigned long)>, Uint32 wake_type)
    : s_(new State), wake_type_(wake_type) {}
XdndTarget::~XdndTarget() {
  delete s_;
}
void XdndTarget::install(SDL_Window*) {}
void XdndTarget::handle(std::vector<Event>&) {}
void XdndTarget::answer(HostWindowId, bool) {}
#endif

}  // namespace win16::host::sdl
