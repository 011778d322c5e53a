/*
 * Counts play time, gold, deliveries and ascensions, saves them through the store and shows them
 * in a panel beside figures read live from GameData. Awake finds the controllers and loads the
 * totals, Start prepares the panel, and Update advances the clocks, drops old gains, settles what
 * is visible and writes when due. The Count methods feed both the totals and the queue of recent
 * gains, from which Income works out gold per second. In an inert copy the lifecycle and Count
 * methods do nothing.
 */
#include "game/stats/Statistics.h"

#include <cmath>
#include <cstdio>

#include "engine/Device.h"
#include "engine/Platform.h"
#include "game/core/GameController.h"
#include "game/format/FormatNumbers.h"
#include "game/format/PlainNumber.h"
#include "game/ui/UIController.h"

namespace Vendrisk {

namespace {

// A null widget is skipped, so callers need not check which ones the scene has wired.
void SetShown(Engine::Component* widget, bool shown) {
  if (widget != nullptr) widget->Object().SetActive(shown);
}

/// Whole seconds as h:mm:ss.
std::string Duration(double seconds) {
  // NaN, infinite and negative times count as 0. For 3725.9 this gives 3725: 1 hour, 62 mod 60 = 2
  // minutes and 5 seconds, so rest becomes ":02:05".
  const double whole = std::isfinite(seconds) && seconds > 0 ? std::floor(seconds) : 0;
  // Hours stay a double because they have no upper bound, while minutes and seconds are below 60
  // and fit an int.
  const double hours = std::floor(whole / 3600);
  const int minutes = static_cast<int>(std::fmod(std::floor(whole / 60), 60));
  const int secs = static_cast<int>(std::fmod(whole, 60));
  char rest[16];
  std::snprintf(rest, sizeof rest, ":%02d:%02d", minutes, secs);
  return PlainNumber(hours) + rest;
}

}  // namespace

// The store, controllers and totals keep their defaults instead of being copied. Nothing clears
// inert afterwards, and a copy of a copy is inert too.
Statistics::Statistics(const Statistics& other)
    : ComponentOf<Statistics>(other),
      PanelStatistics(other.PanelStatistics),
      ButtonStatistics(other.ButtonStatistics),
      TextTitleStatistics(other.TextTitleStatistics),
      RowCaptions(other.RowCaptions),
      RowValues(other.RowValues),
      inert(true) {}

void Statistics::Awake() {
  if (inert) return;
  Engine::Scene& scene = GetScene();
  gameController = scene.FindComponentWithTag<GameController>("GameController");
  uiController = scene.FindComponentWithTag<UIController>("UIController");
  Engine::Log& log = scene.GetLog();
  // The sink holds the scene's log by reference, so the log must outlive the store. Write-ahead
  // logging is turned off where the platform writes whole files.
  store = std::make_shared<StatisticsStore>(scene.GetDevice().dataFolder, [&log](const std::string& line) { log.Write(line); },
                                            Engine::Database::NowUtc(), !Engine::Platform::WholeFileWrites());
  // Replaces the totals outright, so counting has to begin after this.
  totals = store->Loaded();
}

void Statistics::Start() {
  if (inert) return;
  // A file started now knows nothing of earlier play: the run's gold in the save is the least
  // that was earned in all.
  if (store->Fresh()) totals.goldEarnedAll = GoldEarnedRun();
  SetShown(PanelStatistics, false);
  UpdateTextsByLanguage();
  UpdateTexts();
}

void Statistics::Update() {
  if (inert) return;
  const double dt = GetScene().GetTime().deltaTime;
  totals.playSeconds += dt;
  totals.runSeconds += dt;
  // This clock starts at 0 each session and stamps the gains. They are queued in time order, so
  // pruning need only look at the front: at 75 s, entries stamped 15 or earlier go.
  sessionSeconds += dt;
  while (!recent.empty() && recent.front().at <= sessionSeconds - IncomeWindowSeconds) recent.pop_front();

  // The button shows with the settings button: hidden while a panel or the invitation is up.
  const bool panelShown = PanelStatistics != nullptr && PanelStatistics->Object().ActiveSelf();
  if (panelShown && !uiController->PanelShowed) SetShown(PanelStatistics, false);  // all panels were closed
  SetShown(ButtonStatistics, uiController->ButtonSettings->Object().ActiveSelf() && !uiController->PanelShowed);
  // Rebuilt on each update while the panel is open, so times and income keep moving. panelShown
  // was read before the hide above, so the closing frame still refreshes once.
  if (panelShown) UpdateTexts();

  // lastWriteAt starts at 0, not at the loaded time: with 5000 s loaded, the first Update writes
  // at once, and later writes follow the interval.
  if (totals.playSeconds - lastWriteAt >= WriteIntervalSeconds) Write();
}

void Statistics::OnApplicationQuit() {
  if (!inert) Write();
}

void Statistics::Write() {
  // Set before the attempt, so a failed write waits a full interval instead of being retried every
  // frame.
  lastWriteAt = totals.playSeconds;
  // The device is told only of writes that reached a persistent file; the store returns false for
  // figures held in memory.
  if (store->Write(totals)) GetScene().GetDevice().DataWritten();
}

void Statistics::Add(double Gain::*kind, double gold) {
  totals.goldEarnedAll += gold;
  // sessionSeconds changes only in Update, so gains between two updates carry the identical stamp
  // and share an entry: three taps of 10 and a delivery of 50 give taps 30, miners 50.
  if (recent.empty() || recent.back().at != sessionSeconds) recent.push_back({sessionSeconds, 0, 0});
  recent.back().*kind += gold;
}

void Statistics::CountTap(double gold) {
  if (!inert) Add(&Gain::taps, gold);
}

void Statistics::CountDelivery(double gold) {
  if (inert) return;
  totals.deliveries += 1;
  Add(&Gain::miners, gold);
}

void Statistics::CountAscension(int redGems) {
  if (inert) return;
  totals.redGemsEarned += redGems;
  // Only the run clock restarts. The recent gains stay, so income per second still covers gold
  // earned just before the ascension.
  totals.runSeconds = 0;
}

double Statistics::Income(double Gain::*kind) const {
  // A short session is divided by its own length: 100 gold after 20 s is 5 per second, not 100 /
  // 60.
  const double window = std::min(sessionSeconds, IncomeWindowSeconds);
  // Before the first Update has added time the window is 0, and dividing by it would be
  // meaningless.
  if (window <= 0) return 0;
  double sum = 0;
  for (const Gain& g : recent) {
    // Same bound as the pruning in Update: a gain exactly 60 s old is out in both.
    if (g.at > sessionSeconds - IncomeWindowSeconds) sum += g.*kind;
  }
  return sum / window;
}

double Statistics::Taps() const { return gameController->GameData->TouchNumber; }
double Statistics::GoldEarnedRun() const { return gameController->GameData->GoldGemsTotal; }
double Statistics::MinersHired() const { return gameController->GameData->HireMinersTotal; }
double Statistics::UpgradesBought() const { return gameController->GameData->ImprovementsTotal; }
double Statistics::Ascensions() const { return gameController->GameData->RedGemNumberRestart; }

void Statistics::ShowPanelStatistics() {
  UpdateTextsByLanguage();
  UpdateTexts();
  SetShown(PanelStatistics, true);
  UIController& ui = *uiController;
  SetShown(ui.ButtonSettings, false);
  SetShown(ui.ButtonRedGems, false);
  SetShown(ui.ButtonLeaderboard, false);
  SetShown(ui.ButtonAchievements, false);
  SetShown(ButtonStatistics, false);
  // Update hides an open panel when this flag is false, so without it the panel would close on the
  // next update.
  ui.PanelShowed = true;
  ui.PanelAscendShowed = false;
  ui.HiddenButtonsImprove();
}

void Statistics::HiddenPanelStatistics() {
  SetShown(PanelStatistics, false);
  uiController->HiddenPanels();
  SetShown(ButtonStatistics, true);
}

void Statistics::UpdateTextsByLanguage() {
  const StatisticsCaptions* captions = StatisticsCaptionsFor(static_cast<int32_t>(gameController->GameData->LanguageGame));
  if (captions == nullptr) return;
  if (TextTitleStatistics != nullptr) TextTitleStatistics->text = std::string(captions->title);
  for (std::size_t i = 0; i < StatisticsRowCount; ++i) {
    if (RowCaptions[i] != nullptr) RowCaptions[i]->text = std::string(captions->rows[i]);
  }
}

void Statistics::UpdateTexts() {
  const auto set = [this](StatisticsRow row, std::string text) {
    // The enumerator's number is the index, so RowValues must be wired in the order of
    // StatisticsRow.
    Engine::Text* t = RowValues[static_cast<std::size_t>(row)];
    if (t != nullptr) t->text = std::move(text);
  };
  set(StatisticsRow::RunTime, Duration(totals.runSeconds));
  set(StatisticsRow::PlayTime, Duration(totals.playSeconds));
  set(StatisticsRow::Taps, PlainNumber(Taps()));
  set(StatisticsRow::GoldRun, FormatNumbers::GetNumberWithText(GoldEarnedRun()));
  set(StatisticsRow::GoldAll, FormatNumbers::GetNumberWithText(totals.goldEarnedAll));
  set(StatisticsRow::Deliveries, PlainNumber(totals.deliveries));
  set(StatisticsRow::MinersHired, PlainNumber(MinersHired()));
  set(StatisticsRow::UpgradesBought, PlainNumber(UpgradesBought()));
  set(StatisticsRow::Ascensions, PlainNumber(Ascensions()));
  set(StatisticsRow::RedGemsEarned, PlainNumber(totals.redGemsEarned));
  set(StatisticsRow::IncomeTaps, FormatNumbers::GetNumberWithText(IncomePerSecondTaps()) + " /s");
  set(StatisticsRow::IncomeMiners, FormatNumbers::GetNumberWithText(IncomePerSecondMiners()) + " /s");
  // Whether the saves stay: said only where the platform may clear them (the browser's answer
  // may come while the panel is open). On a disk they stay, and there is nothing to say.
  if (TextSaves != nullptr) {
    const Engine::Platform::DataKeeping keeping = Engine::Platform::DataFolderKeeping();
    const StatisticsCaptions* captions = StatisticsCaptionsFor(static_cast<int32_t>(gameController->GameData->LanguageGame));
    // Unlike the captions, which keep their old text for an unknown language, this line falls back
    // to entry 0, because captions is dereferenced below.
    if (captions == nullptr) captions = StatisticsCaptionsFor(0);
    TextSaves->text = keeping == Engine::Platform::DataKeeping::OnDisk        ? std::string()
                      : keeping == Engine::Platform::DataKeeping::KeptForGood ? std::string(captions->savesKept)
                                                                               : std::string(captions->savesMayBeCleared);
    // The empty text chosen for OnDisk doubles as the signal to hide the line.
    TextSaves->Object().SetActive(!TextSaves->text.empty());
  }
}

}  // namespace Vendrisk
