// The world's membership, step and write-back, and Physics2D over it. The order
// of one phase is in engine/physics_world.h.
#include "engine/physics_world.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"

namespace ht {

using namespace physics;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
constexpr float kMaxSubStep = 1.0f / 30.0f;
constexpr int kMaxSubSteps = 8;

}  // namespace

Rigidbody2D* physics::NearestRigidbody(GameObject* g) {
  for (GameObject* o = g; o; o = o->parent())
    for (auto& c : o->components())
      if (auto* rb = dynamic_cast<Rigidbody2D*>(c.get());
          rb && rb->isActiveAndEnabled() && !rb->destroyPendingFlag())
        return rb;
  return nullptr;
}

b2BodyType physics::ToB2(RigidbodyType2D t) {
  switch (t) {
    case RigidbodyType2D::Dynamic:
      return b2_dynamicBody;
    case RigidbodyType2D::Kinematic:
      return b2_kinematicBody;
    case RigidbodyType2D::Static:
      return b2_staticBody;
  }
  return b2_dynamicBody;
}

PhysicsWorld::PhysicsWorld() {
  world.SetContactListener(this);
  world.SetContactFilter(this);
  pairs.reserve(256);
  dirty.reserve(256);
  queue.reserve(64);
  outside.reserve(64);
}

PhysicsWorld::~PhysicsWorld() {
  world.SetContactListener(nullptr);
  world.SetContactFilter(nullptr);
}

b2ContactManager& PhysicsWorld::contacts() {
  // Box2D finds pairs for moved proxies only inside its step; a teleport has to
  // meet its overlaps in the same phase, even at time scale 0.
  return const_cast<b2ContactManager&>(world.GetContactManager());
}

void PhysicsWorld::Register(Collider2D* c) {
  if (!c->fixtures_) c->fixtures_ = std::make_unique<PhysicsFixtures>();
  PhysicsFixtures& fx = *c->fixtures_;
  if (fx.regIndex >= 0) return;
  fx.regIndex = int(colliders.size());
  colliders.push_back(c);
  MarkPending(c);
}

void PhysicsWorld::MarkPending(Collider2D* c) {
  if (c->fixtures_->pending) return;
  c->fixtures_->pending = true;
  pending.push_back(c);
}

void PhysicsWorld::Unregister(Collider2D* c) {
  if (!c->fixtures_ || c->fixtures_->regIndex < 0) return;
  Leave(c);
  Snapshot(c);
  PhysicsFixtures& fx = *c->fixtures_;
  if (fx.pending) {
    std::erase(pending, c);
    fx.pending = false;
  }
  size_t i = size_t(fx.regIndex);
  colliders[i] = colliders.back();
  colliders[i]->fixtures_->regIndex = int(i);
  colliders.pop_back();
  fx.regIndex = -1;
}

void PhysicsWorld::Register(Rigidbody2D* rb) {
  if (std::find(rigidbodies.begin(), rigidbodies.end(), rb) == rigidbodies.end())
    rigidbodies.push_back(rb);
}

void PhysicsWorld::Unregister(Rigidbody2D* rb) {
  if (rb->body_) DestroyRigidbodyBody(rb);
  std::erase(rigidbodies, rb);
  reattachAll = true;  // colliders that waited for it belong elsewhere now
}

void PhysicsWorld::DestroyFixtures(Collider2D* c) {
  PhysicsFixtures& fx = *c->fixtures_;
  DropOverlaps(c);
  RemoveFromGrid(c);
  if (c->body_)
    for (b2Fixture* f : fx.list) c->body_->body->DestroyFixture(f);
  fx.list.clear();
  c->built_ = false;
}

void PhysicsWorld::DetachFromBody(Collider2D* c) {
  PhysicsBody* b = c->body_;
  if (!b) return;
  DestroyFixtures(c);
  std::erase(b->colliders, c);
  c->body_ = nullptr;
  c->gameObject()->AddPlacementFollowers(-1);
  if (b->rb)
    b->massDirty = true;
  else
    DestroyBody(b);
}

