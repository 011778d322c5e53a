#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sqlite3.h>

#include "game/core/Constants.h"
#include "engine/Widgets.h"
#include "engine/render/Renderer.h"
#include "game/stats/Statistics.h"
#include "tests/GameFixture.h"
#include "tests/Snapshots.h"

namespace {

using App::Testing::GameFixture;
using App::Testing::TempFolder;
using Tests::Active;
namespace fs = std::filesystem;

Vendrisk::Statistics& Stats(GameFixture& f) {
  return *f.AppRef().Scene().FindComponentWithTag<Vendrisk::Statistics>("Statistics");
}

std::string Repeat(const std::string& lines, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += lines;
  return out;
}

// One tap a second and a miner at work, at 30 frames a second: the figures follow what was
// earned, and gold per second is measured over the game's own clock and the last minute only.
TEST(StatisticsTest, TapsDeliveriesAndIncomeFollowTheRealGainsAt30Fps) {
  GameFixture f({.fps = 30});
  f.Run("set GoldGems 50\nframes 1\npress ButtonContratationMiner\n");
  ASSERT_EQ(f.Data().HiredMiners, 1);
  f.Run(Repeat("click Veins\nframes 29\n", 40));  // 40 taps in 40 s
  const double tapGain = f.Data().TapLevel * f.Data().TapProductionBase;
  const double minerGold = f.Data().GoldGemsTotal - 40 * tapGain;
  const auto* constants = f.AppRef().Scene().FindComponentWithTag<Vendrisk::Constants>("Constants");
  const double perDelivery = constants->GetMinerGoldGain() + f.Data().LevelMinerGoldGain * constants->GetMinerGoldGainMultiplier();
  const double played = f.AppRef().PlayTime();
  ASSERT_LT(played, 60) << "the window is the whole session so far";

  nlohmann::json s = f.Snap()["statistics"];
  for (const char* key : {"playSeconds", "runSeconds", "taps", "goldEarnedRun", "goldEarnedAll", "deliveries", "ascensions",
                          "incomePerSecondTaps", "incomePerSecondMiners"}) {
    EXPECT_TRUE(s.contains(key)) << key;
  }
  EXPECT_EQ(s["taps"], 40);
  EXPECT_GT(s["deliveries"].get<double>(), 0);
  EXPECT_DOUBLE_EQ(s["deliveries"].get<double>() * perDelivery, minerGold);
  EXPECT_DOUBLE_EQ(s["goldEarnedAll"].get<double>(), f.Data().GoldGemsTotal);
  EXPECT_DOUBLE_EQ(s["goldEarnedRun"].get<double>(), f.Data().GoldGemsTotal);
  EXPECT_NEAR(s["playSeconds"].get<double>(), played, 1e-3);
  EXPECT_NEAR(s["incomePerSecondTaps"].get<double>() * played, 40 * tapGain, 1e-3);
  EXPECT_NEAR(s["incomePerSecondMiners"].get<double>() * played, minerGold, 1e-3);

  // Sixty more seconds without a tap: the taps leave the window; the miner's last minute is all
  // that counts (within one delivery at the window's edge).
  const double goldAt40 = f.Data().GoldGemsTotal;
  f.Run("seconds 60");
  s = f.Snap()["statistics"];
  EXPECT_EQ(s["incomePerSecondTaps"].get<double>(), 0);
  EXPECT_NEAR(s["incomePerSecondMiners"].get<double>() * 60, f.Data().GoldGemsTotal - goldAt40, perDelivery);
  EXPECT_GT(s["incomePerSecondMiners"].get<double>(), 0);
}

// The save's run total starts again at an ascension; the lifetime total, the red gems won and
// the play time carry on, across a restart too.
TEST(StatisticsTest, LifetimeGoldAndRedGemsOutliveAnAscensionAndARestart) {
  GameFixture f;
  f.Run("frames 1\n" + Repeat("click Veins\nframes 1\n", 3) + "set GoldGemsTotal 1000000\nframes 1\n");
  f.Run("press ButtonAscend\npress AscendOneRedGem\npress CloseRedGems\n" + Repeat("click Veins\nframes 1\n", 2));
  nlohmann::json s = f.Snap()["statistics"];
  EXPECT_EQ(s["ascensions"], 1);
  EXPECT_EQ(s["redGemsEarned"], 1);
  EXPECT_EQ(s["taps"], 5);
  EXPECT_EQ(s["goldEarnedRun"], 2) << "the save's run total since the ascension";
  EXPECT_EQ(s["goldEarnedAll"], 5) << "only gold really earned counts, on both sides of the ascension";
  EXPECT_LT(s["runSeconds"].get<double>(), s["playSeconds"].get<double>() - 0.1);

  f.Run("quit");
  f.Restart();
  f.Run("frames 1");
  const nlohmann::json after = f.Snap()["statistics"];
  EXPECT_EQ(after["goldEarnedAll"], 5);
  EXPECT_EQ(after["redGemsEarned"], 1);
  EXPECT_NEAR(after["playSeconds"].get<double>(), s["playSeconds"].get<double>(), 0.1);
}

// At most one write per second of play, and one at quit that leaves the file as the panel shows.
TEST(StatisticsTest, WritesAtMostOncePerSecondOfPlayAndAtQuit) {
  GameFixture f({.fps = 30});
  f.Run("frames 1\n" + Repeat("click Veins\nframes 14\n", 7));  // 3.5 s, a tap every half second
  EXPECT_EQ(Stats(f).Writes(), 3);
  f.Run("dt 5\nframes 2\n");  // long frames: one write each, never more
  EXPECT_EQ(Stats(f).Writes(), 5);
  f.Run("dt 0.001\nclick Veins\nquit");  // a short frame: no write but the one at quit
  EXPECT_EQ(Stats(f).Writes(), 6);
  const Vendrisk::StatisticsTotals shown = Stats(f).Totals();
  Vendrisk::StatisticsStore disk(f.DataFolder(), {});
  EXPECT_FALSE(disk.Fresh());
  EXPECT_DOUBLE_EQ(disk.Loaded().playSeconds, shown.playSeconds);
  EXPECT_DOUBLE_EQ(disk.Loaded().goldEarnedAll, shown.goldEarnedAll);
  EXPECT_EQ(disk.Loaded().goldEarnedAll, 8);
}

void WriteFile(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

std::string Foreign(const fs::path& file) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(db, "CREATE TABLE totals(x INTEGER); INSERT INTO totals VALUES(7);", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(StatisticsTest, ADamagedOrForeignFileIsSetAsideWithOneLineAndAFreshOneStarted) {
  for (const bool foreign : {false, true}) {
    SCOPED_TRACE(foreign ? "foreign layout" : "not a database");
    TempFolder folder;
    const fs::path data = folder.Path() / "data";
    const fs::path file = data / "statistics.sqlite";
    fs::create_directories(data);
    const std::string original = foreign ? Foreign(file) : std::string(4096, 'x');
    if (!foreign) WriteFile(file, original);
    GameFixture f({}, data);
    f.Run("frames 1\nclick Veins\nframes 1");
    int lines = 0;
    for (const std::string& line : f.AppRef().GetLog().Lines()) lines += line.find("statistics.sqlite") != std::string::npos;
    EXPECT_EQ(lines, 1);
    fs::path aside;
    for (const auto& entry : fs::directory_iterator(data)) {
      if (entry.path().filename().string().rfind("statistics.sqlite.damaged-", 0) == 0) aside = entry.path();
    }
    ASSERT_FALSE(aside.empty());
    std::ifstream in(aside, std::ios::binary);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == original) << "kept as it was";
    EXPECT_EQ(f.Snap()["statistics"]["goldEarnedAll"], 1) << "a fresh file counts from now";
    f.Run("quit");
    EXPECT_EQ(Vendrisk::StatisticsStore(data, {}).Loaded().goldEarnedAll, 1);
  }
}

// The panel opens from the top bar, pauses taps and hides the other controls like the other
// panels; closing it brings back what closing a panel brings back.
TEST(StatisticsTest, PanelPausesTapsAndClosingBringsTheScreenBack) {
  GameFixture f;
  f.Run("frames 1");
  const nlohmann::json start = f.Snap()["widgets"];
  f.Run("press ButtonStatistics\nclick Veins\nframes 1");
  nlohmann::json s = f.Snap();
  EXPECT_TRUE(Active(s, "PanelStatistics"));
  EXPECT_TRUE(s["UIController"]["PanelShowed"].get<bool>());
  EXPECT_EQ(f.Data().TouchNumber, 0) << "taps pause";
  for (const char* hidden : {"ButtonStatistics", "ButtonSettings", "ButtonRedGems", "ButtonLeaderboard", "ButtonAchievements",
                             "ButtonImproveTouch", "ButtonMiningSpeed", "ButtonBulk", "TextBulk"}) {
    EXPECT_FALSE(Active(s, hidden)) << hidden;
  }
  f.Run("press CloseStatistics");
  s = f.Snap();
  EXPECT_FALSE(s["UIController"]["PanelShowed"].get<bool>());
  for (auto it = start.begin(); it != start.end(); ++it) EXPECT_EQ(it.value()["active"], s["widgets"][it.key()]["active"]) << it.key();
  f.Run("click Veins\nframes 1");
  EXPECT_EQ(f.Data().TouchNumber, 1);

  // Another panel open: no statistics button over it.
  f.Run("press ButtonSettings");
  EXPECT_FALSE(Active(f.Snap(), "ButtonStatistics"));
  f.Run("press CloseSettings");
  EXPECT_TRUE(Active(f.Snap(), "ButtonStatistics"));

  // Esc closes it as its close control does.
  f.Run("press ButtonStatistics\nkey Escape\nframes 1");
  s = f.Snap();
  EXPECT_FALSE(Active(s, "PanelStatistics"));
  EXPECT_FALSE(s["UIController"]["PanelShowed"].get<bool>());
  EXPECT_TRUE(Active(s, "ButtonStatistics"));
}

TEST(StatisticsTest, PanelSpeaksTheRecordsLanguage) {
  const char* titles[] = {"STATISTICS", "ESTADÍSTICAS", "ESTATÍSTICAS", "STATISTICHE", "STATISTIKEN", "STATISTIQUES"};
  const char* playTime[] = {"Time played:", "Tiempo jugado:", "Tempo jogado:", "Tempo di gioco:", "Spielzeit:", "Temps de jeu:"};
  GameFixture f;
  f.Run("frames 1");
  for (int language = 0; language < 6; ++language) {
    SCOPED_TRACE(language);
    f.Run("set LanguageGame " + std::to_string(language) + "\npress ButtonStatistics");
    const nlohmann::json w = f.Snap()["widgets"];
    EXPECT_EQ(w["TextTitleStatistics"]["text"], titles[language]);
    EXPECT_EQ(w["TextStatisticsCaption2"]["text"], playTime[language]);
    f.Run("press CloseStatistics");
  }
  f.Run("set LanguageGame 9\npress ButtonStatistics");
  EXPECT_EQ(f.Snap()["widgets"]["TextTitleStatistics"]["text"], titles[5]) << "a language outside 0..5 keeps the captions";
}

// On a disk the saves stay: the panel says nothing about them. The browser's two answers, which
// the same line shows there, fit its box at 24 pixels or more in every language.
TEST(StatisticsTest, TheSavesLineIsAbsentOnADiskAndEachBrowserAnswerFitsItsBox) {
  GameFixture f;
  f.Run("frames 1\npress ButtonStatistics\nframes 1");
  EXPECT_FALSE(Active(f.Snap(), "TextStatisticsSaves"));
  EXPECT_EQ(f.Snap()["widgets"]["TextStatisticsSaves"]["text"], "");
  const Engine::GameObject* o = f.AppRef().Scene().Find("TextStatisticsSaves");
  ASSERT_NE(o, nullptr);
  const Engine::Text& t = *o->GetComponent<Engine::Text>();
  for (int32_t language = 0; language < 6; ++language) {
    const Vendrisk::StatisticsCaptions& c = *Vendrisk::StatisticsCaptionsFor(language);
    for (std::string_view text : {c.savesKept, c.savesMayBeCleared}) {
      ASSERT_FALSE(text.empty()) << language;
      const Engine::TextFit fit = Engine::FitText(f.AppRef().Fonts(), text, Engine::StyleOf(t), o->Size().x, o->Size().y);
      EXPECT_TRUE(fit.fits && fit.size >= 24) << "'" << text << "' drawn at " << fit.size;
    }
  }
}

}  // namespace
