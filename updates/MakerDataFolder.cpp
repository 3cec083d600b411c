/*
 * Joins path parts without touching the disk; an empty base gives a relative path.
 */
#include "updates/MakerDataFolder.h"

namespace quistleden::updates {

std::filesystem::path MakerDataFolder(const std::filesystem::path& base) {
  return base / "Quistleden" / "Shared";
}

} // namespace quistleden::updates
