// Feeds arbitrary bytes to the save reader: it must either hand back a record or throw the
// platform error, within bounded time and memory, and a record it accepts must write and
// read back to the same stream.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/Error.h"
#include "game/core/SaveFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const GameData game = Vendrisk::DeserializeGameData(std::span<const uint8_t>(data, size));
    const std::vector<uint8_t> written = Vendrisk::SerializeGameData(game);
    if (Vendrisk::SerializeGameData(Vendrisk::DeserializeGameData(written)) != written) std::abort();
  } catch (const Engine::PlatformError&) {
  }
  return 0;
}
