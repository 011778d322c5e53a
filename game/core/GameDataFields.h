#pragma once
#include <array>
#include <cstdint>
#include <string_view>
#include <variant>

#include "game/core/GameData.h"

namespace Vendrisk {

/// How a record field is stored: one of the four primitive kinds, the language value or the
/// miner list. Follows from the member's type.
enum class FieldKind { Boolean, Int32, Single, Double, Language, MinerList };

/// One field of a record: its name (in the save stream, the snapshot and the script's `set`),
/// the member it lives in and its kind.
template <class Record>
struct RecordField {
  using Member = std::variant<bool Record::*, int32_t Record::*, float Record::*, double Record::*,
                              GameData::Language Record::*, Engine::List<GameData::Miner> Record::*>;

  template <class T>
  constexpr RecordField(std::string_view name, T Record::*member) : Name(name), Pointer(member), Kind(static_cast<FieldKind>(Pointer.index())) {}

  std::string_view Name;
  Member Pointer;
  FieldKind Kind;

  /// Calls `f` with a reference to this field of `r` (bool&, int32_t&, float&, double&,
  /// GameData::Language& or the miner list).
  template <class R, class F>
  decltype(auto) Visit(R& r, F&& f) const {
    return std::visit([&](auto p) -> decltype(auto) { return f(r.*p); }, Pointer);
  }
};

/// The 42 fields of GameData in declaration order, which is the order of the save stream.
inline constexpr std::array<RecordField<GameData>, 42> GameDataFields{{
    {"Music", &GameData::Music},
    {"Sound", &GameData::Sound},
    {"LanguageGame", &GameData::LanguageGame},
    {"SoundAscend", &GameData::SoundAscend},
    {"GoldGems", &GameData::GoldGems},
    {"GoldGemsTotal", &GameData::GoldGemsTotal},
    {"RedGems", &GameData::RedGems},
    {"RedGemNumberRestart", &GameData::RedGemNumberRestart},
    {"TouchNumber", &GameData::TouchNumber},
    {"HireMinersTotal", &GameData::HireMinersTotal},
    {"ImprovementsTotal", &GameData::ImprovementsTotal},
    {"TapLevel", &GameData::TapLevel},
    {"TapProductionBase", &GameData::TapProductionBase},
    {"TapPriceBase", &GameData::TapPriceBase},
    {"TapPriceMultiplier", &GameData::TapPriceMultiplier},
    {"HiredMiners", &GameData::HiredMiners},
    {"MaxHiredMiners", &GameData::MaxHiredMiners},
    {"HireMinerPriceBase", &GameData::HireMinerPriceBase},
    {"HireMinerPriceMultiplier", &GameData::HireMinerPriceMultiplier},
    {"SpeedLevelMinerWalk", &GameData::SpeedLevelMinerWalk},
    {"SpeedMinerWalk", &GameData::SpeedMinerWalk},
    {"SpeedMinerWalkMultiplier", &GameData::SpeedMinerWalkMultiplier},
    {"SpeedMinerWalkMaxLevel", &GameData::SpeedMinerWalkMaxLevel},
    {"SpeedLevelMinerMining", &GameData::SpeedLevelMinerMining},
    {"SpeedMinerMining", &GameData::SpeedMinerMining},
    {"SpeedMinerMiningMultiplier", &GameData::SpeedMinerMiningMultiplier},
    {"SpeedMinerMiningMaxLevel", &GameData::SpeedMinerMiningMaxLevel},
    {"LevelMinerGoldGain", &GameData::LevelMinerGoldGain},
    {"MinerGoldGainPriceBase", &GameData::MinerGoldGainPriceBase},
    {"MinerGoldGainPriceMultiplier", &GameData::MinerGoldGainPriceMultiplier},
    {"LevelTouchProduction", &GameData::LevelTouchProduction},
    {"PriceTouchProduction", &GameData::PriceTouchProduction},
    {"PriceTouchProductionMultiplier", &GameData::PriceTouchProductionMultiplier},
    {"LevelMinerProduction", &GameData::LevelMinerProduction},
    {"PriceMinerProduction", &GameData::PriceMinerProduction},
    {"PriceMinerProductionMultiplier", &GameData::PriceMinerProductionMultiplier},
    {"LevelMaximumMiners", &GameData::LevelMaximumMiners},
    {"MaximumMinerMultiplier", &GameData::MaximumMinerMultiplier},
    {"PriceMaximumMiner", &GameData::PriceMaximumMiner},
    {"PriceMaximumMinerMultiplier", &GameData::PriceMaximumMinerMultiplier},
    {"Miners", &GameData::Miners},
    {"ClickedLink", &GameData::ClickedLink},
}};

/// The ten fields of a miner record in declaration order, the order of the save stream.
inline constexpr std::array<RecordField<GameData::Miner>, 10> MinerFields{{
    {"Id", &GameData::Miner::Id},
    {"Walking", &GameData::Miner::Walking},
    {"Mining", &GameData::Miner::Mining},
    {"WalkingWithGold", &GameData::Miner::WalkingWithGold},
    {"PositionX", &GameData::Miner::PositionX},
    {"PositionY", &GameData::Miner::PositionY},
    {"PositionZ", &GameData::Miner::PositionZ},
    {"Left", &GameData::Miner::Left},
    {"Right", &GameData::Miner::Right},
    {"TimeMining", &GameData::Miner::TimeMining},
}};

}  // namespace Vendrisk
