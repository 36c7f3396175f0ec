#include "core/FileReplace.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <system_error>

namespace relaypad::core {

namespace fs = std::filesystem;

const std::string_view kNewFileLineBreak = "\r\n";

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

// The file a link (a reparse point) leads to, as the system resolves it; nullopt when it leads nowhere.
std::optional<fs::path> LinkTarget(const fs::path& link) {
  const HANDLE file = CreateFileW(link.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::wstring target(MAX_PATH, L'\0');
  DWORD length = GetFinalPathNameByHandleW(file, target.data(), static_cast<DWORD>(target.size()), 0);
  if (length >= target.size()) {
    target.resize(length);
    length = GetFinalPathNameByHandleW(file, target.data(), static_cast<DWORD>(target.size()), 0);
  }
  CloseHandle(file);
  if (length == 0 || length >= target.size()) return std::nullopt;
  target.resize(length);
  // The answer is in the long form "\\?\C:\..." or "\\?\UNC\server\..."; the temporary name wants the usual one.
  if (target.starts_with(L"\\\\?\\UNC\\")) {
    target.replace(0, 8, L"\\\\");
  } else if (target.starts_with(L"\\\\?\\")) {
    target.erase(0, 4);
  }
  return fs::path(target);
}

}  // namespace

bool ReplaceFileAtomically(const fs::path& path, std::string_view bytes) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  const bool isLink = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  // A link whose target is missing is left alone: renaming over it would put a file in the link's place.
  const std::optional<fs::path> target = isLink ? LinkTarget(path) : std::optional<fs::path>(path);
  if (!target) return false;
  const DWORD targetAttributes = isLink ? GetFileAttributesW(target->c_str()) : attributes;
  if (targetAttributes != INVALID_FILE_ATTRIBUTES && (targetAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
    return false;
  }
  const fs::path folder = target->has_parent_path() ? target->parent_path() : fs::path(L".");
  if (!isLink) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) return false;
  }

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
  if (!written || !MoveFileExW(temporary, target->c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DeleteFileW(temporary);
    return false;
  }
  return true;
}

}  // namespace relaypad::core
