#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "engine/Error.h"

namespace Engine {

/// Writes `bytes` as every data file is written: to a new temporary file beside `target`
/// ("<target>.tmp-<process>-<n>", created exclusively and never through a symlink, so that
/// whatever lay at a temporary name is never written through), flushed to the device, renamed
/// over `target`, and the folder flushed, so that the old file stays whole on any failure.
/// `counter` is the next <n> to try (a name already taken is skipped); a writer that keeps its
/// own names apart passes its own. Throws PlatformError naming the path and the system's
/// reason: "cannot create|write|flush|close <temp>: ", "cannot replace <target>: ",
/// "cannot open folder <folder> to flush it: ", "cannot flush folder <folder>: ".
void WriteFileDurably(const std::filesystem::path& target, std::span<const std::uint8_t> bytes, unsigned& counter);
/// As above, counting the temporary names process-wide.
void WriteFileDurably(const std::filesystem::path& target, std::span<const std::uint8_t> bytes);
void WriteFileDurably(const std::filesystem::path& target, std::string_view bytes);

/// A file whose content could not be had: it could not be opened, inspected or read, or it is
/// not a regular file ("a directory, not a file", "a named pipe, not a file", "a socket, not a
/// file", "a device, not a file"). Its content is unknown, not damaged.
class FileUnreadable : public PlatformError {
 public:
  using PlatformError::PlatformError;
};

/// A regular file larger than the reader takes: "larger than <most> bytes".
class FileTooLarge : public PlatformError {
 public:
  FileTooLarge(std::uintmax_t bytes, std::size_t most)
      : PlatformError("larger than " + std::to_string(most) + " bytes"), size(bytes) {}
  /// The file's size in bytes when it was opened.
  std::uintmax_t Size() const { return size; }

 private:
  std::uintmax_t size;
};

/// The content of a file, read as every data file is read: a regular file only (a pipe or a
/// device is refused at once, never waited on, and no terminal is taken), of at most
/// `maxBytes` by its size when opened; a file that shrinks while it is read gives what is
/// there. Throws FileUnreadable or FileTooLarge.
std::string ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes);

/// Throws FileUnreadable, with the reason ReadRegularFile would give, unless `path` is a
/// regular file that can be opened for reading. Reads nothing.
void CheckRegularFile(const std::filesystem::path& path);

}  // namespace Engine
