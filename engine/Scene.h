#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/KeyBindings.h"
#include "engine/UiInput.h"
#include "engine/Math.h"

namespace Engine {

class Scene;
class GameObject;
class Collider2D;
class Rigidbody2D;

/// What a 2D contact-begin reports to each of the two objects.
struct Collision2D {
  GameObject* gameObject = nullptr;  ///< the other object (the one carrying its rigid body, or its collider)
  Collider2D* collider = nullptr;    ///< the other collider
  Rigidbody2D* rigidbody = nullptr;  ///< the other rigid body, if any
};

/// Behaviour attached to a scene object. The scene calls the hooks:
/// Awake when the component is created (at once for a live object or a copy of a template;
/// after the whole scene is built for the scene's own content), Start before the object's
/// first frame, Update once per frame, the contact hooks after the physics step, and
/// OnApplicationQuit when the application quits.
class Component {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component& operator=(const Component&) = delete;

  GameObject& Object() const { return *owner; }
  Scene& GetScene() const;

  virtual void Awake() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnCollisionEnter2D(const Collision2D&) {}
  virtual void OnTriggerEnter2D(Collider2D&) {}
  virtual void OnApplicationQuit() {}
  virtual void OnDestroy() {}
  /// At the end of each frame, after every Update, for a component that asked with
  /// Scene::CallAtFrameEnd.
  virtual void OnFrameEnd() {}
  /// A copy for a copied template: public settings copied, run-time links cleared.
  virtual std::unique_ptr<Component> Clone() const = 0;
  /// One address per component class (ComponentOf), so that a lookup of a final class is a
  /// pointer comparison rather than a dynamic_cast.
  virtual const void* TypeKey() const = 0;

  /// Disabled components get no Start or Update.
  bool enabled = true;

 protected:
  Component(const Component&) = default;

 private:
  friend class Scene;
  friend class GameObject;
  GameObject* owner = nullptr;
  bool awoken = false;
  bool started = false;
  bool updates = true;  ///< has an Update of its own (false: the frame skips it)
  uint32_t order = 0;   ///< place among its object's components
};

/// Adds Clone() through the copy constructor.
template <class Derived>
class ComponentOf : public Component {
 public:
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
  const void* TypeKey() const override { return Key(); }
  static const void* Key() {
    static const char key = 0;
    return &key;
  }
};

/// The component as a T, or nullptr.
template <class T>
T* ComponentAs(Component* c) {
  if constexpr (std::is_final_v<T> && std::is_base_of_v<ComponentOf<T>, T>) {
    return c->TypeKey() == T::Key() ? static_cast<T*>(c) : nullptr;
  } else {
    return dynamic_cast<T*>(c);
  }
}

/// A scene object: name, tag, active flag, parent, ordered children, position, rotation,
/// a box size for widgets, and its components. Owned by the scene.
class GameObject {
 public:
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& Name() const { return name; }
  const std::string& Tag() const { return tag; }
  void SetTag(std::string value) { tag = std::move(value); }
  /// Stable creation number; objects are updated in this order.
  uint64_t Id() const { return id; }
  Scene& GetScene() const { return *scene; }

  bool ActiveSelf() const { return activeSelf; }
  /// Active itself and every ancestor active; templates are never active in the hierarchy.
  bool ActiveInHierarchy() const;
  void SetActive(bool value);
  bool IsDestroyed() const { return destroyQueued; }

  GameObject* Parent() const { return parent; }
  const std::vector<GameObject*>& Children() const { return children; }
  /// Moves the object under a new parent (nullptr: the scene root), at the end of its children.
  void SetParent(GameObject* newParent, bool worldPositionStays = true);

  /// World position: the parent's world position plus the local position.
  Vec3 Position() const;
  void SetPosition(Vec3 world);
  Vec3 LocalPosition() const { return localPosition; }
  void SetLocalPosition(Vec3 local);
  /// World rotation as Euler angles in degrees (x, y, z). Not inherited by children.
  Vec3 EulerAngles() const { return eulerAngles; }
  void SetEulerAngles(Vec3 degrees) { eulerAngles = degrees; }
  /// Box of a widget in screen pixels, centred on the position.
  Vec2 Size() const { return size; }
  void SetSize(Vec2 value) { size = value; }

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    // A component that keeps the base's empty Update is left out of the frame's calls.
    owned->updates = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    Attach(std::move(owned));
    return ref;
  }
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components) {
      if (auto* t = ComponentAs<T>(c.get())) return t;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

  /// Set by the engine whenever the position is written, so physics can follow.
  uint64_t PositionVersion() const { return positionVersion; }

 private:
  friend class Scene;
  GameObject(Scene& owner, uint64_t newId, std::string newName);
  void Attach(std::unique_ptr<Component> component);
  void TouchPosition();

  // What every frame asks of every updated object first, together in the first cache line.
  Scene* scene;
  // ActiveInHierarchy as of the scene's activity version `activeVersion` (0: never worked out).
  mutable uint64_t activeVersion = 0;
  mutable bool activeCached = false;
  bool activeSelf = true;
  bool isTemplate = false;
  bool destroyQueued = false;
  GameObject* parent = nullptr;
  uint64_t id;
  std::string name;
  std::string tag = "Untagged";
  std::vector<GameObject*> children;
  Vec3 localPosition;
  Vec3 eulerAngles;
  Vec2 size;
  uint64_t positionVersion = 0;
  std::vector<std::unique_ptr<Component>> components;
};

}  // namespace Engine

