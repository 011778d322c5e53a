/*
 * Works out where the window goes and turns that place into text and back. FitWindow makes a first
 * place from a usable area, and KeepOnScreen fits a remembered one to the present screens.
 * ParseWindowPlace reads the lines WindowPlaceText writes, checking their form and range but not
 * the screens, so a parsed place still has to pass through KeepOnScreen. The functions share no
 * state.
 */
#include "engine/WindowPlace.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

namespace Engine {

WindowPlace FitWindow(DesktopArea usable, int logicalWidth, int logicalHeight, int minWidth, int minHeight) {
  WindowPlace p;
  p.height = static_cast<int>(std::floor(usable.height * FirstWindowShare));
  // A usable height of 1000 gives 900, and with a 720 by 1280 logical screen a width of 506.
  p.width = static_cast<int>(std::lround(static_cast<double>(p.height) * logicalWidth / logicalHeight));
  if (p.width > usable.width) {
    p.width = usable.width;
    p.height = static_cast<int>(std::lround(static_cast<double>(p.width) * logicalHeight / logicalWidth));
  }
  // The minimum wins over both the shape and the area, so the window may end up larger than the
  // area; the max with the area's corner below then keeps its top left inside.
  p.width = std::max(p.width, minWidth);
  p.height = std::max(p.height, minHeight);
  p.x = std::max(usable.x, usable.x + (usable.width - p.width) / 2);
  p.y = std::max(usable.y, usable.y + (usable.height - p.height) / 2);
  return p;
}

WindowPlace KeepOnScreen(WindowPlace place, const std::vector<DesktopArea>& screens, int minWidth, int minHeight) {
  if (screens.empty()) return place;
  const int cx = place.x + place.width / 2;
  const int cy = place.y + place.height / 2;
  // The right and bottom edges are excluded, so a centre on the border of two adjoining screens
  // belongs to just one of them.
  auto holder = std::find_if(screens.begin(), screens.end(), [&](const DesktopArea& a) {
    return cx >= a.x && cx < a.x + a.width && cy >= a.y && cy < a.y + a.height;
  });
  const bool lost = holder == screens.end();
  const DesktopArea& a = lost ? screens.front() : *holder;
  // std::clamp needs its upper bound no lower than its lower one, hence the max for a screen
  // smaller than the minimum size.
  place.width = std::clamp(place.width, minWidth, std::max(minWidth, a.width));
  place.height = std::clamp(place.height, minHeight, std::max(minHeight, a.height));
  if (lost) {
    place.x = a.x + (a.width - place.width) / 2;
    place.y = a.y + (a.height - place.height) / 2;
  }
  // Runs after the size is settled, since the limit depends on it: on a screen 1920 wide at 0, a
  // 600 wide window at 1500 moves to 1320.
  place.x = std::clamp(place.x, a.x, std::max(a.x, a.x + a.width - place.width));
  place.y = std::clamp(place.y, a.y, std::max(a.y, a.y + a.height - place.height));
  return place;
}

std::string WindowPlaceText(const WindowPlace& place) {
  std::ostringstream out;
  out << "x " << place.x << "\ny " << place.y << "\nwidth " << place.width << "\nheight " << place.height << "\nfullscreen "
      << (place.fullscreen ? 1 : 0) << "\nmute-in-background " << (place.muteInBackground ? 1 : 0) << "\n";
  return out.str();
}

std::optional<WindowPlace> ParseWindowPlace(std::string_view text, std::string& why) {
  WindowPlace p;
  struct Field {
    const char* name;
    int* value;
    bool seen;
  };
  // The flags are read as ints so that they share the table with the sizes and a value such as 2
  // can be refused below.
  int fullscreen = 0;
  int mute = 1;
  Field fields[] = {{"x", &p.x, false},          {"y", &p.y, false},
                    {"width", &p.width, false},  {"height", &p.height, false},
                    {"fullscreen", &fullscreen, false}, {"mute-in-background", &mute, false}};
  std::istringstream in{std::string(text)};
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (line.empty()) continue;
    const auto space = line.find(' ');
    const std::string key = line.substr(0, space);
    const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
    Field* f = std::find_if(std::begin(fields), std::end(fields), [&](const Field& x) { return key == x.name; });
    int v = 0;
    const auto r = std::from_chars(value.data(), value.data() + value.size(), v);
    // The whole value must be a number that fits an int: "12px" stops early and is refused, as is
    // a line without a space, whose value is empty. A repeated key is accepted and its last value
    // counts.
    if (f == std::end(fields) || value.empty() || r.ec != std::errc() || r.ptr != value.data() + value.size()) {
      why = "line " + std::to_string(number) + " is not 'x|y|width|height|fullscreen NUMBER'";
      return std::nullopt;
    }
    *f->value = v;
    f->seen = true;
  }
  for (const Field& f : fields) {
    if (!f.seen && f.value != &mute) {  // files from before it said nothing of muting
      why = std::string("no ") + f.name;
      return std::nullopt;
    }
  }
  if (p.width <= 0 || p.height <= 0 || (fullscreen != 0 && fullscreen != 1) || (mute != 0 && mute != 1)) {
    why = "a size below 1 or a fullscreen or mute-in-background other than 0 or 1";
    return std::nullopt;
  }
  p.muteInBackground = mute == 1;
  // Far past any desktop, and small enough that sums of places and sizes never overflow.
  auto beyond = [](int v) { return v < -MaxPlaceValue || v > MaxPlaceValue; };
  if (beyond(p.x) || beyond(p.y) || beyond(p.width) || beyond(p.height)) {
    why = "a place or size beyond " + std::to_string(MaxPlaceValue) + " pixels";
    return std::nullopt;
  }
  p.fullscreen = fullscreen == 1;
  return p;
}

}  // namespace Engine
