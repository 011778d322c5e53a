// deepveins-save export, import, backups and restore, run as the program itself.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "engine/Files.h"
#include "game/core/SaveBackups.h"
#include "game/core/SaveFormat.h"
#include "game/core/SaveStorage.h"
#include "game/core/SaveText.h"
#include "tests/GameFixture.h"
#include "tests/TestFiles.h"

namespace {

using Tests::ReadBytes;

namespace fs = std::filesystem;
using Vendrisk::BackupKind;

// Creates the parent folders first and replaces whatever the file held.
void WriteText(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

std::vector<uint8_t> Fixture(const std::string& name) { return Tests::SaveFixture(name); }

struct Result {
  int status = -1;
  std::string out;  // standard output and standard error together
};

// Runs deepveins-save with `args` (already quoted for the shell), optionally feeding `input`.
Result Tool(const std::string& args, const std::string& input = "") {
  // A folder for each call keeps one run's input and output apart from the next. It is removed on
  // return, by which time the output has been read into the result.
  App::Testing::TempFolder io;
  WriteText(io.Path() / "in", input);
  // Standard input always comes from a file, so a command that reads it with no input given sees
  // an immediate end instead of waiting. The 2>&1 has to follow the output redirection for errors
  // to land in the same file.
  const std::string command = std::string(DV_BINARY_DIR) + "/deepveins-save " + args + " <" + (io.Path() / "in").string() + " >" +
                              (io.Path() / "out").string() + " 2>&1";
  Result r;
  const int raw = std::system(command.c_str());
  // std::system returns a wait status, not the exit code, so it must be unpacked: exit code 1
  // arrives as 256 on Linux. A shell that did not exit normally gives -1, which no test expects.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::ifstream in(io.Path() / "out");
  r.out.assign(std::istreambuf_iterator<char>(in), {});
  return r;
}

// Single quotes keep blanks and other special characters from the shell; the path itself must not
// contain a single quote.
std::string Q(const fs::path& p) { return "'" + p.string() + "'"; }

// Gives each test its own temporary folder. The members are initialised in the order declared, so
// temp must stay before data, and data before save. The data folder does not exist until a test
// puts something in it.
class SaveToolTest : public ::testing::Test {
 protected:
  App::Testing::TempFolder temp;
  fs::path data = temp.Path() / "data";
  fs::path save = data / "DataGame.data";
  void PutSave(const std::vector<uint8_t>& bytes) {
    fs::create_directories(data);
    Engine::WriteFileDurably(save, bytes);
  }
  // Makes a new SaveBackups for each look, since another process changes the folder between calls.
  std::vector<Vendrisk::BackupEntry> BackupsOf(const fs::path& folder) { return Vendrisk::SaveBackups(folder).List(); }
};

TEST_F(SaveToolTest, ExportThenImportGivesTheSameBytes) {
  // A save written under another library name: an import that rewrote the record would differ.
  PutSave(Fixture("five-miners-other-library.data"));
  const Result exported = Tool("export " + Q(save));
  ASSERT_EQ(exported.status, 0) << exported.out;
  ASSERT_EQ(exported.out.back(), '\n');
  // The first newline is also the last character, so the text is a single line.
  EXPECT_EQ(exported.out.find('\n'), exported.out.size() - 1);  // one line
  EXPECT_EQ(exported.out.rfind("DV1:", 0), 0u);

  // Into an empty folder from a file, and over an existing save from standard input.
  const fs::path other = temp.Path() / "other" / "DataGame.data";
  WriteText(temp.Path() / "save.txt", exported.out);
  const Result first = Tool("import " + Q(temp.Path() / "save.txt") + " " + Q(other));
  ASSERT_EQ(first.status, 0) << first.out;
  EXPECT_EQ(ReadBytes(other), Fixture("five-miners-other-library.data"));
  EXPECT_TRUE(BackupsOf(other.parent_path()).empty());  // there was nothing to keep

  // A save that differs from the imported one, so that the backup can be recognised as the
  // replaced save and not the new one.
  const std::vector<uint8_t> replaced = Fixture("fresh.data");
  Engine::WriteFileDurably(other, replaced);
  // The text arrives with a blank line, leading spaces and a CRLF ending, as pasted text may, and
  // must still decode to the same bytes.
  const Result second = Tool("import - " + Q(other), "\n  " + exported.out + "\r\n");
  ASSERT_EQ(second.status, 0) << second.out;
  EXPECT_EQ(ReadBytes(other), Fixture("five-miners-other-library.data"));
  const auto kept = BackupsOf(other.parent_path());
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].Kind, BackupKind::Import);
  EXPECT_EQ(ReadBytes(kept[0].Path), replaced);
  // The tool names the backup it made, so the user can find it again.
  EXPECT_NE(second.out.find(kept[0].Id), std::string::npos) << second.out;
}

