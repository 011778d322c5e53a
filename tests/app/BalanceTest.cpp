// The balance tool plays the same game as the headless runner: its timeline rows equal the
// runner's snapshots when the runner is given the tool's actions; bad input writes nothing.
#include "app/lib/Balance.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/core/SaveFormat.h"
#include "tests/GameFixture.h"

namespace {

namespace fs = std::filesystem;
using App::Testing::GameFixture;
using App::Testing::TempFolder;

// Inner empty parts are kept, but a trailing separator adds none: "a,,b" gives three parts, "a,b,"
// gives two, and an empty text gives none. A file that ends in a newline therefore yields no extra
// row.
std::vector<std::string> Split(const std::string& text, char by) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, by);) parts.push_back(part);
  return parts;
}

/// timeline.csv as rows keyed by column name.
std::vector<std::map<std::string, std::string>> Rows(const std::string& csv) {
  std::vector<std::string> lines = Split(csv, '\n');
  // at(0) throws on an empty csv, which fails the test instead of reading past the end.
  const std::vector<std::string> header = Split(lines.at(0), ',');
  std::vector<std::map<std::string, std::string>> rows;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string> cells = Split(lines[i], ',');
    EXPECT_EQ(cells.size(), header.size()) << lines[i];
    std::map<std::string, std::string> row;
    // Bounded by both sizes, so a row of the wrong length is reported above and still read as far
    // as it goes.
    for (std::size_t c = 0; c < header.size() && c < cells.size(); ++c) row[header[c]] = cells[c];
    rows.push_back(row);
  }
  return rows;
}

/// What the runner's snapshot says for each column of a timeline row.
std::map<std::string, double> FromSnapshot(const nlohmann::json& s) {
  const nlohmann::json& g = s["GameData"];
  // The frame count becomes seconds at the fixture's default of 60 frames a second: frame 600 is
  // 10 s. The keys here must match the timeline's column names, because the test looks each one up
  // with at(), which throws on an unknown name.
  std::map<std::string, double> v = {{"time", s["frame"].get<double>() / 60},
                                     {"gold", g["GoldGems"]},
                                     {"run_total", g["GoldGemsTotal"]},
                                     {"objective", s["UIController"]["objective"]},
                                     {"miners", s["objects"]["miners"]},
                                     {"red_gems", g["RedGems"]},
                                     {"ascensions", g["RedGemNumberRestart"]}};
  // These columns bear the same names as their fields in the snapshot's GameData, so one name
  // serves for both lookups.
  for (const char* level : {"TapLevel", "HiredMiners", "SpeedLevelMinerWalk", "LevelMinerGoldGain", "SpeedLevelMinerMining",
                            "LevelTouchProduction", "LevelMinerProduction", "LevelMaximumMiners"}) {
    v[level] = g[level];
  }
  return v;
}

struct Case {
  const char* name;
  App::Strategy strategy;
  double seconds;
  bool video;
  bool fromFirstCase;  // starts from the save the first case ended with
  int minAscensions;   // the run must reach this far, or it proves little
  bool brokenMiners = false;  // that save with a miner id out of range and a wrong miner count
};

