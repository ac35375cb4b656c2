// Step 2 of the phase: moved transforms teleport their bodies, changed design
// values and frames rebuild fixtures, changed Rigidbody2D values are applied.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/log.h"
#include "engine/physics_world.h"

namespace ht {

using namespace physics;

namespace {

std::string Describe(const Component& c) {
  GameObject* g = c.gameObject();
  return c.typeName() + " on \"" + (g ? g->Path() : std::string("?")) + "\"";
}

}  // namespace

std::string physics::Num(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", double(v));
  return buf;
}

// Box2D brings a contact up to date only where a side is awake: a static body
// that moved wakes the rigid bodies around it.
void PhysicsWorld::WakeOverlapping(b2Body* body) {
  struct Waker : b2QueryCallback {
    bool ReportFixture(b2Fixture* f) override {
      if (reinterpret_cast<PhysicsBody*>(f->GetBody()->GetUserData().pointer)->rb)
        f->GetBody()->SetAwake(true);
      return true;
    }
  } waker;
  for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
    for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) world.QueryAABB(&waker, f->GetAABB(i));
}

void PhysicsWorld::Moved(PhysicsBody& b) {
  MarkMoved(b);
  if (b.rb && b.body->GetType() != b2_staticBody) {
    b.body->SetAwake(true);
  } else if (b.rb || !b.colliders.front()->savedTrigger_) {
    WakeOverlapping(b.body);  // a trigger's own body has no Box2D contacts to update
  }
}

void PhysicsWorld::Build(Collider2D* c, const Affine2D& frame) {
  PhysicsFixtures& fx = *c->fixtures_;
  PhysicsBody& b = *c->body_;
  DestroyFixtures(c);
  // Box2D holds a rigid-body-less trigger nowhere: its body is disabled, its
  // fixtures are in the grid.
  if (!b.rb && b.body->IsEnabled() == c->isTrigger_) b.body->SetEnabled(!c->isTrigger_);
  shapeScratch.clear();
  std::string error = c->BuildShapes(shapeScratch);
  c->SaveGeometry();
  c->savedTrigger_ = c->isTrigger_;
  c->savedOffset_ = c->offset_;
  fx.frame = frame;
  c->built_ = true;
  if (!error.empty()) {
    if (error != fx.lastError) Log::Error(Describe(*c) + ": " + error);
    fx.lastError = error;
    return;
  }
  fx.lastError.clear();
  b2FixtureDef def;
  def.isSensor = c->isTrigger_;
  def.density = 1;
  def.friction = 0.4f;
  def.userData.pointer = reinterpret_cast<uintptr_t>(c);
  for (const ColliderShape& s : shapeScratch) {
    switch (s.kind) {
      case ColliderShape::Kind::Polygon: {
        b2Vec2 in[b2_maxPolygonVertices], hull[b2_maxPolygonVertices];
        int n = int(std::min<size_t>(s.points.size(), b2_maxPolygonVertices)), count = 0;
        for (int i = 0; i < n; ++i) in[i] = ToB2(Apply(frame, s.points[size_t(i)]));
        if (!ConvexPiece(in, n, hull, count)) break;  // no area at this scale
        b2PolygonShape shape;
        shape.Set(hull, count);
        def.shape = &shape;
        fx.list.push_back(b.body->CreateFixture(&def));
        break;
      }
      case ColliderShape::Kind::Circle: {
        float sx = std::sqrt(frame.a * frame.a + frame.b * frame.b);
        float sy = std::sqrt(frame.c * frame.c + frame.d * frame.d);
        float r = s.radius * std::max(sx, sy) / kPpm;
        if (!(r > kWeld) || !std::isfinite(r)) break;
        b2CircleShape shape;
        shape.m_p = ToB2(Apply(frame, s.center));
        shape.m_radius = r;
        def.shape = &shape;
        fx.list.push_back(b.body->CreateFixture(&def));
        break;
      }
      case ColliderShape::Kind::Edge: {
        if (s.points.size() != 2) break;
        b2Vec2 v1 = ToB2(Apply(frame, s.points[0])), v2 = ToB2(Apply(frame, s.points[1]));
        if (!(b2DistanceSquared(v1, v2) > kWeld * kWeld)) break;
        b2EdgeShape shape;
        shape.SetTwoSided(v1, v2);
        def.shape = &shape;
        fx.list.push_back(b.body->CreateFixture(&def));
        break;
      }
    }
  }
  if (b.rb) b.massDirty = true;
  if (!b.rb && c->isTrigger_) PlaceInGrid(c);
  Moved(b);
}

void PhysicsWorld::ApplyRigidbodyValues(PhysicsBody& b) {
  Rigidbody2D& rb = *b.rb;
  if (rb.bodyType != b.type) {
    b.type = rb.bodyType;
    b.body->SetType(ToB2(b.type));
    b.massDirty = true;
    MarkMoved(b);  // whether it meets rigid-body-less colliders may have changed
  }
  if (rb.gravityScale != b.gravityScale) {
    b.gravityScale = rb.gravityScale;
    b.body->SetGravityScale(b.gravityScale);
    b.body->SetAwake(true);
  }
  if (rb.freezeRotation != b.freezeRotation) {
    b.freezeRotation = rb.freezeRotation;
    b.body->SetFixedRotation(b.freezeRotation);
    b.massDirty = true;
  }
  if (!(rb.velocity == b.velocity)) {
    b.velocity = rb.velocity;
    b.body->SetLinearVelocity(ToB2(b.velocity));
    b.body->SetAwake(true);
  }
  if (rb.mass != b.mass) {
    b.mass = rb.mass;
    b.badMassLogged = false;
    b.massDirty = true;
  }
}

