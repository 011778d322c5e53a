/*
 * Checks the log's file side on real files in a temporary folder: which paths are written to, how
 * lines are stamped, and what rotation keeps. Each test writes through a Log with its echo off and
 * reads the result back with FileLines; the first two also check the bare lines held in memory.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "tests/GameFixture.h"

namespace Engine {
namespace {

// A file that cannot be opened gives an empty list, since the first getline fails at once.
std::vector<std::string> FileLines(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(LogTest, APipeOrSymlinkAtTheLogPathNeitherBlocksNorIsWrittenThrough) {
  App::Testing::TempFolder folder;
  const auto victim = folder.Path() / "victim";
  // The unnamed stream closes at the end of this statement, so the text is in the file before any
  // log is pointed at it.
  std::ofstream(victim) << "keep\n";
  for (const char* kind : {"fifo", "symlink"}) {
    SCOPED_TRACE(kind);
    const auto path = folder.Path() / (std::string(kind) + ".log");
    if (std::string(kind) == "fifo") {
      ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    } else {
      std::filesystem::create_symlink(victim, path);
    }
    Log log;
    log.SetEcho(false);
    log.SetFile(path);  // returns at once: nobody reads the pipe
    log.Write("a line");
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"a line"}) << "the log goes on in memory";
    EXPECT_EQ(FileLines(victim), std::vector<std::string>{"keep"});
  }
}

TEST(LogTest, FileLinesStartWithTheirUtcTimeAndKeepTheTextExactly) {
  App::Testing::TempFolder folder;
  const auto path = folder.Path() / "game.log";
  {
    Log log;
    log.SetEcho(false);
    log.SetFile(path);
    log.Write("PC - No collider 2D");
    // The line break becomes a space, so one Write stays one line in the file and no line lacks a
    // stamp.
    log.Write("two\nlines");
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"PC - No collider 2D", "two lines"})) << "memory keeps the bare text";
  }
  const auto lines = FileLines(path);
  ASSERT_EQ(lines.size(), 2u);
  const std::regex stamped(R"((\d{4})-(\d\d)-(\d\d)T(\d\d):(\d\d):(\d\d)\.\d{3}Z (.*))");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(lines[0], m, stamped)) << lines[0];
  EXPECT_EQ(m[7], "PC - No collider 2D");
  std::tm t{};
  // std::tm counts years from 1900 and months from zero.
  t.tm_year = std::stoi(m[1]) - 1900;
  t.tm_mon = std::stoi(m[2]) - 1;
  t.tm_mday = std::stoi(m[3]);
  t.tm_hour = std::stoi(m[4]);
  t.tm_min = std::stoi(m[5]);
  t.tm_sec = std::stoi(m[6]);
  const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  // timegm reads the fields as UTC. On a machine in another zone, a local stamp would be off by
  // far more than five seconds.
  EXPECT_LT(std::abs(static_cast<double>(timegm(&t) - now)), 5.0) << "UTC, not local time: " << lines[0];
  ASSERT_TRUE(std::regex_match(lines[1], m, stamped));
  EXPECT_EQ(m[7], "two lines");
}

TEST(LogTest, AFullFileIsRotatedOnceAndTheLatestLinesKept) {
  App::Testing::TempFolder folder;
  const auto path = folder.Path() / "game.log";
  constexpr std::uintmax_t limit = 300;  // about six stamped lines of 25 characters
  Log log;
  log.SetEcho(false);
  log.SetFile(path, limit);
  // Three-digit numbers keep the lines equally long: 25 characters of stamp, 27 of text and a line
  // break make 53 bytes, so five whole lines fit in 300.
  for (int i = 0; i < 40; ++i) log.Write("entry number " + std::to_string(100 + i) + " of the run");
  const auto older = std::filesystem::path(path.string() + ".1");
  EXPECT_LE(std::filesystem::file_size(path), limit);
  EXPECT_LE(std::filesystem::file_size(older), limit);
  EXPECT_FALSE(std::filesystem::exists(path.string() + ".2")) << "only one rotated file is kept";
  std::vector<std::string> all = FileLines(older);
  for (const std::string& l : FileLines(path)) all.push_back(l);
  ASSERT_GE(all.size(), 6u);
  for (std::size_t k = 0; k < all.size(); ++k) {
    // The last entry written is 139, so n surviving lines must start at 140 - n: ten lines start
    // at 130. A gap or a swapped order fails here.
    const int expected = 140 - static_cast<int>(all.size()) + static_cast<int>(k);
    EXPECT_EQ(all[k].substr(25), "entry number " + std::to_string(expected) + " of the run") << "the latest lines, in order";
  }

  // A run that finds a full file from before starts a new one at its first line.
  Log next;
  next.SetEcho(false);
  // Taking the present size as the limit makes the file count as full before this log writes
  // anything.
  next.SetFile(path, std::filesystem::file_size(path));
  next.Write("next run");
  ASSERT_EQ(FileLines(path).size(), 1u);
  EXPECT_EQ(FileLines(path)[0].substr(25), "next run");
}

}  // namespace
}  // namespace Engine
