#include "engine/Log.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

namespace Engine {

namespace {

/// "2026-12-23T19:40:05.123Z ": the time a line is written, UTC, to the millisecond.
std::string Stamp() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[40];
  const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  std::snprintf(text + n, sizeof text - n, ".%03dZ ", static_cast<int>(millis));
  return text;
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
  file = std::fopen(path.c_str(), "a");
  if (file == nullptr) {
    std::fprintf(stderr, "cannot open log file %s: %s\n", path.c_str(), std::strerror(errno));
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
  file = std::fopen(filePath.c_str(), ec ? "w" : "a");
  if (file == nullptr) std::fprintf(stderr, "cannot open log file %s: %s\n", filePath.c_str(), std::strerror(errno));
  fileBytes = 0;
}

}  // namespace Engine
