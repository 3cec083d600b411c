#include "presets/PresetFile.h"

#include <sstream>

#include "presets/Base64.h"
#include "presets/FileUtilities.h"
#include "presets/PresetFileNames.h"

namespace elvarossine::presets {
namespace {

void DropOneTrailingCr(std::string& line) {
  if (!line.empty() && line.back() == '\r')
    line.pop_back();
}

std::string HeaderMessage(const PresetFormat& format, std::string_view source) {
  std::string message = "not an ";
  message += format.productName;
  message += " preset: ";
  message += source;
  return message;
}

} // namespace

bool ParsePresetText(const PresetFormat& format, std::istream& input, PresetEntry& entry, std::string& errorText,
                     std::string_view source) {
  std::string line;
  if (!std::getline(input, line)) {
    errorText = HeaderMessage(format, source);
    return false;
  }
  DropOneTrailingCr(line);
  if (line != format.header) {
    errorText = HeaderMessage(format, source);
    return false;
  }

  entry = PresetEntry{};
  bool stateReadable = false;
  while (std::getline(input, line)) {
    DropOneTrailingCr(line);
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos)
      continue; // also every empty line
    const std::string_view key = std::string_view(line).substr(0, equals);
    const std::string_view value = std::string_view(line).substr(equals + 1);
    if (key == "name") {
      entry.name = value;
    } else if (key == "state") {
      stateReadable = Base64Decode(value, entry.state) && !entry.state.empty();
    }
  }
  if (stateReadable)
    return true;
  errorText = "the preset has no readable state: ";
  errorText += source;
  return false;
}

bool ReadPresetFile(const PresetFormat& format, const std::filesystem::path& path, PresetEntry& entry,
                    std::string& errorText) {
  // Whatever cannot be read as a small regular file reads as empty input and
  // so fails with the header message naming the file.
  std::istringstream input(ReadFileBounded(path, kMaxPresetFileBytes).value_or(std::string{}));
  if (!ParsePresetText(format, input, entry, errorText, path.filename().string()))
    return false;
  if (entry.name.empty())
    entry.name = path.stem().string();
  entry.path = path;
  return true;
}

std::string MakePresetText(const PresetFormat& format, std::string_view name, std::span<const std::uint8_t> state) {
  std::string cleanName(name);
  for (char& c : cleanName)
    if (c == '\n' || c == '\r')
      c = ' ';
  std::string text;
  text += format.header;
  text += "\nname=";
  text += cleanName;
  text += "\nstate=";
  text += Base64Encode(state);
  text += '\n';
  return text;
}

bool WritePresetFile(const PresetFormat& format, const std::filesystem::path& folder, std::string_view name,
                     std::span<const std::uint8_t> state, std::string& errorText) {
  const std::string text = MakePresetText(format, name, state);
  const std::optional<std::filesystem::path> target = FindPresetSavePath(format, folder, name);
  if (!target) {
    errorText = AllFileNamesTakenMessage(name);
    return false;
  }
  return WriteFileViaPartial(*target, text, errorText);
}

} // namespace elvarossine::presets