TEST(BalanceTest, TimelineEqualsTheHeadlessRunnerReplayingTheSameActions) {
  const Case cases[] = {
      {"cheapest, fresh game, through an ascension", App::Strategy::Cheapest, 300, false, false, 1},
      {"payback with the video", App::Strategy::Payback, 160, true, false, 1},
      {"idle from a save with miners", App::Strategy::Idle, 60, false, true, 0},
      {"payback from a save whose miners need mending", App::Strategy::Payback, 40, false, true, 0, true},
  };
  // Filled by the first case and read by the later ones that start from a save, so the order of
  // the table matters: the fresh game has to stay first.
  std::vector<uint8_t> firstSave;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App::BalanceOptions options;
    options.strategy = c.strategy;
    options.hours = c.seconds / 3600;
    options.video = c.video;
    options.settingsFile = fs::path(DV_TEST_DATA) / "test.settings.json";
    if (c.fromFirstCase) options.startSave = firstSave;
    if (c.brokenMiners) {
      // Starts again from the first case's save and spoils two fields: a miner id of 40 and a
      // miner count of 9. The tool and the runner both get these same bytes, so the rows agree
      // only if both mend them in the same way.
      GameData broken = Vendrisk::DeserializeGameData(firstSave);
      ASSERT_FALSE(broken.Miners.empty());
      broken.Miners[0].Id = 40;
      broken.HiredMiners = 9;
      options.startSave = Vendrisk::SerializeGameData(broken);
    }
    std::ostringstream timeline, ascensions, script;
    const App::BalanceSummary summary = App::PlayBalance(options, {&timeline, &ascensions, &script});
    if (firstSave.empty()) firstSave = summary.finalSave;
    // The length goes in as hours and comes back as frames: 300 s is 300 / 3600 hours and must
    // give exactly 18000 frames.
    EXPECT_EQ(summary.frames, static_cast<uint64_t>(c.seconds * 60));
    ASSERT_GE(static_cast<int>(summary.ascensionTimes.size()), c.minAscensions);

    const auto rows = Rows(timeline.str());
    // One row for every ten seconds of play, so 160 s gives 16 rows.
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(c.seconds / 10));

    // The runner on a data folder of its own, given the tool's actions line by line.
    TempFolder folder;
    const fs::path data = folder.Path() / "data";
    // With no start save the folder is left without a file and the runner begins a fresh game, as
    // the tool did. The stream is a temporary, closed at the end of its statement, so the bytes
    // are on disk before the fixture loads them.
    if (!options.startSave.empty()) {
      fs::create_directories(data);
      std::ofstream(data / "DataGame.data", std::ios::binary)
          .write(reinterpret_cast<const char*>(options.startSave.data()), static_cast<std::streamsize>(options.startSave.size()));
    }
    GameFixture runner(GameFixture::Options{}, data);
    std::size_t row = 0;
    std::vector<double> runnerAscensions;
    // Taken from the loaded record, so ascensions already counted in the start save are not
    // mistaken for new ones.
    double ascended = runner.Data().RedGemNumberRestart;
    for (const std::string& line : Split(script.str(), '\n')) {
      // The script marks with "# row " the point where the tool wrote a timeline row. The snapshot
      // is compared right there, before the next action changes the state, and the mark itself is
      // not passed to the runner.
      if (line.rfind("# row ", 0) == 0) {
        ASSERT_LT(row, rows.size());
        const std::map<std::string, double> expected = FromSnapshot(runner.Snap());
        for (const auto& [column, value] : expected) {
          // An exact comparison of doubles: the number printed in the csv has to read back as the
          // very value the runner holds.
          EXPECT_EQ(std::stod(rows[row].at(column)), value) << "row " << row << " (" << rows[row].at("time") << " s), " << column;
        }
        ++row;
        continue;
      }
      runner.Run(line);
      // The counter is checked after each script line, and the time noted is the frame count once
      // that line has finished. The times match the tool's only if a line ends on the frame of its
      // ascension.
      if (runner.Data().RedGemNumberRestart != ascended) {
        ascended = runner.Data().RedGemNumberRestart;
        runnerAscensions.push_back(static_cast<double>(runner.AppRef().FrameCount()) / 60);
      }
    }
    // Catches timeline rows that had no mark in the script and so were never compared.
    EXPECT_EQ(row, rows.size());
    EXPECT_EQ(runner.OnDisk().GoldGems, runner.Data().GoldGems) << "the runner saved to its file";
    std::vector<double> toolAscensions;
    for (const std::string& line : Split(ascensions.str(), '\n')) {
      // Passes over the heading, recognised by its first letter 'a', whose second cell is no
      // number and would make stod throw. The other lines hold the time in their second cell.
      if (line.empty() || line[0] == 'a') continue;
      toolAscensions.push_back(std::stod(Split(line, ',').at(1)));
    }
    ASSERT_EQ(toolAscensions.size(), runnerAscensions.size());
    // The tolerance is far below the length of one frame, 1/60 s or about 0.0167 s, so a shift by
    // a single frame still fails.
    for (std::size_t i = 0; i < toolAscensions.size(); ++i) EXPECT_NEAR(toolAscensions[i], runnerAscensions[i], 1e-6);
    if (c.video && !toolAscensions.empty()) {
      EXPECT_NE(ascensions.str().find(",2\n"), std::string::npos) << "the video gave two red gems";
    }
  }
}

