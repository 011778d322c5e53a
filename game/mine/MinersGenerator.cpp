#include "game/mine/MinersGenerator.h"

#include <unordered_map>

#include "game/core/GameController.h"
#include "game/mine/MinerController.h"

namespace Vendrisk {

void MinersGenerator::Awake() {
  Engine::Scene& scene = GetScene();
  gameController = scene.FindComponentWithTag<GameController>("GameController");
  originMiners = scene.FindWithTag("OriginMiners");
  miners = scene.FindWithTag("Miners");
}

void MinersGenerator::GenerateNewMiner() {
  GameData::Miner record;
  Engine::GameObject& copy = GetScene().Instantiate(*Miner, originMiners->Position());
  copy.SetParent(&Object(), true);
  auto& list = gameController->GameData->Miners;
  record.Id = static_cast<double>(list.size());
  MinerController* miner = copy.GetComponent<MinerController>();
  miner->Id = record.Id;
  miner->Walking = true;
  miner->WalkingWithGold = false;
  miner->Mining = false;
  miner->Left = true;
  miner->Right = false;
  miner->CheckMining();
  list.Add(record);
}

void MinersGenerator::GenerateLoadMiner() {
  const auto& list = gameController->GameData->Miners;
  // First record of each id, so that restoring is linear in the number of miners.
  std::unordered_map<double, std::size_t> firstById;
  for (std::size_t k = 0; k < list.size(); ++k) firstById.try_emplace(list[k].Id, k);
  Engine::Log& log = GetScene().GetLog();
  for (double i = 0; i < static_cast<double>(list.size()); i = i + 1) {
    const auto found = firstById.find(i);
    if (found == firstById.end()) {
      log.Write("Miner roster: no saved miner with id " + std::to_string(static_cast<long long>(i)) + "; skipped");
      continue;
    }
    const GameData::Miner rec = list[found->second];
    Engine::GameObject& copy = GetScene().Instantiate(*Miner, {rec.PositionX, rec.PositionY, rec.PositionZ});
    copy.SetParent(&Object(), true);
    MinerController* miner = copy.GetComponent<MinerController>();
    miner->Id = rec.Id;
    miner->Walking = rec.Walking;
    miner->WalkingWithGold = rec.WalkingWithGold;
    miner->Mining = rec.Mining;
    miner->Left = rec.Left;
    miner->Right = rec.Right;
    miner->TimeMining = rec.TimeMining;
    if (rec.Mining) miner->SetVeinPosition({rec.PositionX, rec.PositionY, rec.PositionZ});
  }
}

void MinersGenerator::RemoveMiners() {
  const std::vector<Engine::GameObject*> children = miners->Children();
  for (Engine::GameObject* child : children) {
    if (child->Tag() != "OriginMiners") GetScene().Destroy(*child);
  }
}

}  // namespace Vendrisk
