#pragma once
// The display texts of the plug-in's parameters. Each takes the value in the parameter's units
// and writes a short text (at most 32 bytes). Locale-independent; main thread.

#include <string>

namespace elvarossine::plugin {

void DisplayPercent(double value, std::string& text);      // "60 %"
void DisplayMilliseconds(double value, std::string& text); // "9.9 ms", "10 ms"
void DisplaySignedDb(double value, std::string& text);     // "+12.0 dB"
void DisplayDb(double value, std::string& text);           // "-2.0 dB"
void DisplayFrequency(double value, std::string& text);    // "999 Hz", "1.00 kHz", "10.0 kHz"
void DisplaySignedInteger(double value, std::string& text); // "+1", "0", "-1"

} // namespace elvarossine::plugin
