#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Camera.h"
#include "engine/Math.h"
#include "engine/Scene.h"

class b2World;
class b2Body;
class b2Fixture;

namespace Engine {

enum class BodyType { Static, Kinematic, Dynamic };

/// A 2D rigid body on its object; the physics step moves the object.
class Rigidbody2D final : public ComponentOf<Rigidbody2D> {
 public:
  BodyType bodyType = BodyType::Dynamic;
  float gravityScale = 1;
  float mass = 1;

  /// Largest speed (units per second) and coordinate (units) a body takes; beyond them, or
  /// not finite, the world could not step it.
  static constexpr float MaxSpeed = 1e4f;
  static constexpr float MaxCoordinate = 1e6f;

  Vec2 Velocity() const;
  /// A velocity that is not finite or beyond MaxSpeed is refused: the body stops where it is
  /// (logged once per body).
  void SetVelocity(Vec2 value);
  bool FreezeRotation() const { return freezeRotation; }
  void SetFreezeRotation(bool value);

  void Awake() override;
  void OnDestroy() override;
  std::unique_ptr<Component> Clone() const override;

 private:
  friend class PhysicsWorld;
  b2Body* body = nullptr;
  Vec2 pendingVelocity;
  bool freezeRotation = false;
  std::size_t registryIndex = 0;
  uint64_t syncedPositionVersion = 0;
  bool refusalLogged = false;
  void Refuse(const char* what, Vec2 value);
};

/// A 2D box collider centred on its object (plus offset). With a rigid body on the same object it
/// moves with it; otherwise it is static.
class Collider2D final : public ComponentOf<Collider2D> {
 public:
  Vec2 size{1, 1};
  Vec2 offset;
  /// A trigger reports entering objects and does not push them.
  bool isTrigger = false;
  float friction = 0.4f;
  /// Collision filtering: two colliders touch when each one's category is in the other's mask.
  uint16_t categoryBits = 0x0001;
  uint16_t maskBits = 0xFFFF;

  /// The rigid body this collider moves with, if any.
  Rigidbody2D* AttachedRigidbody() const;
  /// Whether a world point lies inside the collider.
  bool OverlapPoint(Vec2 world) const;

  void Awake() override;
  void OnDestroy() override;
  std::unique_ptr<Component> Clone() const override;

 private:
  friend class PhysicsWorld;
  b2Fixture* fixture = nullptr;
  b2Body* ownBody = nullptr;  // the static body of a collider without a rigid body
  std::size_t registryIndex = 0;
};

/// The scene's Box2D world: creates bodies for live colliders, steps, and reports contacts
/// after each step.
class PhysicsWorld {
 public:
  /// Solver passes per step: velocity and position (more are closer to exact for stacks and
  /// joints; a body alone on static ground is solved by the first).
  explicit PhysicsWorld(Vec2 gravity, int velocityIterations = 8, int positionIterations = 3);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// Brings bodies in line with the scene: creates missing ones, follows moved and
  /// deactivated objects. An object moved to a place that is not finite or beyond
  /// Rigidbody2D::MaxCoordinate is refused (logged once per body): its body stays where it
  /// was, and the step puts the object back there; a body is not made there at all.
  void Sync(Scene& scene);
  /// One fixed step; begun contacts are dispatched to the components afterwards.
  void Step(Scene& scene, float seconds);
  /// The first live collider (in creation order) containing the point: a 2D ray of direction zero.
  Collider2D* OverlapPoint(Scene& scene, Vec2 world);
  /// The first collider the camera ray meets.
  Collider2D* GetRayIntersection(Scene& scene, const Ray& ray);
  b2World& World() { return *world; }
  /// The solver passes each step makes (velocity, position).
  int VelocityIterations() const { return velocityIterations; }
  int PositionIterations() const { return positionIterations; }
  void Register(Collider2D& collider);
  void Register(Rigidbody2D& body);
  void Forget(Collider2D& collider);
  void Forget(Rigidbody2D& body);

 private:
  class ContactListener;
  struct BegunContact {
    b2Fixture* a;
    b2Fixture* b;
  };
  void Dispatch(Scene& scene);
  /// Whether some awake solid body could cross half the thinnest solid collider in this step,
  /// the least distance at which the discrete step can miss a contact or push out the far side.
  bool NeedsContinuous(float seconds) const;
  std::unique_ptr<b2World> world;
  std::unique_ptr<ContactListener> listener;
  std::vector<BegunContact> begun;
  int velocityIterations;
  int positionIterations;
  float thinnest;  ///< smallest side of any solid collider made so far
  /// Drops the slots of forgotten bodies and colliders, keeping creation order.
  void Compact();
  // Live rigid bodies and colliders in creation order; a forgotten one leaves a null slot until
  // the next compaction, so that removing many at once stays linear.
  std::vector<Rigidbody2D*> bodies;
  std::vector<Collider2D*> colliders;
  bool hasGaps = false;
};

}  // namespace Engine
