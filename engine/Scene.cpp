/*
 * Runs a scene frame by frame: starts new components, steps the physics at a fixed rate, passes
 * input to the UI, calls the updates, then frees destroyed objects. The scene owns objects in
 * creation order, while `unstarted`, `updaters` and `frameEnders` hold bare component pointers
 * that must be purged before their objects are freed. Until Load, components are only stored; from
 * then on Attach and Instantiate wake them at once. Awake puts a component into the waiting lists,
 * RunStarts makes it eligible, and Frame then updates it in object and component order.
 */
#include "engine/Scene.h"

#include <algorithm>
#include <exception>

#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Physics.h"
#include "engine/Widgets.h"

namespace Engine {

namespace {

// Starts run in rounds: a component that a Start enables or creates starts in the same frame, in
// a further round. Components that keep enabling each other stop holding the frame after this
// many rounds; the rest start in the next frame.
constexpr int MaxStartRounds = 64;
// The accumulator steps once it holds a whole step less a rounding error: frame times of 0.02 s
// added up in floats fall a few units in the last place short of whole steps, which would skip
// a step now and then.
constexpr float WholeStep = 0.9999f;

}  // namespace

Scene& Component::GetScene() const { return owner->GetScene(); }

GameObject::GameObject(Scene& ownerScene, uint64_t newId, std::string newName)
    : scene(&ownerScene), id(newId), name(std::move(newName)) {}

// The version starts at 0 here and at 1 in the scene, so the first call always does the walk. An
// object that is active itself still answers false under an inactive or template ancestor.
bool GameObject::ActiveInHierarchy() const {
  // Asked for every object several times a frame; worked out again only after some object's
  // activity or parent changed.
  if (activeVersion == scene->activityVersion) return activeCached;
  bool active = true;
  for (const GameObject* o = this; o != nullptr && active; o = o->parent) active = o->activeSelf && !o->isTemplate;
  activeCached = active;
  activeVersion = scene->activityVersion;
  return active;
}

void GameObject::SetActive(bool value) {
  // Setting the same value leaves the version alone, so the cached answers of the whole scene stay
  // valid.
  if (activeSelf == value) return;
  activeSelf = value;
  ++scene->activityVersion;
}

// `newParent` must not be the object itself or one of its descendants: Position and
// ActiveInHierarchy follow the parents until they reach null.
void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
  // Read before the links change, since Position depends on the old parent.
  const Vec3 world = Position();
  if (parent != nullptr) std::erase(parent->children, this);
  parent = newParent;
  ++scene->activityVersion;
  if (parent != nullptr) parent->children.push_back(this);
  if (worldPositionStays) {
    // An object at world x 5 moved under a parent at x 2 gets local x 3. Without
    // `worldPositionStays` the local position is kept and the world position shifts with the new
    // parent.
    localPosition = parent != nullptr ? world - parent->Position() : world;
  }
  TouchPosition();
}

Vec3 GameObject::Position() const {
  return parent != nullptr ? parent->Position() + localPosition : localPosition;
}

void GameObject::SetPosition(Vec3 world) {
  localPosition = parent != nullptr ? world - parent->Position() : world;
  TouchPosition();
}

void GameObject::SetLocalPosition(Vec3 local) {
  localPosition = local;
  TouchPosition();
}

// World positions are summed up through the parents, so a move of this object also moves every
// descendant, and each one's version has to grow.
void GameObject::TouchPosition() {
  ++positionVersion;
  for (GameObject* child : children) child->TouchPosition();
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  component->owner = this;
  component->order = static_cast<uint32_t>(components.size());
  Component* raw = component.get();
  components.push_back(std::move(component));
  // Before Load, or on a template, the component is just stored; Awaken picks it up later where
  // that applies.
  if (scene->loaded && !isTemplate && !destroyQueued) {
    // Marked before the hook runs, so an Awaken loop already walking this object skips the
    // component instead of waking it twice.
    raw->awoken = true;
    scene->unstarted.push_back(raw);
    scene->AddUpdater(raw);
    scene->Guard("Awake", [raw] { raw->Awake(); });
  }
}

