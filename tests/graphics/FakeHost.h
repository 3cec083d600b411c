// A minimal Linux VST3 host side for editor tests: a real X11 parent window,
// an IPlugFrame with an IRunLoop whose handlers the test pumps, and synthetic
// X events sent to the editor's window.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#undef None
#undef Bool
#undef Status
#undef Success
#undef Always

#include "pluginterfaces/gui/iplugview.h"

namespace elv_test {

using namespace Steinberg;

inline bool SameTuid(const TUID a, const FUID& b) { return std::memcmp(a, b.toTUID(), sizeof(TUID)) == 0; }

class FakeFrame : public IPlugFrame, public Linux::IRunLoop {
 public:
  tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override {
    if (SameTuid(iid, IPlugFrame::iid) || SameTuid(iid, FUnknown::iid)) {
      *obj = static_cast<IPlugFrame*>(this);
    } else if (SameTuid(iid, Linux::IRunLoop::iid) && offerRunLoop) {
      *obj = static_cast<Linux::IRunLoop*>(this);
    } else {
      *obj = nullptr;
      return kNoInterface;
    }
    addRef();
    return kResultOk;
  }
  uint32 PLUGIN_API addRef() override { return ++refs; }
  uint32 PLUGIN_API release() override { return --refs; }

  tresult PLUGIN_API resizeView(IPlugView* view, ViewRect* r) override {
    resizeRequests.push_back({r->getWidth(), r->getHeight()});
    if (!agreeToResize)
      return kResultFalse;
    ViewRect copy = *r;
    view->onSize(&copy);  // what a host does once its window has the new size
    return kResultTrue;
  }

  tresult PLUGIN_API registerEventHandler(Linux::IEventHandler* h, Linux::FileDescriptor fd) override {
    fds.push_back({h, fd});
    return kResultOk;
  }
  tresult PLUGIN_API unregisterEventHandler(Linux::IEventHandler* h) override {
    std::erase_if(fds, [h](const auto& e) { return e.first == h; });
    return kResultOk;
  }
  tresult PLUGIN_API registerTimer(Linux::ITimerHandler* h, Linux::TimerInterval ms) override {
    timers.push_back({h, ms});
    return kResultOk;
  }
  tresult PLUGIN_API unregisterTimer(Linux::ITimerHandler* h) override {
    std::erase_if(timers, [h](const auto& e) { return e.first == h; });
    return kResultOk;
  }

  // One turn of the host's loop: readable fds first, then every timer once.
  void Pump() {
    for (auto [h, fd] : std::vector(fds)) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 0) > 0)
        h->onFDIsSet(fd);
    }
    for (auto [h, ms] : std::vector(timers))
      h->onTimer();
  }

  std::vector<std::pair<Linux::IEventHandler*, int>> fds;
  std::vector<std::pair<Linux::ITimerHandler*, Linux::TimerInterval>> timers;
  std::vector<std::pair<int, int>> resizeRequests;
  bool agreeToResize = true;
  bool offerRunLoop = true;
  uint32 refs = 1;
};

