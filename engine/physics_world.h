// The physics world behind Physics2D: Box2D's world with the engine's colliders,
// rigid bodies and contact bookkeeping around it. Internal to the engine's physics
// (physics_world.cpp: membership, step, write-back; physics_sync.cpp: transforms
// and design values into Box2D; physics_triggers.cpp: trigger overlaps;
// physics_contacts.cpp; physics_components.cpp); nothing else includes it.
//
// One Physics phase (Simulate), in this order:
//   1. UpdateMembership  rigid bodies switched on or off make or lose their Box2D
//                        bodies; colliders enabled since the last phase join the
//                        body they belong to (their rigid body's or one of their own).
//   2. Sync              looks only at the bodies that may have changed: those of
//                        colliders on or below an object listed in
//                        PlacementChanges, those marked by a collider's design
//                        setter or by joining, and every rigid body's, in the
//                        order of `bodies`. A body whose anchor's world matrix
//                        changed teleports; changed Rigidbody2D values are
//                        applied; colliders whose design values or frame inside
//                        their body changed rebuild their fixtures; re-parented
//                        colliders change bodies.
//   3. Step              Box2D steps while a rigid body is awake, then Collide
//                        updates the contacts as the bodies stand (also at dt 0):
//                        Box2D's own for pairs of solid colliders, the trigger
//                        pass (physics_triggers.cpp) for pairs with a trigger
//                        side, around the bodies that moved only. Both only count
//                        the fixture pairs touching per collider pair and mark the
//                        pair dirty.
//   4. WriteBack         awake dynamic and kinematic bodies move their transforms
//                        and write their velocity.
//   5. Evaluate          the net change of each dirty pair becomes an exit and/or
//                        an enter, each group sorted by the pair's join serials.
//      Deliver           exits caused outside the phase, then the step's exits,
//                        then its enters, each to side A's components then side
//                        B's; exits caused by callbacks are appended and delivered
//                        in the same pass. Sides that are gone get stand-ins.
//
// Between phases, a collider that leaves (disabled, deactivated, destroyed, its
// rigid body switched off) ends its contacts at once: Leave queues their exits in
// `outside` and Snapshot keeps the object's name and tag for a stand-in.
#pragma once
#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <memory_resource>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/object.h"
#include "engine/physics.h"
#include "engine/physics_geometry.h"
#include "engine/physics_grid.h"

