#include "app/lib/Snapshot.h"

#include "app/lib/GameApp.h"
#include "engine/Physics.h"
#include "engine/Widgets.h"
#include "game/core/DataController.h"
#include "game/core/GameController.h"
#include "game/core/GameDataJson.h"
#include "game/mine/FloatingObject.h"
#include "game/mine/MinerController.h"
#include "game/mine/TapVeins.h"
#include "game/scenery/CloudController.h"
#include "game/services/AdMobController.h"
#include "game/stats/Statistics.h"
#include "game/upgrades/BulkBuy.h"
#include "game/ui/SaveTransferController.h"
#include "game/ui/UIController.h"

namespace App {

namespace {

nlohmann::json ColorJson(const Engine::Color& c) { return {c.r, c.g, c.b, c.a}; }

nlohmann::json WidgetJson(Engine::Component* widget) {
  nlohmann::json w;
  if (widget == nullptr) {
    w["missing"] = true;
    return w;
  }
  const Engine::GameObject& o = widget->Object();
  w["active"] = o.ActiveInHierarchy();
  if (auto* t = o.GetComponent<Engine::Text>()) {
    w["text"] = t->text;
    w["color"] = ColorJson(t->color);
  }
  if (auto* i = o.GetComponent<Engine::ImageWidget>()) {
    w["sprite"] = i->sprite != nullptr ? nlohmann::json(i->sprite->name) : nlohmann::json(nullptr);
    w["fill"] = i->fillAmount;
    if (o.GetComponent<Engine::Text>() == nullptr) w["color"] = ColorJson(i->color);
  }
  if (auto* b = o.GetComponent<Engine::Button>()) w["interactable"] = b->interactable;
  return w;
}

}  // namespace

nlohmann::json Snapshot(GameApp& app) {
  Engine::Scene& scene = app.Scene();
  const Content::SceneHandles& h = app.Handles();
  nlohmann::json j;
  j["frame"] = app.FrameCount();
  j["time"] = app.PlayTime();
  Vendrisk::GameController& game = *h.gameController;
  if (game.GameData != nullptr) j["GameData"] = Vendrisk::GameDataToJson(*game.GameData);
  j["GameController"] = {{"ShowScorePanel", game.ShowScorePanel},
                         {"StartTimerScorePanel", game.StartTimerScorePanel},
                         {"AscendInProgress", game.AscendInProgress},
                         {"timerScorePanel", game.TimerScorePanel()},
                         {"timerVideoReward", game.TimerVideoReward()}};
  Vendrisk::UIController& ui = *h.uiController;
  j["UIController"] = {{"PanelShowed", ui.PanelShowed},
                       {"PanelAscendShowed", ui.PanelAscendShowed},
                       {"PanelScoreShowed", ui.PanelScoreShowed},
                       {"TransitionToRed", ui.TransitionToRed},
                       {"TransitionToWhite", ui.TransitionToWhite},
                       {"actualVideoRedGem", ui.VideoFrame()},
                       // The screen finds the record at its first frame.
                       {"objective", app.FrameCount() > 0 ? nlohmann::json(ui.Objective()) : nlohmann::json(nullptr)}};
  nlohmann::json widgets = nlohmann::json::object();
  ui.ForEachWidget([&widgets](std::string_view name, Engine::Component* widget) { widgets[std::string(name)] = WidgetJson(widget); });
  if (auto* stats = scene.FindComponentWithTag<Vendrisk::Statistics>("Statistics")) {
    const Vendrisk::StatisticsTotals& t = stats->Totals();
    j["statistics"] = {{"playSeconds", t.playSeconds},
                       {"runSeconds", t.runSeconds},
                       {"taps", stats->Taps()},
                       {"goldEarnedRun", stats->GoldEarnedRun()},
                       {"goldEarnedAll", t.goldEarnedAll},
                       {"deliveries", t.deliveries},
                       {"minersHired", stats->MinersHired()},
                       {"upgradesBought", stats->UpgradesBought()},
                       {"ascensions", stats->Ascensions()},
                       {"redGemsEarned", t.redGemsEarned},
                       {"incomePerSecondTaps", stats->IncomePerSecondTaps()},
                       {"incomePerSecondMiners", stats->IncomePerSecondMiners()}};
    widgets["PanelStatistics"] = WidgetJson(stats->PanelStatistics);
    widgets["ButtonStatistics"] = WidgetJson(stats->ButtonStatistics);
    widgets["TextTitleStatistics"] = WidgetJson(stats->TextTitleStatistics);
    for (std::size_t i = 0; i < Vendrisk::StatisticsRowCount; ++i) {
      widgets["TextStatisticsCaption" + std::to_string(i + 1)] = WidgetJson(stats->RowCaptions[i]);
      widgets["TextStatisticsValue" + std::to_string(i + 1)] = WidgetJson(stats->RowValues[i]);
    }
  }
  Vendrisk::BulkBuy* bulk = nullptr;
  scene.ForEach<Vendrisk::BulkBuy>([&bulk](Vendrisk::BulkBuy& b) { bulk = bulk != nullptr ? bulk : &b; });
  if (bulk != nullptr) {
    widgets["ButtonBulk"] = WidgetJson(bulk->ButtonBulk);
    widgets["TextBulkMode"] = WidgetJson(bulk->TextBulkMode);
    widgets["TextBulk"] = WidgetJson(bulk->TextBulk);
  }
  if (Vendrisk::SaveTransferController* t = h.saveTransfer) {
    widgets["PanelImport"] = WidgetJson(t->PanelImport);
    widgets["TextExport"] = WidgetJson(t->TextExport);
    widgets["TextImport"] = WidgetJson(t->TextImport);
    widgets["TextImportQuestion"] = WidgetJson(t->TextImportQuestion);
    widgets["TextImportYes"] = WidgetJson(t->TextImportYes);
    widgets["TextImportNo"] = WidgetJson(t->TextImportNo);
    widgets["TextSaveTransfer"] = WidgetJson(t->TextSaveTransfer);
  }
  j["widgets"] = widgets;
  const std::optional<std::string> clipboard = scene.GetDevice().GetClipboard().Text();
  j["clipboard"] = clipboard ? nlohmann::json(*clipboard) : nlohmann::json(nullptr);

  int labelPieces = 0;
  int clouds = 0;
  nlohmann::json miners = nlohmann::json::array();
  for (Engine::GameObject* o : scene.Objects()) {
    if (o->GetComponent<Vendrisk::FloatingObject>() != nullptr) ++labelPieces;
    if (o->GetComponent<Vendrisk::CloudController>() != nullptr) ++clouds;
    if (auto* m = o->GetComponent<Vendrisk::MinerController>()) {
      const Engine::Vec3 p = o->Position();
      const Engine::SpriteRenderer* r = m->Renderer();
      miners.push_back({{"Id", m->Id},
                        {"position", {p.x, p.y, p.z}},
                        {"Walking", m->Walking},
                        {"Mining", m->Mining},
                        {"WalkingWithGold", m->WalkingWithGold},
                        {"Left", m->Left},
                        {"Right", m->Right},
                        {"TimeMining", m->TimeMining},
                        {"speed", m->Speed()},
                        {"cart", m->Cart() != nullptr && m->Cart()->ActiveInHierarchy()},
                        {"mirrored", r != nullptr && r->flipX},
                        {"sprite", r != nullptr && r->sprite != nullptr ? nlohmann::json(r->sprite->name) : nlohmann::json(nullptr)}});
    }
  }
  j["objects"] = {{"miners", miners.size()}, {"labelPieces", labelPieces}, {"clouds", clouds}, {"total", scene.Objects().size()}};
  j["miners"] = miners;
  nlohmann::json labels = nlohmann::json::array();
  for (Engine::GameObject* o : scene.Objects()) {
    if (o->Name() != "TextFloating") continue;
    const auto* t = o->GetComponent<Engine::Text>();
    const Engine::Vec3 p = o->Position();
    labels.push_back({{"text", t != nullptr ? t->text : ""}, {"position", {p.x, p.y}}});
  }
  j["labels"] = labels;
  j["log"] = scene.GetLog().Lines();
  j["saves"] = h.dataController->SaveCount();

  nlohmann::json sounds = nlohmann::json::object();
  auto sound = [&sounds](std::string_view name, Engine::AudioSource* s) {
    if (s != nullptr) sounds[std::string(name)] = {{"playing", s->IsPlaying()}, {"volume", s->Volume()}};
  };
  const auto taps = h.tapVeins->TapSounds();
  for (std::size_t i = 0; i < taps.size(); ++i) sound("audioTap" + std::to_string(i + 1), taps[i]);
  ui.ForEachSound(sound);
  sound("AudioAmbient", game.AudioAmbient);
  sound("AudioAscend", game.AudioAscend);
  j["sounds"] = sounds;

  Sdk::LocalAdNetwork& ads = app.Ads();
  j["ads"] = {{"loaded", ads.IsLoaded()}, {"loading", ads.IsLoading()}, {"loadRequests", ads.LoadRequests()},
              {"showing", ads.IsShowing()}, {"shows", ads.Shows()}};
  Sdk::LocalGamesService& games = app.Games();
  nlohmann::json scores = nlohmann::json::array();
  for (const auto& r : games.ScoreReports()) scores.push_back({{"id", r.LeaderboardId}, {"score", r.Score}, {"accepted", r.Accepted}});
  nlohmann::json progress = nlohmann::json::array();
  for (const auto& r : games.ProgressReports()) progress.push_back({{"id", r.AchievementId}, {"accepted", r.Accepted}});
  nlohmann::json unlocked = nlohmann::json::array();
  for (const auto& a : games.AchievementRows()) {
    if (a.Unlocked) unlocked.push_back(a.Id);
  }
  j["games"] = {{"signedIn", games.IsAuthenticated()}, {"signInAttempts", games.SignInAttempts()}, {"scoreReports", scores},
                {"progressReports", progress}, {"unlocked", unlocked},
                {"screen", static_cast<int>(games.ShownScreen())}};
  j["openedLinks"] = scene.GetDevice().OpenedLinks();
  j["sleepTimeout"] = scene.GetDevice().SleepTimeout();
  return j;
}

}  // namespace App