#include "engine/Log.h"
#include "engine/Random.h"

namespace Engine {

class PhysicsWorld;
class Input;
class Device;
class AudioBackend;
class Camera;

/// Frame time as the components see it.
struct Time {
  float deltaTime = 1.0f / 60.0f;  ///< seconds since the last frame
  double time = 0;                 ///< seconds since the scene started
  uint64_t frameCount = 0;         ///< frames completed
};

/// Creation parameters of a scene. Defaults suit a headless run.
struct SceneSettings {
  uint64_t seed = 1;              ///< seed of the scene's random source
  float fixedStep = 0.02f;        ///< physics step, seconds (50 Hz)
  int maxStepsPerFrame = 8;       ///< backlog cap: a long frame does not spiral
  Vec2 gravity{0.0f, -9.81f};     ///< world units per second squared
  int velocityIterations = 8;     ///< physics solver passes per step
  int positionIterations = 3;
};

/// Owns every scene object and runs the frame: start hooks of new components, physics steps
/// with contact and trigger events after each step, the UI input (keys, presses and clicks:
/// UiInput), per-frame hooks, then the destruction queue.
class Scene {
 public:
  Scene(Log& log, Input& input, Device& device, AudioBackend& audio, SceneSettings settings = {});
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  /// A new empty live object at the root (or under parent, at local origin).
  GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
  /// A template: never active in the hierarchy, never called; copied with Instantiate.
  GameObject& CreateTemplate(std::string name);
  /// Copies a template (or any object) with its components and children at a world position,
  /// with no rotation, at the root; the copy's Awake hooks run at once.
  GameObject& Instantiate(const GameObject& original, Vec3 position);
  /// Queues the object and its children for destruction at the end of the frame.
  void Destroy(GameObject& object);

  /// Runs Awake on every component built so far (call once after building the scene content).
  void Load();
  /// Runs one frame of dt seconds.
  void Frame(float dt);
  /// c's OnFrameEnd runs at the end of every frame from now on, until c's object is destroyed.
  void CallAtFrameEnd(Component& c);
  /// The application quits: every live component gets OnApplicationQuit.
  void Quit();

  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  GameObject* Find(std::string_view name) const;
  template <class T>
  T* FindComponentWithTag(std::string_view tag) const {
    GameObject* o = FindWithTag(tag);
    return o != nullptr ? o->GetComponent<T>() : nullptr;
  }
  /// Every live (not template, not destroyed) object, in creation order.
  std::vector<GameObject*> Objects() const;
  /// Calls fn on every live component of type T, in creation order.
  template <class T>
  void ForEach(const std::function<void(T&)>& fn) const {
    for (GameObject* o : Objects()) {
      for (const auto& c : o->Components()) {
        if (auto* t = ComponentAs<T>(c.get())) fn(*t);
      }
    }
  }

  /// A click on a widget in this frame; resolved against buttons before the per-frame hooks.
  void QueueClick(Vec2 screenPoint);
  /// Presses the button of the named object as a player would (nothing when it is hidden
  /// or not interactable). Returns false when no such button exists.
  bool QueuePress(std::string_view objectName);
  /// The object whose button a click at this screen point would reach (hidden, greyed or not),
  /// or nullptr when the topmost widget there belongs to no button.
  GameObject* ButtonAt(Vec2 screenPoint) const;
  /// The topmost widget (picture or control) at this screen point, or nullptr.
  GameObject* WidgetAt(Vec2 screenPoint) const;
  /// What the keys do; the content registers its bindings here.
  KeyBindings& Keys() { return ui.Keys(); }

  Log& GetLog() const { return log; }
  Input& GetInput() const { return input; }
  Device& GetDevice() const { return device; }
  AudioBackend& Audio() const { return audio; }
  Random& GetRandom() { return random; }
  const Time& GetTime() const { return time; }
  PhysicsWorld& Physics() const { return *physics; }
  /// The main camera: the first live Camera component.
  Camera* MainCamera() const;
  /// Runs fn and writes a failure to the log as the end of the step that hit it.
  template <class F>
  void Guard(const char* what, F&& fn) {
    try {
      fn();
    } catch (const std::exception& e) {
      LogFailure(what, e);
    }
  }

 private:
  friend class GameObject;
  GameObject& NewObject(std::string name);
  void Awaken(GameObject& root);
  /// Puts a just-awoken component among those the frame updates, in object and component order.
  void AddUpdater(Component* c);
  void RunStarts();
  void DestroyQueued();
  void LogFailure(const char* what, const std::exception& e);

  Log& log;
  Input& input;
  Device& device;
  AudioBackend& audio;
  SceneSettings settings;
  Random random;
  Time time;
  std::unique_ptr<PhysicsWorld> physics;
  std::vector<std::unique_ptr<GameObject>> objects;
  std::vector<GameObject*> destroyQueue;
  std::vector<Component*> unstarted;  ///< awoken, not yet started, in no particular order
  std::vector<Component*> updaters;   ///< awoken, with an Update, by object id and component order
  std::vector<Component*> frameEnders;  ///< OnFrameEnd at each frame's end, in the order they asked
  uint64_t activityVersion = 1;       ///< grows whenever an object's activity or parent changes
  UiInput ui;
  uint64_t nextId = 1;
  bool loaded = false;
  float physicsAccumulator = 0;
};

}  // namespace Engine
