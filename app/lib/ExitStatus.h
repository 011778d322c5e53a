#pragma once

namespace App {

/// How deepveins ends, as its --help and the README list them; scripts and tests read these.
enum class ExitStatus : int {
  Done = 0,
  /// An unexpected failure (an exception reached main).
  Failed = 1,
  /// A bad option value, or a script line that is unknown or has a bad argument.
  BadUsage = 2,
  /// No display for the window.
  NoDisplay = 3,
  /// The data folder is held by another copy of the game.
  FolderInUse = 4,
  /// No usable font for the window.
  NoFont = 5,
  /// No lock can be had on the data folder, so a second copy could not be kept out.
  FolderCannotBeLocked = 6,
};

/// The process exit code of `status`.
constexpr int Code(ExitStatus status) { return static_cast<int>(status); }

}  // namespace App
