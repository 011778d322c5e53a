#pragma once
// The displays the screen is laid out for and the screens a player sees on them, shared by the
// layout walk and the screenshots of every shape.
#include <cctype>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace Tests {

/// A display a player has: three phones, a tablet, the window on a small and on a common
/// screen. The logical screen is 720 across on each; its height is the shape's.
struct Display {
  const char* name;
  int width, height;  // CSS pixels
  int pixelRatio;     // device pixels per CSS pixel
};
inline const Display Displays[] = {
    {"360x640", 360, 640, 2},        {"390x844", 390, 844, 2},        {"412x915", 412, 915, 2},
    {"768x1024", 768, 1024, 2},      {"window-389x691", 389, 691, 1}, {"window-1366x768", 1366, 768, 1},
};
inline void PrintTo(const Display& d, std::ostream* os) { *os << d.name; }
/// the display's name as a test name ("window-389x691" -> "window_389x691")
inline std::string DisplayTestName(const testing::TestParamInfo<Display>& i) {
  std::string n = i.param.name;
  for (char& ch : n) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return n;
}

/// The main screen (fresh, and with the ascend button shown), each panel and the service
/// screens, with the script lines that show each one and close it again.
struct Screen {
  const char* name;
  const char* show;
  const char* hide;
};
inline const Screen Screens[] = {
    {"main", "", ""},
    {"main-ascend", "set GoldGemsTotal 1e300\nframes 1", "set GoldGemsTotal 0\nframes 1"},
    {"settings", "press ButtonSettings\nframes 1", "key Escape\nframes 1"},
    {"redgems", "press ButtonRedGems\nframes 1", "key Escape\nframes 1"},
    {"statistics", "press ButtonStatistics\nframes 1", "key Escape\nframes 1"},
    {"ascension", "set GoldGemsTotal 1e300\nframes 1\npress ButtonAscend\nseconds 2", "key Escape\nframes 1\nset GoldGemsTotal 0\nframes 1"},
    {"import", "press ButtonSettings\npress ButtonExport\npress ButtonImport\nframes 1", "key Escape\nkey Escape\nframes 1"},
    {"rating", "dt 0.5\nframes 601\ndt 0.016666667\nframes 1", "key Escape\nframes 1"},
    {"leaderboards", "press ButtonLeaderboard\nframes 1", "key Escape\nframes 1"},
    {"achievements", "press ButtonAchievements\nframes 1", "key Escape\nframes 1"},
};

}  // namespace Tests
