/*
 * Follows the chosen language through the running game, from the save file to the captions and
 * flag on screen and back to disk. Each test starts from a default or prepared save, drives the
 * game with script commands and compares Shown, read from the widget snapshot, with Expected,
 * built from the game's own caption sets. As both sides of that comparison share one source, wrong
 * wording would pass it; literal texts and a separate JSON table cover that. A frame must run
 * before the saved language shows, since until then the widgets hold the scene's own texts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "game/core/SaveFormat.h"
#include "game/ui/LocalisedTexts.h"
#include "tests/TestFiles.h"
#include "tests/GameFixture.h"

namespace {

using App::Testing::GameFixture;
using App::Testing::TempFolder;
using App::Testing::WriteSave;
using Vendrisk::CaptionCount;
using Vendrisk::CaptionWidgetNames;

// Indexed by the stored language number, so the order is fixed: 0 is flag_uk, 3 is flag_it.
constexpr const char* Flags[] = {"flag_uk", "flag_es", "flag_pt", "flag_it", "flag_de", "flag_fr"};

// The number is cast without a range check, which lets a test store 6 or -1 on purpose.
GameData WithLanguage(int32_t language) {
  GameData g;
  g.LanguageGame = static_cast<GameData::Language>(language);
  return g;
}

/// The 41 captions and the flag as the screen shows them.
std::map<std::string, std::string> Shown(GameFixture& f) {
  auto w = f.Snap()["widgets"];
  std::map<std::string, std::string> shown;
  for (const auto name : CaptionWidgetNames) shown[std::string(name)] = w[std::string(name)]["text"];
  shown["ImageFlagLanguage"] = w["ImageFlagLanguage"]["sprite"];
  return shown;
}

/// What the screen shows in `language`: its caption set and its flag.
std::map<std::string, std::string> Expected(int32_t language) {
  // `language` must be within 0 to 5: outside it CaptionsFor gives null, which is dereferenced
  // below, and Flags has no entry. Tests with other values compare with Expected(0) or an earlier
  // snapshot instead.
  std::map<std::string, std::string> expected;
  const auto* captions = Vendrisk::CaptionsFor(language);
  for (std::size_t i = 0; i < CaptionCount; ++i) expected[std::string(CaptionWidgetNames[i])] = std::string((*captions)[i]);
  expected["ImageFlagLanguage"] = Flags[language];
  return expected;
}

TEST(LanguageTest, ItalianSaveStartsWithItalianCaptionsAndFlag) {
  // Declared before the fixture, so it is destroyed after it and the folder outlives the game that
  // uses it.
  TempFolder folder;
  GameFixture f({}, WriteSave(folder, WithLanguage(3)));
  f.Run("frames 1");
  const auto shown = Shown(f);
  EXPECT_EQ(shown, Expected(3));
  // These literals do not come from the caption sets, so they also catch a wrong text that Shown
  // and Expected would agree on.
  EXPECT_EQ(shown.at("ImageFlagLanguage"), "flag_it");
  EXPECT_EQ(shown.at("TextMusic"), "Musica");
  EXPECT_EQ(shown.at("TextTitleSpeed"), "VELOCITÀ DI MOVIMENTO");
  EXPECT_EQ(shown.at("TextButtonGooglePlay"), "PUNTO");
}

TEST(LanguageTest, EachPressSavesTheLanguageItShowsAndSixComeBack) {
  GameFixture f;
  f.Run("frames 1\npress ButtonSettings");
  ASSERT_EQ(Shown(f), Expected(0));
  for (int press = 1; press <= 6; ++press) {
    SCOPED_TRACE(press);
    // Presses 1 to 5 give languages 1 to 5 and the sixth gives 0, back at English.
    const int language = press % 6;
    const int saves = f.Saves();
    f.Run("press LanguageButton");
    EXPECT_EQ(f.Saves(), saves + 1) << "one save per press";
    EXPECT_EQ(static_cast<int>(f.Data().LanguageGame), language);
    EXPECT_EQ(static_cast<int>(f.OnDisk().LanguageGame), language) << "the file holds the language shown";
    EXPECT_EQ(Shown(f), Expected(language));
  }
}

// The new language is on disk before anything is redrawn: when its save fails, the press ends
// there and the screen keeps showing the language the file holds.
TEST(LanguageTest, APressWhoseSaveFailsRedrawsNothing) {
  GameFixture f;
  f.Run("frames 1\npress ButtonSettings");
  // A file size limit makes the write of the temporary file fail, even for a privileged user.
  Tests::FileSizeLimit limit(16);
  // Without the limit in force the save would succeed and the test would prove nothing, so it
  // stops here.
  ASSERT_TRUE(limit.Held());
  const int saves = f.Saves();
  f.Run("press LanguageButton");
  // Lifted before the second press, which has to reach the disk.
  limit.Release();
  EXPECT_EQ(f.Saves(), saves);
  EXPECT_EQ(static_cast<int>(f.OnDisk().LanguageGame), 0);
  EXPECT_EQ(Shown(f), Expected(0)) << "the captions went ahead of the save";
  const auto& log = f.AppRef().GetLog().Lines();
  // The system's own message in the log shows that the save failed because of the limit and not
  // for some other reason.
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& l) { return l.find("File too large") != std::string::npos; }));

  // Saves go through again: the next press moves on from the language in play and shows it.
  f.Run("press LanguageButton");
  EXPECT_EQ(f.Saves(), saves + 1);
  // The failed press had already moved the language in memory from 0 to 1, so this one arrives at
  // 2. Language 1 was never on disk or on screen.
  EXPECT_EQ(static_cast<int>(f.OnDisk().LanguageGame), 2);
  EXPECT_EQ(Shown(f), Expected(2));
}

TEST(LanguageTest, StoredValueOutsideTheSixChangesNothingAndStaysPut) {
  // The nearest values on either side of the valid range 0 to 5.
  for (const int32_t stored : {6, -1}) {
    SCOPED_TRACE(stored);
    TempFolder folder;
    GameFixture f({}, WriteSave(folder, WithLanguage(stored)));
    const auto fromScene = Shown(f);  // creation hooks only: the texts the scene gives
    EXPECT_EQ(fromScene, Expected(0)) << "the scene's own captions are the English ones, never blank";
    f.Run("frames 1");
    EXPECT_EQ(Shown(f), fromScene);
    f.Run("press ButtonSettings");
    const int saves = f.Saves();
    f.Run("press LanguageButton");
    EXPECT_EQ(f.Saves(), saves + 1) << "the button still saves";
    // The press does not wrap or reset an unknown value: 6 stays 6 in memory and on disk.
    EXPECT_EQ(static_cast<int32_t>(f.Data().LanguageGame), stored);
    EXPECT_EQ(static_cast<int32_t>(f.OnDisk().LanguageGame), stored);
    EXPECT_EQ(Shown(f), fromScene);
  }
}

TEST(LanguageTest, GermanTextsKeepTheirZeroWidthSpacePairs) {
  // U+200B spelled as UTF-8 bytes; the literal is split where a hex digit follows.
  const std::string zw2 = "\xE2\x80\x8B\xE2\x80\x8B";
  const std::string available = "Rote Edelsteine " + zw2 + "vorhanden:";
  const std::string info = "Wenn Sie rote Edelsteine " + zw2 +
                           "erhalten möchten, müssen Sie den Spielfortschritt neu starten. Sie können rote Edelsteine " + zw2 +
                           "ausgeben, um dauerhafte Upgrades zu erhalten.";
  // Shared by both routes into German, a loaded save and the button, which must end in the same
  // bytes.
  auto check = [&](GameFixture& f) {
    const auto shown = Shown(f);
    EXPECT_EQ(shown.at("ImageFlagLanguage"), "flag_de");
    EXPECT_EQ(shown.at("TextTitleRedGemAvailable"), available);
    EXPECT_EQ(shown.at("TextInfoRedGem"), info);
  };
  {
    SCOPED_TRACE("from the save");
    TempFolder folder;
    GameFixture f({}, WriteSave(folder, WithLanguage(4)));
    f.Run("frames 1");
    check(f);
  }
  {
    SCOPED_TRACE("by the button");
    GameFixture f;
    // Four presses from English pass 1, 2 and 3 and stop at 4, German.
    f.Run("frames 1\npress ButtonSettings\npress LanguageButton\npress LanguageButton\npress LanguageButton\npress LanguageButton");
    check(f);
  }
}

TEST(LanguageTest, SwitchingLanguageChangesNoNumberOnScreen) {
  TempFolder folder;
  GameData g;
  g.GoldGems = 1234567.89;
  g.GoldGemsTotal = 4321;
  g.RedGems = 12;
  g.TapLevel = 7;
  g.SpeedLevelMinerWalk = 3;
  g.LevelMinerGoldGain = 4;
  g.SpeedLevelMinerMining = 5;
  g.LevelTouchProduction = 2;
  g.LevelMinerProduction = 3;
  g.LevelMaximumMiners = 2;
  GameFixture f({}, WriteSave(folder, g));
  f.Run("frames 1\npress ButtonSettings");
  // Collects the text of each widget that has one, leaving out those whose wording follows the
  // language. A new translated widget must join the exclusions below, or its changing words will
  // be taken for a changed number.
  auto numbers = [&f] {
    std::map<std::string, std::string> texts;
    const nlohmann::json widgets = f.Snap()["widgets"];
    for (auto it = widgets.begin(); it != widgets.end(); ++it) {
      const std::string& name = it.key();
      const nlohmann::json& w = it.value();
      // Calling rfind with position 0 and comparing the result with 0 tests for a prefix.
      const bool caption = std::find(CaptionWidgetNames.begin(), CaptionWidgetNames.end(), name) != CaptionWidgetNames.end() ||
                           name.rfind("TextStatisticsCaption", 0) == 0 || name == "TextTitleStatistics" ||
                           name.rfind("TextExport", 0) == 0 || name.rfind("TextImport", 0) == 0 ||
                           name == "TextMuteInBackground" || name == "TextFullscreen" || name == "TextKeys";
      if (caption || !w.contains("text")) continue;
      // The bulk-buy text must contain a "×": without one, rfind gives npos and substr throws.
      const std::string text = w["text"];
      // The bulk-buy caption names its row by the row's title; its numbers follow the "×".
      texts[name] = name == "TextBulk" ? text.substr(text.rfind("\u00D7")) : text;
    }
    return texts;
  };
  const auto before = numbers();
  // Guards against an empty comparison: if the save had not loaded, default numbers would also
  // stay the same through every press.
  ASSERT_NE(before.at("TextGoldGems"), "0.00") << "the save's numbers are on screen";
  ASSERT_EQ(before.at("TextLevelTouch"), "7");
  for (int press = 1; press <= 6; ++press) {
    SCOPED_TRACE(press);
    f.Run("press LanguageButton");
    EXPECT_EQ(Shown(f), Expected(press % 6));
    // The sixth round is English again, so the complete cycle is compared with the starting
    // numbers.
    EXPECT_EQ(numbers(), before);
  }
}

// The screen in each of the six languages, reached with the language button, shows every
// caption exactly as the transcribed table gives it.
TEST(LanguageTest, TheScreenShowsTheTranscribedCaptionsInEachLanguage) {
  std::ifstream in(std::string(DV_TEST_DATA) + "/captions.json");
  ASSERT_TRUE(in.good());
  const nlohmann::json table = nlohmann::json::parse(in);
  // The keys of the JSON table, in the order of the language numbers, because the same index also
  // picks the flag.
  const char* names[] = {"English", "Spanish", "Portugal", "Italy", "Germany", "France"};
  GameFixture f;
  f.Run("frames 1\npress ButtonSettings");
  for (int language = 0; language < 6; ++language) {
    SCOPED_TRACE(names[language]);
    // English is already on screen at the start, so language 0 is checked without a press.
    if (language > 0) f.Run("press LanguageButton");
    const auto shown = Shown(f);
    for (const auto& [widget, text] : table.at(names[language]).items()) {
      EXPECT_EQ(shown.at(widget), text.get<std::string>()) << widget;
    }
    EXPECT_EQ(shown.at("ImageFlagLanguage"), Flags[language]);
  }
}

}  // namespace
