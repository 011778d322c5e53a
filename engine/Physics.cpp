/*
 * Keeps a Box2D world in line with the scene's objects and brings the simulated motion back to
 * them. Components register in Awake, but their bodies and fixtures are made later, by Sync, once
 * the object is active. Step runs Sync, simulates, copies body positions to the objects and then
 * delivers the contacts that began. User data on bodies and fixtures leads back to the components,
 * and position versions tell moves made by the scene from those made by the step.
 */
#include "engine/Physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace Engine {

namespace {

Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

b2BodyType ToBox2D(BodyType t) {
  switch (t) {
    case BodyType::Static: return b2_staticBody;
    case BodyType::Kinematic: return b2_kinematicBody;
    case BodyType::Dynamic: break;
  }
  return b2_dynamicBody;
}

bool Simulable(float v, float limit) { return std::isfinite(v) && std::fabs(v) <= limit; }
bool SimulableVelocity(Vec2 v) { return Simulable(v.x, Rigidbody2D::MaxSpeed) && Simulable(v.y, Rigidbody2D::MaxSpeed); }
bool SimulablePlace(Vec3 p) { return Simulable(p.x, Rigidbody2D::MaxCoordinate) && Simulable(p.y, Rigidbody2D::MaxCoordinate); }

}  // namespace

class PhysicsWorld::ContactListener final : public b2ContactListener {
 public:
  explicit ContactListener(std::vector<BegunContact>& sink) : begun(sink) {}
  // Box2D calls this in the middle of a step, while the world is locked against changes, so the
  // pair is only recorded; Dispatch calls the handlers later.
  void BeginContact(b2Contact* contact) override { begun.push_back({contact->GetFixtureA(), contact->GetFixtureB()}); }

 private:
  std::vector<PhysicsWorld::BegunContact>& begun;
};

Vec2 Rigidbody2D::Velocity() const {
  if (body == nullptr) return pendingVelocity;
  const b2Vec2 v = body->GetLinearVelocity();
  return {v.x, v.y};
}

void Rigidbody2D::Refuse(const char* what, Vec2 value) {
  // Velocity and position share this flag: the first refusal of either silences the later ones of
  // this body.
  if (refusalLogged) return;
  refusalLogged = true;
  GetScene().GetLog().Write("Physics: refused the " + std::string(what) + " (" + std::to_string(value.x) + ", " +
                            std::to_string(value.y) + ") of " + Object().Name() + "; its body stays where it was");
}

void Rigidbody2D::SetVelocity(Vec2 value) {
  if (!SimulableVelocity(value)) {
    Refuse("velocity", value);
    value = {0, 0};
  }
  // Kept even without a body: Sync starts the new body with it, and Velocity reports it until
  // then.
  pendingVelocity = value;
  if (body != nullptr) {
    body->SetLinearVelocity({value.x, value.y});
    if (value.x != 0 || value.y != 0) body->SetAwake(true);
  }
}

void Rigidbody2D::SetFreezeRotation(bool value) {
  freezeRotation = value;
  if (body != nullptr && body->IsFixedRotation() != value) body->SetFixedRotation(value);
}

void Rigidbody2D::Awake() { GetScene().Physics().Register(*this); }
void Rigidbody2D::OnDestroy() { GetScene().Physics().Forget(*this); }

std::unique_ptr<Component> Rigidbody2D::Clone() const {
  auto copy = std::make_unique<Rigidbody2D>(*this);
  // The copied handle belongs to the original; kept, it would let the copy's destruction destroy
  // the original's body. Sync makes the copy a body of its own.
  copy->body = nullptr;
  copy->syncedPositionVersion = 0;
  return copy;
}

Rigidbody2D* Collider2D::AttachedRigidbody() const { return Object().GetComponent<Rigidbody2D>(); }

bool Collider2D::OverlapPoint(Vec2 p) const {
  const Vec3 c = Object().Position();
  const float cx = c.x + offset.x;
  const float cy = c.y + offset.y;
  // Uses the object's position, not the body's, and ignores rotation. Edges count as inside: a 1
  // by 1 box at the origin contains (0.5, 0.5).
  return std::fabs(p.x - cx) <= size.x / 2 && std::fabs(p.y - cy) <= size.y / 2;
}

void Collider2D::Awake() { GetScene().Physics().Register(*this); }
void Collider2D::OnDestroy() { GetScene().Physics().Forget(*this); }

