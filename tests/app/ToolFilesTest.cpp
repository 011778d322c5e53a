// What the save tool and the balance tool read and write, as other programs may leave it: pipes
// and devices in place of files, a full disk, a closed output, symlinks in the output folder,
// option values in forms the game's own options refuse, texts and saves that are not one whole
// playable save. Each case: the command, the status, what it says and the files afterwards.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "game/core/SaveBackups.h"
#include "game/core/SaveFormat.h"
#include "game/core/SaveStorage.h"
#include "game/core/SaveText.h"
#include "tests/GameFixture.h"
#include "tests/TestFiles.h"

namespace {

namespace fs = std::filesystem;
using Tests::ReadBytes;

// A file that cannot be opened reads as an empty string, so a missing output fails the caller's
// search for its text.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

/// A record of `count` miners, all walking from the spawn point.
std::vector<uint8_t> SaveOfMiners(std::size_t count) {
  // The ids run from 0 to count - 1 and HiredMiners agrees with the list, which leaves the number
  // of miners as the thing to refuse when count is over the game's limit.
  GameData g;
  std::vector<GameData::Miner> miners(count);
  for (std::size_t i = 0; i < count; ++i) miners[i].Id = static_cast<double>(i);
  g.Miners.Restore(std::move(miners), static_cast<int32_t>(count), 1);
  g.HiredMiners = static_cast<int32_t>(count);
  return Vendrisk::SerializeGameData(g);
}

// Runs a table of shell commands against one folder of prepared files. The data folder is rebuilt
// before each case, but everything else in the temporary folder lasts through the whole table, so
// each balance case that must find its output folder absent or new uses a name of its own, o1 to
// o9.
TEST(ToolFilesTest, EachInputAndOutputOfTheToolsIsReadWrittenOrRefusedAsItSays) {
  App::Testing::TempFolder temp;
  const fs::path t = temp.Path();
  const fs::path data = t / "data";
  const fs::path save = data / "DataGame.data";
  const std::vector<uint8_t> five = Tests::SaveFixture("five-miners.data");
  // A complete save with four bytes after it. The expected message puts the stream's end at byte
  // 1972 and counts those 4 bytes.
  std::vector<uint8_t> trailing = five;
  trailing.insert(trailing.end(), {'j', 'u', 'n', 'k'});
  // Three times the 10000 miners the game plays, in an otherwise well-formed record.
  const std::vector<uint8_t> crowded = SaveOfMiners(30000);
  const std::string saveTool = std::string(DV_BINARY_DIR) + "/deepveins-save";
  // 0.001 hours are 3.6 seconds of play, which keeps the runs short. Cases about --hours or about
  // the report spell out their own command, because both options are already fixed here.
  const std::string balance = std::string(DV_BINARY_DIR) + "/deepveins-balance --strategy idle --hours 0.001 --no-report";
  // Single quotes also carry the double quotes that one of the paths below contains.
  auto q = [](const fs::path& p) { return "'" + p.string() + "'"; };

  // What lies around before each case.
  ASSERT_EQ(::mkfifo((t / "pipe").c_str(), 0644), 0);
  Tests::WriteBytes(t / "five.data", five);
  Tests::WriteBytes(t / "trailing.data", trailing);
  Tests::WriteBytes(t / "crowded.data", crowded);
  {
    // The block closes the new empty file before it is resized.
    std::ofstream big(t / "big.data");  // a sparse file past the size of any save
  }
  // 65 * 1024 * 1024 = 68157440 bytes, the number the refusal must quote. Growing the file this
  // way writes no data.
  fs::resize_file(t / "big.data", 65u * 1024 * 1024);
  // The temporary stream is closed at the end of the statement, so the text is on disk before a
  // command reads it. The text's checksum covers the extra bytes too, so the import has to find
  // them by reading the record.
  std::ofstream(t / "trailing.txt") << Vendrisk::EncodeSaveText(trailing);
  std::ofstream(t / "crowded.txt") << Vendrisk::EncodeSaveText(crowded);
  // The target of the symlinks below. Its content must still be "keep" after every case.
  std::ofstream(t / "victim") << "keep";
  fs::create_directories(t / "real-out");
  fs::create_symlink(t / "real-out", t / "linked-out");
  fs::create_directories(t / "out" / "idle");
  // The links stand exactly where the balance tool puts its timeline.csv and run.json, so opening
  // those names for writing would overwrite the victim.
  fs::create_symlink(t / "victim", t / "out" / "idle" / "timeline.csv");
  fs::create_symlink(t / "victim", t / "out" / "idle" / "run.json");
  fs::create_directories(t / "quote\"d");
  // Double quotes in both the folder and the file name, which have to be escaped when the path is
  // written into run.json.
  Tests::WriteBytes(t / "quote\"d" / "from \"x\".data", five);
  const std::string failingReport = (t / "failing-report.py").string();
  // sys.exit with a string prints it to standard error and exits with status 1, so the script
  // fails with a message that has nothing to do with the plotting library.
  std::ofstream(failingReport) << "import sys\nsys.exit('report.py: the run folder holds a bad row')\n";

  struct Case {
    const char* name;
    std::string command;  // run by the shell, inside a 20-second limit (status 124: it blocked)
    int status;
    std::string said;     // in its standard output and error together
    std::function<void()> after = [] {};
  };
  // For refused imports. It relies on the data folder being rebuilt before each case, since a
  // backups folder left by an earlier one would fail the second check.
  const auto saveUnchanged = [&] {
    EXPECT_EQ(ReadBytes(save), five) << "the save was not replaced";
    EXPECT_FALSE(fs::exists(data / "backups")) << "no backup was made";
  };
  const auto victimKept = [&] { EXPECT_EQ(ReadAll(t / "victim"), "keep") << "nothing was written through a symlink"; };
  // A redirection within a command takes the place of the loop's own for that stream alone: with
  // >/dev/full or >&- the errors still reach the file the loop reads. /dev/full fails every write
  // with "No space left on device", and >&- closes the output. The lambdas hold references to the
  // locals above, so they must run inside this test.
  const Case cases[] = {
      // The save tool's outputs.
      {"export to a full disk", saveTool + " export " + q(save) + " >/dev/full", 1,
       "cannot write to standard output: No space left on device"},
      {"export to a closed output", saveTool + " export " + q(save) + " >&-", 1, "cannot write to standard output: Bad file descriptor"},
      {"check to a full disk", saveTool + " check " + q(save) + " >/dev/full", 1, "cannot write to standard output: No space left on device"},
      {"backups to a full disk", saveTool + " backups " + q(data) + " >/dev/full", 1, "cannot write to standard output"},
      // The save tool's inputs.
      {"check a named pipe", saveTool + " check " + q(t / "pipe"), 1, "does not load: a named pipe, not a file"},
      {"dump a named pipe", saveTool + " dump " + q(t / "pipe"), 1, "a named pipe, not a file"},
      {"check a device without end", saveTool + " check /dev/zero", 1, "does not load: a device, not a file"},
      {"dump a device without end", saveTool + " dump /dev/zero", 1, "a device, not a file"},
      {"check a file past the size of a save", saveTool + " check " + q(t / "big.data"), 1, "too large for a save (68157440 bytes)"},
      {"check bytes after the stream's end", saveTool + " check " + q(t / "trailing.data"), 1,
       "4 bytes follow the stream's end at byte 1972; a save is one stream with nothing after it"},
      {"export bytes after the stream's end", saveTool + " export " + q(t / "trailing.data"), 1, "4 bytes follow the stream's end"},
      {"check more miners than the game plays", saveTool + " check " + q(t / "crowded.data"), 1,
       "it holds 30000 miners, and the game plays at most 10000"},
      {"import a named pipe", saveTool + " import " + q(t / "pipe") + " " + q(save), 1, "a named pipe, not a file; nothing changed",
       saveUnchanged},
      {"import a device without end", saveTool + " import /dev/zero " + q(save), 1, "/dev/zero: a device, not a file", saveUnchanged},
      {"import standard input without end", saveTool + " import - " + q(save) + " </dev/zero", 1,
       "standard input: the text is far too long for a save", saveUnchanged},
      {"import a text whose bytes run past the stream's end", saveTool + " import " + q(t / "trailing.txt") + " " + q(save), 1,
       "not a game record: 4 bytes follow the stream's end", saveUnchanged},
      {"import a text of more miners than the game plays", saveTool + " import " + q(t / "crowded.txt") + " " + q(save), 1,
       "not a game record: it holds 30000 miners, and the game plays at most 10000", saveUnchanged},
      // The balance tool's inputs.
      {"balance from a named pipe", balance + " --from " + q(t / "pipe") + " --out " + q(t / "o1"), 2, "a named pipe, not a file",
       [&] { EXPECT_FALSE(fs::exists(t / "o1")); }},
      {"balance from a device without end", balance + " --from /dev/zero --out " + q(t / "o2"), 2, "a device, not a file",
       [&] { EXPECT_FALSE(fs::exists(t / "o2")); }},
      {"balance from bytes after the stream's end", balance + " --from " + q(t / "trailing.data") + " --out " + q(t / "o3"), 2,
       "4 bytes follow the stream's end", [&] { EXPECT_FALSE(fs::exists(t / "o3")); }},
      {"hours in hexadecimal", std::string(DV_BINARY_DIR) + "/deepveins-balance --strategy idle --hours 0x10 --no-report --out " + q(t / "o4"),
       2, "--hours takes a number above 0, not '0x10'", [&] { EXPECT_FALSE(fs::exists(t / "o4")); }},
      {"hours after a blank", std::string(DV_BINARY_DIR) + "/deepveins-balance --strategy idle --hours ' 5' --no-report --out " + q(t / "o5"),
       2, "--hours takes a number above 0, not ' 5'", [&] { EXPECT_FALSE(fs::exists(t / "o5")); }},
      {"seed after a blank", balance + " --seed ' 5' --out " + q(t / "o6"), 2, "--seed takes a whole number, not ' 5'"},
      // The balance tool's outputs.
      {"out is a symlink", balance + " --out " + q(t / "linked-out"), 2, "--out " + (t / "linked-out").string() + " is a symbolic link",
       [&] { EXPECT_TRUE(fs::is_empty(t / "real-out")); }},
      {"symlinks inside out", balance + " --out " + q(t / "out"), 0, "idle: ",
       [&] {
         // The run succeeds, so the links have to be gone and not merely avoided: symlink_status
         // looks at the entry itself, where a plain is_regular_file on the path would follow a
         // link and accept it.
         victimKept();
         EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(t / "out" / "idle" / "timeline.csv")));
         EXPECT_NE(ReadAll(t / "out" / "idle" / "timeline.csv").find("time,gold"), std::string::npos);
       }},
      {"a quote in the from path", balance + " --from " + q(t / "quote\"d" / "from \"x\".data") + " --out " + q(t / "o7"), 0, "idle: ",
       [&] {
         // Parsing throws if the quotes in the path were written unescaped, and the comparison
         // then shows that the path came through unaltered.
         const nlohmann::json info = nlohmann::json::parse(ReadAll(t / "o7" / "idle" / "run.json"));
         EXPECT_EQ(info["from"], (t / "quote\"d" / "from \"x\".data").string());
         EXPECT_EQ(info["strategy"], "idle");
       }},
      {"a report that fails for its own reason",
       "DV_BALANCE_REPORT=" + q(failingReport) + " " + std::string(DV_BINARY_DIR) +
           "/deepveins-balance --strategy idle --hours 0.001 --out " + q(t / "o8"),
       1, "exited with status 1 (its message is above)",
       [&] { EXPECT_TRUE(fs::exists(t / "o8" / "idle" / "timeline.csv")); }},
  };
  // Copied into a vector so that a case that depends on the machine can be added.
  std::vector<Case> all(std::begin(cases), std::end(cases));
  if (std::system("/usr/bin/python3 -c 'import matplotlib' 2>/dev/null") != 0) {  // only then is the library's absence the reason
    all.push_back({"a report without its plotting library", std::string(DV_BINARY_DIR) +
                                                              "/deepveins-balance --strategy idle --hours 0.001 --out " + q(t / "o9"),
                   1, "the report was not drawn: matplotlib is missing (scripts/balance installs python3-matplotlib)"});
  }
  for (const Case& c : all) {
    SCOPED_TRACE(c.name);
    // Starts each case from the same single save with no backups, whatever the case before did.
    fs::remove_all(data);
    Tests::WriteBytes(save, five);
    // The command goes to the shell through a file, so that no quoting of ours gets in its way.
    std::ofstream(t / "case.sh") << c.command << "\n";
    // The cd keeps any relative output inside the temporary folder. The time limit matters for the
    // named pipe, which has no writer: a tool that simply opened it for reading would wait
    // forever, and here it ends with 124 and fails the status check.
    const int raw = std::system(("cd " + q(t) + " && timeout 20 sh " + q(t / "case.sh") + " >" + q(t / "said") + " 2>&1").c_str());
    const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    const std::string said = ReadAll(t / "said");
    // The output is cut to 1000 characters in failure messages, as a command that goes wrong may
    // print a great deal.
    EXPECT_EQ(status, c.status) << said.substr(0, 1000);
    EXPECT_NE(said.find(c.said), std::string::npos) << "expected: " << c.said << "\nsaid: " << said.substr(0, 1000);
    // Only the case about the absent library may mention it. The report that fails for its own
    // reason, above all, must not be blamed on matplotlib.
    if (std::string(c.name).find("plotting library") == std::string::npos) {
      EXPECT_EQ(said.find("matplotlib"), std::string::npos) << said.substr(0, 1000);
    }
    c.after();
    // Repeated after every case, so a write through a symlink is pinned on the command that made
    // it.
    victimKept();
  }
}

}  // namespace
