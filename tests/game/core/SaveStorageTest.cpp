/*
 * Runs SaveStorage against real files in a temporary folder and checks what Load and Save leave
 * behind: the bytes of the save, the files set aside, leftover temporary files, the lines reported
 * and the save count. Each test gets a root folder of its own, and a new call of Storage() over
 * the same folder plays a restart of the game. Most tests put a file in place, load or save, and
 * then read the folder back. The cases run from a first start through damaged and unreadable files
 * to a full disk.
 */
#include "game/core/SaveStorage.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>

#include "engine/Error.h"
#include "engine/nrbf/Writer.h"
#include "game/core/SaveFormat.h"
#include "tests/TestFiles.h"

namespace Vendrisk {
namespace {

using Tests::ReadBytes;
using Tests::WriteBytes;

namespace fs = std::filesystem;

std::vector<uint8_t> Fixture(const std::string& name) { return Tests::SaveFixture(name); }

// PositionX repeats the number of the miner, so a record can still be recognised after its Id was
// changed. HiredMiners matches the list, which leaves Load nothing to repair.
GameData WithMiners(int n) {
  GameData g;
  for (int i = 0; i < n; ++i) {
    GameData::Miner m;
    m.Id = i;
    m.PositionX = static_cast<float>(i);
    g.Miners.Add(m);
  }
  g.HiredMiners = n;
  return g;
}

class SaveStorageTest : public ::testing::Test {
 protected:
  // mkdtemp writes the final name into its argument, so the pattern is a writable array and not a
  // pointer to a literal. The folder itself is not created: a first Load or Save has to do that.
  void SetUp() override {
    char pattern[] = "/tmp/dv-save-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    folder = root / "files";
  }
  void TearDown() override {
    // Unmounting comes first, since a mount point cannot be removed while something is mounted on
    // it.
    if (mounted) umount(mountPoint.c_str());
    // With an error code, remove_all does not throw out of the teardown.
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  // Each storage starts with a save count of zero but reports into the shared lines, so a test
  // with several storages clears lines between the steps it wants to tell apart.
  SaveStorage Storage() {
    return SaveStorage(folder, [this](const std::string& line) { lines.push_back(line); });
  }
  // Matches by prefix, as rfind from position 0 can only match at the start. A folder that does
  // not exist sets the error code and gives an empty result.
  std::vector<fs::path> SetAsideFiles() const {
    std::vector<fs::path> found;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
      if (e.path().filename().string().rfind("DataGame.data.damaged-", 0) == 0) found.push_back(e.path());
    }
    return found;
  }
  /// Temporary files of ours left in the folder.
  std::vector<fs::path> TempFiles() const {
    std::vector<fs::path> found;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
      if (e.path().filename().string().rfind("DataGame.data.tmp", 0) == 0) found.push_back(e.path());
    }
    return found;
  }
  fs::path SaveFile() const { return folder / "DataGame.data"; }
  // The legacy file lies beside the folder, not in it: for root/files it is root/files.data. The
  // suffix is therefore added to the text and not joined as a path.
  fs::path LegacyFile() const { return folder.string() + ".data"; }

