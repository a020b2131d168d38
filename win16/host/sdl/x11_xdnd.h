// Drops from the desktop on X11 (the XDND protocol, version 5), answered truthfully.
//
// SDL's own XDND target accepts whatever the source offers first among its text types,
// reads file URIs only of the form file:///path, and tells the source that every drop
// succeeded, even when nothing opened. So the host takes the protocol's messages before
// SDL sees them (an Xlib wire-to-event hook on SDL's connection for ClientMessage and
// SelectionNotify; it only queues them, as it runs inside Xlib) and speaks it itself:
//   XdndEnter     the source's types; text/uri-list is asked for wherever it stands
//   XdndPosition  a DropQuery for the layer, whose answer (answer()) becomes XdndStatus
//   XdndDrop      refused at once when the last status was; else the URI list is asked
//   the list      its local files (file://localhost/ and file://HOSTNAME/ included) go
//                 to the layer as DropFiles; whether a window took them (answer()) becomes
//                 XdndFinished; a list with no local file is refused without the layer
// Windows say that they take drops with XdndAware, set per window by set_drop_target.
#pragma once
#ifndef WIN16_LAYER
#error "a private header of the win16 layer: the program and its tests include win16.h"
#endif

#include <SDL.h>

#include <functional>
#include <vector>

#include "win16/host.h"

namespace win16::host::sdl {

// The X window id of an SDL window on X11, else 0.
unsigned long x11_window_id(SDL_Window* window);

class XdndTarget {
 public:
  // `window_of` gives the host window of an X window id (0 for none of ours); `wake_type`
  // is the SDL event type pushed when protocol messages wait to be handled.
  XdndTarget(std::function<HostWindowId(unsigned long)> window_of, Uint32 wake_type);
  ~XdndTarget();

  // Takes the protocol over on the display of `window` (once; later calls do nothing).
  void install(SDL_Window* window);
  // Handles the queued messages; events for the layer are appended to `out`.
  void handle(std::vector<Event>& out);
  // The layer's answer to the DropQuery or DropFiles it was given.
  void answer(HostWindowId window, bool accepted);
  Uint32 wake_type() const { return wake_type_; }

  struct State;  // the protocol's state, in x11_xdnd.cpp

 private:
  State* s_;
  Uint32 wake_type_;
};

}  // namespace win16::host::sdl
