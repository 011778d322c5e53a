#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace Engine {

/// Writes `bytes` as the save is written: to a new temporary file beside `target`
/// ("<target>.tmp-<process>-<n>", created exclusively and never through a symlink), flushed to
/// the device and renamed over `target`, so that whatever lay at a temporary name is never
/// written through and the old file stays whole on any failure. Throws Engine::PlatformError
/// naming the path and the system's reason.
void WriteFileDurably(const std::filesystem::path& target, std::string_view bytes);

/// The content of a small file, read as the save is read: a regular file only (a pipe or a
/// device is refused at once, never waited on), at most `maxBytes`. Throws
/// Engine::PlatformError with the reason ("a named pipe, not a file", "larger than N bytes").
std::string ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes);

}  // namespace Engine
