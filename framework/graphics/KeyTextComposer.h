// Turns the keysyms of key presses into typed text: every keysym that stands for a character
// (Latin, Cyrillic, Greek, the euro sign, ...), and dead keys and Compose sequences through the
// compose table of the user's locale. The locale is read from LC_ALL, LC_CTYPE and LANG as a C
// library would, without setting the host process's locale. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace iplug::igraphics {

class KeyTextComposer {
 public:
  KeyTextComposer();
  ~KeyTextComposer();
  KeyTextComposer(const KeyTextComposer&) = delete;
  KeyTextComposer& operator=(const KeyTextComposer&) = delete;

  struct Typed {
    // The key belongs to a compose sequence (begun, continued, finished or broken off) and
    // means nothing on its own.
    bool composing = false;
    // UTF-8 text the key typed; empty for keys that type nothing (and while composing).
    std::string text;
  };
  // One key press, given by its keysym (modifier keys type nothing and leave a sequence alone).
  Typed Feed(uint32_t keysym);
  // Drops a sequence in progress (the window lost the keyboard).
  void Reset();

  // The locale whose compose table applies: the first of LC_ALL, LC_CTYPE and LANG that is set
  // and not empty, else "C".
  static std::string LocaleFromEnvironment();

 private:
  struct Impl;
  std::unique_ptr<Impl> mImpl;
};

}  // namespace iplug::igraphics