std::unique_ptr<Component> Collider2D::Clone() const {
  auto copy = std::make_unique<Collider2D>(*this);
  // As with a cloned rigid body, the fixture and static body stay with the original, and Sync
  // makes new ones once the copy is registered.
  copy->fixture = nullptr;
  copy->ownBody = nullptr;
  return copy;
}

// The listener only binds a reference to `begun`, which is constructed after it. An infinite
// `thinnest` means that no speed calls for continuous collision until a solid collider exists.
PhysicsWorld::PhysicsWorld(Vec2 gravity, int velocityPasses, int positionPasses)
    : world(std::make_unique<b2World>(b2Vec2(gravity.x, gravity.y))),
      listener(std::make_unique<ContactListener>(begun)),
      velocityIterations(std::max(velocityPasses, 1)),
      positionIterations(std::max(positionPasses, 0)),
      thinnest(std::numeric_limits<float>::infinity()) {
  world->SetContactListener(listener.get());
}

// Members go in reverse order, so the listener dies before the world; detaching it keeps the world
// from holding a dangling pointer.
PhysicsWorld::~PhysicsWorld() { world->SetContactListener(nullptr); }

void PhysicsWorld::Register(Rigidbody2D& rb) {
  rb.registryIndex = bodies.size();
  bodies.push_back(&rb);
}

void PhysicsWorld::Register(Collider2D& c) {
  c.registryIndex = colliders.size();
  colliders.push_back(&c);
}

void PhysicsWorld::Compact() {
  if (!hasGaps) return;
  // Erasing keeps creation order but shifts the slots: in [A, null, C], C moves from 2 to 1. The
  // indices must follow, or Forget would no longer find its slot.
  std::erase(bodies, nullptr);
  std::erase(colliders, nullptr);
  for (std::size_t i = 0; i < bodies.size(); ++i) bodies[i]->registryIndex = i;
  for (std::size_t i = 0; i < colliders.size(); ++i) colliders[i]->registryIndex = i;
  hasGaps = false;
}

void PhysicsWorld::Forget(Rigidbody2D& rb) {
  // The index alone proves nothing, since a clone that never registered carries the original's;
  // the slot must hold this very component.
  if (rb.registryIndex < bodies.size() && bodies[rb.registryIndex] == &rb) {
    bodies[rb.registryIndex] = nullptr;
    hasGaps = true;
  }
  if (rb.body == nullptr) return;
  // The body's own fixtures go with it.
  for (b2Fixture* f = rb.body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
    // Cleared before DestroyBody frees the fixtures, so that forgetting the collider later does
    // not destroy its fixture again.
    if (Collider2D* c = ColliderOf(f); c != nullptr && c->fixture == f) c->fixture = nullptr;
  }
  world->DestroyBody(rb.body);
  rb.body = nullptr;
}

void PhysicsWorld::Forget(Collider2D& c) {
  if (c.registryIndex < colliders.size() && colliders[c.registryIndex] == &c) {
    colliders[c.registryIndex] = nullptr;
    hasGaps = true;
  }
  // Destroying the own body takes its fixture along, so just one of the two is destroyed here.
  // After the rigid body was forgotten first, both pointers are null and nothing is left to do.
  if (c.ownBody != nullptr) {
    world->DestroyBody(c.ownBody);
  } else if (c.fixture != nullptr) {
    c.fixture->GetBody()->DestroyFixture(c.fixture);
  }
  c.ownBody = nullptr;
  c.fixture = nullptr;
}

