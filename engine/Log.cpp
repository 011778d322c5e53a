#include "engine/Log.h"

#include <cerrno>
#include <cstring>

namespace Engine {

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
    std::fprintf(file, "%s\n", oneLine.c_str());
    std::fflush(file);
  }
  if (lines.size() >= 2 * MemoryLines) lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(MemoryLines));
  lines.push_back(std::move(oneLine));
}

void Log::SetFile(const std::filesystem::path& path) {
  if (file != nullptr) std::fclose(file);
  file = std::fopen(path.c_str(), "a");
  if (file == nullptr) std::fprintf(stderr, "cannot open log file %s: %s\n", path.c_str(), std::strerror(errno));
}

}  // namespace Engine
