// 2D physics on Box2D: colliders, rigid bodies and the contacts between them.
//
// Units. Positions and sizes are world units (reference pixels, y up), velocities
// world units per second, gravity world units per second squared. Box2D works in
// metres: one metre is Physics2D::kPixelsPerMeter (100) world units, so a 100 x 100
// UI image is a 1 m box and the default gravity (0, -981) is 9.81 m/s^2.
//
// Bodies. A collider belongs to the nearest enabled Rigidbody2D on its object or an
// ancestor. A collider without one gets a static body of its own that follows its
// transform. A pair meets only where one side is dynamic; a rigid-body-less
// trigger counts as dynamic (so two of them, such as a dragged tool and its
// target, still touch), a rigid-body-less solid collider as static (a wall or a
// floor). Pairs with a trigger side are looked at only around colliders whose
// transform moved, whose shape was rebuilt or whose rigid body was awake, so still
// triggers cost nothing however many there are: the world hears of every change
// of a transform (engine/object.h, PlacementChanges) and of a collider's design
// values (their setters) rather than looking at each collider in each phase. Scale, shear and UI rectangles are
// baked into the shapes, which are rebuilt when a design value or the scale
// changes. UI objects take part like any other: canvas units are world units, so a
// collider on an image in a canvas sits where the image is drawn (a camera-space
// canvas's placement and scale included).
// A collider moved under another parent joins the body it then belongs to in the
// next phase, its contacts carrying on.
//
// Shapes. Box2D keeps polygons and edges 0.01 m (1 world unit) thick on every side,
// so two boxes closer than about 2 units already touch; circles are exact. Design
// values that cannot make a shape (a radius of 0, a box without a size off a UI
// rectangle, a self-crossing polygon) are logged once, naming the object and the
// field, and the collider has no shape until they change.
//
// The Physics phase (see engine/engine.h), in this order:
//   1. colliders and rigid bodies enabled since the last phase join the world
//   2. transforms that changed since the last phase move their bodies (a dragged
//      tool or a tweened object teleports; contacts follow at the step); changed
//      Rigidbody2D values (velocity, body type, gravity scale, ...) are applied
//   3. the world steps by the frame's scaled delta time, in at most 8 sub-steps of
//      at most 1/30 s (a longer frame loses the rest). At time scale 0 the world
//      steps by zero: nothing moves and no velocity changes, but overlaps of moved
//      transforms still begin and end.
//   4. dynamic and kinematic bodies write their position (and rotation unless
//      frozen) back to their transforms, and their velocity to Rigidbody2D::velocity
//   5. contact callbacks are delivered.
//
// Contacts. A pair of colliders is a trigger contact when either is a trigger,
// otherwise a collision contact (reported once the shapes touch). Per pair and step
// only the net change counts: a contact that begins and ends within one step is not
// reported. Colliders on one object, or on an object and its descendant, never touch.
//
// Delivery order, deterministic: first the exits caused outside the step (a
// collider disabled, its object deactivated or destroyed, a body switched off), in
// the order they happened; then the step's changes, all exits before all enters,
// each group ordered by the pair's colliders' join order. For one contact, the
// callback goes first to every component of collider A's object, in component
// order, then to every component of collider B's object, where A is the collider
// that joined the world first; `other` is the collider of the other side. Only
// enabled components on active objects are called, each checked just before its
// call, so callbacks may disable colliders, deactivate or destroy objects (also
// immediately). Exits caused by a callback are delivered in the same phase, after
// the contacts already queued. An enter whose collider or other collider no longer
// exists is dropped for the side not yet called, and so is that side's exit: no
// side is sent the exit of an enter it was never sent.
//
// End of contact. Disabling a collider or its rigid body, deactivating or destroying
// the object ends its contacts at once (IsTouching is false from then on); setting
// `simulated` to false ends them at the start of the next phase. The exit callbacks
// are delivered in the next Physics phase (or the current one when caused by a
// callback) to both sides, to whichever is still enabled and active then: the
// behaviours beside a disabled collider hear of it too. When the other collider has
// been destroyed by then, `other` is a detached stand-in that carries the destroyed
// object's name and tag; it is in no scene and must not be kept. Components that are
// destroyed are never called.
//
// A collider or rigid body enabled during a frame joins at the next Physics phase,
// with a new place in the join order. The colliders of a rigid body that is disabled
// or stops being simulated leave with it, and join again on the body they then
// belong to (their own, or an outer rigid body's); contacts that still overlap begin
// anew.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/math.h"
#include "engine/reflect.h"