void PhysicsWorld::Sync(Scene&) {
  // The loops below use each pointer without a null test, so the gaps must go first.
  Compact();
  for (Rigidbody2D* rb : bodies) {
    GameObject& o = rb->Object();
    const bool active = o.ActiveInHierarchy() && !o.IsDestroyed();
    if (rb->body == nullptr) {
      // An object that starts inactive gets no body until the first Sync that finds it active.
      if (!active) continue;
      const Vec3 p = o.Position();
      if (!SimulablePlace(p)) {
        rb->Refuse("position", {p.x, p.y});
        continue;
      }
      b2BodyDef def;
      def.type = ToBox2D(rb->bodyType);
      def.position.Set(p.x, p.y);
      def.fixedRotation = rb->freezeRotation;
      def.gravityScale = rb->gravityScale;
      def.linearVelocity.Set(rb->pendingVelocity.x, rb->pendingVelocity.y);
      def.userData.pointer = reinterpret_cast<uintptr_t>(rb);
      rb->body = world->CreateBody(&def);
      // Without this the next Sync would take the starting position for a move.
      rb->syncedPositionVersion = o.PositionVersion();
      continue;
    }
    if (rb->body->IsEnabled() != active) rb->body->SetEnabled(active);
    if (o.PositionVersion() != rb->syncedPositionVersion) {
      // Written again where the body already is (a miner held at the veins): nothing to move,
      // and the body may go on resting.
      const Vec3 p = o.Position();
      const b2Vec2 at = rb->body->GetPosition();
      if (!SimulablePlace(p)) {
        rb->Refuse("position", {p.x, p.y});
      } else if (at.x != p.x || at.y != p.y) {
        rb->body->SetTransform({p.x, p.y}, rb->body->GetAngle());
        rb->body->SetAwake(true);
      }
      // Recorded after a refusal too, so the same bad position is not examined at every Sync; Step
      // then writes the body's place back to the object if the body is enabled and not static.
      rb->syncedPositionVersion = o.PositionVersion();
    }
  }
  // Colliders come after the bodies, so a fixture can attach to a body made in this same Sync.
  for (Collider2D* c : colliders) {
    GameObject& o = c->Object();
    const bool active = o.ActiveInHierarchy() && !o.IsDestroyed();
    if (c->fixture == nullptr) {
      if (!active) continue;
      b2Body* target = nullptr;
      b2Vec2 center(c->offset.x, c->offset.y);
      Rigidbody2D* rb = c->AttachedRigidbody();
      // A live rigid body carries the fixture; without a rigid body the collider gets a static
      // body of its own; a rigid body that has no body yet makes the collider wait for a later
      // Sync.
      if (rb != nullptr && rb->body != nullptr) {
        target = rb->body;
      } else if (rb == nullptr) {
        const Vec3 p = o.Position();
        if (!SimulablePlace(p)) continue;  // not made until it is somewhere the world can hold
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position.Set(p.x, p.y);
        c->ownBody = world->CreateBody(&def);
        target = c->ownBody;
      } else {
        continue;  // its rigid body is not live yet
      }
      b2PolygonShape shape;
      shape.SetAsBox(c->size.x / 2, c->size.y / 2, center, 0);
      b2FixtureDef fd;
      fd.shape = &shape;
      fd.isSensor = c->isTrigger;
      fd.friction = c->friction;
      // Box2D computes mass as density times area, so a 2 by 2 box with mass 8 needs density 2.
      // The lower bound keeps a box without area from dividing by zero.
      const float area = std::max(c->size.x * c->size.y, 1e-4f);
      fd.density = rb != nullptr ? rb->mass / area : 0.0f;
      fd.filter.categoryBits = c->categoryBits;
      fd.filter.maskBits = c->maskBits;
      fd.userData.pointer = reinterpret_cast<uintptr_t>(c);
      c->fixture = target->CreateFixture(&fd);
      // This never grows back when a collider goes, which can only turn continuous collision on
      // more often than needed.
      if (!c->isTrigger) thinnest = std::min({thinnest, std::fabs(c->size.x), std::fabs(c->size.y)});
      continue;
    }
    // Only a collider with its own body is followed here; one on a rigid body is moved and enabled
    // with that body above.
    if (c->ownBody != nullptr) {
      if (c->ownBody->IsEnabled() != active) c->ownBody->SetEnabled(active);
      const Vec3 p = o.Position();
      const b2Vec2 at = c->ownBody->GetPosition();
      if (SimulablePlace(p) && (at.x != p.x || at.y != p.y)) c->ownBody->SetTransform({p.x, p.y}, 0);
    }
  }
}

bool PhysicsWorld::NeedsContinuous(float seconds) const {
  // With a thinnest side of 1 the reach is 0.5: in a step of 0.02 s a speed of 30 covers 0.6 and
  // needs the sweep, while 20 covers 0.4 and does not.
  const float reach = thinnest / 2;
  const b2Vec2 g = world->GetGravity();
  for (const b2Body* b = world->GetBodyList(); b != nullptr; b = b->GetNext()) {
    if (b->GetType() != b2_dynamicBody || !b->IsAwake() || !b->IsEnabled()) continue;
    bool solid = false;
    // A body with nothing but sensors is not stopped by anything, so its speed does not matter.
    for (const b2Fixture* f = b->GetFixtureList(); f != nullptr && !solid; f = f->GetNext()) solid = !f->IsSensor();
    if (!solid) continue;
    // Where the step's velocity can get to: now plus what gravity adds within the step.
    const b2Vec2 v = b->GetLinearVelocity() + seconds * b->GetGravityScale() * g;
    if (std::max(std::fabs(v.x), std::fabs(v.y)) * seconds > reach) return true;
  }
  return false;
}

