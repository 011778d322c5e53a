#include "game/core/GameDataJson.h"

namespace Vendrisk {

nlohmann::json MinerToJson(const GameData::Miner& m) {
  return {
      {"Id", m.Id},
      {"Walking", m.Walking},
      {"Mining", m.Mining},
      {"WalkingWithGold", m.WalkingWithGold},
      {"PositionX", static_cast<double>(m.PositionX)},
      {"PositionY", static_cast<double>(m.PositionY)},
      {"PositionZ", static_cast<double>(m.PositionZ)},
      {"Left", m.Left},
      {"Right", m.Right},
      {"TimeMining", static_cast<double>(m.TimeMining)},
  };
}

nlohmann::json GameDataToJson(const GameData& g) {
  nlohmann::json miners = nlohmann::json::array();
  for (const GameData::Miner& m : g.Miners) miners.push_back(MinerToJson(m));
  return {
      {"Music", g.Music},
      {"Sound", g.Sound},
      {"LanguageGame", static_cast<int32_t>(g.LanguageGame)},
      {"SoundAscend", g.SoundAscend},
      {"GoldGems", g.GoldGems},
      {"GoldGemsTotal", g.GoldGemsTotal},
      {"RedGems", g.RedGems},
      {"RedGemNumberRestart", g.RedGemNumberRestart},
      {"TouchNumber", g.TouchNumber},
      {"HireMinersTotal", g.HireMinersTotal},
      {"ImprovementsTotal", g.ImprovementsTotal},
      {"TapLevel", g.TapLevel},
      {"TapProductionBase", g.TapProductionBase},
      {"TapPriceBase", g.TapPriceBase},
      {"TapPriceMultiplier", g.TapPriceMultiplier},
      {"HiredMiners", g.HiredMiners},
      {"MaxHiredMiners", g.MaxHiredMiners},
      {"HireMinerPriceBase", g.HireMinerPriceBase},
      {"HireMinerPriceMultiplier", g.HireMinerPriceMultiplier},
      {"SpeedLevelMinerWalk", g.SpeedLevelMinerWalk},
      {"SpeedMinerWalk", static_cast<double>(g.SpeedMinerWalk)},
      {"SpeedMinerWalkMultiplier", static_cast<double>(g.SpeedMinerWalkMultiplier)},
      {"SpeedMinerWalkMaxLevel", g.SpeedMinerWalkMaxLevel},
      {"SpeedLevelMinerMining", g.SpeedLevelMinerMining},
      {"SpeedMinerMining", static_cast<double>(g.SpeedMinerMining)},
      {"SpeedMinerMiningMultiplier", static_cast<double>(g.SpeedMinerMiningMultiplier)},
      {"SpeedMinerMiningMaxLevel", g.SpeedMinerMiningMaxLevel},
      {"LevelMinerGoldGain", g.LevelMinerGoldGain},
      {"MinerGoldGainPriceBase", g.MinerGoldGainPriceBase},
      {"MinerGoldGainPriceMultiplier", g.MinerGoldGainPriceMultiplier},
      {"LevelTouchProduction", g.LevelTouchProduction},
      {"PriceTouchProduction", g.PriceTouchProduction},
      {"PriceTouchProductionMultiplier", g.PriceTouchProductionMultiplier},
      {"LevelMinerProduction", g.LevelMinerProduction},
      {"PriceMinerProduction", g.PriceMinerProduction},
      {"PriceMinerProductionMultiplier", g.PriceMinerProductionMultiplier},
      {"LevelMaximumMiners", g.LevelMaximumMiners},
      {"MaximumMinerMultiplier", g.MaximumMinerMultiplier},
      {"PriceMaximumMiner", g.PriceMaximumMiner},
      {"PriceMaximumMinerMultiplier", g.PriceMaximumMinerMultiplier},
      {"Miners", std::move(miners)},
      {"ClickedLink", g.ClickedLink},
      {"MinersListVersion", g.Miners.Version()},
      {"MinersCapacity", g.Miners.Capacity()},
  };
}

}  // namespace Vendrisk
