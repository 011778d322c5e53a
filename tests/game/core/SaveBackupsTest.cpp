/*
 * Exercises the backup folder beside a save: naming and order, pruning to ten, refusal of a
 * backups path that is not a real folder, and replacing a save. Each backup carries its own gold
 * amount, so a test can tell which ones survived by decoding the files left on disk. The fixture
 * works in a temporary folder and collects logged lines. Pruning is a side effect of Make, so the
 * tests make more backups than are kept and then look at what remains.
 */
#include "game/core/SaveBackups.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <map>

#include "game/core/SaveFormat.h"
#include "tests/GameFixture.h"
#include "tests/TestFiles.h"

namespace Vendrisk {
namespace {

using Tests::ReadBytes;
using Tests::WriteBytes;

namespace fs = std::filesystem;

// A save whose gold tells the backups apart.
std::vector<uint8_t> SaveWithGold(double gold) {
  GameData g;
  g.GoldGems = gold;
  return SerializeGameData(g);
}

double GoldOf(const fs::path& p) { return DeserializeGameData(ReadBytes(p)).GoldGems; }

// Holds the folder and the log shared by the SaveBackups objects of one test. The data folder is
// only named here, not created.
class SaveBackupsTest : public ::testing::Test {
 protected:
  App::Testing::TempFolder temp;
  // Initialized from temp, so it has to be declared after it.
  fs::path folder = temp.Path() / "data";
  std::vector<std::string> lines;
  SaveBackups Backups() {
    // A new object on each call, with the folder as its input; all of them log into the same
    // lines, which the callback reaches through this, so none may outlive the fixture.
    return SaveBackups(folder, [this](const std::string& l) { lines.push_back(l); });
  }
  // Kind and gold of each backup, oldest first.
  std::vector<std::pair<BackupKind, double>> Kept() {
    std::vector<std::pair<BackupKind, double>> kept;
    for (const BackupEntry& e : Backups().List()) kept.emplace_back(e.Kind, GoldOf(e.Path));
    return kept;
  }
};

TEST_F(SaveBackupsTest, NamesSortByTimeAndCarryTheKind) {
  SaveBackups b = Backups();
  const std::string first = b.Make(BackupKind::Start, SaveWithGold(1));
  const std::string second = b.Make(BackupKind::Ascension, SaveWithGold(2));
  const std::string third = b.Make(BackupKind::Periodic, SaveWithGold(3));
  EXPECT_LT(first, second);  // made within a millisecond or two: still in order, never the same name
  EXPECT_LT(second, third);
  EXPECT_TRUE(fs::exists(folder / "backups" / (first + ".data")));
  // The time part has a fixed width, which is what lets plain string order stand for time order.
  // The kind comes after it and so does not disturb the order of different times.
  ASSERT_EQ(first.size(), std::string("20261223T190301.250Z-start").size());
  EXPECT_EQ(first.substr(first.size() - 6), "-start");
  const std::vector<BackupEntry> all = b.List();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[1].Kind, BackupKind::Ascension);
  EXPECT_EQ(all[1].Id, second);
  EXPECT_EQ(GoldOf(all[2].Path), 3);
  EXPECT_EQ(all[0].Time.size(), std::string("2026-12-23 19:03:01 UTC").size());
  EXPECT_EQ(b.Find(second)->Path, all[1].Path);
  // Well formed, but no such backup was made. The next id points out of the folder and finds
  // nothing either.
  EXPECT_FALSE(b.Find("20261223T190301.250Z-start").has_value());
  EXPECT_FALSE(b.Find("../DataGame").has_value());
}

TEST_F(SaveBackupsTest, TenKeptAndTheLastThreeRestorePointsSurviveAFlood) {
  SaveBackups b = Backups();
  b.Make(BackupKind::Start, SaveWithGold(0));
  for (int a = 1; a <= 5; ++a) b.Make(BackupKind::Ascension, SaveWithGold(100 + a));
  // Now 1 + 5 + 30 = 36 backups have been made. By age alone periodic 21 to 30 would stay and no
  // ascension would; the three places held for ascensions leave seven, for periodic 24 to 30.
  for (int p = 1; p <= 30; ++p) b.Make(BackupKind::Periodic, SaveWithGold(p));
  const auto kept = Kept();
  ASSERT_EQ(kept.size(), SaveBackups::MaxKept);
  // The restore points of ascensions 3, 4 and 5 (not 1 and 2), then the seven newest periodic ones.
  const std::vector<std::pair<BackupKind, double>> expected = {
      {BackupKind::Ascension, 103}, {BackupKind::Ascension, 104}, {BackupKind::Ascension, 105},
      {BackupKind::Periodic, 24},   {BackupKind::Periodic, 25},   {BackupKind::Periodic, 26},
      {BackupKind::Periodic, 27},   {BackupKind::Periodic, 28},   {BackupKind::Periodic, 29},
      {BackupKind::Periodic, 30}};
  EXPECT_EQ(kept, expected);

  // Fewer than ten in all: nothing goes, the start backup included.
  fs::remove_all(folder / "backups");
  b.Make(BackupKind::Start, SaveWithGold(0));
  // One start and nine periodic backups make exactly ten, the limit, so the start backup is still
  // the oldest one kept.
  for (int p = 1; p <= 9; ++p) b.Make(BackupKind::Periodic, SaveWithGold(p));
  EXPECT_EQ(Kept().front(), std::make_pair(BackupKind::Start, 0.0));
  EXPECT_EQ(Kept().size(), 10u);
  // The eleventh pushes out the oldest. A start backup has no reserved place as an ascension has,
  // so it goes and periodic 1 becomes the first.
  b.Make(BackupKind::Periodic, SaveWithGold(10));
  EXPECT_EQ(Kept().front(), std::make_pair(BackupKind::Periodic, 1.0));
}

TEST_F(SaveBackupsTest, OtherFilesAreNeverTouchedAndDamagedOnesDoNotStopAnything) {
  WriteBytes(folder / "backups" / "notes.txt", {'h', 'i'});
  // The time is well formed but "holiday" is no backup kind, so the name is not one of ours.
  WriteBytes(folder / "backups" / "20261223T190301.250Z-holiday.data", {1});
  WriteBytes(folder / "backups" / "20261223T190301.250Z-start.data", {1, 2, 3});  // damaged, but ours
  fs::create_directories(folder / "backups" / "20261223T190301.251Z-periodic.data");  // a folder by our name
  WriteBytes(folder / "backups" / "20261223T190301.252Z-start.data.tmp-99-0", {1});    // a write cut off
  WriteBytes(folder / "backups" / "notes.txt.tmp-1-1", {1});
  SaveBackups b = Backups();
  // More than ten, so pruning has to run with the planted files in the folder.
  for (int p = 1; p <= 12; ++p) b.Make(BackupKind::Periodic, SaveWithGold(p));
  EXPECT_TRUE(fs::exists(folder / "backups" / "notes.txt"));
  EXPECT_TRUE(fs::exists(folder / "backups" / "notes.txt.tmp-1-1"));
  // A leftover temporary file is removed when the name before ".tmp-" is a backup's; the one of
  // notes.txt above stays.
  EXPECT_FALSE(fs::exists(folder / "backups" / "20261223T190301.252Z-start.data.tmp-99-0"));
  EXPECT_TRUE(fs::exists(folder / "backups" / "20261223T190301.250Z-holiday.data"));
  EXPECT_FALSE(fs::exists(folder / "backups" / "20261223T190301.250Z-start.data"));  // oldest: pruned like any
  const std::vector<BackupEntry> all = b.List();
  EXPECT_EQ(all.size(), 10u);
  EXPECT_EQ(GoldOf(all.back().Path), 12);
}

// What may stand at backups/ and by a backup's name inside it: a backups/ that is not a real
// folder is never used (a line each time; the save goes on), and only regular files of ours
// are counted among the ten kept and the three restore points, and pruned.
TEST_F(SaveBackupsTest, BackupsStayInTheirFolderAndOnlyFilesOfOursCount) {
  enum class Kind { LinkedFolder, DanglingLink, File, LookAlikes };
  struct Case {
    const char* name;
    Kind kind;
    const char* said;  // the reason a backup is refused; "" when backups are made
  };
  const Case cases[] = {
      {"backups/ a symlink to a folder of backups elsewhere", Kind::LinkedFolder, " is a symbolic link; no backups are kept or removed through it"},
      {"backups/ a dangling symlink", Kind::DanglingLink, " is a symbolic link; no backups are kept or removed through it"},
      {"backups/ a file", Kind::File, " is not a folder; no backups are kept or removed through it"},
      {"folders, pipes and links by backups' names", Kind::LookAlikes, ""},
  };
  // Later than any backup made now, so that they would be kept first if they counted.
  const std::vector<std::string> lookAlikes = {"29991231T000000.001Z-ascension.data", "29991231T000000.002Z-ascension.data",
                                               "29991231T000000.003Z-ascension.data", "29991231T000000.004Z-periodic.data"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty temporary folder, as the previous one may have left a link or
    // a file at backups/.
    fs::remove_all(temp.Path());
    fs::create_directories(folder);
    const fs::path backups = folder / "backups";
    const fs::path elsewhere = temp.Path() / "elsewhere";
    fs::create_directories(elsewhere);
    // Seconds 10 to 21 keep the names at full width. Twelve files are more than the ten kept, so
    // pruning through the link would lower the count checked below, and a backup written through
    // it would raise the count.
    for (int i = 0; i < 12; ++i) WriteBytes(elsewhere / ("20200101T0000" + std::to_string(10 + i) + ".000Z-periodic.data"), SaveWithGold(i));
    WriteBytes(temp.Path() / "outside.data", SaveWithGold(7));
    switch (c.kind) {
      case Kind::LinkedFolder: fs::create_directory_symlink(elsewhere, backups); break;
      case Kind::DanglingLink: fs::create_directory_symlink(temp.Path() / "nowhere", backups); break;
      case Kind::File: WriteBytes(backups, {'x'}); break;
      // The three ascension names would fill all three reserved places and the periodic one a
      // place among the other seven, so counting any of them would push out a real backup.
      case Kind::LookAlikes:
        fs::create_directories(backups / lookAlikes[0] / "inner");
        // Opening a pipe for reading blocks until a writer comes, so code that tried to read this
        // one would hang.
        ASSERT_EQ(::mkfifo((backups / lookAlikes[1]).c_str(), 0644), 0);
        fs::create_symlink(temp.Path() / "nowhere", backups / lookAlikes[2]);
        fs::create_symlink(temp.Path() / "outside.data", backups / lookAlikes[3]);
        break;
    }
    lines.clear();
    SaveBackups b = Backups();
    for (int a = 1; a <= 4; ++a) {
      if (*c.said != '\0') {
        try {
          b.Make(BackupKind::Ascension, SaveWithGold(100 + a));
          ADD_FAILURE() << "a backup was made through " << backups;
        } catch (const std::exception& e) {
          // The whole message is compared, so a failure for some other reason does not pass as the
          // refusal.
          EXPECT_EQ(std::string(e.what()), "the backup folder " + backups.string() + c.said);
        }
      } else {
        b.Make(BackupKind::Ascension, SaveWithGold(100 + a));
      }
    }
    for (int p = 1; p <= 12; ++p) {
      if (*c.said == '\0') b.Make(BackupKind::Periodic, SaveWithGold(p));
    }
    std::size_t elsewhereLeft = 0;
    for (const auto& e : fs::directory_iterator(elsewhere)) elsewhereLeft += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(elsewhereLeft, 12u) << "nothing outside the data folder was removed";
    EXPECT_EQ(GoldOf(temp.Path() / "outside.data"), 7);
    EXPECT_FALSE(fs::exists(temp.Path() / "nowhere")) << "nothing was made through a dangling link";
    if (*c.said != '\0') {
      // Where Make throws, List returns nothing. The same reason reaches the log with "Backups: "
      // in front.
      EXPECT_TRUE(b.List().empty());
      EXPECT_TRUE(!lines.empty() && lines.back() == "Backups: the backup folder " + backups.string() + c.said)
          << (lines.empty() ? "no line" : lines.back());
    } else {
      // The restore points of the last three real ascensions and the seven newest others.
      const std::vector<std::pair<BackupKind, double>> expected = {
          {BackupKind::Ascension, 102}, {BackupKind::Ascension, 103}, {BackupKind::Ascension, 104},
          {BackupKind::Periodic, 6},    {BackupKind::Periodic, 7},    {BackupKind::Periodic, 8},
          {BackupKind::Periodic, 9},    {BackupKind::Periodic, 10},   {BackupKind::Periodic, 11},
          {BackupKind::Periodic, 12}};
      // Of the 4 + 12 = 16 made, ascension 101 and periodic 1 to 5 are gone.
      EXPECT_EQ(Kept(), expected);
      for (const std::string& name : lookAlikes) {
        // symlink_status looks at the entry itself; plain exists follows links and would report
        // the dangling one as absent.
        EXPECT_TRUE(fs::exists(fs::symlink_status(backups / name))) << name << " was left alone";
      }
    }
  }
}

TEST_F(SaveBackupsTest, ReplaceSaveKeepsTheOldFileFirstAndSparesTheOneRestored) {
  const fs::path save = folder / "DataGame.data";
  // Not a readable save, so the old file can only be kept by copying its bytes, not by decoding
  // and writing it again.
  const std::vector<uint8_t> damaged = {9, 9, 9};
  WriteBytes(save, damaged);
  SaveBackups b = Backups();
  const std::string oldest = b.Make(BackupKind::Periodic, SaveWithGold(1));
  // Fills the folder to ten, so the backup that ReplaceSave makes is the eleventh and forces a
  // prune.
  for (int p = 2; p <= 10; ++p) b.Make(BackupKind::Periodic, SaveWithGold(p));

  // The last argument names the backup being restored. Without it, pruning would remove that one
  // as the oldest; with it, another goes and the total is still ten.
  const std::string kept = ReplaceSave(save, SaveWithGold(1), BackupKind::Restore, oldest);
  EXPECT_EQ(ReadBytes(save), SaveWithGold(1));
  ASSERT_TRUE(b.Find(kept).has_value());
  EXPECT_EQ(b.Find(kept)->Kind, BackupKind::Restore);
  EXPECT_EQ(ReadBytes(b.Find(kept)->Path), damaged);  // whatever was there, byte for byte
  EXPECT_TRUE(b.Find(oldest).has_value());            // spared although it is the oldest
  EXPECT_EQ(b.List().size(), 10u);

  // No save yet: nothing to keep.
  EXPECT_EQ(ReplaceSave(temp.Path() / "other" / "DataGame.data", SaveWithGold(5), BackupKind::Import), "");
  // The folder "other" did not exist before: ReplaceSave creates it. The empty id above says that
  // no backup was made.
  EXPECT_EQ(GoldOf(temp.Path() / "other" / "DataGame.data"), 5);
}

TEST_F(SaveBackupsTest, ABackupThatCannotBeWrittenLeavesTheSaveAlone) {
  const fs::path save = folder / "DataGame.data";
  WriteBytes(save, SaveWithGold(7));
  WriteBytes(folder / "backups", {0});  // a file where the folder should be
  // The backup comes before the write, so its failure leaves ReplaceSave by exception while the
  // save still holds 7.
  EXPECT_THROW(ReplaceSave(save, SaveWithGold(8), BackupKind::Import), std::exception);
  EXPECT_EQ(GoldOf(save), 7);
  GameData g;
  // Unlike Make, this reports the failure as false and one logged line that names the kind, so a
  // caller can carry on without catching anything.
  EXPECT_FALSE(Backups().MakeOrLog(BackupKind::Periodic, g));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("periodic"), std::string::npos) << lines[0];
}

}  // namespace
}  // namespace Vendrisk
