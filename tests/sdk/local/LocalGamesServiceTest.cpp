/*
 * Tests a local games service that keeps best scores and unlocked achievements in an SQLite file
 * and answers through the main-thread queue. A test opens the service on its own temporary folder,
 * signs in by InitializePlatform, Activate and Authenticate, moves time with Advance and collects
 * answers with Drain. Destroying the service and opening it again on the same folder shows what
 * was stored. The last tests give it damaged files and a folder that can't be created, where it
 * must keep working.
 */
#include "sdk/local/LocalGamesService.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Its members are public because the functions in the damage table below reach them through a
// reference to this base class, which protected access wouldn't allow.
class LocalGamesServiceTest : public ::testing::Test {
 public:
  fs::path folder;
  Sdk::MainThreadQueue queue;
  std::vector<std::string> logLines;
  // Stands still unless a test moves it, so unlock times and the names of set-aside files can be
  // compared exactly.
  std::int64_t clock = 1700000000;  // 2023-11-14 22:13:20 UTC

  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Test name and process id keep parallel runs apart; what an earlier run left under the same
    // name is removed first.
    folder = fs::temp_directory_path() / (std::string("dv_games_") + info->name() + "_" + std::to_string(::getpid()));
    fs::remove_all(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  // Builds a new service on each call, with the queue, log and clock of the fixture. With no
  // argument it uses the test's folder, so a second call finds what the first service stored.
  std::unique_ptr<Sdk::LocalGamesService> Open(std::optional<fs::path> dataFolder = std::nullopt) {
    Sdk::LocalGamesServiceSettings settings;
    settings.DataFolder = dataFolder.value_or(folder);
    settings.Leaderboards = {{"lb_taps", "Taps", ""}, {"lb_hires", "Hires", ""}};
    settings.Achievements = {{"ach_one", "First", "Do it once"}, {"ach_two", "Second", "Do it again"}};
    // Reads the member at each call, so a change to clock reaches a service that is already open.
    settings.ClockUtc = [this] { return clock; };
    return std::make_unique<Sdk::LocalGamesService>(queue, settings,
                                                    [this](const std::string& line) { logLines.push_back(line); });
  }
  // Runs a sign-in to its end: returns the answers the callbacks received.
  std::vector<bool> SignIn(Sdk::LocalGamesService& service, int attempts = 1) {
    std::vector<bool> answers;
    service.InitializePlatform(Sdk::ClientConfiguration{});
    service.Activate();
    // The attempts overlap: time moves only after the last one has been made. 0.5 seconds is the
    // full sign-in delay.
    for (int i = 0; i < attempts; ++i) service.Authenticate([&answers](bool ok) { answers.push_back(ok); });
    service.Advance(0.5);
    queue.Drain();
    return answers;
  }
  static std::optional<std::int64_t> Best(const Sdk::LocalGamesService& service, const std::string& id) {
    for (const auto& row : service.LeaderboardRows())
      if (row.Id == id) return row.BestScore;
    return std::nullopt;
  }
  static Sdk::AchievementRow Achievement(const Sdk::LocalGamesService& service, const std::string& id) {
    for (const auto& row : service.AchievementRows())
      if (row.Id == id) return row;
    return {};
  }
};

TEST_F(LocalGamesServiceTest, SignInAnswersAfterTheDelayThroughTheQueue) {
  auto service = Open();
  EXPECT_FALSE(service->IsAuthenticated());
  service->InitializePlatform({});
  service->InitializePlatform({});  // repeated initialisation is harmless
  service->Activate();
  std::vector<bool> answers;
  service->Authenticate([&](bool ok) { answers.push_back(ok); });
  service->Advance(0.25);
  queue.Drain();
  EXPECT_FALSE(service->IsAuthenticated());
  EXPECT_TRUE(answers.empty());
  service->Advance(0.25);
  // The state changes in Advance while the callback waits for Drain, so for a while the service is
  // signed in and the caller hasn't been told.
  EXPECT_TRUE(service->IsAuthenticated());
  EXPECT_TRUE(answers.empty()) << "the callback runs only from the queue";
  queue.Drain();
  EXPECT_EQ(answers, std::vector<bool>{true});
  service->Advance(5.0);
  queue.Drain();
  EXPECT_EQ(answers, std::vector<bool>{true}) << "one answer per attempt";
  EXPECT_EQ(service->SignInAttempts(), 1u);
}

TEST_F(LocalGamesServiceTest, OverlappingAttemptsEachGetTheOneAnswer) {
  auto service = Open();
  service->SetSignInFails(true);
  EXPECT_EQ(SignIn(*service, 4), (std::vector<bool>{false, false, false, false}));
  EXPECT_FALSE(service->IsAuthenticated());
  service->SetSignInFails(false);
  EXPECT_EQ(SignIn(*service, 2), (std::vector<bool>{true, true}));
  EXPECT_TRUE(service->IsAuthenticated());
  EXPECT_EQ(SignIn(*service), std::vector<bool>{true}) << "signed in: answers at once";
  service->SignOut();
  EXPECT_FALSE(service->IsAuthenticated());
  service->SetSignInFails(true);
  EXPECT_EQ(SignIn(*service), std::vector<bool>{false});
  // 4 + 2 + 1 + 1: overlapping attempts and the one made while signed in count too.
  EXPECT_EQ(service->SignInAttempts(), 8u);
}

TEST_F(LocalGamesServiceTest, NothingWorksBeforeActivation) {
  auto service = Open();
  service->Activate();  // not initialised yet: ignored
  std::vector<bool> answers;
  service->Authenticate([&](bool ok) { answers.push_back(ok); });
  service->ReportScore(5, "lb_taps", [&](bool ok) { answers.push_back(ok); });
  service->ShowLeaderboardUI();
  service->Advance(1.0);
  queue.Drain();
  // Both refusals, sign-in and score, still answer false through the queue, so a caller isn't left
  // waiting. Opening the leaderboards has no callback and shows nothing.
  EXPECT_EQ(answers, (std::vector<bool>{false, false}));
  EXPECT_FALSE(service->IsAuthenticated());
  EXPECT_FALSE(service->IsActive());
  EXPECT_EQ(service->ShownScreen(), Sdk::ServiceScreen::None);
  EXPECT_EQ(logLines.size(), 2u) << "one line for the early activation, one for the refused calls";
}

TEST_F(LocalGamesServiceTest, ScoresAreStoredOnlyWhileSignedInAndKeepTheBest) {
  auto service = Open();
  service->InitializePlatform({});
  service->Activate();
  std::vector<bool> answers;
  const auto record = [&](bool ok) { answers.push_back(ok); };
  // Its answer is delivered by the drain inside SignIn, which is why answers already holds one
  // false below.
  service->ReportScore(50, "lb_taps", record);  // signed out: rejected, not stored
  SignIn(*service);
  EXPECT_EQ(answers, std::vector<bool>{false});
  // A score below the best, such as 5 after 10, is accepted and answered true, but the best stays
  // at the highest, 12.
  for (std::int64_t score : {10, 5, 12, 12, 3}) service->ReportScore(score, "lb_taps", record);
  service->ReportScore(1, "lb_unknown", record);
  service->ReportScore(2, "lb_unknown", record);
  EXPECT_EQ(answers.size(), 1u) << "answers wait for the drain";
  queue.Drain();
  EXPECT_EQ(answers, (std::vector<bool>{false, true, true, true, true, true, false, false}));
  EXPECT_EQ(Best(*service, "lb_taps"), 12);
  EXPECT_EQ(Best(*service, "lb_hires"), std::nullopt);

  const auto& reports = service->ScoreReports();
  // Refused reports are kept as well: 1 signed out + 5 accepted + 2 unknown. Index 3 is thus the
  // third of the five, the first 12.
  ASSERT_EQ(reports.size(), 8u);
  EXPECT_EQ(reports[0].LeaderboardId, "lb_taps");
  EXPECT_EQ(reports[0].Score, 50);
  EXPECT_FALSE(reports[0].Accepted);
  EXPECT_EQ(reports[3].Score, 12);
  EXPECT_EQ(reports[7].LeaderboardId, "lb_unknown");
  ASSERT_EQ(logLines.size(), 1u) << "an unknown leaderboard is logged once";
  EXPECT_NE(logLines[0].find("lb_unknown"), std::string::npos);

  // Reset first: in a bare service = Open() the new service would open the file before the old one
  // was destroyed.
  service.reset();
  service = Open();
  EXPECT_EQ(Best(*service, "lb_taps"), 12) << "the best score survives reopening";
}

TEST_F(LocalGamesServiceTest, AchievementsUnlockOnceAndAreRememberedAcrossReopening) {
  auto service = Open();
  service->InitializePlatform({});
  service->Activate();
  service->ReportProgress("ach_one", 100.0, {});  // signed out: rejected
  SignIn(*service);
  service->ReportProgress("ach_two", 50.0, {});  // partial: accepted, stays locked
  service->ReportProgress("ach_one", 100.0, {});
  // Had the repeated report overwritten the unlock time, it would read 1700003600 below.
  clock += 3600;
  service->ReportProgress("ach_one", 100.0, {});  // already unlocked: harmless, first time stays
  const auto& reports = service->ProgressReports();
  ASSERT_EQ(reports.size(), 4u);
  EXPECT_EQ(reports[0].AchievementId, "ach_one");
  EXPECT_FALSE(reports[0].Accepted);
  EXPECT_EQ(reports[1].AchievementId, "ach_two");
  EXPECT_TRUE(reports[1].Accepted && reports[2].Accepted && reports[3].Accepted);

  // The first pass reads the open service, then replaces it, so the second pass reads what came
  // from the file.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "same session" : "after reopening");
    const auto one = Achievement(*service, "ach_one");
    EXPECT_TRUE(one.Unlocked);
    EXPECT_EQ(one.UnlockedAt, 1700000000);
    EXPECT_EQ(one.Description, "Do it once");
    EXPECT_FALSE(Achievement(*service, "ach_two").Unlocked);
    service.reset();
    service = Open();
    EXPECT_TRUE(service->IsPersistent());
  }
  EXPECT_TRUE(fs::exists(folder / "services.sqlite"));
  EXPECT_TRUE(logLines.empty());
}