  fs::path root, folder, mountPoint;
  // Set only after a successful mount, so TearDown does not unmount something that was never
  // there.
  bool mounted = false;
  std::vector<std::string> lines;
};

// Load itself writes the fresh record, which is why the count is 1 without a call of Save.
TEST_F(SaveStorageTest, FirstStartSavesAFreshRecord) {
  SaveStorage storage = Storage();
  const GameData g = storage.Load();
  EXPECT_EQ(SerializeGameData(g), SerializeGameData(GameData()));
  EXPECT_EQ(ReadBytes(SaveFile()), Fixture("fresh.data"));
  EXPECT_EQ(storage.SaveCount(), 1);
  EXPECT_TRUE(lines.empty());
  EXPECT_TRUE(TempFiles().empty());
}

TEST_F(SaveStorageTest, LegacyFileAloneIsMovedInAndLeftInPlace) {
  WriteBytes(LegacyFile(), Fixture("five-miners-other-library.data"));
  {
    SaveStorage storage = Storage();
    const GameData g = storage.Load();
    EXPECT_EQ(g.Miners.size(), 5u);
    EXPECT_EQ(g.GoldGems, 1234.5);
    // Moving the legacy record in counts as one save; the legacy file is only read.
    EXPECT_EQ(storage.SaveCount(), 1);
  }
  EXPECT_EQ(ReadBytes(SaveFile()), Fixture("five-miners.data"));  // now under our library name
  EXPECT_EQ(ReadBytes(LegacyFile()), Fixture("five-miners-other-library.data"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(LegacyFile().string()), std::string::npos);

  // From now on the legacy file is not looked at, even when it is damaged.
  WriteBytes(LegacyFile(), {1, 2, 3});
  lines.clear();
  EXPECT_EQ(Storage().Load().Miners.size(), 5u);
  EXPECT_TRUE(lines.empty());
  EXPECT_TRUE(SetAsideFiles().empty());
}

// With a usable save file in place, Load writes nothing, reports nothing and leaves the legacy
// file alone even though that one holds more miners.
TEST_F(SaveStorageTest, SaveFileWinsOverLegacyFile) {
  WriteBytes(SaveFile(), Fixture("fresh.data"));
  WriteBytes(LegacyFile(), Fixture("five-miners.data"));
  SaveStorage storage = Storage();
  EXPECT_EQ(storage.Load().Miners.size(), 0u);
  EXPECT_EQ(storage.SaveCount(), 0);
  EXPECT_EQ(ReadBytes(LegacyFile()), Fixture("five-miners.data"));
  EXPECT_TRUE(lines.empty());
}

TEST_F(SaveStorageTest, UnusableFilesAreSetAsideAndAFreshGameStarts) {
  Engine::Nrbf::Graph other;
  // A valid stream of an unrelated class with a single flag. It can be parsed, so it is refused
  // for what it contains, unlike the random bytes.
  const uint32_t c = other.AddClass({"Settings", "Other", {"On"}, {Engine::Nrbf::TypeInfo::Of(Engine::Nrbf::PrimitiveType::Boolean)}});
  const Engine::Nrbf::Value on[] = {Engine::Nrbf::Value::Boolean(true)};
  other.Root = other.AddObject(c, on);
  // The fixed seed yields the same 700 bytes on each run.
  std::mt19937 rng(7);
  std::vector<uint8_t> noise(700);
  for (uint8_t& b : noise) b = static_cast<uint8_t>(rng());
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool directory;
    bool legacy;
  };
  const Case cases[] = {
      {"empty file", {}, false, false},
      {"random bytes", noise, false, false},
      {"another record", Engine::Nrbf::Write(other), false, false},
      {"damaged legacy file", noise, false, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    lines.clear();
    // Folder and legacy file are both removed, so the counts below see only what the present case
    // set aside.
    fs::remove_all(folder);
    fs::remove_all(LegacyFile());
    const fs::path target = k.legacy ? LegacyFile() : SaveFile();
    if (k.directory) {
      fs::create_directories(target / "inner");
    } else {
      WriteBytes(target, k.bytes);
    }
    SaveStorage storage = Storage();
    EXPECT_EQ(SerializeGameData(storage.Load()), SerializeGameData(GameData()));
    EXPECT_EQ(ReadBytes(SaveFile()), Fixture("fresh.data"));
    ASSERT_EQ(lines.size(), 1u);
    // The one line must name both paths, the file that was refused and the name it is now kept
    // under.
    EXPECT_NE(lines[0].find(target.string()), std::string::npos) << lines[0];
    // Also for the legacy file the damaged copy is looked for in the data folder, not beside the
    // legacy path.
    const std::vector<fs::path> aside = SetAsideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_NE(lines[0].find(aside[0].string()), std::string::npos) << lines[0];
    if (k.directory) {
      EXPECT_TRUE(fs::is_directory(aside[0] / "inner"));
    } else {
      EXPECT_EQ(ReadBytes(aside[0]), k.bytes);
    }
  }
  // A second damaged save in the same second gets a name of its own.
  WriteBytes(SaveFile(), {0});
  Storage().Load();
  // One is left from the last case of the loop, the other is the single zero byte just written.
  EXPECT_EQ(SetAsideFiles().size(), 2u);
}

// A damaged file can be moved away because its contents were seen. One that cannot be read may
// hold a good game, so Load hands out a fresh record to play, leaves the path as it is, and the
// same storage then refuses to save.
TEST_F(SaveStorageTest, FilesThatCannotBeReadKeepTheirPlaceAndAreNeverSavedOver) {
  // Each of these makes open, fstat or read fail for any user, root included; none may block.
  struct Kind {
    const char* name;
    const char* reason;
    // The device case is a symbolic link to /dev/zero, so the path itself is a symlink there, as
    // in the two link cases.
    fs::file_type type;  // of the path itself, afterwards
  };
  const Kind kinds[] = {
      {"directory", "a directory, not a file", fs::file_type::directory},
      {"fifo", "a named pipe, not a file", fs::file_type::fifo},
      {"socket", "No such device or address", fs::file_type::socket},
      {"device", "a device, not a file", fs::file_type::symlink},
      {"dangling symlink", "No such file or directory", fs::file_type::symlink},
      {"symlink loop", "Too many levels of symbolic links", fs::file_type::symlink},
  };
  for (const bool legacy : {false, true}) {
    for (const Kind& k : kinds) {
      SCOPED_TRACE(std::string(k.name) + (legacy ? " at the legacy path" : " at the save path"));
      lines.clear();
      fs::remove_all(folder);
      fs::remove_all(LegacyFile());
      // Created by hand, since the pipe, the socket and the links need an existing parent folder.
      fs::create_directories(folder);
      const fs::path target = legacy ? LegacyFile() : SaveFile();
      const std::string kind = k.name;
      if (kind == "directory") fs::create_directories(target / "inner");
      if (kind == "fifo") {
        ASSERT_EQ(mkfifo(target.c_str(), 0644), 0);
      }
      if (kind == "socket") {
        ASSERT_TRUE(Tests::MakeSocket(target));
      }
      if (kind == "device") fs::create_symlink("/dev/zero", target);
      if (kind == "dangling symlink") fs::create_symlink(root / "nowhere", target);
      if (kind == "symlink loop") fs::create_symlink(target, target);

      SaveStorage storage = Storage();
      EXPECT_EQ(SerializeGameData(storage.Load()), SerializeGameData(GameData()));
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_NE(lines[0].find(target.string() + " cannot be read (" ), std::string::npos) << lines[0];
      EXPECT_NE(lines[0].find(k.reason), std::string::npos) << lines[0];
      EXPECT_EQ(storage.SaveCount(), 0) << "the fresh record is not saved over it";
      try {
        storage.Save(GameData());
        ADD_FAILURE() << "saved over a file that could not be read";
      } catch (const Engine::PlatformError& e) {
        EXPECT_NE(std::string(e.what()).find("not saving over " + target.string()), std::string::npos) << e.what();
      }
      // symlink_status looks at the path itself. Following the link would report the device, or
      // nothing at all for the dangling one.
      EXPECT_EQ(fs::symlink_status(target).type(), k.type) << "it kept its place";
      if (legacy) {
        // A save file, once there, wins over the legacy file. Writing a fresh one now would hide
        // the unread legacy game on later starts.
        EXPECT_FALSE(fs::exists(fs::symlink_status(SaveFile()))) << "no save file takes the legacy file's place";
      }
      EXPECT_TRUE(SetAsideFiles().empty());
      EXPECT_TRUE(TempFiles().empty());
    }
  }

  // Once it can be read again the saves go on, and what it held is kept beside.
  fs::remove_all(LegacyFile());
  fs::remove_all(folder);
  fs::create_directories(folder);
  ASSERT_EQ(mkfifo(SaveFile().c_str(), 0644), 0);
  // This storage meets the pipe at Load and stays alive while a readable file takes its place, so
  // Save has to look at the path again and cannot rely on what Load found.
  SaveStorage storage = Storage();
  storage.Load();
  fs::remove(SaveFile());
  WriteBytes(SaveFile(), Fixture("five-miners.data"));
  lines.clear();
  storage.Save(WithMiners(2));
  EXPECT_EQ(Storage().Load().Miners.size(), 2u);
  ASSERT_EQ(lines.size(), 1u);
  const std::string keptAs = " kept it as ";
  const auto at = lines[0].find(keptAs);
  ASSERT_NE(at, std::string::npos) << lines[0];
  // Cuts the path out of the line, from behind the marker up to the next space. This works because
  // the folder under /tmp has no space in its name.
  const fs::path kept = lines[0].substr(at + keptAs.size(), lines[0].find(' ', at + keptAs.size()) - at - keptAs.size());
  EXPECT_EQ(ReadBytes(kept), Fixture("five-miners.data"));
}

// Each case writes a changed graph with the generic writer, so the stream is well formed and
// differs from ours only in the null list or in the spelling of the list's class name.
TEST_F(SaveStorageTest, FormsOtherWritersUseAreRead) {
  auto listClass = [](Engine::Nrbf::Graph& g) -> Engine::Nrbf::ClassInfo& {
    for (auto& c : g.Classes) {
      if (c.Name.find("List`1") != std::string::npos) return c;
    }
    throw std::logic_error("no list class");
  };
  struct Case {
    const char* name;
    std::function<void(Engine::Nrbf::Graph&)> change;
    std::size_t miners;
    const char* line;  // the one line logged, or "" for none
  };
  const Case cases[] = {
      {"null miner list", [](Engine::Nrbf::Graph& g) { const_cast<Engine::Nrbf::Value&>(*g.Member(g.Nodes[g.Root], "Miners")) = Engine::Nrbf::Value::Null(); },
       0, "member Miners of GameData is null; read as an empty list"},
      {"list name with its own library after the type argument",
       [&](Engine::Nrbf::Graph& g) {
         listClass(g).Name = "System.Collections.Generic.List`1[[GameData+Miner, Quarry]], mscorlib, Version=4.0.0.0";
       },
       3, ""},
      {"list name with a bare type argument and text after it",
       [&](Engine::Nrbf::Graph& g) { listClass(g).Name = "System.Collections.Generic.List`1[[GameData+Miner]], mscorlib"; }, 3, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lines.clear();
    // Three hired miners go with the list. Where the case replaces the list by null, the count no
    // longer fits and Load reports that as well, which is why such lines are filtered out below.
    GameData g = WithMiners(3);
    g.GoldGems = 77;
    Engine::Nrbf::Graph graph = GameDataToGraph(g);
    c.change(graph);
    WriteBytes(SaveFile(), Engine::Nrbf::Write(graph));
    const GameData loaded = Storage().Load();
    EXPECT_EQ(loaded.GoldGems, 77) << "the record is read, not set aside";
    EXPECT_EQ(loaded.Miners.size(), c.miners);
    EXPECT_TRUE(SetAsideFiles().empty());
    const std::vector<std::string> want = *c.line ? std::vector<std::string>{"Save file " + SaveFile().string() + ": " + c.line}
                                                   : std::vector<std::string>{};
    // A null list of three hired miners is also a miner count to repair.
    std::vector<std::string> got;
    for (const std::string& line : lines) {
      if (line.find("HiredMiners was") == std::string::npos) got.push_back(line);
    }
    EXPECT_EQ(got, want);
  }
}

// Adding ".data" to "files/" as text would give files/.data, a name inside the folder. The
// separator has to be dropped before the legacy path is made.
TEST_F(SaveStorageTest, AFolderNamedWithATrailingSeparatorFindsTheSameFiles) {
  WriteBytes(LegacyFile(), Fixture("five-miners.data"));
  SaveStorage storage(folder.string() + "/", [this](const std::string& line) { lines.push_back(line); });
  EXPECT_EQ(storage.LegacyPath(), LegacyFile());
  EXPECT_EQ(storage.Load().Miners.size(), 5u);
  EXPECT_EQ(ReadBytes(SaveFile()), Fixture("five-miners.data"));
}

// Tries each proper prefix of a good save, from the empty file to one lacking only its last byte.
// None may load in part: the result has no miners and the cut bytes are kept unchanged.
TEST_F(SaveStorageTest, SaveCutAtAnyByteIsSetAside) {
  const std::vector<uint8_t> full = Fixture("five-miners.data");
  for (std::size_t n = 0; n < full.size(); ++n) {
    const std::vector<uint8_t> cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
    WriteBytes(SaveFile(), cut);
    lines.clear();
    const GameData g = Storage().Load();
    // Fatal checks end the loop at the first bad length instead of repeating the failure for the
    // rest.
    ASSERT_EQ(g.Miners.size(), 0u) << "cut at " << n;
    ASSERT_EQ(lines.size(), 1u) << "cut at " << n;
    const std::vector<fs::path> aside = SetAsideFiles();
    ASSERT_EQ(aside.size(), 1u) << "cut at " << n;
    ASSERT_EQ(ReadBytes(aside[0]), cut) << "cut at " << n;
    // Removed so that the next round again finds exactly one. The fresh save written by Load is
    // overwritten at the top of the loop.
    fs::remove(aside[0]);
  }
}

// The ids 0, 5, 2 come back as 0, 1, 2 and the hired count of 7 becomes 3, the length of the list.
// The language value 9 is no part of this bookkeeping and stays.
TEST_F(SaveStorageTest, BrokenMinerBookkeepingIsRepairedAndLogged) {
  GameData g = WithMiners(3);
  g.Miners[1].Id = 5;
  g.HiredMiners = 7;
  g.LanguageGame = static_cast<GameData::Language>(9);
  WriteBytes(SaveFile(), SerializeGameData(g));
  const GameData loaded = Storage().Load();
  ASSERT_EQ(loaded.Miners.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(loaded.Miners[i].Id, static_cast<double>(i));
  EXPECT_EQ(loaded.Miners[1].PositionX, 1.0f);  // records keep their list order
  EXPECT_EQ(loaded.HiredMiners, 3);
  EXPECT_EQ(static_cast<int>(loaded.LanguageGame), 9);
  // One line for each repair, the ids before the count.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("renumbered"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("HiredMiners was 7"), std::string::npos) << lines[1];

  // The counterpart: a record that is already consistent is loaded without a word.
  lines.clear();
  WriteBytes(SaveFile(), SerializeGameData(WithMiners(3)));
  Storage().Load();
  EXPECT_TRUE(lines.empty());
}

// A save of exactly as many miners as the game plays is played whole, with no file kept aside.
TEST_F(SaveStorageTest, ASaveOfMaxMinersIsPlayedWhole) {
  GameData g;
  g.Miners.Restore(std::vector<GameData::Miner>(MaxMiners), static_cast<int32_t>(MaxMiners), 1);
  g.HiredMiners = static_cast<double>(MaxMiners);
  // Restored miners start with default ids. Numbering them by position keeps Load from renumbering
  // and reporting it.
  for (std::size_t i = 0; i < MaxMiners; ++i) g.Miners[i].Id = static_cast<double>(i);
  const std::vector<uint8_t> bytes = SerializeGameData(g);
  WriteBytes(SaveFile(), bytes);
  EXPECT_EQ(Storage().Load().Miners.size(), MaxMiners);
  EXPECT_TRUE(lines.empty()) << lines.front();
  EXPECT_TRUE(ReadBytes(SaveFile()) == bytes);
  for (const auto& e : fs::directory_iterator(folder)) {
    EXPECT_EQ(e.path().filename().string().find("kept"), std::string::npos) << e.path();
  }
}

// A file that appears at the temporary names while the game plays (after the leftovers were
// cleared at start) is never written into: each save takes a name nobody holds. Those here are
// hard links to a file outside the folder, which a save opened on them would change and then
// rename into the save's place.
TEST_F(SaveStorageTest, ASaveNeverWritesIntoAFileAlreadyAtItsTemporaryName) {
  SaveStorage storage = Storage();
  storage.Load();
  // Much longer than a save of two miners, so a save written into such a file without cutting it
  // would leave some of this behind its own bytes.
  const std::string junk(64 * 1024, 'j');
  const fs::path outside = root / "outside";
  WriteBytes(outside, std::vector<uint8_t>(junk.begin(), junk.end()));
  std::vector<fs::path> planted;
  for (int k = 0; k < 4; ++k) {
    // These are names built from the prefix, the process id and a counter from 0 to 3, with the
    // four of them pointing at one file.
    planted.push_back(storage.TempPrefix().string() + std::to_string(::getpid()) + "-" + std::to_string(k));
    fs::create_hard_link(outside, planted.back());
  }
  const GameData g = WithMiners(2);
  // Saving twice makes the storage find an unused name more than once.
  storage.Save(g);
  storage.Save(g);
  EXPECT_TRUE(ReadBytes(SaveFile()) == SerializeGameData(g)) << "the save holds the record, and only it";
  EXPECT_TRUE(ReadBytes(outside) == std::vector<uint8_t>(junk.begin(), junk.end())) << "written through a planted link";
  // One link for the outside file and four for the planted names. A rename of any of them over the
  // save would not lower this number but would remove the name, which the next check looks for.
  EXPECT_EQ(fs::hard_link_count(outside), 1u + planted.size()) << "a planted name was renamed over the save";
  for (const fs::path& p : planted) EXPECT_TRUE(fs::exists(p)) << p;
  // The fresh record saved by Load and the two saves above.
  EXPECT_EQ(storage.SaveCount(), 3);
}

TEST_F(SaveStorageTest, FullDiskLeavesThePreviousSaveWhole) {
  mountPoint = root / "disk";
  fs::create_directories(mountPoint);
  // Mounting needs rights that an ordinary user lacks, so without them the test is skipped and not
  // failed.
  if (mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "cannot mount a small tmpfs here";
  mounted = true;
  // Changed before Storage() is called, so that the storage works on the small disk.
  folder = mountPoint / "data";
  SaveStorage storage = Storage();
  const GameData small = WithMiners(2);
  storage.Save(small);
  try {
    storage.Save(WithMiners(3000));  // about 120 KB
    FAIL() << "a save larger than the disk succeeded";
  } catch (const Engine::PlatformError& e) {
    EXPECT_NE(std::string(e.what()).find("No space left on device"), std::string::npos) << e.what();
    // The message names the temporary file: the space ran out there, before the save file was
    // touched.
    EXPECT_NE(std::string(e.what()).find(storage.TempPrefix().string()), std::string::npos) << e.what();
  }
  EXPECT_TRUE(TempFiles().empty());
  EXPECT_EQ(ReadBytes(SaveFile()), SerializeGameData(small));
  EXPECT_EQ(storage.SaveCount(), 1);
  EXPECT_EQ(Storage().Load().Miners.size(), 2u);
}

// The same promise as on a full disk, but reached through a limit on file size, so it needs no
// mount. One miner stays below 4096 bytes, 200 do not.
TEST_F(SaveStorageTest, FileSizeLimitLeavesThePreviousSaveWhole) {
  SaveStorage storage = Storage();
  const GameData small = WithMiners(1);
  storage.Save(small);
  Tests::FileSizeLimit limit(4096);
  ASSERT_TRUE(limit.Held());
  // Kept outside the try block so that the limit is released on either path before anything is
  // checked.
  std::string error;
  try {
    storage.Save(WithMiners(200));  // about 8 KB
  } catch (const Engine::PlatformError& e) {
    error = e.what();
  }
  limit.Release();
  EXPECT_NE(error.find("File too large"), std::string::npos) << error;
  EXPECT_TRUE(TempFiles().empty());
  EXPECT_EQ(ReadBytes(SaveFile()), SerializeGameData(small));
  EXPECT_EQ(storage.SaveCount(), 1);
}

// The parent of the folder is a regular file, so creating the folder fails whatever rights the
// user has.
TEST_F(SaveStorageTest, FolderThatCannotBeCreated) {
  WriteBytes(root / "plain", {1});
  folder = root / "plain" / "files";
  SaveStorage storage = Storage();
  try {
    storage.Save(GameData());
    FAIL() << "saved below a regular file";
  } catch (const Engine::PlatformError& e) {
    EXPECT_NE(std::string(e.what()).find("cannot create the data folder " + folder.string()), std::string::npos) << e.what();
  }
  // Loading still hands back a record and says why it could not be saved.
  EXPECT_EQ(storage.Load().Miners.size(), 0u);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Could not save"), std::string::npos) << lines[0];
  // Neither the direct Save nor the one attempted by Load may count.
  EXPECT_EQ(storage.SaveCount(), 0);
}

}  // namespace
}  // namespace Vendrisk