namespace ht {

class Physics2D;
class Rigidbody2D;
struct PhysicsBody;
struct PhysicsFixtures;

// Geometry of one convex piece of a collider in its object's local space.
struct ColliderShape {
  enum class Kind { Polygon, Circle, Edge };
  Kind kind = Kind::Polygon;
  std::vector<Vec2> points;  // polygon (convex, at most 8) or the edge's two ends
  Vec2 center{};             // circle
  float radius = 0;          // circle
};

class Collider2D : public Component {
 public:
  Collider2D();
  ~Collider2D() override;

  // Design values are written through setters, which tell the world: a collider
  // whose values and placement stay as they are costs nothing in a phase.
  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool v) { isTrigger_ = v, DesignChanged(); }
  // Shape offset in the object's local space.
  const Vec2& offset() const { return offset_; }
  void SetOffset(Vec2 v) { offset_ = v, DesignChanged(); }

  // The rigid body this collider moves with, if any.
  Rigidbody2D* attachedRigidbody() const;
  // Whether the collider is in the physics world now (it joins at the Physics phase
  // after it is enabled, and has no shape while its geometry is degenerate).
  bool inWorld() const;
  // Whether `worldPoint` lies inside the collider as the world holds it.
  bool OverlapPoint(Vec2 worldPoint) const;
  bool IsTouching(const Collider2D& other) const;

  void OnEnable() override;
  void OnDisable() override;

  // The collider's pieces in local space; an error text for bad design values.
  virtual std::string BuildShapes(std::vector<ColliderShape>& out) const;

 protected:
  // Whether the geometry inputs differ from those of the last build.
  virtual bool GeometryChanged() const { return false; }
  virtual void SaveGeometry() {}
  // A design value was written: the collider is looked at in the next phase.
  void DesignChanged();

 private:
  bool isTrigger_ = false;
  Vec2 offset_{};
  friend class Physics2D;
  friend struct PhysicsWorld;
  Physics2D* physics_ = nullptr;
  PhysicsBody* body_ = nullptr;
  std::unique_ptr<PhysicsFixtures> fixtures_;
  uint32_t serial_ = 0;
  // Read for every collider in every Physics phase: kept here, beside the design
  // values, rather than behind fixtures_.
  GameObject* parentSeen_ = nullptr;
  bool built_ = false;       // shapes built since the collider joined its body
  bool reparented_ = false;  // waiting for the running sync to re-attach it
  bool savedTrigger_ = false;
  Vec2 savedOffset_{};
};

// A box; on a UI object with `useRect` the box follows the rectangle: its size is
// the rectangle's (unless `size` is set, non-zero) and it is centred on the
// rectangle's centre, wherever the pivot puts it. Elsewhere `size` must be set and
// the box is centred on the object's origin (plus `offset`).
class BoxCollider2D final : public Collider2D {
 public:
  const Vec2& size() const { return size_; }
  void SetSize(Vec2 v) { size_ = v, DesignChanged(); }
  bool useRect() const { return useRect_; }
  void SetUseRect(bool v) { useRect_ = v, DesignChanged(); }
  std::string BuildShapes(std::vector<ColliderShape>& out) const override;

 protected:
  bool GeometryChanged() const override;
  void SaveGeometry() override;

 private:
  Vec2 size_{};
  bool useRect_ = true;
  Vec2 savedSize_{}, savedRectSize_{}, savedPivot_{};
  bool savedUseRect_ = false, savedHasRect_ = false;
};

