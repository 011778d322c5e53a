#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

/// A rectangle of the desktop, pixels, y down from the top.
struct DesktopArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

/// Where the window is on the desktop, its size, and whether it is fullscreen. The size and
/// position are those of the window when not fullscreen.
struct WindowPlace {
  int x = 0;  ///< top left of the window's frame (its title bar), desktop pixels
  int y = 0;
  int width = 0;   ///< the inside of the window, pixels
  int height = 0;
  bool fullscreen = false;
  /// Music and sounds pause while the window is in the background (kept with the window's
  /// settings, not the save; "mute-in-background 0|1", on when the file does not say).
  bool muteInBackground = true;
};

/// The share of a screen's usable height the first window takes at most.
inline constexpr double FirstWindowShare = 0.9;

/// The first window on a screen's usable area: the shape of the logical screen (portrait), as
/// tall as FirstWindowShare of the area allows and within its width, never under the minimum
/// size, centred on the area.
WindowPlace FitWindow(DesktopArea usable, int logicalWidth, int logicalHeight, int minWidth, int minHeight);

/// A remembered place checked against the screens of today (their usable areas, the first is
/// the main one): on the screen that holds its centre, or centred on the main screen when none
/// does; no larger than that screen's area, no smaller than the minimum, its top left inside
/// the area so the title bar can be reached.
WindowPlace KeepOnScreen(WindowPlace place, const std::vector<DesktopArea>& screens, int minWidth, int minHeight);

/// The largest place or size a settings file may hold, pixels either way.
inline constexpr int MaxPlaceValue = 1000000;

/// The window's settings file: "key value" lines (x, y, width, height, fullscreen 0 or 1).
std::string WindowPlaceText(const WindowPlace& place);
/// The place in a settings file; nothing (and why) when a line is bad, a value is missing or
/// beyond MaxPlaceValue.
std::optional<WindowPlace> ParseWindowPlace(std::string_view text, std::string& why);

}  // namespace Engine
