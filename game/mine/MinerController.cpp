/*
 * Runs one miner's round between veins and house as a state machine on the flags Walking, Mining
 * and WalkingWithGold. Update drives the movement and ends mining when its timer runs out; the
 * other two transitions come from collisions, where the veins start the mining and the house pays
 * out the load and sends the miner back. Awake has to find the shared scene objects first, because
 * speeds, times and gains all come from the game data behind gameController. Update then mirrors
 * the state into the miner's record.
 */
#include "game/mine/MinerController.h"

#include "game/core/Constants.h"
#include "game/core/GameController.h"
#include "game/mine/Gains.h"
#include "game/mine/MinersGenerator.h"
#include "game/services/PlayServicesController.h"
#include "game/stats/Statistics.h"
#include "game/ui/UIController.h"

namespace Vendrisk {

void MinerController::Awake() {
  Engine::Scene& scene = GetScene();
  gameController = scene.FindComponentWithTag<GameController>("GameController");
  constants = scene.FindComponentWithTag<Constants>("Constants");
  uiController = scene.FindComponentWithTag<UIController>("UIController");
  statistics = scene.FindComponentWithTag<Statistics>("Statistics");
  if (Engine::GameObject* group = scene.FindWithTag("Miners")) roster = group->GetComponent<MinersGenerator>();
  body2d = Object().GetComponent<Engine::Rigidbody2D>();
  spriteRenderer = Object().GetComponent<Engine::SpriteRenderer>();
  for (Engine::GameObject* child : Object().Children()) {
    if (child->Tag() == "Cart") cart = child;
  }
  // The list keeps its 25 entries whatever the scene holds: with 10 children, entries 0 to 9 are
  // filled and 10 to 24 stay null.
  if (Engine::GameObject* group = scene.FindWithTag("HousePointsFloating")) {
    const auto& children = group->Children();
    for (std::size_t k = 0; k < children.size() && k < housePointsCounterFloating.size(); ++k) {
      housePointsCounterFloating[k] = children[k];
    }
  }
}

void MinerController::Start() {
  CheckVelocity();
  CheckCart();
}

void MinerController::Update() {
  const float dt = GetScene().GetTime().deltaTime;
  body2d->SetFreezeRotation(true);

  // The first picture change comes after 0.5 s, later ones about every 0.1 s. The timer is reset,
  // not topped up, so a long frame still advances the animation by one picture only.
  timeChangeSprite -= dt;
  if (timeChangeSprite <= 0) {
    CheckSprite();
    timeChangeSprite = 0.1f;
  }

  if (Walking) {
    GoToVeins();
  } else if (Mining) {
    // Puts the miner back on its contact point every frame, so that nothing can push it off the
    // veins while it mines.
    Object().SetPosition(veinPosition);
    TimeMining -= dt;
    if (TimeMining <= 0) {
      Mining = false;
      WalkingWithGold = true;
    }
  } else if (WalkingWithGold) {
    GoToHouseMining();
  }

  spriteRenderer->flipX = Left;
  CheckVelocity();
  // Keeps a full mining time ready for the next contact with the veins. During mining the timer
  // must be left alone, or it would never reach zero; a new mining level therefore counts from the
  // next round, while walking speed follows at once.
  if (!Mining) CheckMining();
  CheckCart();

  Engine::Vec3 p = Object().Position();
  if (roster != nullptr && !roster->InPlayfield(p)) {
    // Fallen through the floor or pushed out of the mine: back to the spawn point, same state.
    const Engine::Vec3 spawn = roster->SpawnPoint();
    GetScene().GetLog().Write("Miner " + std::to_string(static_cast<long long>(Id)) + " was at (" + std::to_string(p.x) + ", " +
                              std::to_string(p.y) + "), outside the playfield; put back at the spawn point");
    Object().SetPosition(spawn);
    body2d->SetVelocity({0, 0});
    // The record below must get the spawn point, not the position outside the playfield.
    p = spawn;
  }
  PositionX = p.x;
  PositionY = p.y;
  PositionZ = p.z;

  // The record of this miner: ids are list positions, so look there first; otherwise the
  // first record with this id. None in the frame of an ascension (the list was replaced).
  auto& records = gameController->GameData->Miners;
  GameData::Miner* record = nullptr;
  // The range test comes before the cast, since converting a negative or too large double to an
  // index is undefined. With 4 records, Id 3 looks at entry 3 and Id 4 goes straight to the
  // search.
  if (Id >= 0 && Id < static_cast<double>(records.size())) {
    auto& guess = records[static_cast<std::size_t>(Id)];
    if (guess.Id == Id) record = &guess;
  }
  if (record == nullptr) {
    for (auto& r : records) {
      if (r.Id == Id) {
        record = &r;
        break;
      }
    }
  }
  if (record == nullptr) return;
  record->Walking = Walking;
  record->Mining = Mining;
  record->WalkingWithGold = WalkingWithGold;
  record->PositionX = PositionX;
  record->PositionY = PositionY;
  record->PositionZ = PositionZ;
  record->Left = Left;
  record->Right = Right;
  record->TimeMining = TimeMining;
}

void MinerController::GoToVeins() {
  Left = true;
  Right = false;
  // Only the horizontal part is replaced; keeping y lets a fall go on undisturbed.
  body2d->SetVelocity({-speed, body2d->Velocity().y});
}

void MinerController::GoToHouseMining() {
  Left = false;
  Right = true;
  body2d->SetVelocity({speed, body2d->Velocity().y});
}

void MinerController::CheckVelocity() {
  const GameData& g = *gameController->GameData;
  speed = WalkSpeed(g, g.SpeedLevelMinerWalk);
}

void MinerController::CheckMining() {
  const GameData& g = *gameController->GameData;
  TimeMining = MiningTime(g, g.SpeedLevelMinerMining);
}

void MinerController::CheckCart() {
  if (cart != nullptr) cart->SetActive(WalkingWithGold);
}

void MinerController::CheckSprite() {
  auto step = [this](const std::vector<const Engine::Sprite*>& frames, int& index) {
    if (frames.empty()) return;
    // The index names the next picture and wraps one call late: with 4 frames and index 4, frame 0
    // is shown and the index becomes 1.
    if (index < static_cast<int>(frames.size())) {
      spriteRenderer->sprite = frames[static_cast<std::size_t>(index)];
    } else {
      index = 0;
      spriteRenderer->sprite = frames[0];
    }
    ++index;
  };
  if (Walking || WalkingWithGold) {
    step(SpritesWalk, actualSpriteWalk);
  } else if (Mining) {
    step(SpritesMining, actualSpriteMining);
  }
}

void MinerController::OnCollisionEnter2D(const Engine::Collision2D& collision) {
  const std::string& tag = collision.gameObject->Tag();
  if (tag == "VeinsMiner") {
    veinPosition = Object().Position();
    body2d->SetVelocity({0, 0});
    Walking = false;
    Mining = true;
    gameController->SaveGame();
  } else if (tag == "HouseMining") {
    actualSpriteWalk = 0;
    body2d->SetVelocity({0, 0});
    WalkingWithGold = false;
    Walking = true;
    Left = true;
    Right = false;
    AddGoldGemToHouse();
    gameController->SaveGame();
  }
}

void MinerController::AddGoldGemToHouse() {
  GameData& g = *gameController->GameData;
  const double gain = DeliveryGain(g.LevelMinerGoldGain, g.LevelMinerProduction, *constants);
  g.GoldGems = g.GoldGems + gain;
  g.GoldGemsTotal = g.GoldGemsTotal + gain;
  if (statistics != nullptr) statistics->CountDelivery(gain);
  uiController->UpdateTextGoldGems(g.GoldGems);
  gameController->SaveGame();
  gameController->PlayServicesController->CheckAchivementGold(g.GoldGems);
  uiController->GenerateGoldGemText(housePointsCounterFloating, gain);
  uiController->PlaySoundGem();
}

}  // namespace Vendrisk
