#include "presets/FactoryPresets.h"

#include <sstream>

#include "presets/PresetFile.h"

namespace elvarossine::presets {
namespace {

constexpr std::string_view kFactorySource = "factory preset";

} // namespace

// Each state is a version-1 chunk: theme 5, editor 880 x 628, the preset's
// name, not modified, 45 values, then four zero bytes.
const std::array<std::string_view, kFactoryPresetCount> FactoryPresetTexts = {
    "Elvarossine preset 1\n"
    "name=Live vocals\n"
    "state="
    "MVNSQwEAAAAFAAAAcAMAAHQCAAALAAAATGl2ZSB2b2NhbHMAAAAALQAAAAAAAAAAAAAAAAAAAAAA8D//b/DOMTkzQO0F0Wep"
    "BEdA4E++IoEj9z+2ENBvvHpwQKbaX9P8oFxAAAAAAAAAKEAAAAAAAADwPwAAAAAAAPA/XCkOQRtOhEAAAAAAAAAkQLK0L8dP"
    "zfM/AAAAAAAA8D/nMkm82A+UQAAAAAAAAChAg+LHmLuWAEAAAAAAAADwP/+c6utNiKZAAAAAAAAAHkDXzvdT46X7PwAAAAAA"
    "APA/c6ZGRWytskAAAAAAAAAoQNrO91Pjpfs/AAAAAAAA8D9u16pOXX25QAAAAAAAACNALCnTjIkTB0AAAAAAAADwPwAAAAAA"
    "AFlAAAAAAAAAWUAAAAAAAABZQAAAAAAAAFlAAAAAAAAAWUAAAAAAAABZQAAAAAAAAPA/rDj9Gyh1NEAAAAAAAAAAQAAAAAAA"
    "APA/3oU9RWXqIsDehT1FZeoiwAAAAAAAAAAAAAAAAAAAAAAAAAAAAADwPwAAAAA=\n",
    "Elvarossine preset 1\n"
    "name=Mixbus, smooth top end\n"
    "state="
    "MVNSQwEAAAAFAAAAcAMAAHQCAAAWAAAATWl4YnVzLCBzbW9vdGggdG9wIGVuZAAAAAAtAAAAAAAAAAAAAAAAAAAAAADwP2We"
    "uU74xzJA0uNLmIvzWEAAAAAAAABJQP09E5YRaGVAAAAAAAAAWUAAAAAAAAAoQAAAAAAAAPA/AAAAAAAA8D8AAAAAAMByQAAA"
    "AAAAAChAAAAAAAAA8D8AAAAAAADwPwAAAAAAAIlAAAAAAAAAKEAAAAAAAADwPwAAAAAAAPA/yAkYioRNu0AAAAAAAAASQAAA"
    "AAAAAPA/AAAAAAAA8D8AAAAAAIizQAAAAAAAAChAAAAAAAAA8D8AAAAAAADwPwAAAAAAiMNAAAAAAAAAKEAAAAAAAADwPwAA"
    "AAAAAPA/AAAAAAAAWUAAAAAAAABZQAAAAAAAAFlAAAAAAAAAWUAAAAAAAABZQAAAAAAAAFlAAAAAAAAAAAAAAAAAAAAAAAAA"
    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAEAzM9O/AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA==\n",
};

std::vector<PresetEntry> ParseFactoryPresets() {
  std::vector<PresetEntry> entries;
  for (const std::string_view text : FactoryPresetTexts) {
    std::istringstream input{std::string(text)};
    PresetEntry entry;
    std::string ignored;
    if (ParsePresetText(kPresetFormat, input, entry, ignored, kFactorySource) && !entry.name.empty())
      entries.push_back(std::move(entry));
  }
  SortPresetsByName(entries);
  return entries;
}

const std::vector<PresetEntry>& GetFactoryPresets() {
  // Built by the first caller of any thread; the others wait for it.
  static const std::vector<PresetEntry> presets = ParseFactoryPresets();
  return presets;
}

std::vector<std::string> GetFactoryPresetNames() {
  std::vector<std::string> names;
  for (const PresetEntry& entry : GetFactoryPresets())
    names.push_back(entry.name);
  return names;
}

} // namespace elvarossine::presets
