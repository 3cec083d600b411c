#pragma once

// Every file access of the plug-in goes through these free functions. They keep
// no state and take no lock; failures come back as results (only the folder
// listing throws, when advancing through the folder fails).

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace elvarossine::presets {

// Largest file ReadWholeFile returns; one byte more gives nothing.
inline constexpr std::size_t kMaxWholeFileBytes = 65536;

// Reads a regular file of at most maxBytes bytes (following links) without
// locking anyone out. Reads at most maxBytes + 1 bytes, so a huge or growing
// file costs no more; anything that is not a regular file (a FIFO, a device, a
// folder) gives nothing without blocking. An empty file gives an empty string.
std::optional<std::string> ReadFileBounded(const std::filesystem::path& path, std::size_t maxBytes);

// ReadFileBounded with the limit kMaxWholeFileBytes.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

// Replaces the target with exactly these bytes, or leaves it as it was.
// Missing parent folders are created. The bytes go to a new file of a random
// name beside the target (created exclusively, never through a link), are
// synced to disk, and the file is then renamed over the target and the folder
// synced, so that after a crash the target holds either the old or the new
// content. A failure removes the temporary file. Safe to call from several
// threads and processes at once: the last rename wins. Before it writes, it
// removes the temporary files of this target (target name, ".tmp-", the
// number) that writers killed halfway left behind: regular files unchanged for
// more than a minute, never through a link.
bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes);

// The preset files' writer: the same guarantees as WriteFileAtomically, with the
// temporary file named after the target plus ".partial". On failure sets
// errorText to "could not write " and the full target path; on success leaves
// it untouched.
bool WriteFileViaPartial(const std::filesystem::path& target, std::string_view bytes, std::string& errorText);

// Removes a file (or an empty folder). Only a removal that took place counts:
// a missing path or a failed removal sets errorText to "could not delete " and
// the path's file name.
bool RemoveFile(const std::filesystem::path& path, std::string& errorText);

// The regular files (following links) directly in the folder whose extension
// (from the last dot of the name, a leading dot not counting) equals extension
// exactly, in the order the platform lists them. A missing folder, or a path
// that is no folder, gives an empty list; a failure while advancing through the
// folder throws std::filesystem::filesystem_error.
std::vector<std::filesystem::path> ListFilesWithExtension(const std::filesystem::path& folder,
                                                          std::string_view extension);

} // namespace elvarossine::presets
