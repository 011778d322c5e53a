// The game's command line as a careless or hostile user types it: every bad value of an option
// stops the start with status 2 and a message naming the option, before anything is played.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/GameFixture.h"

namespace {

namespace fs = std::filesystem;

TEST(CommandLineTest, BadOptionValuesStopTheStartNamingTheOption) {
  App::Testing::TempFolder folder;
  const fs::path data = folder.Path() / "data";
  struct Case {
    std::string args;  // as the shell reads them
    std::string message;
  };
  // The quotes inside the arguments are for the shell, so ' 60' arrives with its leading space and
  // '' as an empty argument. Several values sit just past a limit: 1001 is one above the highest
  // rate, and 18446744073709551616 is 2^64, one more than an unsigned 64-bit number can hold.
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
      {"--screen 390", "deepveins: --screen takes a width and height in pixels as WxH, e.g. 390x844, not '390'"},
      {"--screen 390x", "deepveins: --screen takes a width and height in pixels as WxH, e.g. 390x844, not '390x'"},
      {"--screen 0x844", "deepveins: --screen takes a width and height in pixels as WxH, e.g. 390x844, not '0x844'"},
      {"--screen 390x-844", "deepveins: --screen takes a width and height in pixels as WxH, e.g. 390x844, not '390x-844'"},
      {"--screen 390X844", "deepveins: --screen takes a width and height in pixels as WxH, e.g. 390x844, not '390X844'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const fs::path err = folder.Path() / "err.txt";
    // The good folder comes first, so that only the option under test is wrong.
    const std::string command = std::string(DV_BINARY_DIR) + "/deepveins --headless --data-dir '" + data.string() + "' " + c.args +
                                " </dev/null >/dev/null 2>'" + err.string() + "'";
    // std::system returns a wait status, not the exit code itself, so it is unpacked with
    // WIFEXITED and WEXITSTATUS. Standard input is /dev/null, so a game that wrongly started could
    // not wait for typed commands.
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    std::ifstream in(err);
    std::string first;
    // Only the first line of the error output is compared, so further lines may follow it. Each
    // run's redirection empties err.txt first, so no message is left over from the case before.
    std::getline(in, first);
    EXPECT_EQ(first, c.message);
    EXPECT_FALSE(fs::exists(data / "DataGame.data")) << "nothing was played";
  }
  // The near miss of each: accepted.
  const std::string good = std::string(DV_BINARY_DIR) + "/deepveins --headless --data-dir '" + data.string() +
                           "' --fps 1000 --seed 18446744073709551615 --screen 1x100000 --script /dev/null >/dev/null 2>&1";
  // The values sit on the limits themselves: 1000 frames a second, 2^64 - 1 as the seed, and a
  // screen one pixel wide. The script is empty, so a status of 0 shows that the options were
  // accepted and the run ended normally.
  const int status = std::system(good.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Help that helps: --help names the keys, the files, the exit statuses and the environment; with
// no display the window build says so in one plain sentence with the way out.
TEST(CommandLineTest, HelpAndTheNoDisplayMessage) {
  App::Testing::TempFolder folder;
  const fs::path out = folder.Path() / "out.txt";
  const std::string game = std::string(DV_BINARY_DIR) + "/deepveins";
  // A whole wait status of 0 means both a normal end and exit code 0, so it needs no unpacking
  // here.
  ASSERT_EQ(std::system((game + " --help >'" + out.string() + "' 2>&1").c_str()), 0);
  std::ifstream help(out);
  const std::string text{std::istreambuf_iterator<char>(help), {}};
  // Each part is looked for as plain text anywhere in the help, so the wording around it and the
  // order may change freely, but these names may not.
  for (const char* part : {"Keys:", "Space", "1 - 5", "Esc", "F11, Alt+Enter", "Files:", "DataGame.data", "backups/", "deepveins.log",
                           "window.conf", "Exit status:", "3 no display", "4 the data folder is in use", "6 the data folder cannot be locked",
                           "Environment:", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "LC_NUMERIC", "DISPLAY", "SDL_AUDIODRIVER"}) {
    EXPECT_NE(text.find(part), std::string::npos) << part;
  }
  const std::string tool = std::string(DV_BINARY_DIR) + "/deepveins-save";
  ASSERT_EQ(std::system((tool + " --help >'" + out.string() + "' 2>&1").c_str()), 0);
  // The second command has overwritten out.txt, so it is opened anew; the game's help was already
  // copied into `text`.
  std::ifstream toolHelp(out);
  const std::string toolText{std::istreambuf_iterator<char>(toolHelp), {}};
  for (const char* command : {"dump", "check", "export", "import", "backups", "restore", "exit status", "files:", "environment:"}) {
    EXPECT_NE(toolText.find(command), std::string::npos) << command;
  }

  const fs::path err = folder.Path() / "err.txt";
  // Takes away what could lead to a display on the machine running the tests: the X11 and Wayland
  // names, the runtime folder where a Wayland socket is found, and a video driver chosen for SDL
  // by the environment. XDG_CONFIG_HOME points into the temporary folder, to keep the user's own
  // settings out of the run.
  const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR XDG_CONFIG_HOME='" +
                                folder.Path().string() + "' " + game + " --data-dir '" + (folder.Path() / "data").string() +
                                "' </dev/null >/dev/null 2>'" + err.string() + "'";
  const int status = std::system(noDisplay.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
  std::ifstream in(err);
  const std::string said{std::istreambuf_iterator<char>(in), {}};
  // Here the entire error output has to match, so any additional line from a library or the game
  // fails the test.
  EXPECT_EQ(said, "deepveins: there is no display to open the game's window on; try --headless\n");
}

// The runner's screen takes the shape --screen asks for: 720 across and the shape's height,
// from 960 (3:4 and anything wider) to 1680 (21:9 and anything taller); its screenshots and
// coordinates are of that screen.
TEST(CommandLineTest, ScreenGivesTheRunnerTheShapeOfADisplay) {
  struct Shape {
    const char* screen;  // empty: no option
    int height;
  };
  // The height is 720 times the shape's height over its width, rounded and then held between 960
  // and 1680. For 390x844 that is 720 * 844 / 390 = 1558.15, so 1558. For 1366x768 it would be
  // about 405 and is raised to 960; for 100x1000 it would be 7200 and is cut to 1680.
  const Shape shapes[] = {{"", 1280}, {"360x640", 1280}, {"390x844", 1558}, {"412x915", 1599}, {"768x1024", 960}, {"1366x768", 960}, {"100x1000", 1680}};
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.screen);
    App::Testing::TempFolder folder;
    const fs::path shot = folder.Path() / "shot.png";
    const fs::path dump = folder.Path() / "dump.json";
    // The script comes in on standard input through a here-document, whose quoted EOF stops the
    // shell from expanding anything in it. The click is measured from the bottom edge, 116 up, so
    // it moves with the height: y is 1164 on a screen of 1280 and 1442 on one of 1558. A frame
    // runs between the click and the screenshot and dump, which should show the opened panel.
    const std::string command = std::string(DV_BINARY_DIR) + "/deepveins --headless --data-dir '" + (folder.Path() / "data").string() + "'" +
                                (*s.screen != 0 ? std::string(" --screen ") + s.screen : std::string()) +
                                " --script - >/dev/null 2>&1 <<'EOF'\nframes 1\nclick 632," + std::to_string(s.height - 116) + "\nframes 1\nscreenshot " + shot.string() +
                                "\ndump " + dump.string() + "\nEOF";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::ifstream png(shot, std::ios::binary);
    // The first 24 bytes of a PNG reach just past its size: the width is at byte 16 and the height
    // at byte 20. A missing or short file leaves zeros here, which fail the checks below.
    unsigned char header[24] = {};
    png.read(reinterpret_cast<char*>(header), sizeof header);
    // Joins four bytes with the highest first, as PNG stores them: 0, 0, 2, 208 gives 2 * 256 +
    // 208 = 720.
    const auto be32 = [&](int at) { return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3]; };
    EXPECT_EQ(be32(16), 720);
    EXPECT_EQ(be32(20), s.height);
    std::ifstream in(dump);
    const nlohmann::json j = nlohmann::json::parse(in);
    EXPECT_TRUE(j["widgets"]["PanelSettings"]["active"].get<bool>()) << "a click where the settings button is on that screen";
    // The panel's own height has to follow the screen as well, so a layout still made for 1280
    // fails on the other shapes.
    EXPECT_EQ(j["widgets"]["PanelSettings"]["rect"][3], s.height);
  }
}

}  // namespace
