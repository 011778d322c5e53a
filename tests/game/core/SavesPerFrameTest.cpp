// Durable writes at start and within a frame: the start's first frame writes nothing it did not
// change, the start backup comes after the first frame, and the saves a frame asks for reach the
// disk as at most two writes, the frame's last state among them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <exception>
#include <filesystem>
#include <string>

#include "tests/TestFiles.h"
#include "tests/GameFixture.h"

namespace {

using App::Testing::GameFixture;
using App::Testing::TempFolder;

/// The save file's inode: every durable write renames a new file into its place.
ino_t FileId(const std::filesystem::path& file) {
  struct stat st {};
  return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}

std::size_t Backups(const std::filesystem::path& data) {
  std::error_code ec;
  std::size_t n = 0;
  for (auto it = std::filesystem::directory_iterator(data / "backups", ec); !ec && it != std::filesystem::directory_iterator(); ++it) ++n;
  return n;
}

TEST(SavesPerFrameTest, AStartWritesNothingUntilItsFirstFrameIsShown) {
  TempFolder folder;
  const std::filesystem::path data = folder.Path() / "data";
  { GameFixture first(GameFixture::Options{}, data); first.Run("frames 3\nquit"); }
  const std::size_t backups = Backups(data);
  const ino_t before = FileId(data / "DataGame.data");
  ASSERT_NE(before, 0u);

  GameFixture f(GameFixture::Options{}, data);
  f.Run("frames 1");
  EXPECT_EQ(FileId(f.SaveFile()), before) << "the first frame rewrote the save it had just read";
  EXPECT_EQ(Backups(data), backups) << "the start backup is part of the start";
  f.Run("frames 1");
  EXPECT_EQ(Backups(data), backups + 1) << "no start backup once the first frame was shown";
  EXPECT_EQ(FileId(f.SaveFile()), before);

  // A tap changes the record: written, as every save after the first frame is.
  f.Run("click Veins\nframes 1");
  EXPECT_NE(FileId(f.SaveFile()), before);
  EXPECT_EQ(f.OnDisk().TouchNumber, 1);
}

TEST(SavesPerFrameTest, ThePressesOfOneFrameReachTheDiskTogetherBeforeTheFrameIsShown) {
  GameFixture f;
  f.Run("frames 2\nset GoldGems 1000000000\nframes 1\npress ButtonBulk");
  const int saves = f.Saves();
  // Ten buys in one press, each asking for a save: the first written at once, the other nine
  // as one write at the frame's end.
  f.Run("press ButtonImproveTouch");
  EXPECT_EQ(f.Data().TapLevel, 11);
  EXPECT_EQ(f.OnDisk().TapLevel, 11) << "the frame's last state is on disk when it ends";
  EXPECT_EQ(f.Saves(), saves + 2);
}

}  // namespace

namespace {

// A quit writes what is still due: the save asked for after one already written outside a
// frame (an operation called between frames), and the start backup of a game that quits
// before its second frame has ended.
TEST(SavesPerFrameTest, AQuitWritesTheSaveAndTheStartBackupStillDue) {
  GameFixture f;
  f.Run("frames 1");
  ASSERT_EQ(Backups(f.DataFolder()), 0u);
  f.Data().GoldGems = 5;
  f.Game().SaveGame();  // written at once
  ASSERT_EQ(f.OnDisk().GoldGems, 5);
  f.Data().TouchNumber = 9;  // the quit's own save is the second one now
  f.Run("quit");
  EXPECT_EQ(f.OnDisk().TouchNumber, 9) << "the quit's save was left for a frame end that never came";
  EXPECT_EQ(f.OnDisk().GoldGems, 5);
  EXPECT_EQ(Backups(f.DataFolder()), 1u) << "the start backup, made at the quit";
}

// A save that fails does not count as the frame's first: the next one is tried at once, not
// left for the frame's end.
TEST(SavesPerFrameTest, AfterAFailedSaveTheNextOneIsWrittenAtOnce) {
  GameFixture f;
  f.Run("frames 2");
  Tests::FileSizeLimit limit(16);  // the temporary file cannot be written
  ASSERT_TRUE(limit.Held());
  f.Data().GoldGems = 5;
  bool failed = false;
  try {
    f.Game().SaveGame();
  } catch (const std::exception&) {
    failed = true;
  }
  limit.Release();
  ASSERT_TRUE(failed);
  EXPECT_EQ(f.OnDisk().GoldGems, 0);
  f.Game().SaveGame();
  EXPECT_EQ(f.OnDisk().GoldGems, 5) << "the save after the failed one waits for the frame's end";
}

}  // namespace
