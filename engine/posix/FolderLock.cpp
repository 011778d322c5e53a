#include "engine/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Engine {

namespace {

// Never through a symlink, never blocking on a special file put in its place, never taking a terminal.
constexpr int OpenFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;

// Why the thing at `file` cannot be opened, in the player's words where the system's are obscure.
std::string OpenReason(const std::filesystem::path& file, int err) {
  struct stat st {};
  if (::lstat(file.c_str(), &st) == 0) {
    if (S_ISLNK(st.st_mode)) return file.string() + " is a symbolic link, not a lock file";
    if (S_ISSOCK(st.st_mode)) return file.string() + " is a socket, not a lock file";
  }
  return "cannot open " + file.string() + ": " + std::strerror(err);
}

}  // namespace

FolderLock::~FolderLock() { Release(); }

FolderLock::Result FolderLock::Acquire(const std::filesystem::path& folder, std::string* reason) {
  Release();
  const std::filesystem::path file = folder / fileName;
  int f = ::open(file.c_str(), O_RDWR | O_CREAT | OpenFlags, 0644);
  if (f < 0 && (errno == EACCES || errno == EPERM || errno == EROFS || errno == EISDIR)) {
    // A lock needs no write access: a file this user may only read, or a folder put in its
    // place, is held just as well.
    const int first = errno;
    f = ::open(file.c_str(), O_RDONLY | OpenFlags);
    if (f < 0 && errno == ENOENT) errno = first;  // nothing there, and nothing may be created
  }
  if (f < 0) {
    if (reason != nullptr) *reason = OpenReason(file, errno);
    return Result::Failed;
  }
  int rc = 0;
  do {
    rc = ::flock(f, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    const int err = errno;
    ::close(f);
    if (err == EWOULDBLOCK) return Result::InUse;
    if (reason != nullptr) *reason = "cannot lock " + file.string() + ": " + std::strerror(err);
    return Result::Failed;
  }
  fd = f;
  return Result::Held;
}

void FolderLock::Release() {
  if (fd < 0) return;
  ::close(fd);  // closing the only descriptor drops the lock
  fd = -1;
}

}  // namespace Engine
