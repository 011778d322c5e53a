#include "game/mine/MinersGenerator.h"

#include <cmath>
#include <string>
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

bool MinersGenerator::InPlayfield(Engine::Vec3 p) const {
  // Written so that NaN is outside.
  return p.x >= PlayfieldMin.x && p.x <= PlayfieldMax.x && p.y >= PlayfieldMin.y && p.y <= PlayfieldMax.y && std::isfinite(p.z);
}

Engine::Vec3 MinersGenerator::SpawnPoint() const { return originMiners->Position(); }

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
  // The record starts as the miner does. Left at zeros until the miner's first frame, a save in
  // between (the next hire's, a frame later) would keep a miner that comes back idle at the origin.
  const Engine::Vec3 p = copy.Position();
  record.Walking = miner->Walking;
  record.Left = miner->Left;
  record.PositionX = p.x;
  record.PositionY = p.y;
  record.PositionZ = p.z;
  record.TimeMining = miner->TimeMining;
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
    GameData::Miner rec = list[found->second];
    Repair(rec, log);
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

void MinersGenerator::Repair(GameData::Miner& rec, Engine::Log& log) const {
  // Another writer, or a save made for another layout, may hold a miner that could not be
  // simulated here; it keeps its record and is put where it can go on.
  const std::string who = "Miner " + std::to_string(static_cast<long long>(rec.Id));
  const Engine::Vec3 at{rec.PositionX, rec.PositionY, rec.PositionZ};
  if (!InPlayfield(at)) {
    const Engine::Vec3 spawn = SpawnPoint();
    log.Write(who + ": saved at (" + std::to_string(at.x) + ", " + std::to_string(at.y) + ", " + std::to_string(at.z) +
              "), outside the playfield; put back at the spawn point");
    rec.PositionX = spawn.x;
    rec.PositionY = spawn.y;
    rec.PositionZ = spawn.z;
  }
  if (!rec.Walking && !rec.Mining && !rec.WalkingWithGold) {
    log.Write(who + ": saved neither walking, mining nor carrying gold; set walking to the veins");
    rec.Walking = true;
    rec.Left = true;
    rec.Right = false;
  }
  if (rec.Mining && !std::isfinite(rec.TimeMining)) {
    log.Write(who + ": saved mining time " + std::to_string(rec.TimeMining) + "; mining ends now");
    rec.TimeMining = 0;
  }
}

void MinersGenerator::RemoveMiners() {
  const std::vector<Engine::GameObject*> children = miners->Children();
  for (Engine::GameObject* child : children) {
    if (child->Tag() != "OriginMiners") GetScene().Destroy(*child);
  }
}

}  // namespace Vendrisk
