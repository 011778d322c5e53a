#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/KeyBindings.h"
#include "engine/Math.h"

namespace Engine {

class GameObject;
class Scene;
class ScrollView;

/// The scene's UI input: the frame's keys become the clicks, presses and taps they are bound to
/// (a key tap on a phone is a touch of one frame), and clicks are resolved against the widgets'
/// hit areas to the buttons they reach. The scene hands it the frame at one point, after the
/// physics steps and before the per-frame hooks (Handle), and ends the key taps with the frame.
class UiInput {
 public:
  /// A click on a widget in this frame.
  void QueueClick(Vec2 screenPoint) { pendingClicks.push_back(screenPoint); }
  /// Presses the button of the named object as a player would (nothing when it is hidden or
  /// not interactable). Returns false when no such button exists.
  bool QueuePress(const Scene& scene, std::string_view objectName);
  /// The object whose button a click at this screen point would reach (hidden, greyed or not),
  /// or nullptr when the topmost widget there belongs to no button.
  GameObject* ButtonAt(const Scene& scene, Vec2 screenPoint) const;
  /// The topmost widget (picture or control) a press at this screen point lands on, or nullptr
  /// when none is there.
  GameObject* WidgetAt(const Scene& scene, Vec2 screenPoint) const;
  /// What the keys do; the content registers its bindings here.
  KeyBindings& Keys() { return keys; }

  /// The frame's keys turned into what they are bound to (a key bound to a control in a scroll
  /// view shows it first), a drag or the wheel over a scroll view moving it, then the queued
  /// presses and clicks delivered to their buttons.
  void Handle(Scene& scene);
  /// The frame is over: a key's tap was a touch of that frame only.
  void EndFrame(Scene& scene);

  /// Where the scroll views around a widget let presses in: x0 <= x <= x1, y0 <= y <= y1.
  struct Clip {
    float x0 = -1e30f, y0 = -1e30f, x1 = 1e30f, y1 = 1e30f;
  };
  /// A widget that may take a click: its object, its world position, its scroll views' box.
  struct ClickTarget {
    GameObject* object = nullptr;
    Vec3 position;
    Clip clip;
  };

 private:
  void ApplyKeys(Scene& scene);
  void Scroll(Scene& scene);
  /// Moves the scroll views around the named object so that it shows whole.
  static void Reveal(const Scene& scene, std::string_view name);
  void DispatchClicks(Scene& scene);
  /// The live click targets of the active canvases, in drawing order.
  static std::vector<ClickTarget> ClickTargets(const Scene& scene);
  /// The screen point over the named live object's centre (widgets are placed in screen pixels).
  static std::optional<Vec2> ScreenPointOf(const Scene& scene, std::string_view name);

  std::vector<Vec2> pendingClicks;
  std::vector<std::string> pendingPresses;
  KeyBindings keys;
  ScrollView* dragging = nullptr;  ///< the view a held press is moving
  float dragFrom = 0;              ///< the pointer's height when it last moved it
};

}  // namespace Engine