// The log, input, device and audio are kept as references and must outlive the scene.
Scene::Scene(Log& sceneLog, Input& sceneInput, Device& sceneDevice, AudioBackend& sceneAudio, SceneSettings sceneSettings)
    : log(sceneLog),
      input(sceneInput),
      device(sceneDevice),
      audio(sceneAudio),
      settings(sceneSettings),
      random(sceneSettings.seed),
      physics(std::make_unique<PhysicsWorld>(sceneSettings.gravity, sceneSettings.velocityIterations,
                                            sceneSettings.positionIterations)) {}

// Every OnDestroy runs before the first object is freed, so a hook can still reach other objects.
Scene::~Scene() {
  // Components may reach the physics world while they go, so objects go first.
  for (auto& o : objects) {
    for (auto& c : o->components) {
      if (c->awoken) c->OnDestroy();
    }
  }
  objects.clear();
  physics.reset();
}

GameObject& Scene::NewObject(std::string name) {
  // Ids rise and objects are appended, which keeps `objects` sorted by id. Each object has its own
  // allocation, so references to it survive growth of the vector.
  objects.push_back(std::unique_ptr<GameObject>(new GameObject(*this, nextId++, std::move(name))));
  return *objects.back();
}

GameObject& Scene::CreateObject(std::string name, GameObject* parent) {
  GameObject& o = NewObject(std::move(name));
  if (parent != nullptr) {
    // A child built under a template belongs to the template and stays as dormant as its parent.
    o.isTemplate = parent->isTemplate;
    o.SetParent(parent, false);
  }
  return o;
}

GameObject& Scene::CreateTemplate(std::string name) {
  GameObject& o = NewObject(std::move(name));
  o.isTemplate = true;
  return o;
}

// The whole tree is copied first and woken afterwards, so an Awake finds its siblings and children
// in place. Copies are live even when the original is a template, because the template flag is not
// carried over.
GameObject& Scene::Instantiate(const GameObject& original, Vec3 position) {
  std::vector<GameObject*> made;
  std::function<GameObject&(const GameObject&, GameObject*)> copy = [&](const GameObject& from, GameObject* parent) -> GameObject& {
    GameObject& o = NewObject(from.name);
    o.tag = from.tag;
    o.activeSelf = from.activeSelf;
    o.eulerAngles = from.eulerAngles;
    o.size = from.size;
    o.localPosition = from.localPosition;
    if (parent != nullptr) {
      // Linked directly rather than through SetParent: the copied local position is already right,
      // and a new object has no cached activity to invalidate.
      o.parent = parent;
      parent->children.push_back(&o);
    }
    for (const auto& c : from.components) {
      std::unique_ptr<Component> clone = c->Clone();
      // The copy constructor brings along the original's owner and progress flags, so these are
      // reset for the new object. `enabled` and `updates` keep their copied values.
      clone->owner = &o;
      clone->awoken = false;
      clone->started = false;
      clone->order = static_cast<uint32_t>(o.components.size());
      o.components.push_back(std::move(clone));
    }
    made.push_back(&o);
    for (const GameObject* child : from.children) copy(*child, &o);
    return o;
  };
  GameObject& root = copy(original, nullptr);
  // The root has no parent, so its local position is its world position. Only the root's rotation
  // is cleared; children keep theirs.
  root.localPosition = position;
  root.eulerAngles = {};
  root.TouchPosition();
  // Before Load the copies wait with the rest of the content, and Load wakes them.
  if (loaded) {
    for (GameObject* o : made) Awaken(*o);
  }
  return root;
}

void Scene::Awaken(GameObject& object) {
  if (object.isTemplate) return;
  // Index loop: an Awake may add components or objects.
  for (std::size_t i = 0; i < object.components.size(); ++i) {
    Component* c = object.components[i].get();
    if (c->awoken) continue;
    c->awoken = true;
    unstarted.push_back(c);
    AddUpdater(c);
    Guard("Awake", [c] { c->Awake(); });
  }
}

// Keeps `updaters` sorted by object id, then component order. With entries (3,0) and (7,0), a
// component added to object 3 as its second goes between them as (3,1).
void Scene::AddUpdater(Component* c) {
  if (!c->updates) return;
  auto before = [](const Component* a, const Component* b) {
    return a->owner->id != b->owner->id ? a->owner->id < b->owner->id : a->order < b->order;
  };
  // New objects come last: the usual case is an append.
  if (updaters.empty() || before(updaters.back(), c)) {
    updaters.push_back(c);
  } else {
    updaters.insert(std::upper_bound(updaters.begin(), updaters.end(), c, before), c);
  }
}

