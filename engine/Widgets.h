#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "engine/Assets.h"
#include "engine/Math.h"
#include "engine/Scene.h"

namespace Engine {

/// A font as the scene names it; the renderer finds the file.
struct Font {
  std::string name;    ///< the scene's name for it
  std::string family;  ///< family asked of the system's font configuration
};

/// A world picture: a sprite drawn at its object's position, mirrorable.
class SpriteRenderer final : public ComponentOf<SpriteRenderer> {
 public:
  const Sprite* sprite = nullptr;
  bool flipX = false;
  Color color;
  /// Higher draws later (in front); equal orders draw in creation order.
  int sortingOrder = 0;
  /// Drawn size in world units; zero draws the sprite at its own size.
  Vec2 drawSize;
};

/// Root of a screen-space canvas: its descendants' positions are screen pixels.
class Canvas final : public ComponentOf<Canvas> {
 public:
  int sortingOrder = 0;
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

/// A text widget in its object's box.
class Text final : public ComponentOf<Text> {
 public:
  std::string text;
  const Font* font = nullptr;
  /// Pixels; with best fit, the largest size that fits between the limits is used.
  int fontSize = 14;
  Color color{0.196f, 0.196f, 0.196f, 1};
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool alignByGeometry = false;
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;
  /// Words wrap at the box width.
  bool wrap = true;
  /// Dark outline behind the glyphs, for readability over the scene.
  bool outline = false;
};

enum class FillMethod { None, Horizontal, Vertical };

/// A picture widget in its object's box.
class ImageWidget final : public ComponentOf<ImageWidget> {
 public:
  const Sprite* sprite = nullptr;
  Color color;
  /// 0 to 1: the part of the picture shown, from the origin of the fill method.
  float fillAmount = 1;
  FillMethod fillMethod = FillMethod::None;
  bool preserveAspect = false;
  /// Whether a press on the picture lands on it (false: it passes to what lies under, as it
  /// does for a passing decoration such as a rising label).
  bool takesPresses = true;
};

/// A clickable widget; its click reaches onClick only when the object is active in the
/// hierarchy and the button is interactable.
class Button final : public ComponentOf<Button> {
 public:
  bool interactable = true;
  std::function<void()> onClick;
  /// Clicks counted by the engine (for diagnostics).
  int clicks = 0;
  /// Size of the area that takes presses, centred on the box, in screen pixels: a small
  /// picture can be pressed over a thumb's width. Where smaller than the box, the box counts.
  Vec2 hitSize;
};

/// A window onto a taller column of widgets: its object's box shows the part of `content` (a
/// child as wide as the box) that the offset says, draws and takes presses only inside the box,
/// and a drag or the mouse wheel over it moves the column. A control only partly shown takes no
/// presses. With content no taller than the box it shows it whole and never moves.
class ScrollView final : public ComponentOf<ScrollView> {
 public:
  /// The column shown, a child of the view's object; its box height is the column's height.
  GameObject* content = nullptr;
  /// Pixels the column is moved up from showing its top at the top of the box.
  float Offset() const { return offset; }
  /// The most the column can move: its height beyond the box's.
  float MostOffset() const;
  /// Moves the column (clamped to 0 .. MostOffset) and places it.
  void ScrollTo(float pixels);
  /// Moves the column so that a widget of it shows whole (the least move that does).
  void Reveal(const GameObject& widget);

 private:
  float offset = 0;
};

/// Size of the area of an object's box that takes presses: the box, widened to its button's
/// hit size.
inline Vec2 HitSize(const GameObject& object) {
  Vec2 s = object.Size();
  if (const Button* b = object.GetComponent<Button>()) {
    s.x = std::max(s.x, b->hitSize.x);
    s.y = std::max(s.y, b->hitSize.y);
  }
  return s;
}

}  // namespace Engine
