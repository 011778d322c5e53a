#include "engine/UiInput.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/Widgets.h"

namespace Engine {

namespace {

/// How far one notch of the mouse wheel moves a scroll view, pixels.
constexpr float WheelStep = 56;

/// The live click targets under `o` in drawing order (depth first; canvases are taken by their
/// sorting order) with their world positions, worked out on the way down as
/// GameObject::Position() does, and the box of the scroll views around them.
void CollectWidgets(GameObject& o, Vec3 position, UiInput::Clip clip, std::vector<UiInput::ClickTarget>& out) {
  if (!o.ActiveInHierarchy() || o.IsDestroyed()) return;
  const ImageWidget* image = o.GetComponent<ImageWidget>();
  if ((image != nullptr && image->takesPresses) || o.GetComponent<Button>() != nullptr) out.push_back({&o, position, clip});
  if (const ScrollView* view = o.GetComponent<ScrollView>(); view != nullptr && view->enabled) {
    const Vec2 s = o.Size();
    clip = {std::max(clip.x0, position.x - s.x / 2), std::max(clip.y0, position.y - s.y / 2), std::min(clip.x1, position.x + s.x / 2),
            std::min(clip.y1, position.y + s.y / 2)};
  }
  for (GameObject* child : o.Children()) CollectWidgets(*child, position + child->LocalPosition(), clip, out);
}

bool Inside(const UiInput::Clip& c, Vec2 p) { return p.x >= c.x0 && p.x <= c.x1 && p.y >= c.y0 && p.y <= c.y1; }

bool Contains(const UiInput::ClickTarget& t, Vec2 p) {
  const Vec3 c = t.position;
  const Vec2 s = HitSize(*t.object);
  return Inside(t.clip, p) && p.x >= c.x - s.x / 2 && p.x <= c.x + s.x / 2 && p.y >= c.y - s.y / 2 && p.y <= c.y + s.y / 2;
}

/// The topmost target at p, or nullptr.
const UiInput::ClickTarget* TopmostAt(const std::vector<UiInput::ClickTarget>& targets, Vec2 p) {
  for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
    if (Contains(*it, p)) return &*it;
  }
  return nullptr;
}

/// The button of the target or of its nearest ancestor with one, when the scroll views
/// around it show the whole of its hit area; nullptr otherwise.
GameObject* ButtonOf(const UiInput::ClickTarget* t) {
  if (t == nullptr) return nullptr;
  for (GameObject* o = t->object; o != nullptr; o = o->Parent()) {
    if (o->GetComponent<Button>() == nullptr) continue;
    const Vec3 c = o->Position();
    const Vec2 s = HitSize(*o);
    const bool whole = c.x - s.x / 2 >= t->clip.x0 && c.x + s.x / 2 <= t->clip.x1 && c.y - s.y / 2 >= t->clip.y0 && c.y + s.y / 2 <= t->clip.y1;
    return whole ? o : nullptr;
  }
  return nullptr;
}

/// The object whose button a click at p reaches: the topmost target there, or its nearest
/// ancestor with a button.
GameObject* ButtonOver(const std::vector<UiInput::ClickTarget>& targets, Vec2 p) { return ButtonOf(TopmostAt(targets, p)); }

/// The scroll view a press at p moves: the nearest one around the topmost target there, when
/// the press reaches no control.
ScrollView* ViewOver(const std::vector<UiInput::ClickTarget>& targets, Vec2 p) {
  const UiInput::ClickTarget* t = TopmostAt(targets, p);
  if (t == nullptr || ButtonOf(t) != nullptr) return nullptr;
  for (GameObject* o = t->object; o != nullptr; o = o->Parent()) {
    if (auto* view = o->GetComponent<ScrollView>(); view != nullptr && view->enabled) return view;
  }
  return nullptr;
}

/// The live object of that name with a button, or nullptr.
GameObject* ButtonNamed(const Scene& scene, std::string_view name) {
  for (GameObject* o : scene.Objects()) {
    if (o->Name() == name && o->GetComponent<Button>() != nullptr) return o;
  }
  return nullptr;
}

}  // namespace

bool UiInput::QueuePress(const Scene& scene, std::string_view objectName) {
  if (ButtonNamed(scene, objectName) == nullptr) return false;
  pendingPresses.emplace_back(objectName);
  return true;
}

std::optional<Vec2> UiInput::ScreenPointOf(const Scene& scene, std::string_view name) {
  GameObject* o = scene.Find(name);
  if (o == nullptr) return std::nullopt;
  const Vec3 p = o->Position();
  for (const GameObject* a = o; a != nullptr; a = a->Parent()) {
    if (a->GetComponent<Canvas>() != nullptr) return Vec2{p.x, p.y};  // widgets are placed in screen pixels
  }
  Camera* camera = scene.MainCamera();
  if (camera == nullptr) return std::nullopt;
  const Vec3 s = camera->WorldToScreenPoint(p);
  return Vec2{s.x, s.y};
}

void UiInput::Handle(Scene& scene) {
  ApplyKeys(scene);
  Scroll(scene);
  DispatchClicks(scene);
}

