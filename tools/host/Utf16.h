#pragma once

// VST3 strings (String128 and friends) are UTF-16 on every platform; the host converts them
// with the framework's one UTF-8 decoder.

#include "framework/Utf16Text.h"

namespace elvarossine::host {

using iplug::Utf16ToUtf8;
// Writes at most capacity - 1 units and a terminating zero; returns false when it had to cut.
using iplug::Utf8ToUtf16;

}  // namespace elvarossine::host