void PhysicsWorld::DestroyBody(PhysicsBody* b) {
  if (b->inMoved) std::erase(moved, b);
  if (b->toSync) std::erase(toSync, b);
  world.DestroyBody(b->body);
  size_t i = size_t(b->index);
  bodies[i].swap(bodies.back());
  bodies[i]->index = int(i);
  bodies.pop_back();  // frees b
}

void PhysicsWorld::DestroyRigidbodyBody(Rigidbody2D* rb) {
  PhysicsBody* b = rb->body_;
  while (!b->colliders.empty()) {
    Collider2D* c = b->colliders.back();
    Leave(c);
    MarkPending(c);  // joins again on its own body or an outer rigid body
  }
  rb->body_ = nullptr;
  DestroyBody(b);
  reattachAll = true;
}

PhysicsBody* PhysicsWorld::NewBody(GameObject* anchor, Rigidbody2D* rb, b2BodyType type) {
  auto owned = std::make_unique<PhysicsBody>();
  PhysicsBody* b = owned.get();
  b->anchor = anchor;
  b->rb = rb;
  b->placed = anchor->transform.WorldMatrix();
  SetAngle(*b, std::atan2(b->placed.b, b->placed.a));
  b2BodyDef def;
  def.type = type;
  if (Finite(b->placed)) {
    b->position = ToB2(Vec2{b->placed.tx, b->placed.ty});
    def.position = b->position;
    def.angle = b->angle;
  } else {
    SetAngle(*b, 0);
    b->badPlacementLogged = true;
    Log::Error("physics: \"" + anchor->Path() +
               "\" has a position, rotation or scale that is not a finite number; its body "
               "stays at the origin");
  }
  def.gravityScale = 0;
  if (rb) {
    def.gravityScale = rb->gravityScale;
    def.fixedRotation = rb->freezeRotation;
    def.linearVelocity = ToB2(rb->velocity);
    b->type = rb->bodyType;
    b->gravityScale = rb->gravityScale;
    b->velocity = rb->velocity;
    b->freezeRotation = rb->freezeRotation;
    b->mass = rb->mass;
    b->massDirty = true;
  }
  def.userData.pointer = reinterpret_cast<uintptr_t>(b);
  b->body = world.CreateBody(&def);
  b->index = int(bodies.size());
  bodies.push_back(std::move(owned));
  return b;
}

void PhysicsWorld::SetAngle(PhysicsBody& b, float angle) {
  b.angle = angle;
  b.cs = std::cos(angle);
  b.sn = std::sin(angle);
}

// Puts the collider on the body it belongs to now: the nearest enabled rigid
// body's, or a body of its own. Contacts of a collider that moves between
// bodies carry on; one that joins afresh starts with none.
void PhysicsWorld::Attach(Collider2D* c) {
  GameObject* g = c->gameObject();
  c->parentSeen_ = g->parent();
  c->reparented_ = false;
  Rigidbody2D* rb = NearestRigidbody(g);
  PhysicsBody* target = nullptr;
  if (rb) {
    target = rb->body_;
    if (!target) {  // its rigid body is not simulated: the collider waits
      Leave(c);
      return;
    }
  }
  if (c->body_ && (c->body_ == target || (!rb && !c->body_->rb))) return;
  bool fresh = c->body_ == nullptr;
  if (!fresh) {
    DestroyFixtures(c);
    DetachFromBody(c);
  } else {
    c->serial_ = nextSerial++;
  }
  // A collider without a rigid body never moves by simulation: a static body,
  // teleported when its transform moves (a trigger's pairs are found by the
  // trigger pass, not by Box2D, so it need not be dynamic to meet another).
  if (!target) target = NewBody(g, nullptr, b2_staticBody);
  c->body_ = target;
  g->AddPlacementFollowers(1);
  target->colliders.push_back(c);
  if (target->rb) target->massDirty = true;
  MarkSync(*target);
}