namespace ht {

// A touching fixture pair with a trigger side, kept on both colliders.
struct TriggerOverlap {
  b2Fixture* mine = nullptr;
  b2Fixture* other = nullptr;
  Collider2D* otherCollider = nullptr;
};

struct PhysicsFixtures {
  std::vector<b2Fixture*> list;
  std::vector<TriggerOverlap> overlaps;
  std::vector<int> gridIds;  // a rigid-body-less trigger's fixtures in PhysicsWorld::grid
  uint64_t visited = 0;      // the trigger pass that last looked around this collider
  Affine2D frame;            // collider object space to body space (world units) at the last build
  bool pending = false;      // waiting to join at the next Physics phase
  int regIndex = -1;         // position in PhysicsWorld::colliders
  std::string lastError;
};

struct PhysicsBody {
  b2Body* body = nullptr;
  GameObject* anchor = nullptr;
  Rigidbody2D* rb = nullptr;  // null: the body of one rigid-body-less collider
  std::vector<Collider2D*> colliders;
  Affine2D placed;        // the anchor's world matrix when the body was last placed
  float angle = 0;        // radians, the body's angle at that time
  float cs = 1, sn = 0;   // of `angle`
  b2Vec2 position{0, 0};  // metres, the body's position at that time
  int index = -1;         // position in PhysicsWorld::bodies
  bool massDirty = false;
  bool inMoved = false;
  bool replaced = true;  // placed anew since the last Sync: frames need a look
  bool toSync = false;   // listed in PhysicsWorld::toSync
  bool badPlacementLogged = false;
  // Rigidbody2D values as applied.
  RigidbodyType2D type = RigidbodyType2D::Dynamic;
  float gravityScale = 1;
  Vec2 velocity{};
  bool freezeRotation = false;
  float mass = 1;
  bool badMassLogged = false;
};

namespace physics {

constexpr float kPpm = Physics2D::kPixelsPerMeter;

inline b2Vec2 ToB2(Vec2 v) {
  return {v.x / kPpm, v.y / kPpm};
}
inline Vec2 FromB2(b2Vec2 v) {
  return {v.x * kPpm, v.y * kPpm};
}

// Pairs are keyed by their colliders' join serials, the smaller first, so that
// sorting by key is sorting by join order.
inline uint64_t PairKey(uint32_t x, uint32_t y) {
  return x < y ? (uint64_t(x) << 32) | y : (uint64_t(y) << 32) | x;
}

inline Collider2D* ColliderOf(b2Fixture* f) {
  return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}

b2BodyType ToB2(RigidbodyType2D t);

// Colliders on one object, or on an object and its descendant, never touch.
inline bool Related(const Collider2D* a, const Collider2D* b) {
  const GameObject* ga = a->gameObject();
  const GameObject* gb = b->gameObject();
  return ga->IsChildOf(gb) || gb->IsChildOf(ga);
}

// The nearest enabled rigid body on `g` or an ancestor.
Rigidbody2D* NearestRigidbody(GameObject* g);

// A float as a log line shows it.
std::string Num(float v);

}  // namespace physics

struct PhysicsWorld final : b2ContactListener, b2ContactFilter {
  // A pair of colliders with at least one touching fixture pair, or with an enter
  // delivered and no exit yet.
  struct Pair {
    Collider2D* a = nullptr;  // joined first
    Collider2D* b = nullptr;
    int touching = 0;  // fixture pairs Box2D reports as touching
    bool reported = false;
    bool trigger = false;  // the kind of the reported contact
    bool dirty = false;
    uint64_t episode = 0;
  };

  struct Side {
    Id collider, object;
    std::string name, tag;  // taken when the collider leaves for good
    bool snapshot = false;
    GameObject* standIn = nullptr;
  };

  struct ContactEvent {
    bool enter = false;
    bool trigger = false;
    uint64_t key = 0;
    uint64_t episode = 0;
    Side side[2];
  };

  b2World world{b2Vec2(0, -9.81f)};
  std::vector<std::unique_ptr<PhysicsBody>> bodies;
  std::vector<Collider2D*> colliders;  // enabled colliders, in the world or waiting
  std::vector<Collider2D*> pending;    // to join at the next phase, in enable order
  std::vector<Rigidbody2D*> rigidbodies;
  bool reattachAll = false;
  uint32_t nextSerial = 1;
  uint64_t nextEpisode = 1;

  // Pairs come and go with every contact: their nodes are recycled, not freed.
  std::pmr::unsynchronized_pool_resource pairPool;
  std::pmr::unordered_map<uint64_t, Pair> pairs{&pairPool};
  std::vector<uint64_t> dirty;

  std::vector<ContactEvent> outside;  // exits caused between phases
  std::vector<ContactEvent> queue;    // this phase's deliveries
  size_t cursor = 0;
  bool delivering = false;
  bool inPhase = false;
  std::vector<std::pair<uint64_t, int>> dropped;  // (episode, side) whose enter was dropped
  std::vector<std::unique_ptr<GameObject>> standIns;

  std::vector<ContactEvent> exitsScratch, entersScratch;
  std::vector<Id> componentScratch;
  std::vector<Collider2D*> reparented;
  std::vector<GameObject*> placed;  // objects whose placement changed, taken from PlacementChanges
  // Bodies the next Sync looks at: their placement, a collider's design values or
  // their membership changed (rigid bodies' are looked at in every phase).
  std::vector<PhysicsBody*> toSync, syncing;
  std::vector<PhysicsBody*> moved;  // bodies whose trigger overlaps need a new look
  uint64_t triggerPass = 0;
  std::vector<TriggerOverlap> overlapScratch;
  // The fixtures of rigid-body-less triggers. Their bodies are disabled in Box2D:
  // they have no Box2D contacts (the trigger pass finds theirs), so Box2D's
  // broadphase need neither hold nor move them.
  physics::BoxGrid grid{1.28f};
  std::vector<ColliderShape> shapeScratch;
  std::vector<uint64_t> keyScratch;

