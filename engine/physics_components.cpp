// Colliders and rigid bodies: their shapes from design values, their queries, and
// how enabling and disabling them joins and leaves the world.
#include <cmath>

#include "engine/physics_world.h"
#include "engine/reflect.h"

namespace ht {

using namespace physics;

// Shared by both component kinds: finds the running engine's Physics2D and registers with its
// world. Without an engine or that subsystem, physics_ stays null, and Delist, the destructors and
// DesignChanged then do nothing.
template <class T>
void PhysicsWorld::Enlist(T* self) {
  Engine* e = Engine::TryGet();
  Physics2D* p = e ? e->GetSubsystem<Physics2D>() : nullptr;
  if (!p) return;
  self->physics_ = p;
  p->w_->Register(self);
}

// Clearing physics_ after Unregister makes a second call harmless and keeps the destructor from
// unregistering again.
template <class T>
void PhysicsWorld::Delist(T* self) {
  if (!self->physics_) return;
  self->physics_->w_->Unregister(self);
  self->physics_ = nullptr;
}

// ---- colliders ---------------------------------------------------------------------

Collider2D::Collider2D() = default;

// Covers a collider destroyed while still registered. The derived part is already gone here, so
// virtual calls made during Unregister reach only Collider2D's own versions.
Collider2D::~Collider2D() {
  if (physics_) physics_->w_->Unregister(this);
}

// In the world the body gives the answer, so after a change of parent this names the old rigid
// body until the next sync. Before joining, the hierarchy is searched instead.
Rigidbody2D* Collider2D::attachedRigidbody() const {
  if (body_) return body_->rb;
  return gameObject() ? NearestRigidbody(gameObject()) : nullptr;
}

bool Collider2D::inWorld() const {
  return body_ && fixtures_ && !fixtures_->list.empty();
}

// Tests the fixtures where the world last placed them. Unlike Physics2D::OverlapPoint it pushes no
// moved transforms first.
bool Collider2D::OverlapPoint(Vec2 worldPoint) const {
  if (!inWorld()) return false;
  b2Vec2 p = ToB2(worldPoint);
  for (b2Fixture* f : fixtures_->list)
    if (f->TestPoint(p)) return true;
  return false;
}

bool Collider2D::IsTouching(const Collider2D& other) const {
  return physics_ && physics_->IsTouching(*this, other);
}

// Marks the whole body for the next sync. A collider without a body has nothing to mark.
void Collider2D::DesignChanged() {
  if (physics_ && body_) physics_->w_->MarkSync(*body_);
}

void Collider2D::OnEnable() {
  PhysicsWorld::Enlist(this);
}

void Collider2D::OnDisable() {
  PhysicsWorld::Delist(this);
}

std::string Collider2D::BuildShapes(std::vector<ColliderShape>&) const {
  return "a plain Collider2D has no shape; use BoxCollider2D, CircleCollider2D, "
         "PolygonCollider2D or EdgeCollider2D";
}

std::string BoxCollider2D::BuildShapes(std::vector<ColliderShape>& out) const {
  const Transform& t = transform();
  Vec2 sz = size_;
  Vec2 centre = offset();
  // One non-zero part counts as set, so (50, 0) is reported as an error below instead of falling
  // back to the rectangle's size.
  bool set = size_.x != 0 || size_.y != 0;
  if (useRect_ && t.rect()) {
    if (!set) sz = t.rect()->size;
    // Moves the centre from the pivot to the rectangle's middle, even when `size` is set. A 200 x
    // 100 rectangle with pivot (0, 0) gives (100, 50), so without a `size` or offset the box spans
    // (0, 0) to (200, 100).
    centre = centre + Vec2{(0.5f - t.rect()->pivot.x) * t.rect()->size.x,
                           (0.5f - t.rect()->pivot.y) * t.rect()->size.y};
  } else if (!set) {
    return "size: must be set (both parts > 0) on an object without a UI rectangle or with "
           "useRect off";
  }
  // Written as a negated test so that NaN fails it too; infinity passes here and is caught by the
  // next check.
  if (set && !(size_.x > 0 && size_.y > 0))
    return "size: both parts must be > 0, found (" + Num(size_.x) + ", " + Num(size_.y) + ")";
  if (!std::isfinite(sz.x) || !std::isfinite(sz.y) || !std::isfinite(centre.x) ||
      !std::isfinite(centre.y))
    return "size or offset is not a finite number";
  if (sz.x <= 0 || sz.y <= 0) return {};  // an empty rectangle: no shape, not an error
  ColliderShape s;
  s.kind = ColliderShape::Kind::Polygon;
  float hx = sz.x * 0.5f, hy = sz.y * 0.5f;
  // Counter-clockwise from the bottom left, with y up.
  s.points = {centre + Vec2{-hx, -hy}, centre + Vec2{hx, -hy}, centre + Vec2{hx, hy},
              centre + Vec2{-hx, hy}};
  out.push_back(std::move(s));
  return {};
}

// The rectangle can change without any setter of this collider being called, so its size and pivot
// are compared as well.
bool BoxCollider2D::GeometryChanged() const {
  const Transform& t = transform();
  bool hasRect = t.rect() != nullptr;
  if (!(size_ == savedSize_) || useRect_ != savedUseRect_ || hasRect != savedHasRect_) return true;
  return hasRect && (!(t.rect()->size == savedRectSize_) || !(t.rect()->pivot == savedPivot_));
}

// Must record every input that GeometryChanged compares; a new input belongs in both.
void BoxCollider2D::SaveGeometry() {
  const Transform& t = transform();
  savedSize_ = size_;
  savedUseRect_ = useRect_;
  savedHasRect_ = t.rect() != nullptr;
  savedRectSize_ = t.rect() ? t.rect()->size : Vec2{};
  savedPivot_ = t.rect() ? t.rect()->pivot : Vec2{};
}

std::string CircleCollider2D::BuildShapes(std::vector<ColliderShape>& out) const {
  // The negated comparison also rejects NaN, which `radius_ <= 0` would let through.
  if (!(radius_ > 0) || !std::isfinite(radius_))
    return "radius: must be a number > 0, found " + Num(radius_);
  ColliderShape s;
  s.kind = ColliderShape::Kind::Circle;
  s.center = offset();
  s.radius = radius_;
  out.push_back(std::move(s));
  return {};
}

std::string PolygonCollider2D::BuildShapes(std::vector<ColliderShape>& out) const {
  // The offset goes into a copy, because points_ must stay the design value that GeometryChanged
  // compares.
  std::vector<Vec2> p = points_;
  for (auto& v : p) v = v + offset();
  return Decompose(std::move(p), out);
}

std::string EdgeCollider2D::BuildShapes(std::vector<ColliderShape>& out) const {
  if (points_.size() < 2)
    return "points: an edge needs at least 2 points, found " + std::to_string(points_.size());
  // Each neighbouring pair makes one piece, so 4 points give 3 segments and the chain is not
  // closed. Segments before a non-finite point are already in `out` when the error returns.
  for (size_t i = 0; i + 1 < points_.size(); ++i) {
    Vec2 a = points_[i] + offset(), b = points_[i + 1] + offset();
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y))
      return "points: a point is not a finite number";
    ColliderShape s;
    s.kind = ColliderShape::Kind::Edge;
    s.points = {a, b};
    out.push_back(std::move(s));
  }
  return {};
}

