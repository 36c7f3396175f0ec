#include "core/FileReplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <system_error>

namespace relaypad::core {

namespace fs = std::filesystem;

const std::string_view kNewFileLineBreak = "\n";

namespace {

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// The path a chain of links ends at, whether or not a file is there; nullopt for a loop or an unreadable link.
std::optional<fs::path> LastTarget(fs::path path) {
  constexpr int kMaxLinks = 40;  // as the kernel follows at most
  for (int links = 0; links <= kMaxLinks; ++links) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (status.type() == fs::file_type::not_found) return path;
    if (error) return std::nullopt;
    if (status.type() != fs::file_type::symlink) return path;
    const fs::path target = fs::read_symlink(path, error);
    if (error) return std::nullopt;
    // A relative target is relative to the link's folder, which the kernel resolves as it goes.
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return std::nullopt;
}

// Read-only as the user sees it: no write permission in its mode bits, or none for this process. The mode bits
// decide even for root, to whom every file is open: root's failed open would never show the user's intent.
bool IsReadOnly(const fs::path& path, const struct stat& file) {
  return (file.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
         ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0;
}

// The old file's owner and permissions on the new one. Owner first: a change of owner clears set-id bits. Only
// root may give a file away; anyone else keeps at least the group where they belong to it, and ignores the rest.
void TakeOver(int fd, const struct stat& old) {
  if (::fchown(fd, old.st_uid, old.st_gid) != 0 && errno == EPERM) {
    static_cast<void>(::fchown(fd, static_cast<uid_t>(-1), old.st_gid));
  }
  static_cast<void>(::fchmod(fd, old.st_mode & 07777));
}

}  // namespace

bool ReplaceFileAtomically(const fs::path& path, std::string_view bytes) {
  const std::optional<fs::path> target = LastTarget(path);
  if (!target) return false;
  const fs::path folder = target->has_parent_path() ? target->parent_path() : fs::path(".");
  if (*target == path) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) return false;
  }
  struct stat old {};
  const bool existed = ::stat(target->c_str(), &old) == 0;
  if (existed && S_ISREG(old.st_mode) && IsReadOnly(*target, old)) return false;

  std::string temporary = (folder / (target->filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return false;
  // mkstemp makes the file private; a file the user had already keeps its own.
  if (existed) TakeOver(fd, old);
  const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || std::rename(temporary.c_str(), target->c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  // The rename is durable once the folder is synced; a folder that cannot be synced still holds the new file.
  if (const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folderFd >= 0) {
    static_cast<void>(::fsync(folderFd));
    ::close(folderFd);
  }
  return true;
}

}  // namespace relaypad::core
