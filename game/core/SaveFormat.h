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
/// or hold no GameData record; `notes` as for GameDataFromGraph, and one note when bytes follow
/// the stream's end (they are not part of the record).
GameData DeserializeGameData(std::span<const uint8_t> bytes, std::vector<std::string>* notes = nullptr);

/// The most miners the game plays. Every miner is a body on the one mine floor, and the
/// physics pairs bodies whose boxes overlap, so a frame costs about the square of the count:
/// measured on the release build, 10,000 miners play at 5 frames a second in 585 MB, 20,000 at
/// 2.6 seconds a frame in 2.8 GB, and 25,000 crash inside the physics' pairing. Hiring stops
/// here; a record with more is cut to this many at load and refused on import and restore.
inline constexpr std::size_t MaxMiners = 10000;

/// Why `game` cannot be played as it is, or "" when it can (more than MaxMiners miners).
std::string UnplayableReason(const GameData& game);

/// DeserializeGameData for a save brought in from outside the data folder (an import, a
/// restore, the save tool's checks): refused as well, with the reason, when bytes follow the
/// stream's end or when UnplayableReason is not empty.
GameData DeserializeWholeSave(std::span<const uint8_t> bytes);

}  // namespace Vendrisk