void PhysicsWorld::UpdateMembership() {
  for (Rigidbody2D* rb : rigidbodies) {
    if (rb->simulated && !rb->body_) {
      rb->body_ = NewBody(rb->gameObject(), rb, ToB2(rb->bodyType));
      reattachAll = true;
    } else if (!rb->simulated && rb->body_) {
      DestroyRigidbodyBody(rb);
    }
  }
  // Re-parented colliders are found by Sync, which looks at every one anyway.
  if (reattachAll) {
    reattachAll = false;
    for (size_t i = 0; i < colliders.size(); ++i)
      if (!colliders[i]->fixtures_->pending) Attach(colliders[i]);
  }
  // Attach may mark colliders pending again (their rigid body left): loop by index.
  for (size_t i = 0; i < pending.size(); ++i) {
    Collider2D* c = pending[i];
    c->fixtures_->pending = false;
    Attach(c);
  }
  pending.clear();
}

void PhysicsWorld::Collide() {
  contacts().FindNewContacts();
  contacts().Collide();
  TriggerPass();
}

bool PhysicsWorld::AnyRigidbodyAwake() const {
  for (Rigidbody2D* rb : rigidbodies)
    if (rb->body_ && rb->body_->type != RigidbodyType2D::Static && rb->body_->body->IsAwake())
      return true;
  return false;
}

void PhysicsWorld::Step(float dt) {
  // Only awake rigid bodies can move; nothing else can wake one (sensors and
  // static bodies do not), so without them Box2D's step would change nothing.
  if (dt > 0 && AnyRigidbodyAwake()) {
    int n = std::min(kMaxSubSteps, int(std::ceil(dt / kMaxSubStep - 1e-4f)));
    n = std::max(n, 1);
    float h = std::min(dt / float(n), kMaxSubStep);
    // Whatever is awake may move in the step: its trigger overlaps need a look.
    for (Rigidbody2D* rb : rigidbodies)
      if (PhysicsBody* b = rb->body_; b && b->type != RigidbodyType2D::Static && b->body->IsAwake())
        MarkMoved(*b);
    contacts().FindNewContacts();
    for (int i = 0; i < n; ++i) world.Step(h, kVelocityIterations, kPositionIterations);
  }
  // Contacts as the bodies stand after the step (and the only update at time
  // scale 0, where Box2D's step would not look for new pairs).
  Collide();
}

// Step 4: simulated bodies move their transforms. Values are compared in
// Box2D's units so that a body at rest leaves its transform bit for bit alone.
void PhysicsWorld::WriteBack() {
  if (rigidbodies.empty()) return;
  // In the order of `bodies` (a rigid body below another depends on the order).
  syncing.clear();
  for (Rigidbody2D* rb : rigidbodies)
    if (rb->body_) syncing.push_back(rb->body_);
  std::sort(syncing.begin(), syncing.end(),
            [](const PhysicsBody* x, const PhysicsBody* y) { return x->index < y->index; });
  for (PhysicsBody* body : syncing) {
    PhysicsBody& b = *body;
    if (b.type != RigidbodyType2D::Static && b.body->IsAwake()) {
      b2Vec2 p = b.body->GetPosition();
      float angle = b.body->GetAngle();
      Transform& t = b.anchor->transform;
      bool moved = false;
      if (p != b.position) {
        Vec2 wp = FromB2(p);
        t.SetPosition({wp.x, wp.y, t.position().z});
        moved = true;
      }
      if (!b.freezeRotation && angle != b.angle) {
        Vec3 r = t.localEulerAngles();
        r.z += (angle - b.angle) * 180.0f / kPi;
        t.SetLocalEulerAngles(r);
        moved = true;
      }
      if (moved) {
        b.replaced = true;
        b.placed = t.WorldMatrix();
        b.position = p;
        SetAngle(b, angle);
      }
    }
    b2Vec2 v = b.body->GetLinearVelocity();
    if (v != ToB2(b.velocity)) {
      b.rb->velocity = FromB2(v);
      b.velocity = b.rb->velocity;
    }
  }
}

