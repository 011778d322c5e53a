#pragma once
#include <filesystem>
#include <string>

namespace Engine {

/// An exclusive hold on a data folder, so that only one process at a time plays or rewrites
/// the files in it. The hold is an advisory lock on "deepveins.lock" in the folder, taken
/// without waiting and kept until Release or destruction; the system drops it when the process
/// ends in any way, so a killed game never leaves the folder held.
class FolderLock {
 public:
  /// The lock file's name inside the folder.
  static constexpr const char* FileName = "deepveins.lock";

  enum class Result {
    Held,    ///< this object now holds the folder
    InUse,   ///< another holder (another process, or another FolderLock here) has it
    Failed,  ///< the lock file could not be opened or locked; `reason` says why
  };

  FolderLock() = default;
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
  int fd = -1;
};

}  // namespace Engine
