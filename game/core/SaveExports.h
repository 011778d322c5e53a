#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace Vendrisk {

/// The save texts of Export kept as files where the player can find them: "exports/" of the data
/// folder, one "deepveins-<UTC time>.txt" each ("deepveins-20261223T190301.250Z.txt") (the text and a line end), written as the save is
/// (a new file renamed into place, never through a symlink). An "exports" that is not a real
/// folder (a symlink, a file, a pipe, a socket, a device) is never used. Import takes the newest
/// regular ".txt" file there, so a text carried from elsewhere is dropped into the folder.
class SaveExports {
 public:
  /// A text larger than this is no save of ours (a save of the most miners is a few megabytes).
  static constexpr std::size_t MaxTextBytes = 128u * 1024 * 1024;

  /// `dataFolder`: the folder of the save; the files live in its "exports" subfolder.
  explicit SaveExports(const std::filesystem::path& dataFolder);

  /// Writes `text` as a new file (the folder made when missing); the file's path. Throws
  /// Engine::PlatformError with the reason.
  std::filesystem::path Write(const std::string& text) const;
  /// The newest regular ".txt" file by modification time (then name); nothing when the folder
  /// is missing or holds none. Throws Engine::PlatformError when the folder is not a real one
  /// or cannot be read.
  std::optional<std::filesystem::path> Newest() const;
  /// The text of such a file, read as the save is read (a regular file only, never waiting on a
  /// pipe or device, at most MaxTextBytes). Throws Engine::PlatformError with the reason.
  static std::string Read(const std::filesystem::path& file);

  const std::filesystem::path& Folder() const { return folder; }
  /// The folder as a player reads it: under $HOME it starts with "~/".
  std::string ShownFolder() const;

 private:
  /// Why the folder cannot be used (it is a symlink or not a folder), or "".
  std::string NotAFolder() const;
  std::filesystem::path folder;
};

}  // namespace Vendrisk
