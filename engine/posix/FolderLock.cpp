#include "engine/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Engine {

FolderLock::~FolderLock() { Release(); }

FolderLock::Result FolderLock::Acquire(const std::filesystem::path& folder, std::string* reason) {
  Release();
  const std::filesystem::path file = folder / FileName;
  // Never through a symlink and never blocking on a special file put in its place.
  const int f = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0644);
  if (f < 0) {
    if (reason != nullptr) *reason = "cannot open " + file.string() + ": " + std::strerror(errno);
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
