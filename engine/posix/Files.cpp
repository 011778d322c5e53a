#include "engine/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Engine {

namespace {

std::string Reason() { return std::strerror(errno); }

// Creates a temporary file beside `target`: a new name each time, created exclusively and never
// through a symlink, so neither another file put there nor one left by an earlier run can take
// its place. Returns its descriptor and sets `temp`.
int CreateTemp(const std::filesystem::path& target, unsigned& counter, std::filesystem::path& temp) {
  const std::string prefix = target.string() + ".tmp-" + std::to_string(::getpid()) + "-";
  for (int attempt = 0;; ++attempt) {
    temp = prefix + std::to_string(counter++);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd >= 0) return fd;
    if (errno != EEXIST || attempt >= 100) throw PlatformError("cannot create " + temp.string() + ": " + Reason());
  }
}

// Opens a file for reading without blocking on a special file and without taking a terminal,
// and checks that it is a regular file. Throws FileUnreadable.
int OpenRegular(const std::filesystem::path& path, struct stat& st) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) throw FileUnreadable("cannot open: " + Reason());
  if (::fstat(fd, &st) != 0) {
    const std::string why = Reason();
    ::close(fd);
    throw FileUnreadable("cannot inspect: " + why);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    throw FileUnreadable(S_ISDIR(st.st_mode)    ? "a directory, not a file"
                         : S_ISFIFO(st.st_mode) ? "a named pipe, not a file"
                         : S_ISSOCK(st.st_mode) ? "a socket, not a file"
                                                : "a device, not a file");
  }
  return fd;
}

}  // namespace

void WriteFileDurably(const std::filesystem::path& target, std::span<const std::uint8_t> bytes, unsigned& counter) {
  std::filesystem::path temp;
  const int fd = CreateTemp(target, counter, temp);
  auto fail = [&](const std::string& what, bool open) {
    const std::string why = Reason();
    if (open) ::close(fd);
    ::unlink(temp.c_str());
    throw PlatformError(what + ": " + why);
  };
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      fail("cannot write " + temp.string(), true);
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) fail("cannot flush " + temp.string(), true);
  if (::close(fd) != 0) fail("cannot close " + temp.string(), false);
  if (::rename(temp.c_str(), target.c_str()) != 0) fail("cannot replace " + target.string(), false);
  // The rename is durable once the folder that names the file is.
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) throw PlatformError("cannot open folder " + folder.string() + " to flush it: " + Reason());
  if (::fsync(dir) != 0) {
    const std::string why = Reason();
    ::close(dir);
    throw PlatformError("cannot flush folder " + folder.string() + ": " + why);
  }
  ::close(dir);
}

void WriteFileDurably(const std::filesystem::path& target, std::span<const std::uint8_t> bytes) {
  thread_local unsigned counter = 0;  // two threads on one name: the second skips it (O_EXCL)
  WriteFileDurably(target, bytes, counter);
}

void WriteFileDurably(const std::filesystem::path& target, std::string_view bytes) {
  WriteFileDurably(target, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::string ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes) {
  struct stat st {};
  const int fd = OpenRegular(path, st);
  const auto size = static_cast<std::uintmax_t>(st.st_size);
  if (size > maxBytes) {
    ::close(fd);
    throw FileTooLarge(size, maxBytes);
  }
  std::string bytes(static_cast<std::size_t>(size), '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const std::string why = Reason();
      ::close(fd);
      throw FileUnreadable("cannot read: " + why);
    }
    if (n == 0) break;  // shrank while reading: what is there
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  ::close(fd);
  return bytes;
}

void CheckRegularFile(const std::filesystem::path& path) {
  struct stat st {};
  ::close(OpenRegular(path, st));
}

}  // namespace Engine
