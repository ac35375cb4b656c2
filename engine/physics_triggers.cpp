// Trigger overlaps: the contacts of every pair with a trigger side, found by the
// engine rather than by Box2D's contact manager, and only around bodies that moved,
// were rebuilt or belong to a rigid body awake in the step.
//
// Why not Box2D's sensor contacts: Box2D makes a contact for every pair whose fat
// boxes (10 units wider than the shape on every side) overlap, tests each of them
// with GJK whenever a side is awake, and meets pairs only where one side is
// dynamic, so every trigger without a rigid body had to be a dynamic body and a
// row of still targets beside a dragged tool cost a GJK test per neighbour per
// frame. Here a collider that moved asks Box2D's broadphase tree what lies under
// its own box, and tests only those: two unturned boxes with an interval test,
// anything else with Box2D's own overlap test. Still colliders cost nothing.
//
// The rules stay Box2D's: a pair meets only where a side would be dynamic (a
// rigid-body-less trigger counts as dynamic, a rigid-body-less solid collider as
// static), never on one body, never between an object and its descendant, and
// shapes keep Box2D's skin (b2_polygonRadius), so the same pairs touch as before.
#include <algorithm>

#include "engine/physics_world.h"

namespace ht {

using namespace physics;

namespace {

// Whether Box2D would treat the fixture's body as dynamic when meeting pairs.
bool CountsAsDynamic(b2Fixture* f) {
  auto* b = reinterpret_cast<const PhysicsBody*>(f->GetBody()->GetUserData().pointer);
  return b->rb ? b->type == RigidbodyType2D::Dynamic : f->IsSensor();
}

// One fixture where its body stands, with its world box when it is an unturned
// rectangle (the shape of nearly every trigger: a UI rectangle or a sized box).
struct Piece {
  const b2Fixture* f;
  b2Transform xf;
  bool box = false;
  b2Vec2 lo{0, 0}, hi{0, 0};  // the box without its skin
  float skin = 0;

  explicit Piece(const b2Fixture* fixture) : f(fixture), xf(fixture->GetBody()->GetTransform()) {
    if (f->GetType() != b2Shape::e_polygon) return;
    auto* s = static_cast<const b2PolygonShape*>(f->GetShape());
    if (s->m_count != 4) return;
    b2Vec2 w[4];
    for (int i = 0; i < 4; ++i) w[i] = b2Mul(xf, s->m_vertices[i]);
    for (int i = 0; i < 4; ++i) {
      b2Vec2 a = w[i], b = w[(i + 1) % 4];
      if (a.x != b.x && a.y != b.y) return;
    }
    lo = b2Min(b2Min(w[0], w[1]), b2Min(w[2], w[3]));
    hi = b2Max(b2Max(w[0], w[1]), b2Max(w[2], w[3]));
    skin = s->m_radius;
    box = true;
  }
};

// Box2D's b2TestOverlap: the shapes' cores closer than their skins (within
// 10 epsilon). For two boxes the distance between cores is that of the intervals.
bool Overlap(const Piece& p, const Piece& q) {
  if (p.box && q.box) {
    float dx = std::max({0.0f, p.lo.x - q.hi.x, q.lo.x - p.hi.x});
    float dy = std::max({0.0f, p.lo.y - q.hi.y, q.lo.y - p.hi.y});
    float reach = p.skin + q.skin + 10.0f * b2_epsilon;
    return dx * dx + dy * dy < reach * reach;
  }
  return b2TestOverlap(p.f->GetShape(), 0, q.f->GetShape(), 0, p.xf, q.xf);
}

bool Same(const TriggerOverlap& x, const TriggerOverlap& y) {
  return x.mine == y.mine && x.other == y.other;
}

void EraseMirror(std::vector<TriggerOverlap>& list, const b2Fixture* mine, const b2Fixture* other) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].mine == mine && list[i].other == other) {
      list[i] = list.back();
      list.pop_back();
      return;
    }
}

}  // namespace

void PhysicsWorld::MarkMoved(PhysicsBody& b) {
  if (b.inMoved) return;
  b.inMoved = true;
  moved.push_back(&b);
}

void PhysicsWorld::TriggerPass() {
  if (moved.empty()) return;
  ++triggerPass;
  // LookAround neither adds nor removes bodies: the list is stable here.
  for (PhysicsBody* b : moved) {
    b->inMoved = false;
    for (Collider2D* c : b->colliders)
      if (!c->fixtures_->list.empty()) LookAround(c);
  }
  moved.clear();
}