TEST_F(SaveToolTest, BadTextsAndDamagedSavesAreRefusedAndNothingChanges) {
  PutSave(Fixture("five-miners.data"));
  const std::string good = Vendrisk::EncodeSaveText(Fixture("fresh.data"));
  std::string changed = good;
  // Index 10 lies past the four characters of "DV1:", so the header stays valid. The choice
  // between A and B makes sure the character really changes, and only the checksum can then give
  // it away.
  changed[10] = changed[10] == 'A' ? 'B' : 'A';
  struct Case {
    const char* what;
    std::string text;
    const char* message;
  };
  // Each text fails at a different check. "DV7" replaces just the first three characters and keeps
  // the colon and the rest; the last text has a correct checksum around six bytes that are no
  // record, so it gets as far as the record check.
  const Case cases[] = {
      {"foreign", "PK\x03\x04 not ours", "not a Deep Veins save text"},
      {"newer version", "DV7" + good.substr(3), "version 7"},
      {"bad checksum", changed, "does not match"},
      {"truncated", good.substr(0, good.size() - 20), "checksum is missing"},
      {"not a record", Vendrisk::EncodeSaveText(std::vector<uint8_t>{0, 1, 2, 3, 4, 5}), "not a game record"},
  };
  for (const Case& c : cases) {
    const Result r = Tool("import - " + Q(save), c.text);
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.what << ": " << r.out;
    EXPECT_NE(r.out.find("nothing changed"), std::string::npos) << c.what << ": " << r.out;
    EXPECT_EQ(ReadBytes(save), Fixture("five-miners.data")) << c.what;
  }
  EXPECT_EQ(Tool("import " + Q(temp.Path() / "missing.txt") + " " + Q(save)).status, 1);
  // Refused texts must not leave a backup behind either: none of the imports above got as far as
  // replacing the save.
  EXPECT_FALSE(fs::exists(data / "backups"));

  // A save that does not load is not exported.
  Engine::WriteFileDurably(save, std::vector<uint8_t>{1, 2, 3});
  const Result r = Tool("export " + Q(save));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out.find("DV1:"), std::string::npos) << r.out;
  EXPECT_EQ(Tool("export " + Q(temp.Path() / "none.data")).status, 1);
  // The save's path is left out, which is wrong usage and gives 2, unlike the 1 of a refused text
  // or save.
  EXPECT_EQ(Tool("import - ").status, 2);
}

TEST_F(SaveToolTest, ARunningGameHoldsTheFolderAgainstImportAndRestore) {
  PutSave(Fixture("five-miners.data"));
  // Made before the game starts, so that restore is given an id that exists and has only the
  // running game to refuse for.
  const std::string id = Vendrisk::SaveBackups(data).Make(BackupKind::Periodic, Fixture("fresh.data"));
  const std::string text = Vendrisk::EncodeSaveText(Fixture("fresh.data"));
  {
    App::Testing::GameFixture game({}, data);  // holds the folder while it runs
    // Read once the game is up, so that anything its start writes or backs up is not blamed on the
    // tool.
    const std::vector<uint8_t> before = ReadBytes(save);
    const std::size_t backupsBefore = BackupsOf(data).size();
    for (const std::string& args : {"import - " + Q(save), "restore " + Q(data) + " " + id}) {
      const Result r = Tool(args, text);
      EXPECT_EQ(r.status, 1) << args;
      EXPECT_NE(r.out.find("a game is running"), std::string::npos) << r.out;
      EXPECT_EQ(ReadBytes(save), before);
      EXPECT_EQ(BackupsOf(data).size(), backupsBefore);
    }
  }
  // The same import succeeds after the block has destroyed the game, so the held folder was the
  // only obstacle.
  EXPECT_EQ(Tool("import - " + Q(save), text).status, 0);  // the game has gone
}

TEST_F(SaveToolTest, RestoreMakesABackupTheSaveAndKeepsTheOneItReplaces) {
  PutSave(Fixture("five-miners.data"));
  Vendrisk::SaveBackups backups(data);
  const std::string good = backups.Make(BackupKind::Ascension, Fixture("fresh.data"));
  const std::string damaged = backups.Make(BackupKind::Periodic, {7, 7, 7});
  // A whole valid save with one byte added: it is refused for what follows the stream, not for the
  // stream itself.
  std::vector<uint8_t> trailing = Fixture("fresh.data");
  trailing.push_back(0);
  const std::string longer = backups.Make(BackupKind::Periodic, trailing);
  GameData crowded;
  // One miner over the limit, 10001 with MaxMiners at 10000. The record serializes properly, so
  // only the check of the count can refuse it.
  crowded.Miners.Restore(std::vector<GameData::Miner>(Vendrisk::MaxMiners + 1), static_cast<int32_t>(Vendrisk::MaxMiners + 1), 1);
  const std::string tooMany = backups.Make(BackupKind::Periodic, Vendrisk::SerializeGameData(crowded));

  const Result list = Tool("backups " + Q(data));
  ASSERT_EQ(list.status, 0) << list.out;
  EXPECT_NE(list.out.find("ascensions"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find(good + "  "), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("damaged"), std::string::npos) << list.out;

  struct Refusal {
    std::string id;
    const char* message;
  };
  // "../DataGame" would lead out of the backups folder to the save itself, and must be treated
  // like any unknown id.
  const Refusal refusals[] = {{"20200101T000000.000Z-start", "no backup"},
                              {"../DataGame", "no backup"},
                              {damaged, "is damaged"},
                              {longer, "is damaged: 1 bytes follow the stream's end"},
                              {tooMany, "is damaged: it holds 10001 miners, and the game plays at most 10000"}};
  for (const Refusal& c : refusals) {
    const Result r = Tool("restore " + Q(data) + " " + Q(c.id));
    EXPECT_EQ(r.status, 1) << c.id;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    EXPECT_EQ(ReadBytes(save), Fixture("five-miners.data"));
    // The four backups made above: a refused restore adds none and removes none.
    EXPECT_EQ(BackupsOf(data).size(), 4u);
  }
  EXPECT_EQ(Tool("restore " + Q(temp.Path() / "nowhere") + " " + good).status, 1);

  const Result r = Tool("restore " + Q(data) + " " + good + ".data");  // the file name does as well as the id
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(ReadBytes(save), Fixture("fresh.data"));
  const auto all = BackupsOf(data);
  // The four from before and the one made of the replaced save, which the list puts last.
  ASSERT_EQ(all.size(), 5u);
  EXPECT_EQ(all.back().Kind, BackupKind::Restore);
  EXPECT_EQ(ReadBytes(all.back().Path), Fixture("five-miners.data"));
}

}  // namespace
