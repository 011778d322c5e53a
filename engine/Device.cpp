/*
 * Passes device requests to the platform layer, refusing links that are not http or https and
 * counting reported writes.
 */
#include "engine/Device.h"

#include "engine/Platform.h"

namespace Engine {

std::filesystem::path Device::DefaultDataFolder(std::string_view app) { return Platform::DefaultDataFolder(app); }

bool Device::OpenExternally(const std::string& url, std::string* why) {
  // Only web links leave the game.
  if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
    // Callers may pass null and rely on the false result alone.
    if (why != nullptr) *why = url.empty() ? "no link is set" : "not an http or https link";
    return false;
  }
  return Platform::OpenLink(url, why);
}

void Device::DataWritten() {
  ++dataWrites;
  Platform::DataWritten();
}

}  // namespace Engine
