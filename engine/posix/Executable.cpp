/*
 * Finds the running program's path through the /proc/self/exe link; a failed read gives an empty
 * path.
 */
#include <filesystem>
#include <system_error>

#include "engine/Platform.h"

namespace Engine::Platform {

std::filesystem::path ExecutableFile() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe;
}

}  // namespace Engine::Platform