void PhysicsWorld::Step(Scene& scene, float seconds) {
  Sync(scene);
  // Continuous collision (a sweep against the static bodies for every moving body, every step)
  // is a large share of a mine floor's step (bench_minefloor measures it); it is switched on
  // only for the steps where some body is fast enough to pass through something without it.
  world->SetContinuousPhysics(NeedsContinuous(seconds));
  world->Step(seconds, velocityIterations, positionIterations);
  for (b2Body* b = world->GetBodyList(); b != nullptr; b = b->GetNext()) {
    auto* rb = reinterpret_cast<Rigidbody2D*>(b->GetUserData().pointer);
    // Static bodies made for lone colliders carry no user data, so there is no component to move.
    if (rb == nullptr || b->GetType() == b2_staticBody || !b->IsEnabled()) continue;
    GameObject& o = rb->Object();
    const b2Vec2 p = b->GetPosition();
    const Vec3 now = o.Position();
    // An object already at its body's place is not written again. Depth is the object's own, as
    // the simulation knows only x and y.
    if (now.x != p.x || now.y != p.y) {
      o.SetPosition({p.x, p.y, now.z});
    }
    // Marks the step's own write as seen, so that the next Sync does not treat it as a move by the
    // scene.
    rb->syncedPositionVersion = o.PositionVersion();
  }
  // Handlers run last, when the world is unlocked and the objects stand at their new places.
  Dispatch(scene);
}

void PhysicsWorld::Dispatch(Scene& scene) {
  std::vector<BegunContact> events;
  // Taking the list leaves the member empty, so contacts recorded while handlers run wait for the
  // next Dispatch and do not disturb this loop.
  events.swap(begun);
  for (const BegunContact& e : events) {
    Collider2D* a = ColliderOf(e.a);
    Collider2D* b = ColliderOf(e.b);
    if (a == nullptr || b == nullptr) continue;
    // One trigger is enough to make the contact a trigger event for both sides.
    const bool trigger = a->isTrigger || b->isTrigger;
    auto deliver = [&](Collider2D* self, Collider2D* other) {
      GameObject& o = self->Object();
      // Tested at each delivery, because a handler on the first side may have destroyed either
      // object before the second side's turn.
      if (o.IsDestroyed() || other->Object().IsDestroyed()) return;
      Collision2D info{&other->Object(), other, other->AttachedRigidbody()};
      // Index loop over a snapshot of pointers: a handler may add components.
      std::vector<Component*> receivers;
      for (const auto& comp : o.Components()) receivers.push_back(comp.get());
      for (Component* comp : receivers) {
        // Asked again for each receiver, since an earlier handler may have disabled the component
        // or deactivated the object.
        if (!comp->enabled || !o.ActiveInHierarchy()) continue;
        if (trigger) {
          scene.Guard("OnTriggerEnter2D", [comp, other] { comp->OnTriggerEnter2D(*other); });
        } else {
          scene.Guard("OnCollisionEnter2D", [comp, &info] { comp->OnCollisionEnter2D(info); });
        }
      }
    };
    deliver(a, b);
    deliver(b, a);
  }
}

Collider2D* PhysicsWorld::OverlapPoint(Scene&, Vec2 p) {
  // Components may have been forgotten since the last Sync, and the loop does not expect null
  // slots.
  Compact();
  for (Collider2D* c : colliders) {
    const GameObject& o = c->Object();
    if (!o.ActiveInHierarchy() || o.IsDestroyed()) continue;
    // No fixture is needed, so a collider counts as soon as it is registered and active. Where
    // several overlap, the one registered first wins, whatever its depth.
    if (c->OverlapPoint(p)) return c;
  }
  return nullptr;
}

Collider2D* PhysicsWorld::GetRayIntersection(Scene& scene, const Ray& ray) {
  // The camera looks straight along z, so its ray meets the plane's colliders at its origin.
  return OverlapPoint(scene, {ray.origin.x, ray.origin.y});
}

}  // namespace Engine
