#include "presets/PresetFileNames.h"

#include <charconv>
#include <system_error>

#include "presets/PresetFile.h"

namespace elvarossine::presets {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kUtf8LookBack = 4;
constexpr std::size_t kUtf8SkipWhenInvalid = 5;

bool IsForbiddenInFileName(unsigned char c) {
  // Separators and what Windows refuses; control bytes, DEL included, so that
  // no name carries terminal or line control into a file name.
  switch (c) {
  case '/':
  case '\\':
  case ':':
  case '*':
  case '?':
  case '"':
  case '<':
  case '>':
  case '|':
    return true;
  default:
    return c < 0x20 || c == 0x7F;
  }
}

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Cuts to at most maxBytes without splitting a UTF-8 character.
void CutOnCharacterBoundary(std::string& text, std::size_t maxBytes) {
  if (text.size() <= maxBytes)
    return;
  std::size_t cut = maxBytes;
  while (cut > 0 && IsContinuationByte(text[cut])) {
    bool found = false;
    for (std::size_t back = 1; back <= kUtf8LookBack && back <= cut; ++back) {
      if (!IsContinuationByte(text[cut - back])) {
        cut -= back;
        found = true;
        break;
      }
    }
    if (found)
      break;
    cut = cut > kUtf8SkipWhenInvalid ? cut - kUtf8SkipWhenInvalid : 0;
  }
  text.resize(cut);
}

void TrimSpacesAndDots(std::string& text) {
  const auto isTrimmed = [](char c) { return c == ' ' || c == '.'; };
  std::size_t begin = 0;
  while (begin < text.size() && isTrimmed(text[begin]))
    ++begin;
  std::size_t end = text.size();
  while (end > begin && isTrimmed(text[end - 1]))
    --end;
  text = text.substr(begin, end - begin);
}

bool IsReservedDeviceName(const std::string& name) {
  std::string part = name.substr(0, name.find('.'));
  for (char& c : part)
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  if (part == "CON" || part == "PRN" || part == "AUX" || part == "NUL")
    return true;
  return part.size() == 4 && (part.starts_with("COM") || part.starts_with("LPT")) && part[3] >= '1' && part[3] <= '9';
}

bool HoldsPresetNamed(const PresetFormat& format, const fs::path& candidate, std::string_view name) {
  PresetEntry entry;
  std::string ignored;
  return ReadPresetFile(format, candidate, entry, ignored) && entry.name == name;
}

bool IsFreeFor(const PresetFormat& format, const fs::path& candidate, std::string_view name) {
  std::error_code error;
  const fs::file_status status = fs::status(candidate, error);
  if (error || !fs::exists(status))
    return true;
  return HoldsPresetNamed(format, candidate, name);
}

} // namespace

std::filesystem::path MakePresetFilePath(const std::filesystem::path& folder, std::string_view name,
                                         std::string_view extension, std::string_view fallback) {
  std::string stem(name);
  for (char& c : stem)
    if (IsForbiddenInFileName(static_cast<unsigned char>(c)))
      c = '-';
  CutOnCharacterBoundary(stem, kMaxPresetFileStemBytes);
  TrimSpacesAndDots(stem);
  if (stem.empty())
    stem = fallback;
  if (IsReservedDeviceName(stem))
    stem += '-';
  stem += extension;
  return folder / stem;
}

std::optional<std::filesystem::path> FindPresetSavePath(const PresetFormat& format, const std::filesystem::path& folder,
                                                        std::string_view name) {
  const fs::path plain = MakePresetFilePath(folder, name, format.extension, kFallbackPresetFileStem);
  if (IsFreeFor(format, plain, name))
    return plain;
  const std::string fileName = plain.filename().string();
  const std::string stem = fileName.substr(0, fileName.size() - format.extension.size());
  for (int number = 1; number <= kMaxPresetFileNumber; ++number) {
    std::string numbered = stem;
    numbered += '-';
    char digits[16];
    numbered.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
    numbered += format.extension;
    const fs::path candidate = folder / numbered;
    if (IsFreeFor(format, candidate, name))
      return candidate;
  }
  return std::nullopt;
}

std::string AllFileNamesTakenMessage(std::string_view name) {
  std::string message = "every file name for \"";
  message += name;
  message += "\" is already used by another preset or file";
  return message;
}

} // namespace elvarossine::presets
