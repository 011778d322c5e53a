#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <string>
#include <vector>

#include "engine/nrbf/Graph.h"
#include "game/core/GameData.h"

namespace Vendrisk {

/// Full name of the game's code library, written into every save.
inline constexpr std::string_view SaveLibraryName = "DeepVeins, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

/// The save stream of `game`: the record, its language value in place, the miner list with
/// its capacity and version, the item array (nulls after the last miner) and one object per miner.
std::vector<uint8_t> SerializeGameData(const GameData& game);

/// Same as SerializeGameData(game), into `out` (old content replaced, capacity reused).
void SerializeGameData(const GameData& game, std::vector<uint8_t>& out);

/// The object graph that SerializeGameData writes.
Engine::Nrbf::Graph GameDataToGraph(const GameData& game);

/// Maps a read graph to the record by member name, whatever the library name and list class
/// name. Throws Engine::PlatformError naming the missing or mistyped member. `notes` (may be
/// null) receives one line per value read in a way of its own (a null miner list: no miners).
GameData GameDataFromGraph(const Engine::Nrbf::Graph& graph, std::vector<std::string>* notes = nullptr);

/// Reads a save stream. Throws Engine::PlatformError when the bytes are not a valid stream
/// or hold no GameData record; `notes` as for GameDataFromGraph.
GameData DeserializeGameData(std::span<const uint8_t> bytes, std::vector<std::string>* notes = nullptr);

}  // namespace Vendrisk
