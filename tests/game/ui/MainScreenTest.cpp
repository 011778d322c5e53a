/*
 * Plays the game's main screen through text scripts and checks its panels, buttons, labels, record
 * and save. A test builds a GameFixture, hands newline-separated commands to Run, then reads the
 * outcome from a JSON snapshot, from the live objects or from the save on disk. A snapshot shows
 * one moment, so it is taken again after a further Run. Time advances by frames alone: the length
 * set with "dt" holds until the next "dt", and a "press" costs one frame too, which the second and
 * frame counts below include.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/GameFixture.h"
#include "tests/Snapshots.h"

namespace {

using App::Testing::GameFixture;
using Tests::Active;

// ButtonAscend is left out because it depends on the gauge as well as on the open panels, so the
// tests check it separately.
constexpr const char* MainButtons[] = {"ButtonSettings", "ButtonRedGems", "ButtonLeaderboard", "ButtonAchievements"};
constexpr const char* BuyButtons[] = {"ButtonImproveTouch", "ButtonContratationMiner", "ButtonMinerSpeed", "ButtonMinerGoldChain",
                                      "ButtonMiningSpeed"};

/// Plays until the rating invitation is on screen (180 s in 0.5 s frames, one more to show it).
void PlayUntilInvitation(GameFixture& f) {
  // The frame length stays at 0.5 s after this returns, and callers that count frames afterwards
  // rely on it, unless they set their own.
  f.Run("dt 0.5\nframes 361");
  // A failed ASSERT leaves this helper but not the test that called it, so the caller's later
  // expectations still run and may fail as well.
  ASSERT_TRUE(f.Ui().PanelScoreShowed);
}

// A fresh record after a single frame is the baseline: no panel open, all nine buttons visible,
// and a balance label reading "0.00".
TEST(MainScreenTest, SceneStartClosesEveryPanelAndShowsTheMainButtons) {
  GameFixture f;
  f.Run("frames 1");
  auto s = f.Snap();
  for (const char* panel : {"PanelSettings", "PanelAscend", "PanelRedGems", "PanelScore"}) EXPECT_FALSE(Active(s, panel)) << panel;
  for (const char* button : MainButtons) EXPECT_TRUE(Active(s, button)) << button;
  for (const char* button : BuyButtons) EXPECT_TRUE(Active(s, button)) << button;
  EXPECT_FALSE(s["UIController"]["PanelShowed"].get<bool>());
  EXPECT_FALSE(s["UIController"]["PanelAscendShowed"].get<bool>());
  EXPECT_FALSE(s["UIController"]["PanelScoreShowed"].get<bool>());
  EXPECT_EQ(s["widgets"]["TextGoldGems"]["text"], "0.00");
}

// Each panel hides the four top-bar buttons and the five buy buttons while it is open, and
// closing it, by any of the close controls, brings every one of them back.
TEST(MainScreenTest, EveryPanelHidesTheTopBarAndBuyButtonsAndClosingItBringsThemBack) {
  // The open and close members are script commands, pasted into the text given to Run.
  struct Case {
    const char* panel;
    const char* open;
    const char* close;
  };
  const Case cases[] = {{"PanelSettings", "press ButtonSettings", "press CloseSettings"},
                        {"PanelAscend", "press ButtonAscend", "press CloseAscend"},
                        {"PanelRedGems", "press ButtonRedGems", "press CloseRedGems"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.panel);
    GameFixture f;
    // A total of 10000 fills the gauge, and the two frames let ButtonAscend appear before it is
    // pressed. The other two cases get the same total so that the button's hiding and return can
    // be checked for every panel here.
    f.Run(std::string("set GoldGemsTotal 10000\nframes 2\n") + c.open + "\nframes 1");
    auto s = f.Snap();
    ASSERT_TRUE(Active(s, c.panel));
    // PanelShowed is raised for the ascension panel as well, which additionally has its own
    // PanelAscendShowed; after closing, both must be down.
    EXPECT_TRUE(s["UIController"]["PanelShowed"].get<bool>());
    for (const char* button : MainButtons) EXPECT_FALSE(Active(s, button)) << button;
    for (const char* button : BuyButtons) EXPECT_FALSE(Active(s, button)) << button;
    EXPECT_FALSE(Active(s, "ButtonAscend"));
    f.Run(std::string(c.close) + "\nframes 1");
    s = f.Snap();
    for (const char* panel : {"PanelSettings", "PanelAscend", "PanelRedGems", "PanelScore"}) EXPECT_FALSE(Active(s, panel)) << panel;
    for (const char* button : MainButtons) EXPECT_TRUE(Active(s, button)) << button << " is back";
    for (const char* button : BuyButtons) EXPECT_TRUE(Active(s, button)) << button << " is back";
    EXPECT_TRUE(Active(s, "ButtonAscend")) << "the full gauge shows it again";
    EXPECT_FALSE(s["UIController"]["PanelShowed"].get<bool>());
    EXPECT_FALSE(s["UIController"]["PanelAscendShowed"].get<bool>());
  }
}

/// Names of the record fields whose values differ between two snapshots.
std::vector<std::string> ChangedFields(const nlohmann::json& before, const nlohmann::json& after) {
  std::vector<std::string> changed;
  // Walks the fields of the first snapshot, so a field found only in the second is not reported.
  // Both must hold the same fields, because operator[] on a const json requires the key to exist.
  for (const auto& [key, value] : before["GameData"].items()) {
    if (after["GameData"][key] != value) changed.push_back(key);
  }
  return changed;
}

// Each control runs its own operation: the one change it is for, and no other field of the record.
TEST(MainScreenTest, EachControlIsWiredToItsOwnOperation) {
  using nlohmann::json;
  struct Case {
    const char* control;
    // Script run before the first snapshot. Whatever it changes in the record is therefore not
    // attributed to the control.
    const char* setUp;
    // The complete list of record fields the press may alter, in any order; an empty list means
    // that the record must stay as it was.
    std::vector<std::string> changed;
    // Receives the snapshot taken after the press and checks the effect that the field names alone
    // cannot show, such as a new level or an open panel.
    std::function<void(const json&)> check;
  };
  // A purchase touches a currency, its level and sometimes a counter: with 10 gold,
  // ButtonImproveTouch must change GoldGems, ImprovementsTotal and TapLevel, and leave TapLevel at
  // 2. The two rating cases go back to short frames after the 361 long ones, so the frames around
  // the press add hardly any time.
  const std::vector<Case> cases = {
      {"ButtonSettings", "", {}, [](const json& s) { EXPECT_TRUE(Active(s, "PanelSettings")); }},
      {"ButtonRedGems", "", {}, [](const json& s) { EXPECT_TRUE(Active(s, "PanelRedGems")); }},
      {"ButtonAscend", "set GoldGemsTotal 10000\nframes 1", {}, [](const json& s) { EXPECT_TRUE(Active(s, "PanelAscend")); }},
      {"ButtonLeaderboard", "", {}, [](const json& s) { EXPECT_EQ(s["games"]["screen"], 1); }},
      {"ButtonAchievements", "", {}, [](const json& s) { EXPECT_EQ(s["games"]["screen"], 2); }},
      {"MusicSwitch", "press ButtonSettings", {"Music"}, [](const json& s) { EXPECT_FALSE(s["GameData"]["Music"].get<bool>()); }},
      {"SoundSwitch", "press ButtonSettings", {"Sound"}, [](const json& s) { EXPECT_FALSE(s["GameData"]["Sound"].get<bool>()); }},
      {"LanguageButton", "press ButtonSettings", {"LanguageGame"}, [](const json& s) { EXPECT_EQ(s["GameData"]["LanguageGame"], 1); }},
      {"CloseSettings", "press ButtonSettings", {}, [](const json& s) { EXPECT_FALSE(Active(s, "PanelSettings")); }},
      {"CloseRedGems", "press ButtonRedGems", {}, [](const json& s) { EXPECT_FALSE(Active(s, "PanelRedGems")); }},
      {"CloseAscend", "set GoldGemsTotal 10000\nframes 1\npress ButtonAscend", {},
       [](const json& s) { EXPECT_FALSE(Active(s, "PanelAscend")); }},
      {"AscendOneRedGem", "set GoldGemsTotal 10000\nframes 1\npress ButtonAscend",
       {"GoldGemsTotal", "RedGems", "RedGemNumberRestart"},
       [](const json& s) { EXPECT_EQ(s["GameData"]["RedGems"], 1); }},
      {"ButtonVideoAscend", "set GoldGemsTotal 10000\nseconds 2\npress ButtonAscend\nframes 2", {},
       [](const json& s) { EXPECT_TRUE(s["ads"]["showing"].get<bool>()); }},
      {"ButtonImproveTouch", "set GoldGems 10\nframes 1", {"GoldGems", "ImprovementsTotal", "TapLevel"},
       [](const json& s) { EXPECT_EQ(s["GameData"]["TapLevel"], 2); }},
      {"ButtonContratationMiner", "set GoldGems 50\nframes 1",
       {"GoldGems", "HiredMiners", "HireMinersTotal", "Miners", "MinersListVersion", "MinersCapacity"},
       [](const json& s) { EXPECT_EQ(s["GameData"]["HiredMiners"], 1); }},
      {"ButtonMinerSpeed", "set GoldGems 10\nframes 1", {"GoldGems", "ImprovementsTotal", "SpeedLevelMinerWalk"},
       [](const json& s) { EXPECT_EQ(s["GameData"]["SpeedLevelMinerWalk"], 2); }},
      {"ButtonMinerGoldChain", "set GoldGems 100\nframes 1", {"GoldGems", "ImprovementsTotal", "LevelMinerGoldGain"},
       [](const json& s) { EXPECT_EQ(s["GameData"]["LevelMinerGoldGain"], 2); }},
      {"ButtonMiningSpeed", "set GoldGems 10\nframes 1", {"GoldGems", "ImprovementsTotal", "SpeedLevelMinerMining"},
       [](const json& s) { EXPECT_EQ(s["GameData"]["SpeedLevelMinerMining"], 2); }},
      {"ButtonIncreaseTouchProduction", "set RedGems 1\npress ButtonRedGems", {"RedGems", "LevelTouchProduction"},
       [](const json& s) { EXPECT_EQ(s["GameData"]["LevelTouchProduction"], 1); }},
      {"ButtonIncreaseMaxMinerContratation", "set RedGems 1\npress ButtonRedGems", {"RedGems", "LevelMaximumMiners"},
       [](const json& s) { EXPECT_EQ(s["GameData"]["LevelMaximumMiners"], 1); }},
      {"ButtonIncreaseMinerProduction", "set RedGems 1\npress ButtonRedGems", {"RedGems", "LevelMinerProduction"},
       [](const json& s) { EXPECT_EQ(s["GameData"]["LevelMinerProduction"], 1); }},
      {"RatingButton", "dt 0.5\nframes 361\ndt 0.016666668", {"ClickedLink"},
       [](const json& s) { EXPECT_EQ(s["openedLinks"].size(), 1u); }},
      {"CloseRating", "dt 0.5\nframes 361\ndt 0.016666668", {},
       [](const json& s) {
         EXPECT_FALSE(Active(s, "PanelScore"));
         EXPECT_TRUE(s["openedLinks"].empty());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    GameFixture f;
    // An empty setUp leaves a blank line in the script, which does nothing. The closing frame lets
    // buttons react to the values just set before the snapshot is taken.
    f.Run(std::string("frames 1\n") + c.setUp + "\nframes 1");
    const auto before = f.Snap();
    f.Run(std::string("press ") + c.control);
    const auto after = f.Snap();
    std::vector<std::string> expected = c.changed;
    // Both lists are sorted before the comparison, so the table can name the fields in whatever
    // order reads best.
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> changed = ChangedFields(before, after);
    // A full gauge clears SoundAscend as it plays; that is the gauge, not the control.
    std::erase(changed, "SoundAscend");
    std::sort(changed.begin(), changed.end());
    EXPECT_EQ(changed, expected);
    c.check(after);
  }
}

// Being due and being shown are separate states. The invitation's time runs out while a panel is
// open, and it must neither cover that panel nor get lost, but appear once the panel closes.
TEST(MainScreenTest, DueInvitationWaitsUntilTheOpenPanelCloses) {
  struct Case {
    const char* panel;
    const char* open;
    const char* close;
  };
  const Case cases[] = {{"PanelSettings", "press ButtonSettings", "press CloseSettings"},
                        {"PanelAscend", "press ButtonAscend", "press CloseAscend"},
                        {"PanelRedGems", "press ButtonRedGems", "press CloseRedGems"},
                        {"PanelStatistics", "press ButtonStatistics", "press CloseStatistics"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.panel);
    GameFixture f;
    // The gold total matters only to the ascension case, whose button needs a full gauge. At 170 s
    // the invitation is still 10 s away, so the panel opens undisturbed.
    f.Run(std::string("set GoldGemsTotal 10000\ndt 0.5\nframes 340\n") + c.open);  // open at 170 s
    ASSERT_TRUE(Active(f.Snap(), c.panel));
    f.Run("frames 40");  // 190 s: due, but a panel is open
    auto s = f.Snap();
    // ShowScorePanel says that the invitation is due, PanelScoreShowed that it is on screen. Here
    // the first is up and the second still down.
    EXPECT_TRUE(s["GameController"]["ShowScorePanel"].get<bool>());
    EXPECT_TRUE(Active(s, c.panel));
    EXPECT_FALSE(Active(s, "PanelScore"));
    EXPECT_FALSE(s["UIController"]["PanelScoreShowed"].get<bool>());
    f.Run(c.close);  // the first frame after the close shows it
    s = f.Snap();
    EXPECT_FALSE(Active(s, c.panel));
    EXPECT_TRUE(Active(s, "PanelScore"));
    EXPECT_TRUE(s["UIController"]["PanelScoreShowed"].get<bool>());
  }
}

// Runs once with the mouse and once as a mobile device with touch, since a tap reaches the veins
// by a different command in each.
TEST(MainScreenTest, ShownInvitationHidesTheButtonsAndIgnoresTaps) {
  struct Case {
    bool mobile;
    const char* tap;
  };
  for (const Case c : {Case{false, "click Veins"}, Case{true, "touch Veins"}}) {
    SCOPED_TRACE(c.tap);
    GameFixture f({.mobile = c.mobile});
    // This first tap proves that the command hits the veins and earns gold. Without it, unchanged
    // numbers later could just mean that the tap missed.
    f.Run(std::string("set GoldGemsTotal 10000\nframes 1\n") + c.tap);
    ASSERT_GT(f.Data().GoldGems, 0) << "a tap gains gold before the invitation";
    ASSERT_TRUE(Active(f.Snap(), "ButtonAscend"));
    PlayUntilInvitation(f);
    // Gold and tap count are read after the 180 seconds have passed, so the later comparison
    // covers only what happens under the invitation.
    const double gold = f.Data().GoldGems;
    const double taps = f.Data().TouchNumber;
    auto s = f.Snap();
    EXPECT_TRUE(Active(s, "PanelScore"));
    for (const char* button : MainButtons) EXPECT_FALSE(Active(s, button)) << button;
    for (const char* button : BuyButtons) EXPECT_FALSE(Active(s, button)) << button;
    EXPECT_FALSE(Active(s, "ButtonAscend"));
    EXPECT_FALSE(Active(s, "ButtonVideoAscend"));
    // Two taps and a press on a hidden button, followed by five frames in which a delayed effect
    // would still show up.
    f.Run(std::string(c.tap) + "\n" + c.tap + "\npress ButtonSettings\nframes 5");
    // Exact equality of doubles is right here: nothing may be added at all, so there is no
    // rounding to allow for.
    EXPECT_EQ(f.Data().GoldGems, gold);
    EXPECT_EQ(f.Data().TouchNumber, taps);
    EXPECT_FALSE(f.Ui().PanelShowed) << "a hidden button cannot be pressed";
    EXPECT_TRUE(f.Ui().PanelScoreShowed) << "the invitation stays while it is due";
  }
}

// Follows the second wait frame by frame. Closing the invitation starts a timer of 300 s; the
// frame that completes it raises the due flag, and the frame after that shows the panel.
TEST(MainScreenTest, ClosedInvitationComesBackAfter300MoreSeconds) {
  GameFixture f;
  PlayUntilInvitation(f);
  f.Run("press CloseRating");
  auto s = f.Snap();
  EXPECT_FALSE(Active(s, "PanelScore"));
  for (const char* button : MainButtons) EXPECT_TRUE(Active(s, button)) << button;
  for (const char* button : BuyButtons) EXPECT_TRUE(Active(s, button)) << button;
  // The timer must already be running in the snapshot taken right after the close, because that
  // frame counts towards the 300 s.
  EXPECT_TRUE(s["GameController"]["StartTimerScorePanel"].get<bool>());
  // At 0.5 s a frame, the close and 598 more make 599 frames, or 299.5 s. One more reaches 300 s
  // exactly, so a timer that is one frame off in either direction fails here.
  f.Run("frames 598");  // with the close frame, 299.5 s
  EXPECT_FALSE(f.Game().ShowScorePanel);
  EXPECT_FALSE(f.Ui().PanelScoreShowed);
  f.Run("frames 1");
  EXPECT_TRUE(f.Game().ShowScorePanel);
  f.Run("frames 1");
  EXPECT_TRUE(f.Ui().PanelScoreShowed);
}

// The order of saving and opening is observed from inside the opening itself, through a hook that
// reads the save at that very moment.
TEST(MainScreenTest, RatingLinkIsSavedBeforeItOpensAndEndsTheInvitationForGood) {
  GameFixture f;
  PlayUntilInvitation(f);
  // Taken before the press, so that the check below can demand exactly one further save.
  const int saves = f.Saves();
  std::vector<bool> clickedOnDiskWhenOpened;
  // The hook captures the fixture and the vector by reference, so both must outlive its use; it is
  // removed again before the long run and the restart.
  f.AppRef().Scene().GetDevice().urlOpener = [&](const std::string&) { clickedOnDiskWhenOpened.push_back(f.OnDisk().ClickedLink); };
  f.Run("press RatingButton");
  EXPECT_TRUE(f.Data().ClickedLink);
  // Comparing the whole vector also proves that the link was opened once: a second opening would
  // add a second element.
  EXPECT_EQ(clickedOnDiskWhenOpened, std::vector<bool>{true}) << "the flag is on disk before the link opens";
  EXPECT_EQ(f.Saves(), saves + 1);
  auto s = f.Snap();
  EXPECT_EQ(s["openedLinks"], nlohmann::json::array({f.AppRef().GetSettings().ratingLink}));
  EXPECT_FALSE(Active(s, "PanelScore"));
  for (const char* button : MainButtons) EXPECT_TRUE(Active(s, button)) << button;
  f.AppRef().Scene().GetDevice().urlOpener = nullptr;
  // 700 s is longer than the first wait of 180 s and the repeat of 300 s together, so an
  // invitation that was merely postponed would have appeared by now.
  f.Run("dt 1\nframes 700");
  EXPECT_FALSE(f.Game().ShowScorePanel);
  EXPECT_FALSE(f.Ui().PanelScoreShowed);
  // After the restart the clicked flag can come only from the save, which shows that it lasts
  // beyond the session that set it.
  f.Restart();
  f.Run("dt 1\nframes 700");
  EXPECT_FALSE(f.Game().ShowScorePanel) << "a later run never shows it";
  EXPECT_FALSE(f.Ui().PanelScoreShowed);
  EXPECT_TRUE(f.Snap()["openedLinks"].empty());
}

// The shipped settings carry no store link: that build never invites the player to rate it.
TEST(MainScreenTest, NoStoreLinkNoInvitation) {
  GameFixture f;
  // Swaps the fixture's settings, which do carry a rating link, for the ones in the content
  // folder.
  f.RestartWithSettings(std::filesystem::path(DV_SOURCE_DIR) / "content" / "deepveins.settings.json");
  ASSERT_TRUE(f.AppRef().GetSettings().ratingLink.empty()) << "the shipped settings point somewhere";
  // 2000 s covers the first wait and several repeats, so the absence is not just a matter of
  // stopping too early.
  f.Run("dt 1\nframes 2000");
  EXPECT_FALSE(f.Game().ShowScorePanel);
  EXPECT_FALSE(f.Ui().PanelScoreShowed);
  EXPECT_FALSE(Active(f.Snap(), "PanelScore"));
}

// A link the system could not open is not a click: logged with its reason, the flag stays
// down on disk, and the invitation comes back as after its close control.
TEST(MainScreenTest, ALinkThatDidNotOpenIsLoggedAndNotCountedAsClicked) {
  GameFixture f;
  PlayUntilInvitation(f);
  // Stands in for a failing system call: it returns false and fills in the reason, which must turn
  // up word for word at the end of the log line.
  f.AppRef().Scene().GetDevice().linkOpener = [](const std::string&, std::string& why) {
    why = "cannot start xdg-open: No such file or directory";
    return false;
  };
  f.Run("press RatingButton");
  EXPECT_FALSE(f.Data().ClickedLink);
  // Memory and disk are checked separately, because a flag saved before the attempt and cleared
  // only in memory would still end the invitation at the next start.
  EXPECT_FALSE(f.OnDisk().ClickedLink);
  auto s = f.Snap();
  EXPECT_TRUE(s["openedLinks"].empty());
  // The panel closes even though no link was opened; the player is not left stuck in front of it.
  EXPECT_FALSE(Active(s, "PanelScore"));
  const auto& log = f.AppRef().GetLog().Lines();
  EXPECT_NE(std::find(log.begin(), log.end(),
                      "Could not open the rating link " + f.AppRef().GetSettings().ratingLink +
                          ": cannot start xdg-open: No such file or directory"),
            log.end());
  // The press took a 0.5 s frame, so 299 frames of 1 s reach only 299.5 s. Frame 300 passes the
  // limit and makes the invitation due, and frame 301 shows it.
  f.Run("dt 1\nframes 301");
  EXPECT_TRUE(f.Ui().PanelScoreShowed) << "the invitation comes back";
}

// Covers all four starting combinations of music and sound, so an icon tied to the wrong switch,
// or one that is right only for the default record, is caught.
TEST(MainScreenTest, SwitchIconsMatchTheRecordOnOpeningAndAfterEachSwitch) {
  // Compares both icons on each call, although a switch should change just one of them: the other
  // must stay in step with its own field.
  auto expectIcons = [](GameFixture& f, const char* when) {
    auto s = f.Snap();
    EXPECT_EQ(s["widgets"]["ImageMusic"]["sprite"], f.Data().Music ? "music_on" : "music_off") << when;
    EXPECT_EQ(s["widgets"]["ImageSound"]["sprite"], f.Data().Sound ? "sound_on" : "sound_off") << when;
  };
  for (const int music : {0, 1}) {
    for (const int sound : {0, 1}) {
      SCOPED_TRACE("music " + std::to_string(music) + " sound " + std::to_string(sound));
      GameFixture f;
      // The values are set before the panel opens, so the icons have to be taken from the record
      // on opening and not left as the scene has them.
      f.Run("frames 1\nset Music " + std::to_string(music) + "\nset Sound " + std::to_string(sound) + "\npress ButtonSettings");
      expectIcons(f, "opened");
      f.Run("press MusicSwitch");
      // A switch inverts its field: starting from 0 it must read true, starting from 1 false.
      EXPECT_EQ(f.Data().Music, music == 0);
      expectIcons(f, "after the music switch");
      f.Run("press SoundSwitch");
      EXPECT_EQ(f.Data().Sound, sound == 0);
      expectIcons(f, "after the sound switch");
    }
  }
}

/// Opens the ascension panel (the gauge full) with the given frame time.
void OpenAscendPanel(GameFixture& f, const std::string& dt) {
  // ClickedLink ends the rating invitation, so it cannot get in the way however long a test runs.
  // The frame length is set before the press because the press frame already counts for the
  // button's animation.
  f.Run("set ClickedLink 1\nset GoldGemsTotal 10000\nframes 1\ndt " + dt + "\npress ButtonAscend");
  ASSERT_TRUE(f.Ui().PanelAscendShowed);
}

// Without a loaded video the button stays visible but cannot be used, shows its own picture and
// does not animate.
TEST(MainScreenTest, VideoButtonIsDisabledWhileNoVideoIsLoaded) {
  GameFixture f;
  // Goes offline before the first frame, otherwise the video requested at scene start would be
  // loaded.
  f.Run("ads offline");
  OpenAscendPanel(f, "0.05");
  // 30 frames of 0.05 s are 1.5 s, time for many animation steps if the animation were running,
  // and the press must not start a video.
  f.Run("frames 30\npress ButtonVideoAscend");
  auto s = f.Snap();
  EXPECT_TRUE(Active(s, "ButtonVideoAscend"));
  EXPECT_FALSE(s["widgets"]["ButtonVideoAscend"]["interactable"].get<bool>());
  EXPECT_EQ(s["widgets"]["ButtonVideoAscend"]["sprite"], "video_disabled");
  EXPECT_EQ(s["UIController"]["actualVideoRedGem"], 0) << "the animation stands still";
  EXPECT_EQ(s["ads"]["shows"], 0);
  // Back online, the retry timer fetches a video within a minute and the button comes alive.
  f.Run("ads online\nframes 1240");
  s = f.Snap();
  ASSERT_TRUE(s["ads"]["loaded"].get<bool>());
  EXPECT_TRUE(s["widgets"]["ButtonVideoAscend"]["interactable"].get<bool>());
  // rfind with position 0 tests for a prefix. Which frame is showing depends on timing, so any
  // number is accepted; "video_disabled" has the same prefix and is ruled out by the next check.
  EXPECT_EQ(s["widgets"]["ButtonVideoAscend"]["sprite"].get<std::string>().rfind("video_", 0), 0u);
  EXPECT_NE(s["widgets"]["ButtonVideoAscend"]["sprite"], "video_disabled");
}

// Records the frame number of every picture change and compares the list with the computed one, so
// both the order of the pictures and their timing are checked.
TEST(MainScreenTest, VideoButtonFramesPingPongEvery45Milliseconds) {
  struct Case {
    const char* dt;
    // For 0.03 s this is 2, as 0.03 falls short and 0.06 does not; for 0.01 s it is 5, as 0.04
    // falls short.
    int framesPerStep;  // first frame whose summed time reaches 0.045 s
  };
  // The scene starts on picture 0, so the first change is to video_1. The run turns at 3 and again
  // at 0, and neither end is shown twice in a row.
  const std::vector<std::string> order = {"video_1", "video_2", "video_3", "video_2", "video_1",
                                          "video_0", "video_1", "video_2", "video_3", "video_2"};
  for (const Case c : {Case{"0.05", 1}, Case{"0.03", 2}, Case{"0.015625", 3}, Case{"0.01", 5}}) {
    SCOPED_TRACE(std::string("dt ") + c.dt);
    GameFixture f;
    f.Run("frames 120");  // the scene-start video is loaded after 1.5 s
    ASSERT_TRUE(f.AppRef().Ads().IsLoaded());
    std::string shown = f.Snap()["widgets"]["ButtonVideoAscend"]["sprite"];  // the scene's picture
    OpenAscendPanel(f, c.dt);
    std::vector<std::pair<int, std::string>> changes;
    for (int frame = 1; frame <= c.framesPerStep * static_cast<int>(order.size()); ++frame) {
      if (frame > 1) f.Run("frames 1");  // frame 1 is the press
      auto w = f.Snap()["widgets"]["ButtonVideoAscend"];
      EXPECT_TRUE(w["interactable"].get<bool>());
      const std::string sprite = w["sprite"];
      // Only changes are stored, so a picture that stays too long or too short shifts the frame
      // numbers in the list.
      if (sprite != shown) changes.emplace_back(frame, sprite);
      shown = sprite;
    }
    std::vector<std::pair<int, std::string>> expected;
    // Steps fall on exact multiples: for 0.03 s on frames 2, 4, 6 and so on. The summed time thus
    // restarts from zero at each step; if the surplus of 0.015 s were carried over, the second
    // step would already come at frame 3.
    for (std::size_t i = 0; i < order.size(); ++i) expected.emplace_back(c.framesPerStep * static_cast<int>(i + 1), order[i]);
    EXPECT_EQ(changes, expected);
  }
}

// The picture index goes back to 0 on closing while the direction of the run survives, so the
// first picture after reopening depends on how far the earlier run had got.
TEST(MainScreenTest, ClosingTheAscendPanelResetsTheFrameButKeepsTheDirection) {
  struct Case {
    int stepsBeforeClose;
    // Index values from the reopening press onwards, one for each frame.
    std::vector<int> afterReopen;
  };
  // Forwards (at 2) the next step is 1; backwards (3 then 2) it lands on -1 and turns into 0 forwards.
  for (const Case& c : {Case{2, {1, 2, 3}}, Case{4, {0, 1, 2}}}) {
    SCOPED_TRACE(c.stepsBeforeClose);
    GameFixture f;
    f.Run("frames 120");
    OpenAscendPanel(f, "0.05");  // one step per frame
    // One less than the step count, because the opening press already made the first step. With 4
    // the index runs 1, 2, 3, 2 and is moving backwards when the panel closes.
    f.Run("frames " + std::to_string(c.stepsBeforeClose - 1));
    f.Run("press CloseAscend");
    EXPECT_EQ(f.Snap()["UIController"]["actualVideoRedGem"], 0);
    // Three frames of 0.05 s would be three steps with the panel open; while it is closed the
    // index must stay at 0.
    f.Run("frames 3");
    EXPECT_EQ(f.Snap()["UIController"]["actualVideoRedGem"], 0);
    std::vector<int> seen;
    f.Run("press ButtonAscend");
    seen.push_back(f.Snap()["UIController"]["actualVideoRedGem"]);
    for (std::size_t i = 1; i < c.afterReopen.size(); ++i) {
      f.Run("frames 1");
      seen.push_back(f.Snap()["UIController"]["actualVideoRedGem"]);
    }
    EXPECT_EQ(seen, c.afterReopen);
    EXPECT_EQ(f.Snap()["widgets"]["ButtonVideoAscend"]["sprite"], "video_" + std::to_string(c.afterReopen.back()));
  }
}

// Two labels with opposite rules: the version follows the device on every frame, while the balance
// waits for code that changes the gold to refresh it.
TEST(MainScreenTest, VersionIsRewrittenEveryFrameTheBalanceOnlyByItsCallers) {
  GameFixture f;
  f.Run("frames 1");
  Engine::Device& device = f.AppRef().Scene().GetDevice();
  EXPECT_EQ(f.Snap()["widgets"]["TextVersion"]["text"], device.version);
  for (const char* version : {"2.3.4", "2.3.5-beta"}) {
    // Written straight into the device with nothing told about it, so the label can follow only by
    // reading the value again each frame.
    device.version = version;
    f.Run("frames 1");
    EXPECT_EQ(f.Snap()["widgets"]["TextVersion"]["text"], version) << "no prefix, next frame";
  }
  // The script's "set" writes the record without going through an operation that refreshes the
  // label, so ten frames later the text is still the one from the start.
  f.Run("set GoldGems 12345\nframes 10");
  EXPECT_EQ(f.Snap()["widgets"]["TextGoldGems"]["text"], "0.00") << "the balance is not refreshed per frame";
}

}  // namespace
