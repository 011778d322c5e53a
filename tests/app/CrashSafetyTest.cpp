// Kills the real game with SIGKILL at random moments while it taps and saves, again and again on
// one data folder, and checks that every start finds a whole save that holds every tap the
// game had reported as done before the kill.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "game/core/SaveFormat.h"
#include "tests/app/GameFixture.h"

namespace {

std::vector<uint8_t> ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// The last "taps N" line the game printed: a tap whose save had completed.
double LastReportedTaps(const std::filesystem::path& out) {
  std::ifstream in(out);
  double taps = -1;
  for (std::string line; std::getline(in, line);) {
    const auto at = line.find("taps ");
    if (at == std::string::npos) continue;
    const std::string rest = line.substr(at + 5);
    if (rest.find(' ') == std::string::npos) continue;  // a line cut by the kill
    taps = std::stod(rest.substr(0, rest.find(' ')));
  }
  return taps;
}

TEST(CrashSafetyTest, KilledAtRandomMomentsTheSaveStaysWholeAndCurrent) {
  const int rounds = std::getenv("DV_KILL_ROUNDS") != nullptr ? std::atoi(std::getenv("DV_KILL_ROUNDS")) : 25;
  const std::string game = std::string(DV_BINARY_DIR) + "/deepveins";
  ASSERT_TRUE(std::filesystem::exists(game));
  App::Testing::TempFolder folder;
  const auto data = folder.Path() / "data";
  const auto script = folder.Path() / "play.script";
  {
    // Taps, a hire, an upgrade and an ascension, reporting after each step, then taps forever.
    std::ofstream s(script);
    s << "frames 1\nset GoldGems 100000\nframes 1\npress ButtonContratationMiner\nreport\npress ButtonImproveTouch\nreport\n";
    s << "set GoldGemsTotal 1000000\nframes 1\npress ButtonAscend\npress AscendOneRedGem\nreport\npress CloseRedGems\n";
    for (int i = 0; i < 20000; ++i) s << "click Veins\nreport\n";
  }
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> delayMs(150, 900);
  double previous = 0;
  int damaged = 0;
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
    const double reported = LastReportedTaps(out);

    const auto bytes = ReadAll(data / "DataGame.data");
    GameData loaded;
    try {
      loaded = Vendrisk::DeserializeGameData(bytes);
    } catch (const std::exception& e) {
      ++damaged;
      ADD_FAILURE() << "round " << round << ": the save does not load: " << e.what();
      continue;
    }
    EXPECT_GE(loaded.TouchNumber, reported) << "round " << round << ": a tap reported as saved is missing";
    EXPECT_GE(loaded.TouchNumber, previous) << "round " << round << ": the save went back in time";
    previous = loaded.TouchNumber;
  }
  for (const auto& entry : std::filesystem::directory_iterator(data)) {
    EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos) << entry.path();
  }
  EXPECT_EQ(damaged, 0);
  EXPECT_GT(previous, 0) << "the game tapped and saved between the kills";
  std::printf("kill rounds %d, damaged loads %d, taps on disk at the end %.0f\n", rounds, damaged, previous);
}

}  // namespace