TEST_F(LocalGamesServiceTest, ScreensOpenAndCloseWithRowsInConfiguredOrder) {
  auto service = Open();
  SignIn(*service);
  service->ReportScore(7, "lb_hires", {});
  service->ShowLeaderboardUI();
  EXPECT_EQ(service->ShownScreen(), Sdk::ServiceScreen::Leaderboards);
  const auto rows = service->LeaderboardRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].Title, "Taps");
  EXPECT_FALSE(rows[0].BestScore.has_value());
  EXPECT_EQ(rows[1].BestScore, 7);
  service->ShowAchievementsUI();
  EXPECT_EQ(service->ShownScreen(), Sdk::ServiceScreen::Achievements);
  EXPECT_EQ(service->AchievementRows().size(), 2u);
  service->CloseScreen();
  EXPECT_EQ(service->ShownScreen(), Sdk::ServiceScreen::None);
}

// Writes a database with our table name but another layout.
void WriteForeignDatabase(const fs::path& file) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
  // The file is valid SQLite and has a scores table, so the difference shows only in its columns.
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE scores(x); INSERT INTO scores VALUES(1);", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
}

TEST_F(LocalGamesServiceTest, DamagedDatabaseIsKeptAsideAndAFreshOneStarted) {
  struct Damage {
    const char* Name;
    // Gets the test passed in, because a plain function pointer can't carry a capture.
    void (*Make)(LocalGamesServiceTest& test, const fs::path& file);
  };
  const std::vector<Damage> damages = {
      {"not a database", [](LocalGamesServiceTest&, const fs::path& file) {
         std::ofstream(file, std::ios::binary) << std::string(3000, 'x');
       }},
      {"broken pages", [](LocalGamesServiceTest& test, const fs::path& file) {
         {
           // The inner block destroys the service, so the file is closed before its bytes are
           // changed.
           auto service = test.Open();
           test.SignIn(*service);
           for (int i = 0; i < 300; ++i) service->ReportScore(i, "lb_taps", {});
           service->ReportProgress("ach_one", 100.0, {});
           test.queue.Drain();
         }
         // Overwrite the head of page 2, the first table's root (the page size is at bytes 16-17).
         std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
         unsigned char size[2] = {};
         f.seekg(16);
         f.read(reinterpret_cast<char*>(size), 2);
         // The two bytes are big-endian: 0x10 0x00 gives 16 << 8 | 0 = 4096. Page 1 then fills
         // bytes 0 to 4095, so that number is also where page 2 starts.
         f.seekp(static_cast<std::streamoff>(size[0] << 8 | size[1]));
         f << std::string(64, '\x7f');
       }},
      {"foreign layout", [](LocalGamesServiceTest&, const fs::path& file) { WriteForeignDatabase(file); }},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.Name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    logLines.clear();
    const fs::path file = folder / "services.sqlite";
    damage.Make(*this, file);
    std::string original;
    {
      // Read before Open, which moves the file, to compare with the copy set aside.
      std::ifstream in(file, std::ios::binary);
      original.assign(std::istreambuf_iterator<char>(in), {});
    }

    auto service = Open();
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("damaged"), std::string::npos) << logLines[0];
    // The suffix is the fixed clock, 1700000000, written as UTC.
    EXPECT_NE(logLines[0].find("services.sqlite.damaged-20231114T221320Z"), std::string::npos) << logLines[0];
    EXPECT_TRUE(service->IsPersistent());
    EXPECT_EQ(Best(*service, "lb_taps"), std::nullopt) << "a fresh database";
    EXPECT_FALSE(Achievement(*service, "ach_one").Unlocked);

    const fs::path aside = folder / "services.sqlite.damaged-20231114T221320Z";
    ASSERT_TRUE(fs::exists(aside));
    std::ifstream in(aside, std::ios::binary);
    // Compared inside EXPECT_TRUE, so a failure doesn't print the raw bytes.
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == original) << "the damaged file is kept as it was";

    // The fresh database works and lasts.
    SignIn(*service);
    service->ReportScore(9, "lb_taps", {});
    service.reset();
    service = Open();
    EXPECT_EQ(Best(*service, "lb_taps"), 9);
    EXPECT_EQ(logLines.size(), 1u);
  }
}

TEST_F(LocalGamesServiceTest, UnusableFolderFallsBackToMemoryWithALogLine) {
  fs::create_directories(folder);
  std::ofstream(folder / "blocker") << "a file where a folder should be";
  // A directory can't be created below a regular file, so this data folder can't exist.
  auto service = Open(folder / "blocker" / "data");
  ASSERT_EQ(logLines.size(), 1u);
  EXPECT_NE(logLines[0].find("this session only"), std::string::npos) << logLines[0];
  EXPECT_FALSE(service->IsPersistent());
  SignIn(*service);
  std::optional<bool> answer;
  service->ReportScore(4, "lb_taps", [&](bool ok) { answer = ok; });
  queue.Drain();
  EXPECT_EQ(answer, true);
  // Without a file, scores are still accepted and kept, but only for this session.
  EXPECT_EQ(Best(*service, "lb_taps"), 4);
}

}  // namespace
