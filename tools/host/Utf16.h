#pragma once

#include <string>

#include "pluginterfaces/base/ftypes.h"

namespace elvarossine::host {

// VST3 strings (String128 and friends) are UTF-16 on every platform.
std::string Utf16ToUtf8(const Steinberg::char16* text, std::size_t maxUnits);
// Writes at most capacity - 1 units and a terminating zero; returns false when it had to cut.
bool Utf8ToUtf16(const std::string& text, Steinberg::char16* out, std::size_t capacity);

}  // namespace elvarossine::host
