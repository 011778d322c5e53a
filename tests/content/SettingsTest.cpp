// A settings file that is valid JSON of the wrong shape: each value that cannot be used is
// named in one log line and keeps its default; the rest of the file still counts.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "content/Settings.h"
#include "engine/Log.h"
#include "tests/GameFixture.h"

namespace {

TEST(SettingsTest, EachUnusableKeyIsNamedOnceAndTheRestStillApplies) {
  App::Testing::TempFolder folder;
  const std::filesystem::path file = folder.Path() / "settings.json";
  const Content::Settings defaults;
  struct Case {
    const char* json;
    std::vector<std::string> lines;  // after "Settings: <file>: "
    double videoSeconds;             // what the file gives for advertising.videoSeconds
  };
  const Case cases[] = {
      {R"({"ratingLink": 5, "advertising": {"videoSeconds": 9}})", {"ratingLink is a number, not a string; ignored"}, 9},
      {R"({"advertising": "fast", "ratingLink": "https://x.example/"})", {"advertising is a string, not an object; ignored"}, 5},
      {R"({"advertising": {"videoSeconds": "9", "loadDelaySeconds": [1], "appId": 3}})",
       {"advertising.appId is a number, not a string; ignored", "advertising.loadDelaySeconds is an array, not a number; ignored",
        "advertising.videoSeconds is a string, not a number; ignored"},
       5},
      {R"({"gamesService": {"ids": {"leaderboard_touch_ranking": {}}}, "advertising": {"videoSeconds": 9}})",
       {"gamesService.ids.leaderboard_touch_ranking is an object, not a string; ignored"}, 9},
      {R"({"colour": "red", "advertising": {"videoSeconds": 9, "speed": 2}})",
       {"advertising.speed is not a setting; ignored", "colour is not a setting; ignored"}, 9},
      {R"({"advertising": {"videoSeconds": null}})", {}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    std::ofstream(file) << c.json;
    Engine::Log log;
    log.SetEcho(false);
    const Content::Settings s = Content::Settings::Load(file, log);
    std::vector<std::string> want;
    for (const std::string& line : c.lines) want.push_back("Settings: " + file.string() + ": " + line);
    EXPECT_EQ(log.Lines(), want);
    EXPECT_EQ(s.adVideoSeconds, c.videoSeconds);
    EXPECT_EQ(s.ids.leaderboard_touch_ranking, defaults.ids.leaderboard_touch_ranking);
  }
  // A file whose top is not an object: one line, every default.
  for (const char* json : {"[1, 2]", "\"text\"", "42"}) {
    SCOPED_TRACE(json);
    std::ofstream(file) << json;
    Engine::Log log;
    log.SetEcho(false);
    const Content::Settings s = Content::Settings::Load(file, log);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("not an object of settings; using the built-in defaults"), std::string::npos) << log.Lines()[0];
    EXPECT_EQ(s.ratingLink, defaults.ratingLink);
  }
}

}  // namespace
