// Opening a web page in the user's browser: https addresses only, handed to
// xdg-open as a single argument (no shell involved).
#pragma once

#include <string_view>

namespace iplug::igraphics {

// An absolute https address with a host and no blanks or control characters.
bool IsOpenableUrl(std::string_view url);

// Starts xdg-open with the address; the child's id, or -1 when it could not start.
int SpawnUrlOpener(const char* url);

}  // namespace iplug::igraphics
