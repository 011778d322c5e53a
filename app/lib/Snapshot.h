#pragma once
#include <nlohmann/json.hpp>

namespace App {

class GameApp;

/// The state of a running game as JSON: the record, the controllers' flags, every widget of the
/// screen, the miners, labels and clouds, the log, the save count, the sound sources and the
/// local services.
nlohmann::json Snapshot(GameApp& app);

}  // namespace App
