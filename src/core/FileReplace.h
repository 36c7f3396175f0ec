// The system's ways with the settings file: replacing its content so that a failure at any point leaves the old
// file whole, and the line break a new text file gets.
#pragma once

#include <filesystem>
#include <string_view>

namespace relaypad::core {

// Writes the bytes to a temporary file and renames it over the file `path` ends at: through a chain of links to
// its last target (written even where that does not exist yet), in that target's folder, created as needed for a
// path that is no link. The replaced file keeps its permissions (and owner where the process may give it). False,
// leaving the file alone, when it is read-only or on any failure; no temporary file is left behind then.
bool ReplaceFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// The line break of a text file this system's programs write: "\n" or "\r\n".
extern const std::string_view kNewFileLineBreak;

}  // namespace relaypad::core