  PhysicsWorld();
  ~PhysicsWorld() override;

  // The whole phase, steps 1 to 5.
  void Simulate(float dt);

  // ---- membership (physics_world.cpp) ------------------------------------------
  void Register(Collider2D* c);
  void MarkPending(Collider2D* c);
  void Unregister(Collider2D* c);
  void Register(Rigidbody2D* rb);
  void Unregister(Rigidbody2D* rb);
  void DestroyFixtures(Collider2D* c);
  void DetachFromBody(Collider2D* c);
  void DestroyBody(PhysicsBody* b);
  void DestroyRigidbodyBody(Rigidbody2D* rb);
  PhysicsBody* NewBody(GameObject* anchor, Rigidbody2D* rb, b2BodyType type);
  static void SetAngle(PhysicsBody& b, float angle);
  void Attach(Collider2D* c);
  void UpdateMembership();
  // A collider or rigid body enabled on an active object joins the world of the
  // engine's physics subsystem; disabled, it leaves.
  template <class T>
  static void Enlist(T* self);
  template <class T>
  static void Delist(T* self);
  // Drops every component's link to the world that is going away.
  void Release();

  // ---- sync: transforms and design values into Box2D (physics_world.cpp) ------
  void Sync();
  void MarkSync(PhysicsBody& b);
  // The bodies of the colliders on `g` and below it.
  void MarkSubtree(GameObject* g);
  void SyncBody(PhysicsBody& b, physics::WorldMatrices& worlds);
  void Build(Collider2D* c, const Affine2D& frame);
  void ApplyRigidbodyValues(PhysicsBody& b);
  void ApplyMass(PhysicsBody& b);
  void Moved(PhysicsBody& b);
  void WakeOverlapping(b2Body* body);

  // ---- step and write-back (physics_world.cpp) ---------------------------------
  b2ContactManager& contacts();
  void Collide();
  bool AnyRigidbodyAwake() const;
  void Step(float dt);
  void WriteBack();

  // ---- trigger overlaps (physics_triggers.cpp) ----------------------------------
  // The body's colliders meet their trigger overlaps anew at the next Collide.
  void MarkMoved(PhysicsBody& b);
  // Brings the trigger overlaps of the moved bodies' colliders up to date.
  void TriggerPass();
  void LookAround(Collider2D* c);
  // Ends the collider's trigger overlaps (its fixtures are going).
  void DropOverlaps(Collider2D* c);
  // Puts a rigid-body-less trigger's fixtures where its body now stands.
  void PlaceInGrid(Collider2D* c);
  void RemoveFromGrid(Collider2D* c);

  // ---- contacts (physics_contacts.cpp) -----------------------------------------
  // Box2D's callbacks: counting only; nothing of the game runs inside them.
  bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override;
  void BeginContact(b2Contact* c) override;
  void EndContact(b2Contact* c) override;
  void Touch(Collider2D* ca, Collider2D* cb, int delta);
  // Ends the collider's contacts now and takes it out of the world; it stays
  // registered (a rigid body switched off leaves its colliders waiting).
  void Leave(Collider2D* c);
  // Keeps the name and tag of a collider's object in the undelivered events that
  // mention it, for a stand-in once the collider is gone.
  void Snapshot(Collider2D* c);
  ContactEvent MakeEvent(const Pair& p, uint64_t key, bool enter, bool trigger);
  void Evaluate();
  bool Dropped(uint64_t episode, int side) const;
  Collider2D* StandIn(size_t index, int side);
  void DeliverSide(size_t index, int side);
  void Deliver();
  bool IsTouching(const Collider2D& a, const Collider2D& b) const;
};

}  // namespace ht