class CircleCollider2D final : public Collider2D {
 public:
  float radius() const { return radius_; }  // must be set, > 0
  void SetRadius(float v) { radius_ = v, DesignChanged(); }
  std::string BuildShapes(std::vector<ColliderShape>& out) const override;

 protected:
  bool GeometryChanged() const override { return radius_ != savedRadius_; }
  void SaveGeometry() override { savedRadius_ = radius_; }

 private:
  float radius_ = 0;
  float savedRadius_ = 0;
};

// A simple polygon (convex or not; split into convex pieces), local space.
class PolygonCollider2D final : public Collider2D {
 public:
  const std::vector<Vec2>& points() const { return points_; }
  void SetPoints(std::vector<Vec2> v) { points_ = std::move(v), DesignChanged(); }
  std::string BuildShapes(std::vector<ColliderShape>& out) const override;

 protected:
  bool GeometryChanged() const override { return points_ != savedPoints_; }
  void SaveGeometry() override { savedPoints_ = points_; }

 private:
  std::vector<Vec2> points_;
  std::vector<Vec2> savedPoints_;
};

// An open chain of segments, two-sided, local space.
class EdgeCollider2D final : public Collider2D {
 public:
  const std::vector<Vec2>& points() const { return points_; }
  void SetPoints(std::vector<Vec2> v) { points_ = std::move(v), DesignChanged(); }
  std::string BuildShapes(std::vector<ColliderShape>& out) const override;

 protected:
  bool GeometryChanged() const override { return points_ != savedPoints_; }
  void SaveGeometry() override { savedPoints_ = points_; }

 private:
  std::vector<Vec2> points_;
  std::vector<Vec2> savedPoints_;
};

enum class RigidbodyType2D { Dynamic, Kinematic, Static };

// Design values may be changed at run time; the next Physics phase applies them.
class Rigidbody2D final : public Component {
 public:
  ~Rigidbody2D() override;

  RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
  float gravityScale = 1;
  // World units per second. Set it to move the body; after each step it holds the
  // body's velocity.
  Vec2 velocity{};
  // False: the body and its colliders take no part (their contacts end).
  bool simulated = true;
  bool freezeRotation = false;
  float mass = 1;  // kg, > 0; dynamic bodies only

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Physics2D;
  friend struct PhysicsWorld;
  Physics2D* physics_ = nullptr;
  PhysicsBody* body_ = nullptr;
};

struct PhysicsWorld;

class Physics2D final : public Subsystem {
 public:
  static constexpr float kPixelsPerMeter = 100;

  Physics2D();
  ~Physics2D() override;

  void OnPhase(FramePhase phase) override;
  void OnSceneUnloading(Scene& scene) override;

  // The whole Physics phase with the time step `dt` (what OnPhase runs with the
  // frame's scaled delta time).
  void Simulate(float dt);

  Vec2 gravity() const;
  void SetGravity(Vec2 worldUnitsPerSecond2);

  // Colliders whose shape contains the point, in join order. Moved transforms are
  // pushed first; colliders enabled this frame are not in the world yet.
  std::vector<Collider2D*> OverlapPoint(Vec2 worldPoint);
  // Whether the two colliders touch now (trigger overlap or collision).
  bool IsTouching(const Collider2D& a, const Collider2D& b) const;
  // Pushes moved transforms and changed design values into the world now (the
  // Physics phase does it too) and brings IsTouching up to date; callbacks still
  // wait for the Physics phase.
  void SyncTransforms();

  // Bodies in the world (the collider-only bodies included).
  int bodyCount() const;

 private:
  friend class Collider2D;
  friend class Rigidbody2D;
  friend struct PhysicsWorld;
  std::unique_ptr<PhysicsWorld> w_;
};

}  // namespace ht

HT_ENUM(ht::RigidbodyType2D, "Dynamic", "Kinematic", "Static");
