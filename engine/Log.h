#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace Engine {

/// The engine log: one line per entry, kept in memory for the run, echoed to stderr
/// and appended to a log file when one is set. In the file each line starts with its UTC time
/// ("2026-12-23T19:40:05.123Z "); the text itself is kept exactly, in memory and in the file.
class Log {
 public:
  Log() = default;
  ~Log();
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  /// Appends one line (a line feed inside is kept as a space so that one entry stays one line).
  void Write(const std::string& line);
  /// Opens (appending) the log file; failures are reported on stderr only. Once the file
  /// reaches maxBytes it becomes `<path>.1` (replacing the one before) and a new file begins,
  /// so the log never takes more than about twice maxBytes.
  void SetFile(const std::filesystem::path& path, std::uintmax_t maxBytes = DefaultMaxFileBytes);
  static constexpr std::uintmax_t DefaultMaxFileBytes = 1024 * 1024;
  /// Whether entries also go to stderr (default true).
  void SetEcho(bool echo) { echoToStderr = echo; }
  /// Lines kept in memory: at least the latest `MemoryLines` of the run, in order (the file
  /// keeps them all), so that a long session does not grow without bound.
  static constexpr std::size_t MemoryLines = 10000;
  const std::vector<std::string>& Lines() const { return lines; }

 private:
  std::vector<std::string> lines;
  void Rotate();
  std::FILE* file = nullptr;
  std::filesystem::path filePath;
  std::uintmax_t maxFileBytes = DefaultMaxFileBytes;
  std::uintmax_t fileBytes = 0;
  bool echoToStderr = true;
};

}  // namespace Engine
