#include "engine/UiInput.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/Widgets.h"

namespace Engine {

namespace {

using ClickTarget = std::pair<GameObject*, Vec3>;

/// The live click targets under `o` in drawing order (depth first; canvases are taken by their
/// sorting order) with their world positions, worked out on the way down as
/// GameObject::Position() does.
void CollectWidgets(GameObject& o, Vec3 position, std::vector<ClickTarget>& out) {
  if (!o.ActiveInHierarchy() || o.IsDestroyed()) return;
  if (o.GetComponent<ImageWidget>() != nullptr || o.GetComponent<Button>() != nullptr) out.emplace_back(&o, position);
  for (GameObject* child : o.Children()) CollectWidgets(*child, position + child->LocalPosition(), out);
}

bool Contains(const ClickTarget& t, Vec2 p) {
  const Vec3 c = t.second;
  const Vec2 s = HitSize(*t.first);
  return p.x >= c.x - s.x / 2 && p.x <= c.x + s.x / 2 && p.y >= c.y - s.y / 2 && p.y <= c.y + s.y / 2;
}

/// The object whose button a click at p reaches: the topmost target there, or its nearest
/// ancestor with a button.
GameObject* ButtonOver(const std::vector<ClickTarget>& targets, Vec2 p) {
  GameObject* hit = nullptr;
  for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
    if (Contains(*it, p)) {
      hit = it->first;
      break;
    }
  }
  for (GameObject* o = hit; o != nullptr; o = o->Parent()) {
    if (o->GetComponent<Button>() != nullptr) return o;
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
  DispatchClicks(scene);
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

std::vector<ClickTarget> UiInput::ClickTargets(const Scene& scene) {
  std::vector<std::pair<int, GameObject*>> canvases;
  for (GameObject* o : scene.Objects()) {
    if (!o->ActiveInHierarchy()) continue;
    if (auto* canvas = o->GetComponent<Canvas>()) canvases.emplace_back(canvas->sortingOrder, o);
  }
  std::stable_sort(canvases.begin(), canvases.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<ClickTarget> widgets;
  for (auto& [order, canvas] : canvases) CollectWidgets(*canvas, canvas->Position(), widgets);
  return widgets;
}

GameObject* UiInput::ButtonAt(const Scene& scene, Vec2 screenPoint) const { return ButtonOver(ClickTargets(scene), screenPoint); }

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