// ---- rigid bodies ------------------------------------------------------------------

Rigidbody2D::~Rigidbody2D() {
  if (physics_) physics_->w_->Unregister(this);
}

void Rigidbody2D::OnEnable() {
  PhysicsWorld::Enlist(this);
}

void Rigidbody2D::OnDisable() {
  PhysicsWorld::Delist(this);
}

// ---- design-time data --------------------------------------------------------------

HT_REGISTER(Collider2D) {
  // Registered through the setters, so a write by property also reaches DesignChanged.
  t.property("isTrigger", &Collider2D::isTrigger, &Collider2D::SetIsTrigger)
      .property("offset", &Collider2D::offset, &Collider2D::SetOffset);
}

HT_REGISTER(BoxCollider2D) {
  t.base("Collider2D");
  t.property("size", &BoxCollider2D::size, &BoxCollider2D::SetSize)
      .property("useRect", &BoxCollider2D::useRect, &BoxCollider2D::SetUseRect);
}

HT_REGISTER(CircleCollider2D) {
  t.base("Collider2D");
  t.property("radius", &CircleCollider2D::radius, &CircleCollider2D::SetRadius);
}

HT_REGISTER(PolygonCollider2D) {
  t.base("Collider2D");
  t.property("points", &PolygonCollider2D::points, &PolygonCollider2D::SetPoints);
}

HT_REGISTER(EdgeCollider2D) {
  t.base("Collider2D");
  t.property("points", &EdgeCollider2D::points, &EdgeCollider2D::SetPoints);
}

HT_REGISTER(Rigidbody2D) {
  // Plain fields without setters: writing one notifies nothing, and the value takes effect when
  // the world next reads it.
  HT_FIELDS(t, bodyType, gravityScale, velocity, simulated, freezeRotation, mass);
}

}  // namespace ht
