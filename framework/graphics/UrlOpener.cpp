/*
 * Checks an address by its text alone and, if it passes, starts xdg-open on it as a separate
 * process. SpawnUrlOpener runs the check itself, so its callers need not do so first.
 */
#include "framework/graphics/UrlOpener.h"

#include <spawn.h>

#include <string>

extern char** environ;

namespace iplug::igraphics {

namespace {
constexpr size_t kMaxUrlLength = 2048;
constexpr std::string_view kScheme = "https://";
}  // namespace

bool IsOpenableUrl(std::string_view url) {
  if (url.size() <= kScheme.size() || url.size() > kMaxUrlLength)
    return false;
  for (size_t i = 0; i < kScheme.size(); ++i) {
    char c = url[i];
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
    if (c != kScheme[i])
      return false;
  }
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7F)
      return false;
  const std::string_view rest = url.substr(kScheme.size());
  // With no path, query or fragment this is npos, and substr then takes the whole rest.
  const size_t hostEnd = rest.find_first_of("/?#");
  const std::string_view authority = rest.substr(0, hostEnd);
  // A host must be there; credentials in the address are refused.
  return !authority.empty() && authority.front() != ':' && authority.find('@') == std::string_view::npos;
}

int SpawnUrlOpener(const char* url) {
  if (!url || !IsOpenableUrl(url))
    return -1;
  std::string program = "xdg-open";
  std::string arg = url;
  // The argument array needs writable char pointers, hence the local string copies.
  char* argv[] = {program.data(), arg.data(), nullptr};
  pid_t pid = -1;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0)
    return -1;
  return static_cast<int>(pid);
}

}  // namespace iplug::igraphics