void PhysicsWorld::Simulate(float dt) {
  inPhase = true;
  UpdateMembership();
  Sync();
  Step(dt);
  WriteBack();
  Evaluate();
  Deliver();
  inPhase = false;
}

void PhysicsWorld::Release() {
  for (Collider2D* c : colliders) {
    if (c->body_) c->gameObject()->AddPlacementFollowers(-1);
    c->physics_ = nullptr;
    c->body_ = nullptr;
    c->fixtures_.reset();
  }
  for (Rigidbody2D* rb : rigidbodies) {
    rb->physics_ = nullptr;
    rb->body_ = nullptr;
  }
  colliders.clear();
  rigidbodies.clear();
}

// ---- Physics2D ---------------------------------------------------------------------

Physics2D::Physics2D() : w_(std::make_unique<PhysicsWorld>()) {}

Physics2D::~Physics2D() {
  w_->Release();
}

void Physics2D::OnPhase(FramePhase phase) {
  if (phase != FramePhase::Physics) return;
  Engine* e = Engine::TryGet();
  Simulate(e ? e->deltaTime() : 0.0f);
}

void Physics2D::OnSceneUnloading(Scene&) {
  // Nothing to do ahead: each collider ends its contacts as its object is
  // destroyed, and exits to objects that are gone by delivery are never called.
}

void Physics2D::Simulate(float dt) {
  if (w_->inPhase) {
    Log::Error(
        "Physics2D::Simulate called during the physics phase (from a contact callback); "
        "ignored");
    return;
  }
  if (!std::isfinite(dt) || dt < 0) dt = 0;
  w_->Simulate(dt);
}

Vec2 Physics2D::gravity() const {
  return FromB2(w_->world.GetGravity());
}

void Physics2D::SetGravity(Vec2 g) {
  w_->world.SetGravity(ToB2(g));
  for (Rigidbody2D* rb : w_->rigidbodies)
    if (rb->body_) rb->body_->body->SetAwake(true);
}

void Physics2D::SyncTransforms() {
  w_->Sync();
  w_->Collide();
}

std::vector<Collider2D*> Physics2D::OverlapPoint(Vec2 worldPoint) {
  SyncTransforms();
  struct Query : b2QueryCallback {
    b2Vec2 p;
    std::vector<Collider2D*> hits;
    bool ReportFixture(b2Fixture* f) override {
      Collider2D* c = ColliderOf(f);
      if (f->TestPoint(p) && std::find(hits.begin(), hits.end(), c) == hits.end())
        hits.push_back(c);
      return true;
    }
  } q;
  q.p = ToB2(worldPoint);
  b2AABB box;
  box.lowerBound = q.p - b2Vec2(1e-4f, 1e-4f);
  box.upperBound = q.p + b2Vec2(1e-4f, 1e-4f);
  w_->world.QueryAABB(&q, box);
  w_->grid.Query({box.lowerBound.x, box.lowerBound.y, box.upperBound.x, box.upperBound.y},
                 [&](void* f) { q.ReportFixture(static_cast<b2Fixture*>(f)); });
  std::sort(q.hits.begin(), q.hits.end(),
            [](Collider2D* x, Collider2D* y) { return x->serial_ < y->serial_; });
  return std::move(q.hits);
}

bool Physics2D::IsTouching(const Collider2D& a, const Collider2D& b) const {
  return w_->IsTouching(a, b);
}

int Physics2D::bodyCount() const {
  return w_->world.GetBodyCount();
}

HT_SUBSYSTEM(Physics2D, 200);
}  // namespace ht
