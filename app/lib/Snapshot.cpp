/*
 * Collects the state of a running game into one JSON object for a reader outside the game.
 * Snapshot takes the scene, the handles, the device and the local services from the GameApp, and
 * the helpers above it each turn one part into JSON. Most helpers return a value that Snapshot
 * stores under a key, while AddObjects writes several keys straight into the object it is given.
 * Optional parts are either left out, written as null or marked as missing, so a reader can tell
 * absence from an empty value. The handles for the game, the screen, the save data and the tap
 * veins are dereferenced unchecked, so the scene must be fully wired before the call.
 */
#include "app/lib/Snapshot.h"

#include "app/lib/GameApp.h"
#include "app/lib/Overlays.h"
#include "engine/Physics.h"
#include "engine/render/Renderer.h"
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
#include "game/ui/WidgetField.h"
#include "game/ui/WindowSwitches.h"

namespace App {

namespace {

// An array of four numbers in the order red, green, blue, alpha, not an object with named keys.
nlohmann::json ColorJson(const Engine::Color& c) { return {c.r, c.g, c.b, c.a}; }

/// The area that takes presses, [x, y, width, height] in screen pixels from the bottom-left.
nlohmann::json RectJson(const Engine::GameObject& o) {
  // Position() is the centre of the object, so half the hit size is taken off to reach the
  // bottom-left corner. A centre of (360, 640) with a hit size of 200 by 100 gives [260, 590, 200,
  // 100].
  const Engine::Vec3 p = o.Position();
  const Engine::Vec2 s = Engine::HitSize(o);
  return {p.x - s.x / 2, p.y - s.y / 2, s.x, s.y};
}

// The component only leads to its object: text, image and button are then looked up on that
// object, whichever of them the table was wired to. Keys for a part the object does not have are
// left out.
nlohmann::json WidgetJson(Engine::FontLibrary& fonts, Engine::Component* widget) {
  nlohmann::json w;
  // An unwired field still gets an entry, holding nothing but "missing", so the name does not
  // vanish from the snapshot.
  if (widget == nullptr) {
    w["missing"] = true;
    return w;
  }
  const Engine::GameObject& o = widget->Object();
  w["active"] = o.ActiveInHierarchy();
  w["rect"] = RectJson(o);
  if (auto* t = o.GetComponent<Engine::Text>()) {
    w["text"] = t->text;
    w["color"] = ColorJson(t->color);
    // The size best fit draws it at in its box (nothing is drawn of an empty text).
    nlohmann::json drawn(nullptr);
    // The result stays null for an empty text and when the fit finds no font, but the key is
    // written for every text, so null means that nothing has a drawn size.
    if (!t->text.empty()) {
      const Engine::TextFit fit = Engine::FitText(fonts, t->text, Engine::StyleOf(*t), o.Size().x, o.Size().y);
      if (fit.font != nullptr) drawn = fit.size;
    }
    w["drawnFontSize"] = drawn;
  }
  if (auto* i = o.GetComponent<Engine::ImageWidget>()) {
    // An image without a sprite reports null here, which keeps it apart from an object with no
    // image, where the key is absent.
    w["sprite"] = i->sprite != nullptr ? nlohmann::json(i->sprite->name) : nlohmann::json(nullptr);
    w["fill"] = i->fillAmount;
    // Text and image share the "color" key. On an object that has both, the text's colour written
    // above is kept.
    if (o.GetComponent<Engine::Text>() == nullptr) w["color"] = ColorJson(i->color);
  }
  if (auto* b = o.GetComponent<Engine::Button>()) w["interactable"] = b->interactable;
  return w;
}

/// Every wired widget by its table's name, and the statistics' numbered rows.
nlohmann::json WidgetsJson(GameApp& app) {
  Engine::Scene& scene = app.Scene();
  const Content::SceneHandles& h = app.Handles();
  Engine::FontLibrary& fonts = app.Fonts();
  auto widgetJson = [&fonts](Engine::Component* widget) { return App::WidgetJson(fonts, widget); };
  nlohmann::json widgets = nlohmann::json::object();
  // Works for any owner that ForEachWidget accepts. All owners write into one flat object, so when
  // two of them use the same name the one added later replaces the earlier entry.
  auto addWidgets = [&widgets, &widgetJson](const auto& owner) {
    Vendrisk::ForEachWidget(owner, [&](std::string_view name, Engine::Component* widget) { widgets[std::string(name)] = widgetJson(widget); });
  };
  addWidgets(*h.uiController);
  if (auto* stats = scene.FindComponentWithTag<Vendrisk::Statistics>("Statistics")) {
    addWidgets(*stats);
    // The rows are held in arrays, not in named fields, so their names are made here and count
    // from 1: index 0 becomes TextStatisticsCaption1 and TextStatisticsValue1.
    for (std::size_t i = 0; i < Vendrisk::StatisticsRowCount; ++i) {
      widgets["TextStatisticsCaption" + std::to_string(i + 1)] = widgetJson(stats->RowCaptions[i]);
      widgets["TextStatisticsValue" + std::to_string(i + 1)] = widgetJson(stats->RowValues[i]);
    }
  }
  Vendrisk::BulkBuy* bulk = nullptr;
  // Keeps the first one the scene visits: once bulk is set, later visits assign it to itself.
  scene.ForEach<Vendrisk::BulkBuy>([&bulk](Vendrisk::BulkBuy& b) { bulk = bulk != nullptr ? bulk : &b; });
  if (bulk != nullptr) addWidgets(*bulk);
  if (h.saveTransfer != nullptr) addWidgets(*h.saveTransfer);
  scene.ForEach<Vendrisk::WindowSwitches>([&addWidgets](Vendrisk::WindowSwitches& w) { addWidgets(w); });
  return widgets;
}

// The names follow the JSON, not the source: some values are read straight from the totals record
// and others are asked of the component.
nlohmann::json StatisticsJson(const Vendrisk::Statistics& stats) {
  const Vendrisk::StatisticsTotals& t = stats.Totals();
  return {{"playSeconds", t.playSeconds},
          {"runSeconds", t.runSeconds},
          {"taps", stats.Taps()},
          {"goldEarnedRun", stats.GoldEarnedRun()},
          {"goldEarnedAll", t.goldEarnedAll},
          {"deliveries", t.deliveries},
          {"minersHired", stats.MinersHired()},
          {"upgradesBought", stats.UpgradesBought()},
          {"ascensions", stats.Ascensions()},
          {"redGemsEarned", t.redGemsEarned},
          {"incomePerSecondTaps", stats.IncomePerSecondTaps()},
          {"incomePerSecondMiners", stats.IncomePerSecondMiners()}};
}

/// Every control, with the area that takes its press and whether a press at its centre reaches
/// it (nothing drawn over it takes the press, no overlay covers the game).
nlohmann::json ControlsJson(GameApp& app) {
  Engine::Scene& scene = app.Scene();
  nlohmann::json controls = nlohmann::json::object();
  // An overlay covers the whole game, so this is asked once and makes every scene button
  // unreachable.
  const bool covered = OverlayShown(app);
  for (Engine::GameObject* o : scene.Objects()) {
    const auto* b = o->GetComponent<Engine::Button>();
    if (b == nullptr) continue;
    const Engine::Vec3 p = o->Position();
    // Asks the scene which button a press at this centre would hit and compares it with this one.
    // If another button lies on top, the scene returns that one and the result is false. Whether
    // the button is interactable is reported beside it and not tested here.
    const bool reachable = !covered && o->ActiveInHierarchy() && scene.ButtonAt({p.x, p.y}) == o;
    // Entries are keyed by object name, so of several buttons with one name the last in scene
    // order remains.
    controls[o->Name()] = {{"active", o->ActiveInHierarchy()}, {"interactable", b->interactable}, {"reachable", reachable}, {"rect", RectJson(*o)}};
  }
  // The overlay's close area is not found among the scene's buttons, so it is added by hand. It
  // exists only while the overlay gives a rectangle, and then it counts as active and reachable.
  if (const auto close = OverlayCloseRect(app)) {
    controls["OverlayClose"] = {{"active", true}, {"interactable", true}, {"reachable", true},
                                {"rect", {close->x, close->y, close->width, close->height}}};
  }
  return controls;
}

nlohmann::json MinerJson(const Vendrisk::MinerController& m) {
  const Engine::Vec3 p = m.Object().Position();
  // The renderer may be null; the mirrored and sprite entries below check for that and fall back
  // to false and null.
  const Engine::SpriteRenderer* r = m.Renderer();
  return {{"Id", m.Id},
          {"position", {p.x, p.y, p.z}},
          {"Walking", m.Walking},
          {"Mining", m.Mining},
          {"WalkingWithGold", m.WalkingWithGold},
          {"Left", m.Left},
          {"Right", m.Right},
          {"TimeMining", m.TimeMining},
          {"speed", m.Speed()},
          {"cart", m.Cart() != nullptr && m.Cart()->ActiveInHierarchy()},
          {"mirrored", r != nullptr && r->flipX},
          {"sprite", r != nullptr && r->sprite != nullptr ? nlohmann::json(r->sprite->name) : nlohmann::json(nullptr)}};
}

/// The miners, the counts of objects ("objects") and the rising labels.
void AddObjects(const Engine::Scene& scene, nlohmann::json& j) {
  // The first pass counts by component and collects the miners, so an object carrying two of these
  // components is counted under both.
  int labelPieces = 0;
  int clouds = 0;
  nlohmann::json miners = nlohmann::json::array();
  for (Engine::GameObject* o : scene.Objects()) {
    if (o->GetComponent<Vendrisk::FloatingObject>() != nullptr) ++labelPieces;
    if (o->GetComponent<Vendrisk::CloudController>() != nullptr) ++clouds;
    if (auto* m = o->GetComponent<Vendrisk::MinerController>()) miners.push_back(MinerJson(*m));
  }
  // The miner count is the size of the array stored next, so the two agree.
  j["objects"] = {{"miners", miners.size()}, {"labelPieces", labelPieces}, {"clouds", clouds}, {"total", scene.Objects().size()}};
  j["miners"] = miners;
  nlohmann::json labels = nlohmann::json::array();
  for (Engine::GameObject* o : scene.Objects()) {
    // Labels are picked by object name, while labelPieces counts a component, so the two numbers
    // need not match.
    if (o->Name() != "TextFloating") continue;
    const auto* t = o->GetComponent<Engine::Text>();
    const Engine::Vec3 p = o->Position();
    labels.push_back({{"text", t != nullptr ? t->text : ""}, {"position", {p.x, p.y}}});
  }
  j["labels"] = labels;
}

nlohmann::json SoundsJson(const Content::SceneHandles& h) {
  nlohmann::json sounds = nlohmann::json::object();
  // A null source is skipped, so a sound without a source has no key at all. The same function is
  // handed to the screen controller below to report its own sounds.
  auto sound = [&sounds](std::string_view name, Engine::AudioSource* s) {
    if (s != nullptr) sounds[std::string(name)] = {{"playing", s->IsPlaying()}, {"volume", s->Volume()}};
  };
  const auto taps = h.tapVeins->TapSounds();
  for (std::size_t i = 0; i < taps.size(); ++i) sound("audioTap" + std::to_string(i + 1), taps[i]);
  h.uiController->ForEachSound(sound);
  sound("AudioAmbient", h.gameController->AudioAmbient);
  sound("AudioAscend", h.gameController->AudioAscend);
  return sounds;
}

nlohmann::json GamesJson(Sdk::LocalGamesService& games) {
  nlohmann::json scores = nlohmann::json::array();
  for (const auto& r : games.ScoreReports()) scores.push_back({{"id", r.LeaderboardId}, {"score", r.Score}, {"accepted", r.Accepted}});
  nlohmann::json progress = nlohmann::json::array();
  for (const auto& r : games.ProgressReports()) progress.push_back({{"id", r.AchievementId}, {"accepted", r.Accepted}});
  nlohmann::json unlocked = nlohmann::json::array();
  // Only the ids of unlocked achievements are listed; the reports above also keep those that were
  // not accepted, with the flag telling them apart.
  for (const auto& a : games.AchievementRows()) {
    if (a.Unlocked) unlocked.push_back(a.Id);
  }
  return {{"signedIn", games.IsAuthenticated()}, {"signInAttempts", games.SignInAttempts()}, {"scoreReports", scores},
          {"progressReports", progress}, {"unlocked", unlocked}, {"screen", static_cast<int>(games.ShownScreen())}};
}

}  // namespace

nlohmann::json Snapshot(GameApp& app) {
  Engine::Scene& scene = app.Scene();
  const Content::SceneHandles& h = app.Handles();
  nlohmann::json j;
  j["frame"] = app.FrameCount();
  j["time"] = app.PlayTime();
  Vendrisk::GameController& game = *h.gameController;
  // Without a record the key is absent, not null.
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
  if (auto* stats = scene.FindComponentWithTag<Vendrisk::Statistics>("Statistics")) j["statistics"] = StatisticsJson(*stats);
  j["widgets"] = WidgetsJson(app);
  j["controls"] = ControlsJson(app);
  // Null means the clipboard gave no text; an empty string means it gave an empty one.
  const std::optional<std::string> clipboard = scene.GetDevice().GetClipboard().Text();
  j["clipboard"] = clipboard ? nlohmann::json(*clipboard) : nlohmann::json(nullptr);
  AddObjects(scene, j);
  j["log"] = scene.GetLog().Lines();
  j["saves"] = h.dataController->SaveCount();
  j["sounds"] = SoundsJson(h);
  Sdk::LocalAdNetwork& ads = app.Ads();
  j["ads"] = {{"loaded", ads.IsLoaded()}, {"loading", ads.IsLoading()}, {"loadRequests", ads.LoadRequests()},
              {"showing", ads.IsShowing()}, {"shows", ads.Shows()}};
  j["games"] = GamesJson(app.Games());
  j["openedLinks"] = scene.GetDevice().OpenedLinks();
  j["sleepTimeout"] = scene.GetDevice().SleepTimeout();
  // The window's own settings (window.conf on the desktop), apart from the save.
  j["window"] = {{"muteInBackground", scene.GetDevice().muteInBackground},
                 {"fullscreen", scene.GetDevice().fullscreen},
                 {"fullscreenToggles", scene.GetDevice().FullscreenToggles()}};
  return j;
}

}  // namespace App
