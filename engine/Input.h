#pragma once
#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace Engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen; position in screen pixels from the bottom-left corner.
struct Touch {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  Vec2 position;
};

/// The keys the game binds.
enum class Key { Escape, Space, Digit1, Digit2, Digit3, Digit4, Digit5, F11, Enter };

/// A key that went down in this frame (never a key repeat); alt: an Alt key was held.
struct KeyPress {
  Key key = Key::Escape;
  bool alt = false;
};

/// A key by its name: "Escape", "Space", "1" to "5", "F11", "Enter" (or "Return"), in any
/// case, optionally after "Alt+"; nothing for any other name.
std::optional<KeyPress> KeyFromName(std::string_view name);

/// The finger of a tap made by a key (one frame long); no device finger has it.
inline constexpr int KeyTapFinger = -1000;

/// Input state of the current frame, filled by the backend (window events or the script).
class Input {
 public:
  /// Whether the device is a mobile platform (touch input) rather than a desktop (mouse).
  bool mobilePlatform = false;
  std::vector<Touch> touches;
  /// The left mouse button went down in this frame.
  bool mouseButtonDown = false;
  /// The left mouse button is down (pressed in this frame or before).
  bool mouseButtonHeld = false;
  /// Notches the mouse wheel turned in this frame, away from the player positive.
  float wheel = 0;
  Vec2 mousePosition;
  /// Keys pressed in this frame, in order.
  std::vector<KeyPress> keys;
  /// Fingers that went up in the frame they went down: they stay Began for that frame, so the
  /// tap counts on a slow frame, and end in the next.
  std::vector<int> liftedAfterFrame;

  int TouchCount() const { return static_cast<int>(touches.size()); }
  const Touch& GetTouch(int index) const { return touches.at(static_cast<std::size_t>(index)); }
  bool GetMouseButtonDown(int button) const { return button == 0 && mouseButtonDown; }
  /// Ends the frame: began touches become stationary, ended ones go, the click is consumed.
  void NextFrame() {
    std::vector<Touch> kept;
    for (Touch t : touches) {
      if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
      const bool lifted = std::find(liftedAfterFrame.begin(), liftedAfterFrame.end(), t.fingerId) != liftedAfterFrame.end();
      if (lifted) {
        t.phase = TouchPhase::Ended;
      } else if (t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved) {
        t.phase = TouchPhase::Stationary;
      }
      kept.push_back(t);
    }
    touches = std::move(kept);
    liftedAfterFrame.clear();
    mouseButtonDown = false;
    wheel = 0;
    keys.clear();
  }
};

}  // namespace Engine
