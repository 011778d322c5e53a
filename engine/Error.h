#pragma once
#include <stdexcept>
#include <string>

namespace Engine {

/// A failure of the platform (a file that cannot be written, a stream that cannot be read).
/// It ends the engine-called step that hit it; the engine writes it to its log.
class PlatformError : public std::runtime_error {
 public:
  explicit PlatformError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace Engine
