// Kills the real game with SIGKILL at random moments while it hires, upgrades, ascends and taps,
// again and again on one data folder, and checks that every start finds a whole save that holds
// everything the game had reported as done before the kill. DV_KILL_ROUNDS sets the number of
// kills (25 by default; scripts/soak-kills runs 1,000).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "game/core/SaveFormat.h"
#include "tests/GameFixture.h"

namespace {

std::vector<uint8_t> ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// What the game's last whole report line said had been saved, and the step it was in.
struct Reported {
  double taps = -1, hired = -1, improvements = -1, ascensions = -1;
  std::string step = "starting";
};

double After(const std::string& line, const std::string& key) {
  const auto at = line.find("  " + key + " ");
  if (at == std::string::npos) return -1;
  return std::stod(line.substr(at + key.size() + 3));
}

Reported LastReport(const std::filesystem::path& out) {
  std::ifstream in(out);
  Reported r;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("step ", 0) == 0) {
      r.step = line.substr(5);
      continue;
    }
    // A report cut by the kill has no line end and no last field yet.
    if (in.eof() || line.find("  improvements ") == std::string::npos) continue;
    r.taps = After(line, "taps");
    r.hired = After(line, "hired");
    r.improvements = After(line, "improvements");
    r.ascensions = After(line, "ascensions");
  }
  return r;
}

TEST(CrashSafetyTest, KilledAtRandomMomentsTheSaveStaysWholeAndCurrent) {
  const int rounds = std::getenv("DV_KILL_ROUNDS") != nullptr ? std::atoi(std::getenv("DV_KILL_ROUNDS")) : 25;
  const std::string game = std::string(DV_BINARY_DIR) + "/deepveins";
  ASSERT_TRUE(std::filesystem::exists(game));
  App::Testing::TempFolder folder;
  const auto data = folder.Path() / "data";
  const auto script = folder.Path() / "play.script";
  {
    // Round after round of hires, upgrades, taps and an ascension, reporting after each step.
    std::ofstream s(script);
    s << "frames 1\n";
    for (int cycle = 0; cycle < 2000; ++cycle) {
      s << "echo step hiring\nset GoldGems 1000000000\nframes 1\npress ButtonContratationMiner\nreport\n";
      s << "echo step upgrading\npress ButtonImproveTouch\nreport\npress ButtonMinerGoldChain\nreport\npress ButtonMinerSpeed\nreport\n";
      s << "echo step tapping\n";
      for (int i = 0; i < 4; ++i) s << "click Veins\nreport\n";
      if (cycle % 4 == 3) {
        s << "echo step ascending\nset GoldGemsTotal 1e300\nframes 1\npress ButtonAscend\npress AscendOneRedGem\nreport\npress CloseRedGems\nreport\n";
      }
    }
  }
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> delayMs(150, 900);
  Reported previous;
  previous.taps = previous.hired = previous.improvements = previous.ascensions = 0;
  int damaged = 0, lost = 0;
  std::map<std::string, int> killedWhile;
  for (int round = 0; round < rounds; ++round) {
    const auto out = folder.Path() / "out.txt";
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(fd, 1);
      const int null = ::open("/dev/null", O_WRONLY);
      dup2(null, 2);
      execl(game.c_str(), game.c_str(), "--headless", "--data-dir", data.c_str(), "--script", script.c_str(), nullptr);
      _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    const Reported reported = LastReport(out);
    ++killedWhile[reported.step];

    if (!std::filesystem::exists(data / "DataGame.data") && previous.taps == 0 && previous.hired == 0) {
      // Killed before the first save of all (a slow start on a busy machine): nothing was lost.
      EXPECT_LT(reported.taps, 0) << "round " << round << ": a tap was reported saved but there is no save";
      continue;
    }
    // The record exactly as it is on disk, before any repair a load would make.
    GameData loaded;
    try {
      loaded = Vendrisk::DeserializeGameData(ReadAll(data / "DataGame.data"));
    } catch (const std::exception& e) {
      ++damaged;
      ADD_FAILURE() << "round " << round << ": the save does not load: " << e.what();
      continue;
    }
    std::string missing;
    if (loaded.TouchNumber < reported.taps || loaded.TouchNumber < previous.taps) missing += " taps";
    if (loaded.HireMinersTotal < reported.hired || loaded.HireMinersTotal < previous.hired) missing += " hires";
    if (loaded.ImprovementsTotal < reported.improvements || loaded.ImprovementsTotal < previous.improvements) missing += " upgrades";
    if (loaded.RedGemNumberRestart < reported.ascensions || loaded.RedGemNumberRestart < previous.ascensions) missing += " ascensions";
    if (static_cast<std::size_t>(loaded.HiredMiners) != loaded.Miners.size()) missing += " miner records of paid hires";
    if (!missing.empty()) {
      ++lost;
      ADD_FAILURE() << "round " << round << " (killed while " << reported.step << "): lost" << missing;
    }
    previous.taps = loaded.TouchNumber;
    previous.hired = loaded.HireMinersTotal;
    previous.improvements = loaded.ImprovementsTotal;
    previous.ascensions = loaded.RedGemNumberRestart;
  }
  for (const auto& entry : std::filesystem::directory_iterator(data)) {
    EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos) << entry.path();
  }
  EXPECT_EQ(damaged, 0);
  EXPECT_EQ(lost, 0);
  EXPECT_GT(previous.taps, 0) << "the game tapped and saved between the kills";
  EXPECT_GT(previous.hired, 0);
  EXPECT_GT(previous.ascensions, 0);
  std::string where;
  for (const auto& [step, n] : killedWhile) where += (where.empty() ? "" : ", ") + step + " " + std::to_string(n);
  std::printf("kills %d (%s), damaged loads %d, lost saves %d; on disk at the end: taps %.0f, hires %.0f, upgrades %.0f, ascensions %.0f\n",
              rounds, where.c_str(), damaged, lost, previous.taps, previous.hired, previous.improvements, previous.ascensions);
}

}  // namespace
