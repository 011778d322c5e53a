#pragma once
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace Engine {

/// The engine log: one line per entry, kept in memory for the run, echoed to stderr
/// and appended to a log file when one is set.
class Log {
 public:
  Log() = default;
  ~Log();
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  /// Appends one line (a line feed inside is kept as a space so that one entry stays one line).
  void Write(const std::string& line);
  /// Opens (appending) the log file; failures are reported on stderr only.
  void SetFile(const std::filesystem::path& path);
  /// Whether entries also go to stderr (default true).
  void SetEcho(bool echo) { echoToStderr = echo; }
  /// Lines kept in memory: at least the latest `MemoryLines` of the run, in order (the file
  /// keeps them all), so that a long session does not grow without bound.
  static constexpr std::size_t MemoryLines = 10000;
  const std::vector<std::string>& Lines() const { return lines; }

 private:
  std::vector<std::string> lines;
  std::FILE* file = nullptr;
  bool echoToStderr = true;
};

}  // namespace Engine
