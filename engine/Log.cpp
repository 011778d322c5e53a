#include "engine/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "engine/UtcTime.h"

namespace Engine {

namespace {

/// "2026-12-23T19:40:05.123Z ": the time a line is written, UTC, to the millisecond.
std::string Stamp() {
  return UtcStamp(NowUtcMillis(), UtcStyle::Log) + " ";
}

/// Opens a regular file for appending (created if missing, emptied when `truncate`), never
/// blocking on a pipe or device put in its place and never through a symlink; null and the
/// reason otherwise.
std::FILE* OpenLogFile(const std::filesystem::path& path, bool truncate, std::string& reason) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC |
                                          (truncate ? O_TRUNC : 0), 0644);
  if (fd < 0) {
    reason = std::strerror(errno);
    return nullptr;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    reason = "not a regular file";
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, O_WRONLY | O_APPEND);
  std::FILE* f = ::fdopen(fd, "a");
  if (f == nullptr) {
    reason = std::strerror(errno);
    ::close(fd);
  }
  return f;
}

}  // namespace

Log::~Log() {
  if (file != nullptr) std::fclose(file);
}

void Log::Write(const std::string& line) {
  std::string oneLine = line;
  for (char& c : oneLine) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  if (echoToStderr) std::fprintf(stderr, "%s\n", oneLine.c_str());
  if (file != nullptr) {
    const std::string stamped = Stamp() + oneLine + "\n";
    if (fileBytes > 0 && fileBytes + stamped.size() > maxFileBytes) Rotate();
    if (file != nullptr) {
      std::fputs(stamped.c_str(), file);
      std::fflush(file);
      fileBytes += stamped.size();
    }
  }
  if (lines.size() >= 2 * MemoryLines) lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(MemoryLines));
  lines.push_back(std::move(oneLine));
}

void Log::SetFile(const std::filesystem::path& path, std::uintmax_t maxBytes) {
  if (file != nullptr) std::fclose(file);
  filePath = path;
  maxFileBytes = maxBytes;
  std::string reason;
  file = OpenLogFile(path, false, reason);
  if (file == nullptr) {
    std::fprintf(stderr, "cannot open log file %s: %s\n", path.c_str(), reason.c_str());
    return;
  }
  std::error_code ec;
  fileBytes = std::filesystem::file_size(path, ec);
  if (ec) fileBytes = 0;
}

void Log::Rotate() {
  std::fclose(file);
  file = nullptr;
  std::filesystem::path older = filePath;
  older += ".1";
  std::error_code ec;
  std::filesystem::rename(filePath, older, ec);
  // If the old file cannot be moved aside it is started over: the size bound holds either way.
  std::string reason;
  file = OpenLogFile(filePath, static_cast<bool>(ec), reason);
  if (file == nullptr) std::fprintf(stderr, "cannot open log file %s: %s\n", filePath.c_str(), reason.c_str());
  fileBytes = 0;
}

}  // namespace Engine
