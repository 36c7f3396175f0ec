#include "core/FileReplace.h"

#include <windows.h>

#include <algorithm>
#include <system_error>

namespace relaypad::core {

namespace fs = std::filesystem;

namespace {

bool WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    constexpr std::size_t kMaxChunk = 1 << 20;
    DWORD written = 0;
    const auto chunk = static_cast<DWORD>(std::min(bytes.size(), kMaxChunk));
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

}  // namespace

bool ReplaceFileAtomically(const fs::path& path, std::string_view bytes) {
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(L".");
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return false;

  wchar_t temporary[MAX_PATH + 1] = {};
  if (GetTempFileNameW(folder.c_str(), L"rp", 0, temporary) == 0) return false;
  const HANDLE file =
      CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  bool written = file != INVALID_HANDLE_VALUE;
  if (written) {
    written = WriteAll(file, bytes) && FlushFileBuffers(file);
    written = CloseHandle(file) && written;
  }
  // The rename replaces the old file in one step and returns once it is on the disk.
  if (!written || !MoveFileExW(temporary, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DeleteFileW(temporary);
    return false;
  }
  return true;
}

}  // namespace relaypad::core
