#include "engine/Device.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>

extern char** environ;

namespace Engine {

std::filesystem::path Device::DefaultDataFolder() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/') {
    return std::filesystem::path(xdg) / "deepveins";
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return std::filesystem::path(home) / ".local" / "share" / "deepveins";
  }
  return std::filesystem::current_path() / "deepveins-data";
}

bool Device::OpenWithDesktop(const std::string& url) {
  // Only web links go out, and as one argument: nothing in the text can become a command.
  if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) return false;
  pid_t pid = 0;
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
  return true;
}

}  // namespace Engine