void PhysicsWorld::ApplyMass(PhysicsBody& b) {
  b.massDirty = false;
  if (b.type != RigidbodyType2D::Dynamic) return;
  float mass = b.mass;
  if (!(mass > 0) || !std::isfinite(mass)) {
    if (!b.badMassLogged)
      Log::Error(Describe(*b.rb) + ": mass must be a number > 0, found " + Num(mass) +
                 "; the body weighs 1 kg");
    b.badMassLogged = true;
    mass = 1;
  }
  b.body->ResetMassData();
  b2MassData md;
  b.body->GetMassData(&md);
  if (md.mass > 0) {
    md.I *= mass / md.mass;
  } else {
    md.center.SetZero();
    md.I = 0;
  }
  md.mass = mass;
  b.body->SetMassData(&md);
}

void PhysicsWorld::MarkSync(PhysicsBody& b) {
  if (b.toSync) return;
  b.toSync = true;
  toSync.push_back(&b);
}

void PhysicsWorld::MarkSubtree(GameObject* g) {
  if (g->placementFollowers())
    for (auto& comp : g->components())
      if (auto* c = dynamic_cast<Collider2D*>(comp.get()); c && c->body_) MarkSync(*c->body_);
  for (auto& child : g->children()) MarkSubtree(child.get());
}

// Step 2 of the phase: moved transforms teleport their bodies, changed design
// values and frames rebuild shapes. Only bodies that may have changed are looked
// at: those below an object whose placement changed, those whose colliders' design
// values were written or that joined, and every rigid body's (its values are
// plain fields). They are looked at in the order of `bodies`, as if all were.
void PhysicsWorld::Sync() {
  physics::WorldMatrices worlds;
  reparented.clear();
  PlacementChanges::Take(placed);
  // Without a body nothing follows a placement, and a world of moving sprites
  // should not pay for walking what moved.
  if (!bodies.empty())
    for (GameObject* g : placed) MarkSubtree(g);
  for (Rigidbody2D* rb : rigidbodies)
    if (rb->body_) MarkSync(*rb->body_);
  syncing.swap(toSync);
  toSync.clear();
  std::sort(syncing.begin(), syncing.end(),
            [](const PhysicsBody* x, const PhysicsBody* y) { return x->index < y->index; });
  for (PhysicsBody* b : syncing) b->toSync = false;
  // SyncBody neither adds nor removes bodies: the list is stable here.
  for (PhysicsBody* b : syncing) SyncBody(*b, worlds);
  syncing.clear();
  // A collider moved under another parent may belong to another rigid body now.
  for (Collider2D* c : reparented) {
    Attach(c);
    if (c->body_) SyncBody(*c->body_, worlds);
  }
  reparented.clear();
}

void PhysicsWorld::SyncBody(PhysicsBody& b, physics::WorldMatrices& worlds) {
  Affine2D w = worlds.Of(b.anchor);
  if (!SamePlacement(w, b.placed)) {
    if (Finite(w)) {
      b.placed = w;
      SetAngle(b, std::atan2(w.b, w.a));
      b.position = ToB2(Vec2{w.tx, w.ty});
      b.body->SetTransform(b.position, b.angle);
      if (!b.rb)
        for (Collider2D* c : b.colliders)
          if (!c->fixtures_->gridIds.empty()) PlaceInGrid(c);
      Moved(b);
      b.replaced = true;
      b.badPlacementLogged = false;
    } else if (!b.badPlacementLogged) {
      b.badPlacementLogged = true;
      Log::Error("physics: \"" + b.anchor->Path() +
                 "\" has a position, rotation or scale that is not a finite number; its "
                 "body stays where it was");
    }
  }
  if (b.rb) ApplyRigidbodyValues(b);
  Vec2 origin{b.placed.tx, b.placed.ty};
  for (size_t k = 0; k < b.colliders.size(); ++k) {
    Collider2D* c = b.colliders[k];
    GameObject* g = c->gameObject();
    if (g->parent() != c->parentSeen_ && !c->reparented_) {
      c->reparented_ = true;
      reparented.push_back(c);
    }
    bool design = !c->built_ || c->isTrigger_ != c->savedTrigger_ ||
                  !(c->offset_ == c->savedOffset_) || c->GeometryChanged();
    // The anchor's own collider keeps its frame while the body keeps its place.
    if (g == b.anchor && !b.replaced && !design) continue;
    Affine2D cw = g == b.anchor ? b.placed : worlds.Of(g);
    if (!Finite(cw)) continue;
    Affine2D frame = RelativeFrame(cw, origin, b.cs, b.sn);
    if (design || !NearFrame(frame, c->fixtures_->frame)) Build(c, frame);
  }
  b.replaced = false;
  if (b.massDirty) ApplyMass(b);
}

}  // namespace ht
