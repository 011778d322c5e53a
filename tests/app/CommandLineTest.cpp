// The game's command line as a careless or hostile user types it: every bad value of an option
// stops the start with status 2 and a message naming the option, before anything is played.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/app/GameFixture.h"

namespace {

namespace fs = std::filesystem;

TEST(CommandLineTest, BadOptionValuesStopTheStartNamingTheOption) {
  App::Testing::TempFolder folder;
  const fs::path data = folder.Path() / "data";
  struct Case {
    std::string args;  // as the shell reads them
    std::string message;
  };
  const Case cases[] = {
      {"--fps 60abc", "deepveins: --fps takes a number from 1 to 1000, not '60abc'"},
      {"--fps 0x10", "deepveins: --fps takes a number from 1 to 1000, not '0x10'"},
      {"--fps ' 60'", "deepveins: --fps takes a number from 1 to 1000, not ' 60'"},
      {"--fps 1001", "deepveins: --fps takes a number from 1 to 1000, not '1001'"},
      {"--fps nan", "deepveins: --fps takes a number from 1 to 1000, not 'nan'"},
      {"--seed 12abc", "deepveins: --seed takes a whole number from 0 to 18446744073709551615, not '12abc'"},
      {"--seed -1", "deepveins: --seed takes a whole number from 0 to 18446744073709551615, not '-1'"},
      {"--seed 18446744073709551616", "deepveins: --seed takes a whole number from 0 to 18446744073709551615, not '18446744073709551616'"},
      {"--seed ''", "deepveins: --seed takes a whole number from 0 to 18446744073709551615, not ''"},
      {"--data-dir ''", "deepveins: --data-dir needs a folder, not an empty name"},
      {"--script " + folder.Path().string(), "deepveins: --script takes a file, and " + folder.Path().string() + " is a folder"},
      {"--script ''", "deepveins: --script needs a file, not an empty name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const fs::path err = folder.Path() / "err.txt";
    // The good folder comes first, so that only the option under test is wrong.
    const std::string command = std::string(DV_BINARY_DIR) + "/deepveins --headless --data-dir '" + data.string() + "' " + c.args +
                                " </dev/null >/dev/null 2>'" + err.string() + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    std::ifstream in(err);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, c.message);
    EXPECT_FALSE(fs::exists(data / "DataGame.data")) << "nothing was played";
  }
  // The near miss of each: accepted.
  const std::string good = std::string(DV_BINARY_DIR) + "/deepveins --headless --data-dir '" + data.string() +
                           "' --fps 1000 --seed 18446744073709551615 --script /dev/null >/dev/null 2>&1";
  const int status = std::system(good.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
