#include "engine/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/Error.h"

namespace Engine {

namespace {

std::string Reason() { return std::strerror(errno); }

}  // namespace

void WriteFileDurably(const std::filesystem::path& target, std::string_view bytes) {
  static unsigned counter = 0;  // a name already taken is skipped
  std::filesystem::path temp;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    temp = target.string() + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0 && (errno != EEXIST || attempt >= 100)) throw PlatformError("cannot create " + temp.string() + ": " + Reason());
  }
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
}

std::string ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) throw PlatformError("cannot open: " + Reason());
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw PlatformError(S_ISDIR(st.st_mode)    ? "a directory, not a file"
                        : S_ISFIFO(st.st_mode) ? "a named pipe, not a file"
                        : S_ISSOCK(st.st_mode) ? "a socket, not a file"
                                               : "a device, not a file");
  }
  std::string text;
  char chunk[4096];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const std::string why = Reason();
      ::close(fd);
      throw PlatformError("cannot read: " + why);
    }
    if (n == 0) break;
    text.append(chunk, static_cast<std::size_t>(n));
    if (text.size() > maxBytes) {
      ::close(fd);
      throw PlatformError("larger than " + std::to_string(maxBytes) + " bytes");
    }
  }
  ::close(fd);
  return text;
}

}  // namespace Engine
