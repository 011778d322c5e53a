#pragma once
#include <nlohmann/json.hpp>

#include "game/core/GameData.h"

namespace Vendrisk {

/// Every field of the record under its own name: booleans as JSON booleans, numbers as JSON
/// numbers that read back to the same value (floats as the double value of the float; NaN and
/// infinities, which JSON lacks, become null), LanguageGame as its integer, Miners as an array
/// of objects with their ten fields in list order; plus "MinersListVersion" and
/// "MinersCapacity" of the miner list.
nlohmann::json GameDataToJson(const GameData& game);

/// One miner record as a JSON object with its ten fields.
nlohmann::json MinerToJson(const GameData::Miner& miner);

}  // namespace Vendrisk
