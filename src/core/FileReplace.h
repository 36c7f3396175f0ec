// Replacing a file's content so that a failure at any point leaves the old file whole.
#pragma once

#include <filesystem>
#include <string_view>

namespace relaypad::core {

// Writes the bytes to a temporary file beside `path` and renames it over `path`, creating the folder as needed.
// False on any failure; no temporary file is left behind then.
bool ReplaceFileAtomically(const std::filesystem::path& path, std::string_view bytes);

}  // namespace relaypad::core