void PhysicsWorld::LookAround(Collider2D* c) {
  PhysicsFixtures& fx = *c->fixtures_;
  fx.visited = triggerPass;
  struct Query : b2QueryCallback {
    bool ReportFixture(b2Fixture* g) override {
      Collider2D* d = ColliderOf(g);
      // A collider already looked around in this pass has found this pair.
      if (d == c || d->fixtures_->visited == pass) return true;
      if (!f->IsSensor() && !g->IsSensor()) return true;  // Box2D's own contact
      if (g->GetBody() == f->GetBody()) return true;
      if (!CountsAsDynamic(f) && !CountsAsDynamic(g)) return true;
      if (Related(c, d) || !Overlap(*piece, Piece(g))) return true;
      found->push_back({f, g, d});
      return true;
    }
    Collider2D* c;
    b2Fixture* f;
    const Piece* piece;
    uint64_t pass;
    std::vector<TriggerOverlap>* found;
  } query;
  query.c = c;
  query.pass = triggerPass;
  query.found = &overlapScratch;
  overlapScratch.clear();
  for (b2Fixture* f : fx.list) {
    Piece piece(f);
    b2AABB box;
    f->GetShape()->ComputeAABB(&box, piece.xf, 0);
    query.f = f;
    query.piece = &piece;
    world.QueryAABB(&query, box);
    // Box2D's skin decides to within 10 epsilon: the grid is asked a shade wider.
    constexpr float kSlack = 1e-5f;
    grid.Query({box.lowerBound.x - kSlack, box.lowerBound.y - kSlack, box.upperBound.x + kSlack,
                box.upperBound.y + kSlack},
               [&](void* g) { query.ReportFixture(static_cast<b2Fixture*>(g)); });
  }
  // What the collider touched before and no longer does ends; what it touches
  // now and did not begins. Pairs with a collider looked around earlier in this
  // pass are up to date already.
  std::vector<TriggerOverlap>& had = fx.overlaps;
  for (size_t i = 0; i < had.size();) {
    const TriggerOverlap& e = had[i];
    if (e.otherCollider->fixtures_->visited == triggerPass ||
        std::any_of(overlapScratch.begin(), overlapScratch.end(),
                    [&](const TriggerOverlap& n) { return Same(n, e); })) {
      ++i;
      continue;
    }
    Touch(c, e.otherCollider, -1);
    EraseMirror(e.otherCollider->fixtures_->overlaps, e.other, e.mine);
    had[i] = had.back();
    had.pop_back();
  }
  for (const TriggerOverlap& n : overlapScratch) {
    if (std::any_of(had.begin(), had.end(), [&](const TriggerOverlap& e) { return Same(n, e); }))
      continue;
    Touch(c, n.otherCollider, +1);
    had.push_back(n);
    n.otherCollider->fixtures_->overlaps.push_back({n.other, n.mine, c});
  }
}

void PhysicsWorld::PlaceInGrid(Collider2D* c) {
  PhysicsFixtures& fx = *c->fixtures_;
  bool fresh = fx.gridIds.empty();
  for (size_t i = 0; i < fx.list.size(); ++i) {
    b2Fixture* f = fx.list[i];
    b2AABB box;
    f->GetShape()->ComputeAABB(&box, f->GetBody()->GetTransform(), 0);
    BoxGrid::Box b{box.lowerBound.x, box.lowerBound.y, box.upperBound.x, box.upperBound.y};
    if (fresh)
      fx.gridIds.push_back(grid.Insert(b, f));
    else
      grid.Move(fx.gridIds[i], b);
  }
}

void PhysicsWorld::RemoveFromGrid(Collider2D* c) {
  for (int id : c->fixtures_->gridIds) grid.Remove(id);
  c->fixtures_->gridIds.clear();
}

void PhysicsWorld::DropOverlaps(Collider2D* c) {
  for (const TriggerOverlap& e : c->fixtures_->overlaps) {
    Touch(c, e.otherCollider, -1);
    EraseMirror(e.otherCollider->fixtures_->overlaps, e.other, e.mine);
  }
  c->fixtures_->overlaps.clear();
}

}  // namespace ht
