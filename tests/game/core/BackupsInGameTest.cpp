// The game's own backups: one at each start, one every ten minutes of play, one before each ascension.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "game/core/SaveBackups.h"
#include "game/core/SaveFormat.h"
#include "tests/GameFixture.h"

namespace {

using App::Testing::GameFixture;
using Vendrisk::BackupKind;

GameData Read(const Vendrisk::BackupEntry& e) {
  std::ifstream in(e.Path, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  return Vendrisk::DeserializeGameData(bytes);
}

std::vector<BackupKind> Kinds(const std::vector<Vendrisk::BackupEntry>& all) {
  std::vector<BackupKind> kinds;
  for (const auto& e : all) kinds.push_back(e.Kind);
  return kinds;
}

TEST(BackupsInGameTest, StartAscensionAndTenMinutesOfPlay) {
  GameFixture f;
  Vendrisk::SaveBackups backups(f.DataFolder());
  // Made once the first frame has been shown, not in the start.
  f.Run("frames 1");
  EXPECT_TRUE(backups.List().empty());
  f.Run("frames 1");
  ASSERT_EQ(Kinds(backups.List()), std::vector<BackupKind>{BackupKind::Start});

  // The restore point holds the run as it was just before the ascension reset it.
  f.Run("set GoldGemsTotal 10000\nset GoldGems 777\nset TapLevel 9\nframes 1\npress ButtonAscend\nframes 1\npress AscendOneRedGem");
  ASSERT_EQ(f.Data().RedGemNumberRestart, 1);
  auto all = backups.List();
  ASSERT_EQ(Kinds(all), (std::vector<BackupKind>{BackupKind::Start, BackupKind::Ascension}));
  const GameData before = Read(all[1]);
  EXPECT_EQ(before.GoldGems, 777);
  EXPECT_EQ(before.GoldGemsTotal, 10000);
  EXPECT_EQ(before.TapLevel, 9);
  EXPECT_EQ(before.RedGemNumberRestart, 0);

  // Ten minutes of play after the start (at 60 frames a second): not one frame early.
  const long framesSoFar = static_cast<long>(f.Snap()["frame"].get<uint64_t>());
  f.Run("press CloseRedGems\nframes " + std::to_string(36000 - framesSoFar - 2));
  EXPECT_EQ(backups.List().size(), 2u);
  f.Run("set GoldGems 4242\nframes 2");
  all = backups.List();
  ASSERT_EQ(Kinds(all), (std::vector<BackupKind>{BackupKind::Start, BackupKind::Ascension, BackupKind::Periodic}));
  EXPECT_EQ(Read(all[2]).GoldGems, 4242);

  // A new start: one more.
  f.Restart();
  f.Run("frames 2");
  EXPECT_EQ(Kinds(backups.List()).back(), BackupKind::Start);
  EXPECT_EQ(backups.List().size(), 4u);
}

TEST(BackupsInGameTest, ABrokenBackupFolderNeverStopsTheGame) {
  for (const bool linked : {false, true}) {  // a file in its place, a symlink to a folder elsewhere
    SCOPED_TRACE(linked ? "a symlink" : "a file");
    App::Testing::TempFolder temp;
    const auto data = temp.Path() / "data";
    std::filesystem::create_directories(data);
    std::filesystem::create_directories(temp.Path() / "elsewhere");
    if (linked) {
      std::filesystem::create_directory_symlink(temp.Path() / "elsewhere", data / "backups");
    } else {
      std::ofstream(data / "backups") << "not a folder";
    }
    GameFixture f({}, data);
    f.Run("frames 2\nclick Veins\nframes 1");
    EXPECT_EQ(f.Data().TouchNumber, 1);
    EXPECT_EQ(f.OnDisk().TouchNumber, 1);
    int lines = 0;
    const nlohmann::json snap = f.Snap();
    for (const auto& line : snap["log"]) lines += line.get<std::string>().find("Backups: could not keep a start backup") != std::string::npos;
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(std::filesystem::is_empty(temp.Path() / "elsewhere")) << "no backup was written through the link";
  }
}

}  // namespace