/// Runs the tool with `args`, XDG_DATA_HOME and HOME pointing into `home`; returns its exit status.
int RunTool(const std::vector<std::string>& args, const fs::path& home) {
  const std::string tool = std::string(DV_BINARY_DIR) + "/deepveins-balance";
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("XDG_DATA_HOME", (home / "xdg").c_str(), 1);
    setenv("HOME", home.c_str(), 1);
    // execv wants pointers to non-const characters with a null pointer at the end. They point into
    // `tool` and `args`, which stay alive until the call replaces the process.
    std::vector<char*> argv = {const_cast<char*>(tool.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The statuses 126 and 127 keep a tool that could not be started apart from one that refused
    // its input with 2. _exit leaves the child without running the exit handlers or flushing the
    // buffers it copied from the test process.
    if (freopen("/dev/null", "w", stdout) == nullptr || freopen("/dev/null", "w", stderr) == nullptr) _exit(126);
    execv(tool.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A tool ended by a signal has no exit status; -1 stands for that and equals none of the
  // expected values.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(BalanceTest, BadInputExitsWithTwoAndWritesNothing) {
  TempFolder home;
  const fs::path out = home.Path() / "out";
  const fs::path garbage = home.Path() / "garbage.data";
  std::ofstream(garbage) << "not a save";
  const fs::path missing = home.Path() / "missing.data";
  // The second case puts a good name before a bad one, so a list must be refused whole, not played
  // up to the bad name. The three --from cases are a file that does not exist, one that is not a
  // save, and a folder.
  const std::vector<std::vector<std::string>> cases = {
      {"--strategy", "fastest", "--hours", "1"},
      {"--strategy", "cheapest,bogus", "--hours", "1"},
      {"--strategy", "cheapest", "--hours", "0"},
      {"--strategy", "cheapest", "--hours", "-2"},
      {"--strategy", "cheapest", "--hours", "soon"},
      {"--strategy", "cheapest", "--hours", "1", "--from", missing.string()},
      {"--strategy", "cheapest", "--hours", "1", "--from", garbage.string()},
      {"--strategy", "cheapest", "--hours", "1", "--from", home.Path().string()},
      {"--strategy", "cheapest", "--hours", "1", "--taps-per-second", "0"},
  };
  // Taken by value, because the shared options are appended to each copy. The output folder is the
  // same for all the cases, so one made by any of them would show in the check below.
  for (std::vector<std::string> args : cases) {
    args.insert(args.end(), {"--out", out.string(), "--no-report"});
    std::string shown;
    for (const std::string& a : args) shown += a + " ";
    EXPECT_EQ(RunTool(args, home.Path()), 2) << shown;
    EXPECT_FALSE(fs::exists(out)) << shown;
  }
  EXPECT_FALSE(fs::exists(home.Path() / "xdg"));
}

TEST(BalanceTest, RunsSideBySideIntoTheirFoldersAndTouchNoDataFolder) {
  TempFolder home;
  const fs::path out = home.Path() / "out";
  // Names the strategies both ways, as a comma list and by repeating the option, and expects one
  // folder for each of the three.
  ASSERT_EQ(RunTool({"--strategy", "cheapest,idle", "--strategy", "payback", "--hours", "0.01", "--out", out.string(), "--no-report"}, home.Path()), 0);
  for (const char* s : {"cheapest", "payback", "idle"}) {
    SCOPED_TRACE(s);
    std::ifstream in(out / s / "timeline.csv");
    std::string header, line;
    int rows = 0;
    std::getline(in, header);
    EXPECT_EQ(header, App::TimelineHeader);
    while (std::getline(in, line)) ++rows;
    EXPECT_EQ(rows, 3);  // 36 s: rows at 10, 20 and 30 s
    EXPECT_TRUE(fs::exists(out / s / "ascensions.csv"));
  }
  EXPECT_FALSE(fs::exists(home.Path() / "xdg")) << "no data folder made";
  EXPECT_FALSE(fs::exists(home.Path() / ".local")) << "no data folder made";
}

}  // namespace
