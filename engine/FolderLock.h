#pragma once
#include <filesystem>
#include <string>
#include <utility>

namespace Engine {

/// An exclusive hold on a data folder, so that only one process at a time plays or rewrites
/// the files in it. The hold is an advisory lock on a file of the application's in the folder
/// (AppIdentity::lockFile), taken without waiting and kept until Release or destruction; the
/// system drops it when the process ends in any way, so a killed game never leaves the folder
/// held. Whatever sits at that path
/// is locked as it is (a file, one this user may only read too, a folder, a pipe); it is
/// opened without following a symlink, so a symlink or a socket there cannot be held.
class FolderLock {
 public:
  enum class Result {
    Held,    ///< this object now holds the folder
    InUse,   ///< another holder (another process, or another FolderLock here) has it
    Failed,  ///< nothing could be opened or locked there (a symlink, a socket, a folder where
             ///< nothing may be created); `reason` says why
  };

  /// `lockFile`: the lock file's name inside each folder held.
  explicit FolderLock(std::string lockFile) : fileName(std::move(lockFile)) {}
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  /// Tries once to hold `folder` (which must exist). Releases any earlier hold first.
  /// `reason` (may be null) receives the system's reason when the result is Failed.
  Result Acquire(const std::filesystem::path& folder, std::string* reason = nullptr);
  /// Lets the folder go; nothing when nothing is held.
  void Release();
  bool Held() const { return fd >= 0; }

 private:
  std::string fileName;
  int fd = -1;
};

}  // namespace Engine
