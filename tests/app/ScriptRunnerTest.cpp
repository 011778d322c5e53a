/*
 * Checks the script runner itself: how it reports a bad line, how its commands advance the frame
 * count and play time, and what dump, quit and screenshot leave on disk. Tests of valid scripts go
 * through the fixture's Run, while those of bad lines build a runner directly to see its status
 * and message. Saved state is judged by restarting the game or reading the record from disk, so
 * the order of toggling, quitting and reading matters.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/GameFixture.h"

namespace {

using App::Testing::GameFixture;
using App::Testing::TempFolder;

TEST(ScriptRunnerTest, ABadLineStopsTheRunNamingTheLine) {
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"frames 1\njump 3\n", "script line 2: unknown command 'jump'"},
      {"frames x\n", "script line 1: bad frame count 'x'"},
      {"frames -2\n", "script line 1: bad frame count '-2'"},
      {"# a comment\n\ndt 0\n", "script line 3: frame time must be above 0"},
      {"press NoSuchButton\n", "script line 1: no control named 'NoSuchButton'"},
      {"touch Nowhere\n", "script line 1: no object named 'Nowhere'"},
      {"set NoField 1\n", "script line 1: no settable record field 'NoField'"},
      {"set Music 2\n", "script line 1: a boolean field takes 0 or 1"},
      {"ads sideways\n", "script line 1: usage: ads"},
      {"frames 1 2\n", "script line 1: usage: frames N"},
      // One bound for every command that runs frames: past it is an error, never a run that
      // does not end or one that silently runs nothing.
      {"frames 10000001\n", "script line 1: frame count '10000001' is more than the 10000000 frames"},
      {"hold Veins 10000001\n", "script line 1: frame count '10000001' is more than the 10000000 frames"},
      {"seconds 166666.7\n", "script line 1: seconds '166666.7' is more than the 10000000 frames"},
      {"seconds 1e300\n", "script line 1: seconds '1e300' is more than the 10000000 frames"},
      {"seconds 1e18\n", "script line 1: seconds '1e18' is more than the 10000000 frames"},
  };
  for (const Case& c : cases) {
    GameFixture f;
    App::ScriptRunner runner(f.AppRef(), 60);
    std::istringstream in(c.script);
    std::ostringstream errors;
    EXPECT_EQ(runner.Run(in, errors), 2) << c.script;
    // Matches from the start of the output, but the expected text may be only the beginning of the
    // message.
    EXPECT_EQ(errors.str().rfind(c.message, 0), 0u) << "got: " << errors.str();
  }
}

TEST(ScriptRunnerTest, FramesSecondsAndFrameTimeAdvancePlayTime) {
  GameFixture f;
  f.Run("dump " + (f.DataFolder().parent_path() / "before.json").string());
  std::ifstream before(f.DataFolder().parent_path() / "before.json");
  const auto loaded = nlohmann::json::parse(before);
  EXPECT_EQ(loaded["frame"], 0) << "a dump before the first frame shows the state as loaded";
  EXPECT_EQ(loaded["GameData"]["TapLevel"], 1);
  f.Run("frames 10\nseconds 0.5\ndt 0.25\nframes 4");
  const auto s = f.Snap();
  // Half a second at 60 frames a second is 30 frames. The dt of 0.25 applies only to the 4 frames
  // after it, so the time is 40/60 s plus 4 * 0.25 = 1 s.
  EXPECT_EQ(s["frame"], 10 + 30 + 4);
  EXPECT_NEAR(s["time"].get<double>(), 40.0 / 60.0 + 1.0, 1e-5);
}

TEST(ScriptRunnerTest, QuitRunsTheQuitStepAndAnEndWithoutItDoesNot) {
  GameFixture f;
  f.Run("frames 1\npress ButtonSettings\npress SoundSwitch");
  f.Restart();  // the script ended without quit: like a killed process
  // The switch had been pressed, but without quit the change did not outlive the restart.
  EXPECT_TRUE(f.Data().Sound);
  f.Run("frames 1\npress ButtonSettings\npress SoundSwitch\nquit");
  EXPECT_FALSE(f.OnDisk().Sound);
}

TEST(ScriptRunnerTest, ScreenshotWritesAPictureOfTheScreen) {
  GameFixture f;
  const auto png = f.DataFolder().parent_path() / "shot.png";
  f.Run("frames 2\nscreenshot " + png.string());
  std::ifstream in(png, std::ios::binary);
  char magic[8] = {};
  in.read(magic, 8);
  // A PNG file starts with a non-text byte followed by the letters PNG, hence the offset of 1.
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
  EXPECT_GT(std::filesystem::file_size(png), 10000u) << "a whole drawn screen, not an empty picture";
}

}  // namespace