void Scene::CallAtFrameEnd(Component& c) {
  // Asking twice still gives one call per frame.
  if (std::find(frameEnders.begin(), frameEnders.end(), &c) == frameEnders.end()) frameEnders.push_back(&c);
}

// The whole subtree is marked at once, so tag and name lookups skip it from here on, but only its
// root is queued and the memory stays valid until DestroyQueued.
void Scene::Destroy(GameObject& object) {
  if (object.destroyQueued) return;
  std::function<void(GameObject&)> mark = [&](GameObject& o) {
    o.destroyQueued = true;
    for (GameObject* child : o.children) mark(*child);
  };
  mark(object);
  destroyQueue.push_back(&object);
}

void Scene::DestroyQueued() {
  if (destroyQueue.empty()) return;
  std::vector<GameObject*> roots;
  roots.swap(destroyQueue);
  std::function<void(GameObject&)> finish = [&](GameObject& o) {
    // Children get their OnDestroy before the object they hang on.
    for (GameObject* child : o.children) finish(*child);
    for (auto& c : o.components) {
      if (c->awoken) {
        Component* raw = c.get();
        Guard("OnDestroy", [raw] { raw->OnDestroy(); });
      }
    }
  };
  for (GameObject* root : roots) {
    finish(*root);
    // A surviving parent must drop its link to the freed child; a parent that is going too needs
    // no tidying.
    if (root->parent != nullptr && !root->parent->destroyQueued) std::erase(root->parent->children, root);
  }
  // These purges read `c->owner`, so they must come before the objects are erased below.
  std::erase_if(unstarted, [](const Component* c) { return c->owner->destroyQueued; });
  std::erase_if(updaters, [](const Component* c) { return c->owner->destroyQueued; });
  std::erase_if(frameEnders, [](const Component* c) { return c->owner->destroyQueued; });
  std::erase_if(objects, [](const std::unique_ptr<GameObject>& o) { return o->destroyQueued; });
}

void Scene::Load() {
  // Set first, so that components added or objects copied by an Awake are woken at once. The index
  // loop tolerates `objects` growing meanwhile.
  loaded = true;
  for (std::size_t i = 0; i < objects.size(); ++i) Awaken(*objects[i]);
}

void Scene::RunStarts() {
  // Only the components that have not started are looked at (most of a long-running scene has);
  // they start in the order of a walk over every object and its components.
  std::vector<std::pair<std::pair<uint64_t, std::size_t>, Component*>> due;
  for (int round = 0; round < MaxStartRounds; ++round) {
    due.clear();
    for (Component* c : unstarted) {
      const GameObject* o = c->owner;
      // Components that are disabled or inactive stay in `unstarted` and are looked at again in
      // later rounds and frames.
      if (c->started || !c->enabled || o->destroyQueued || !o->ActiveInHierarchy()) continue;
      due.push_back({{o->id, c->order}, c});
    }
    if (due.empty()) return;
    std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Walks `due`, not `unstarted`, because a Start may add components and so grow `unstarted`.
    for (const auto& entry : due) {
      Component* c = entry.second;
      // Set before the call, so a Start that throws is logged once and not repeated.
      c->started = true;
      Guard("Start", [c] { c->Start(); });
    }
    std::erase_if(unstarted, [](const Component* c) { return c->started; });
  }
}