// The host's window and a connection of the test's own for sending input.
class HostWindow {
 public:
  HostWindow() {
    // A connection can be refused for a moment while the server is busy; try a few times.
    for (int attempt = 0; attempt < 50 && !display; ++attempt) {
      display = XOpenDisplay(nullptr);
      if (!display)
        usleep(20000);
    }
    if (!display)
      return;
    window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1800, 1300, 0, 0, 0);
    XMapWindow(display, window);
    XSync(display, 0);
  }
  ~HostWindow() {
    if (display) {
      if (window)
        XDestroyWindow(display, window);
      XCloseDisplay(display);
    }
  }
  bool Ok() const { return display != nullptr; }
  // What a host does when it closes its window before telling the editor.
  void DestroyWindow() {
    XDestroyWindow(display, window);
    XSync(display, 0);
    window = 0;
  }
  void* Parent() const { return reinterpret_cast<void*>(window); }

  void Send(unsigned long target, XEvent& e, long mask) {
    e.xany.display = display;
    e.xany.window = target;
    XSendEvent(display, target, 0, mask, &e);
    XSync(display, 0);
  }
  void Button(unsigned long target, int x, int y, unsigned button, bool press, unsigned state = 0) {
    XEvent e{};
    e.type = press ? ButtonPress : ButtonRelease;
    e.xbutton.x = x;
    e.xbutton.y = y;
    e.xbutton.button = button;
    e.xbutton.state = state;
    e.xbutton.time = NextTime();
    e.xbutton.same_screen = 1;
    Send(target, e, press ? ButtonPressMask : ButtonReleaseMask);
  }
  void Motion(unsigned long target, int x, int y, unsigned state = 0) {
    XEvent e{};
    e.type = MotionNotify;
    e.xmotion.x = x;
    e.xmotion.y = y;
    e.xmotion.state = state;
    e.xmotion.time = NextTime();
    e.xmotion.same_screen = 1;
    Send(target, e, PointerMotionMask);
  }
  void Click(unsigned long target, int x, int y) {
    Motion(target, x, y);
    Button(target, x, y, 1, true);
    Button(target, x, y, 1, false, Button1Mask);
  }
  // A double click as a user makes it: two clicks of one button, 50 ms apart, on one spot.
  void DoubleClick(unsigned long target, int x, int y, unsigned button = 1) {
    Motion(target, x, y);
    const unsigned long step = timeStep;
    timeStep = 50;
    const unsigned held = button == 3 ? Button3Mask : Button1Mask;
    for (int i = 0; i < 2; ++i) {
      Button(target, x, y, button, true);
      Button(target, x, y, button, false, held);
    }
    timeStep = step;
  }
  void Key(unsigned long target, KeySym keysym, unsigned state = 0) { KeyByCode(target, XKeysymToKeycode(display, keysym), state); }
  void KeyByCode(unsigned long target, unsigned keycode, unsigned state = 0) {
    XEvent e{};
    e.type = KeyPress;
    e.xkey.keycode = keycode;
    e.xkey.state = state;
    e.xkey.time = NextTime();
    e.xkey.same_screen = 1;
    Send(target, e, KeyPressMask);
  }
  // Types ASCII text key by key.
  void Type(unsigned long target, const std::string& text) {
    for (char c : text) {
      const KeySym ks = static_cast<KeySym>(static_cast<unsigned char>(c));
      const bool upper = (c >= 'A' && c <= 'Z');
      Key(target, upper ? ks + ('a' - 'A') : ks, upper ? ShiftMask : 0);
    }
  }
  // Events are a second apart unless a test asks for a double click.
  unsigned long NextTime() { return time += timeStep; }

  Display* display = nullptr;
  unsigned long window = 0;
  unsigned long time = 100000;
  unsigned long timeStep = 1000;
};

// Puts keysyms that the server's keymap lacks (the euro sign, Polish, Cyrillic and Greek
// letters, dead keys) on keycodes that carry nothing, for the object's lifetime, so that tests
// type them as real key events of a user with such a layout.
class SpareKeycodes {
 public:
  explicit SpareKeycodes(Display* d) : mDisplay(d) {
    XDisplayKeycodes(mDisplay, &mMin, &mMax);
    int perCode = 0;
    KeySym* map = XGetKeyboardMapping(mDisplay, static_cast<::KeyCode>(mMin), mMax - mMin + 1, &perCode);
    for (int code = mMin; map && code <= mMax; ++code) {
      const KeySym* syms = map + static_cast<long>(code - mMin) * perCode;
      if (std::all_of(syms, syms + perCode, [](KeySym s) { return s == NoSymbol; }))
        mFree.push_back(code);
    }
    if (map)
      XFree(map);
  }
  ~SpareKeycodes() {
    for (const auto& [code, sym] : mTaken) {
      KeySym none = NoSymbol;
      XChangeKeyboardMapping(mDisplay, code, 1, &none, 1);
    }
    XSync(mDisplay, 0);
  }
  SpareKeycodes(const SpareKeycodes&) = delete;
  SpareKeycodes& operator=(const SpareKeycodes&) = delete;

  // The keycode that types keysym alone (no Shift); 0 when no keycode is left.
  unsigned For(KeySym keysym) {
    for (const auto& [code, sym] : mTaken)
      if (sym == keysym)
        return static_cast<unsigned>(code);
    if (mFree.empty())
      return 0;
    const int code = mFree.back();
    mFree.pop_back();
    KeySym sym = keysym;
    XChangeKeyboardMapping(mDisplay, code, 1, &sym, 1);
    XSync(mDisplay, 0);
    mTaken.push_back({code, keysym});
    return static_cast<unsigned>(code);
  }

 private:
  Display* mDisplay;
  int mMin = 0;
  int mMax = 0;
  std::vector<int> mFree;
  std::vector<std::pair<int, KeySym>> mTaken;
};

}  // namespace elv_test