void UiInput::Scroll(Scene& scene) {
  Input& input = scene.GetInput();
  // The pointer: the first finger (a key's tap is none), else the mouse.
  const auto finger = std::find_if(input.touches.begin(), input.touches.end(), [](const Touch& t) { return t.fingerId != KeyTapFinger; });
  const bool touch = finger != input.touches.end();
  const Vec2 point = touch ? finger->position : input.mousePosition;
  const bool began = touch ? finger->phase == TouchPhase::Began : input.mouseButtonDown;
  const bool held = touch ? finger->phase != TouchPhase::Ended && finger->phase != TouchPhase::Canceled
                          : input.mouseButtonDown || input.mouseButtonHeld;
  if (!began && !(dragging != nullptr && held) && input.wheel == 0) {
    dragging = nullptr;
    return;
  }
  // A view being dragged must still be live and shown.
  if (dragging != nullptr) {
    bool live = false;
    scene.ForEach<ScrollView>([this, &live](ScrollView& v) { live = live || (&v == dragging && v.enabled && v.Object().ActiveInHierarchy()); });
    if (!live) dragging = nullptr;
  }
  const std::vector<ClickTarget> targets = ClickTargets(scene);
  if (began) {
    // A press on a control is the control's; elsewhere on a view it starts a drag.
    dragging = ViewOver(targets, point);
    dragFrom = point.y;
  } else if (dragging != nullptr && held) {
    dragging->ScrollTo(dragging->Offset() + (point.y - dragFrom));
    dragFrom = point.y;
  }
  if (!held) dragging = nullptr;
  if (input.wheel != 0) {
    if (ScrollView* view = ViewOver(targets, input.mousePosition)) view->ScrollTo(view->Offset() - input.wheel * WheelStep);
  }
}

void UiInput::EndFrame(Scene& scene) {
  std::erase_if(scene.GetInput().touches, [](const Touch& t) { return t.fingerId == KeyTapFinger; });
}

void UiInput::ApplyKeys(Scene& scene) {
  Input& input = scene.GetInput();
  for (const KeyPress& k : input.keys) {
    if (k.alt) continue;
    if (k.key == Key::Escape) {
      for (auto it = keys.Escapes().rbegin(); it != keys.Escapes().rend(); ++it) {
        GameObject* panel = scene.Find(it->panel);
        if (panel != nullptr && panel->ActiveInHierarchy()) {
          QueuePress(scene, it->closeControl);
          break;
        }
      }
    }
    // A bound control gets a click over its centre: whatever covers it takes the click instead.
    for (const KeyBindings::Binding& b : keys.Presses()) {
      if (b.key != k.key) continue;
      Reveal(scene, b.name);
      if (const auto p = ScreenPointOf(scene, b.name)) QueueClick(*p);
    }
    for (const KeyBindings::Binding& b : keys.Taps()) {
      if (b.key != k.key) continue;
      const auto p = ScreenPointOf(scene, b.name);
      if (!p) continue;
      if (input.mobilePlatform) {
        input.touches.push_back({KeyTapFinger, TouchPhase::Began, *p});
      } else {
        input.mouseButtonDown = true;
        input.mousePosition = *p;
      }
      QueueClick(*p);
    }
  }
}

void UiInput::Reveal(const Scene& scene, std::string_view name) {
  GameObject* o = scene.Find(name);
  if (o == nullptr || !o->ActiveInHierarchy()) return;
  for (GameObject* a = o->Parent(); a != nullptr; a = a->Parent()) {
    if (auto* view = a->GetComponent<ScrollView>(); view != nullptr && view->enabled) view->Reveal(*o);
  }
}

std::vector<UiInput::ClickTarget> UiInput::ClickTargets(const Scene& scene) {
  std::vector<std::pair<int, GameObject*>> canvases;
  for (GameObject* o : scene.Objects()) {
    if (!o->ActiveInHierarchy()) continue;
    if (auto* canvas = o->GetComponent<Canvas>()) canvases.emplace_back(canvas->sortingOrder, o);
  }
  std::stable_sort(canvases.begin(), canvases.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<ClickTarget> widgets;
  for (auto& [order, canvas] : canvases) CollectWidgets(*canvas, canvas->Position(), Clip{}, widgets);
  return widgets;
}

GameObject* UiInput::ButtonAt(const Scene& scene, Vec2 screenPoint) const { return ButtonOver(ClickTargets(scene), screenPoint); }

GameObject* UiInput::WidgetAt(const Scene& scene, Vec2 screenPoint) const {
  const std::vector<ClickTarget> targets = ClickTargets(scene);
  const ClickTarget* t = TopmostAt(targets, screenPoint);
  return t != nullptr ? t->object : nullptr;
}

void UiInput::DispatchClicks(Scene& scene) {
  std::vector<std::string> presses;
  presses.swap(pendingPresses);
  for (const std::string& name : presses) {
    GameObject* o = ButtonNamed(scene, name);
    if (o == nullptr) continue;
    Button* b = o->GetComponent<Button>();
    if (o->ActiveInHierarchy() && b->interactable && b->onClick) {
      ++b->clicks;
      scene.Guard("Click", b->onClick);
    }
  }
  std::vector<Vec2> clicks;
  clicks.swap(pendingClicks);
  if (clicks.empty()) return;
  const std::vector<ClickTarget> widgets = ClickTargets(scene);
  for (Vec2 p : clicks) {
    if (GameObject* o = ButtonOver(widgets, p)) {
      Button* b = o->GetComponent<Button>();
      if (b->interactable && b->onClick) {
        ++b->clicks;
        scene.Guard("Click", b->onClick);
      }
    }
  }
}

}  // namespace Engine