void Scene::Frame(float dt) {
  time.deltaTime = dt;
  RunStarts();
  physicsAccumulator += dt;
  int steps = 0;
  // With a 0.02 s step and frames of 1/60 s, the first frame only gathers 0.0167 s and takes no
  // step; the second reaches 0.0333 s, takes one and carries 0.0133 s over.
  while (physicsAccumulator >= settings.fixedStep * WholeStep && steps < settings.maxStepsPerFrame) {
    physics->Step(*this, settings.fixedStep);
    physicsAccumulator -= settings.fixedStep;
    ++steps;
  }
  // A 0.5 s frame runs 8 steps of 0.02 s and drops the other 0.34 s, so later frames don't have to
  // catch up. A remainder of up to one step is kept.
  if (steps == settings.maxStepsPerFrame && physicsAccumulator > settings.fixedStep) physicsAccumulator = 0;
  // Contact hooks may have created or enabled components; this gives them their Start before the
  // UI and the updates.
  RunStarts();
  ui.Handle(*this);
  // Who is due is fixed before the first call: a component enabled or started by another's
  // Update waits for the next frame.
  std::vector<Component*> updating;
  updating.reserve(updaters.size());
  for (Component* c : updaters) {
    if (c->started && c->enabled && c->owner->ActiveInHierarchy()) updating.push_back(c);
  }
  for (Component* c : updating) {
    // Checked again because an earlier Update in this pass may have disabled the component or its
    // object. An object merely queued for destruction still gets its Update.
    if (!c->enabled || !c->owner->ActiveInHierarchy()) continue;
    Guard("Update", [c] { c->Update(); });
  }
  DestroyQueued();
  // The index loop lets an OnFrameEnd register further components, which are then called in this
  // same pass.
  for (std::size_t i = 0; i < frameEnders.size(); ++i) {
    Component* c = frameEnders[i];
    Guard("OnFrameEnd", [c] { c->OnFrameEnd(); });
  }
  ui.EndFrame(*this);
  input.NextFrame();
  // Advanced last, so hooks in the first frame see time 0 and frame count 0.
  time.time += dt;
  ++time.frameCount;
}

// Inactive objects and disabled components get the hook too; having been woken is enough.
void Scene::Quit() {
  for (std::size_t i = 0; i < objects.size(); ++i) {
    GameObject& o = *objects[i];
    if (o.isTemplate || o.destroyQueued) continue;
    for (const auto& c : o.components) {
      if (!c->awoken) continue;
      Component* raw = c.get();
      Guard("OnApplicationQuit", [raw] { raw->OnApplicationQuit(); });
    }
  }
}

// The first match in creation order wins. Inactive objects are passed over, and templates too,
// since they are never active in the hierarchy.
GameObject* Scene::FindWithTag(std::string_view tag) const {
  for (const auto& o : objects) {
    if (o->tag == tag && !o->destroyQueued && o->ActiveInHierarchy()) return o.get();
  }
  return nullptr;
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> found;
  for (const auto& o : objects) {
    if (o->tag == tag && !o->destroyQueued && o->ActiveInHierarchy()) found.push_back(o.get());
  }
  return found;
}

// Unlike the tag lookups, this also finds inactive objects.
GameObject* Scene::Find(std::string_view name) const {
  for (const auto& o : objects) {
    if (o->name == name && !o->destroyQueued && !o->isTemplate) return o.get();
  }
  return nullptr;
}

// Returns a separate list, so a caller such as ForEach may create objects while walking it.
std::vector<GameObject*> Scene::Objects() const {
  std::vector<GameObject*> live;
  live.reserve(objects.size());
  for (const auto& o : objects) {
    if (!o->isTemplate && !o->destroyQueued) live.push_back(o.get());
  }
  return live;
}

Camera* Scene::MainCamera() const {
  for (const auto& o : objects) {
    if (o->isTemplate || o->destroyQueued || !o->ActiveInHierarchy()) continue;
    // Only the object's activity counts; the camera's own `enabled` flag is not looked at.
    if (auto* cam = o->GetComponent<Camera>()) return cam;
  }
  return nullptr;
}

void Scene::QueueClick(Vec2 screenPoint) { ui.QueueClick(screenPoint); }

bool Scene::QueuePress(std::string_view objectName) { return ui.QueuePress(*this, objectName); }

GameObject* Scene::ButtonAt(Vec2 screenPoint) const { return ui.ButtonAt(*this, screenPoint); }
GameObject* Scene::WidgetAt(Vec2 screenPoint) const { return ui.WidgetAt(*this, screenPoint); }

// Guard ends up here for a std::exception and then carries on, so one failing hook doesn't stop
// the frame. A failing Update logs "Exception in Update: " and the message.
void Scene::LogFailure(const char* what, const std::exception& e) { log.Write(std::string("Exception in ") + what + ": " + e.what()); }

}  // namespace Engine
