#include "core/ProfileFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <optional>
#include <system_error>

#include "core/ProfileText.h"
#include "platform/Cp932.h"

namespace relaypad::core {

namespace fs = std::filesystem;

namespace {

// What the program can see of a stored value, as through the services' 256-byte buffer.
constexpr std::size_t kMaxValueBytes = 255;
// A settings file holds a few hundred bytes; anything far larger is not one and is neither read nor replaced.
constexpr std::size_t kMaxFileBytes = 1 << 20;

struct FileBytes {
  enum class Status { Missing, Read, Unreadable };
  Status status = Status::Missing;
  std::string bytes;
};

FileBytes ReadFileBytes(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (status.type() == fs::file_type::not_found) return {};
  if (error || status.type() != fs::file_type::regular) return {FileBytes::Status::Unreadable, {}};

  std::ifstream in(path, std::ios::binary);
  if (!in) return {FileBytes::Status::Unreadable, {}};
  std::string bytes;
  char chunk[16 * 1024];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > kMaxFileBytes) return {FileBytes::Status::Unreadable, {}};
  }
  if (in.bad()) return {FileBytes::Status::Unreadable, {}};
  return {FileBytes::Status::Read, std::move(bytes)};
}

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

// Written to a temporary file beside the target and renamed over it, so the old file stays whole on any failure.
bool ReplaceFileAtomically(const fs::path& path, std::string_view bytes) {
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return false;

  std::string temporary = (folder / (path.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return false;
  // mkstemp makes the file private; a file the user had already keeps its own permissions.
  if (struct stat old; ::stat(path.c_str(), &old) == 0) static_cast<void>(::fchmod(fd, old.st_mode & 07777));
  const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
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

}  // namespace

ProfileFile::ProfileFile(fs::path path) : path_(std::move(path)) {}

std::string ProfileFile::GetString(std::string_view section, std::string_view key,
                                   std::string_view defaultValue) const {
  const FileBytes file = ReadFileBytes(path_);
  std::optional<std::string> value;
  if (file.status == FileBytes::Status::Read) value = ProfileText::FromBytes(file.bytes).Find(section, key);
  return std::string(platform::CutToCp932Bytes(value ? *value : defaultValue, kMaxValueBytes));
}

bool ProfileFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  const FileBytes file = ReadFileBytes(path_);
  if (file.status == FileBytes::Status::Unreadable) return false;
  ProfileText text = ProfileText::FromBytes(file.bytes);
  if (!text.Set(section, key, value)) return false;
  return ReplaceFileAtomically(path_, text.ToBytes());
}

}  // namespace relaypad::core
