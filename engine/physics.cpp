#include "engine/physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory_resource>
#include <unordered_map>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/reflect.h"

namespace ht {
namespace {

constexpr float kPpm = Physics2D::kPixelsPerMeter;
constexpr float kPi = 3.14159265358979f;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
constexpr float kMaxSubStep = 1.0f / 30.0f;
constexpr int kMaxSubSteps = 8;
// Box2D welds polygon points closer than this (metres); a piece left with fewer
// than three points, or with no area, is degenerate.
constexpr float kWeld = 0.5f * b2_linearSlop;
constexpr float kMinArea = 1e-6f;  // m^2

b2Vec2 ToB2(Vec2 v) {
  return {v.x / kPpm, v.y / kPpm};
}
Vec2 FromB2(b2Vec2 v) {
  return {v.x * kPpm, v.y * kPpm};
}

std::string Num(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", double(v));
  return buf;
}

bool Finite(const Affine2D& m) {
  return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
         std::isfinite(m.tx) && std::isfinite(m.ty);
}

// Placement in the plane only: z never moves a body.
bool SamePlacement(const Affine2D& x, const Affine2D& y) {
  return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.tx == y.tx && x.ty == y.ty;
}

bool Near(float x, float y) {
  return std::fabs(x - y) <= 1e-4f * (1.0f + std::fabs(x) + std::fabs(y));
}
// Shapes are rebuilt only when the collider's frame inside its body really
// changed; a rotating body re-derives it with rounding noise every step.
bool NearFrame(const Affine2D& x, const Affine2D& y) {
  return Near(x.a, y.a) && Near(x.b, y.b) && Near(x.c, y.c) && Near(x.d, y.d) && Near(x.tx, y.tx) &&
         Near(x.ty, y.ty);
}

// The frame of `world` seen from a body placed at `origin`, turned by the angle
// whose cosine and sine are `cs` and `sn`.
Affine2D RelativeFrame(const Affine2D& world, Vec2 origin, float cs, float sn) {
  float dx = world.tx - origin.x, dy = world.ty - origin.y;
  Affine2D r;
  r.a = cs * world.a + sn * world.b;
  r.b = -sn * world.a + cs * world.b;
  r.c = cs * world.c + sn * world.d;
  r.d = -sn * world.c + cs * world.d;
  r.tx = cs * dx + sn * dy;
  r.ty = -sn * dx + cs * dy;
  return r;
}

// `parent` times the local matrix of `t`; most objects are not turned, and for
// them no trigonometry is needed.
Affine2D ChildMatrix(const Affine2D& p, const Transform& t) {
  if (t.localEulerAngles.z != 0) return Affine2D::Compose(p, t.LocalMatrix());
  float sx = t.localScale.x, sy = t.localScale.y;
  Vec3 q = t.LocalTranslation();
  return {p.a * sx,
          p.b * sx,
          p.c * sy,
          p.d * sy,
          p.a * q.x + p.c * q.y + p.tx,
          p.b * q.x + p.d * q.y + p.ty,
          p.tz + q.z};
}

// World matrices for one pass over the bodies. Transforms cannot change during
// the pass, so the parent of the previous object (usually a sibling's) is reused.
class WorldMatrices {
 public:
  Affine2D Of(const GameObject* g) {
    const GameObject* p = g->parent();
    if (p && p != parent_) {
      parent_ = p;
      parentWorld_ = Compute(p);
    }
    return ChildMatrix(p ? parentWorld_ : Affine2D{}, g->transform);
  }

 private:
  static Affine2D Compute(const GameObject* g) {
    const GameObject* p = g->parent();
    return ChildMatrix(p ? Compute(p) : Affine2D{}, g->transform);
  }
  const GameObject* parent_ = nullptr;
  Affine2D parentWorld_;
};

Vec2 Apply(const Affine2D& m, Vec2 p) {
  return {m.a * p.x + m.c * p.y + m.tx, m.b * p.x + m.d * p.y + m.ty};
}

float Cross(Vec2 o, Vec2 a, Vec2 b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

float SignedArea(const std::vector<Vec2>& p) {
  float s = 0;
  for (size_t i = 0, n = p.size(); i < n; ++i) {
    const Vec2& a = p[i];
    const Vec2& b = p[(i + 1) % n];
    s += a.x * b.y - b.x * a.y;
  }
  return s * 0.5f;
}

// Convex hull (monotone chain) of points in metres after Box2D's welding; false
// when the piece is degenerate.
bool ConvexPiece(const b2Vec2* in, int n, b2Vec2* out, int& outCount) {
  b2Vec2 pts[b2_maxPolygonVertices];
  int m = 0;
  for (int i = 0; i < n && m < b2_maxPolygonVertices; ++i) {
    bool unique = true;
    for (int j = 0; j < m; ++j)
      if (b2DistanceSquared(in[i], pts[j]) < kWeld * kWeld) unique = false;
    if (unique) pts[m++] = in[i];
  }
  if (m < 3) return false;
  std::sort(pts, pts + m,
            [](b2Vec2 a, b2Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  b2Vec2 hull[2 * b2_maxPolygonVertices];
  int k = 0;
  auto cross = [](b2Vec2 o, b2Vec2 a, b2Vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
  };
  for (int i = 0; i < m; ++i) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
    hull[k++] = pts[i];
  }
  for (int i = m - 2, lower = k + 1; i >= 0; --i) {
    while (k >= lower && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
    hull[k++] = pts[i];
  }
  outCount = k - 1;
  if (outCount < 3) return false;
  float area = 0;
  for (int i = 0; i < outCount; ++i) {
    b2Vec2 a = hull[i], b = hull[(i + 1) % outCount];
    area += a.x * b.y - b.x * a.y;
  }
  if (area * 0.5f < kMinArea) return false;
  for (int i = 0; i < outCount; ++i) out[i] = hull[i];
  return true;
}

// Splits a simple polygon (counter-clockwise after this call) into convex
// pieces of at most eight points: ear clipping, then merging neighbours while
// the union stays convex.
std::string Decompose(std::vector<Vec2> p, std::vector<ColliderShape>& out) {
  if (p.size() < 3)
    return "points: a polygon needs at least 3 points, found " + std::to_string(p.size());
  for (auto& v : p)
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) return "points: a point is not a finite number";
  const size_t n = p.size();
  auto segmentsCross = [](Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    float d1 = Cross(a, b, c), d2 = Cross(a, b, d), d3 = Cross(c, d, a), d4 = Cross(c, d, b);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
  };
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;
      if (segmentsCross(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n]))
        return "points: the outline crosses itself (edges " + std::to_string(i) + " and " +
               std::to_string(j) + ")";
    }
  float area = SignedArea(p);
  if (std::fabs(area) < 1e-6f) return "points: the outline encloses no area";
  if (area < 0) std::reverse(p.begin(), p.end());

  std::vector<std::vector<int>> pieces;
  std::vector<int> ring(n);
  for (size_t i = 0; i < n; ++i) ring[i] = int(i);
  auto inside = [&](Vec2 a, Vec2 b, Vec2 c, Vec2 q) {
    return Cross(a, b, q) >= 0 && Cross(b, c, q) >= 0 && Cross(c, a, q) >= 0;
  };
  while (ring.size() > 3) {
    bool clipped = false;
    for (size_t i = 0; i < ring.size(); ++i) {
      int ia = ring[(i + ring.size() - 1) % ring.size()], ib = ring[i],
          ic = ring[(i + 1) % ring.size()];
      float turn = Cross(p[size_t(ia)], p[size_t(ib)], p[size_t(ic)]);
      if (std::fabs(turn) < 1e-9f) {  // a point on a straight run adds nothing
        ring.erase(ring.begin() + long(i));
        clipped = true;
        break;
      }
      if (turn < 0) continue;
      bool ear = true;
      for (int q : ring)
        if (q != ia && q != ib && q != ic &&
            inside(p[size_t(ia)], p[size_t(ib)], p[size_t(ic)], p[size_t(q)])) {
          ear = false;
          break;
        }
      if (!ear) continue;
      pieces.push_back({ia, ib, ic});
      ring.erase(ring.begin() + long(i));
      clipped = true;
      break;
    }
    if (!clipped) return "points: the outline could not be split into convex pieces";
  }
  if (std::fabs(Cross(p[size_t(ring[0])], p[size_t(ring[1])], p[size_t(ring[2])])) >= 1e-9f)
    pieces.push_back(ring);

  auto convex = [&](const std::vector<int>& poly) {
    for (size_t i = 0; i < poly.size(); ++i)
      if (Cross(p[size_t(poly[i])], p[size_t(poly[(i + 1) % poly.size()])],
                p[size_t(poly[(i + 2) % poly.size()])]) < -1e-6f)
        return false;
    return true;
  };
  // Joins a and b along a shared edge (u->v in a, v->u in b), if they share one.
  auto join = [](const std::vector<int>& a, const std::vector<int>& b, std::vector<int>& merged) {
    for (size_t i = 0; i < a.size(); ++i) {
      int u = a[i], v = a[(i + 1) % a.size()];
      for (size_t j = 0; j < b.size(); ++j) {
        if (b[j] != v || b[(j + 1) % b.size()] != u) continue;
        merged.clear();
        for (size_t k = 0; k < a.size(); ++k) merged.push_back(a[(i + 1 + k) % a.size()]);
        for (size_t k = 2; k < b.size(); ++k) merged.push_back(b[(j + k) % b.size()]);
        return true;
      }
    }
    return false;
  };
  std::vector<int> merged;
  for (bool again = true; again;) {
    again = false;
    for (size_t i = 0; i < pieces.size() && !again; ++i)
      for (size_t j = i + 1; j < pieces.size() && !again; ++j)
        if (join(pieces[i], pieces[j], merged) && merged.size() <= b2_maxPolygonVertices &&
            convex(merged)) {
          pieces[i] = merged;
          pieces.erase(pieces.begin() + long(j));
          again = true;
        }
  }
  for (auto& piece : pieces) {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Polygon;
    for (int i : piece) s.points.push_back(p[size_t(i)]);
    out.push_back(std::move(s));
  }
  return {};
}

}  // namespace

// ---- world bookkeeping -----------------------------------------------------------

struct PhysicsFixtures {
  std::vector<b2Fixture*> list;
  Affine2D frame;        // collider object space to body space (world units) at the last build
  bool pending = false;  // waiting to join at the next Physics phase
  int regIndex = -1;     // position in PhysicsWorld::colliders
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
  bool inWoken = false;
  bool replaced = true;  // placed anew since the last Sync: frames need a look
  bool badPlacementLogged = false;
  // Rigidbody2D values as applied.
  RigidbodyType2D type = RigidbodyType2D::Dynamic;
  float gravityScale = 1;
  Vec2 velocity{};
  bool freezeRotation = false;
  float mass = 1;
  bool badMassLogged = false;
};

namespace {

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

uint64_t PairKey(uint32_t x, uint32_t y) {
  return x < y ? (uint64_t(x) << 32) | y : (uint64_t(y) << 32) | x;
}

Collider2D* ColliderOf(b2Fixture* f) {
  return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}

Rigidbody2D* NearestRigidbody(GameObject* g) {
  for (GameObject* o = g; o; o = o->parent())
    for (auto& c : o->components())
      if (auto* rb = dynamic_cast<Rigidbody2D*>(c.get());
          rb && rb->isActiveAndEnabled() && !rb->destroyPendingFlag())
        return rb;
  return nullptr;
}

b2BodyType ToB2(RigidbodyType2D t) {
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

std::string Describe(const Component& c) {
  GameObject* g = c.gameObject();
  return c.typeName() + " on \"" + (g ? g->Path() : std::string("?")) + "\"";
}

}  // namespace

struct PhysicsWorld final : b2ContactListener, b2ContactFilter {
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
  std::vector<PhysicsBody*> woken;  // rigid-body-less bodies awake until the next Collide
  std::vector<ColliderShape> shapeScratch;
  std::vector<uint64_t> keyScratch;

  PhysicsWorld() {
    world.SetContactListener(this);
    world.SetContactFilter(this);
    pairs.reserve(256);
    dirty.reserve(256);
    queue.reserve(64);
    outside.reserve(64);
  }
  ~PhysicsWorld() override {
    world.SetContactListener(nullptr);
    world.SetContactFilter(nullptr);
  }

  b2ContactManager& contacts() {
    // Box2D finds pairs for moved proxies only inside its step; a teleport has to
    // meet its overlaps in the same phase, even at time scale 0.
    return const_cast<b2ContactManager&>(world.GetContactManager());
  }

  // ---- Box2D callbacks: counting only; nothing of the game runs here --------
  bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
    GameObject* ga = ColliderOf(fa)->gameObject();
    GameObject* gb = ColliderOf(fb)->gameObject();
    return !ga->IsChildOf(gb) && !gb->IsChildOf(ga);
  }
  void Touch(b2Contact* c, int delta) {
    Collider2D* ca = ColliderOf(c->GetFixtureA());
    Collider2D* cb = ColliderOf(c->GetFixtureB());
    uint64_t key = PairKey(ca->serial_, cb->serial_);
    auto it = pairs.find(key);
    if (it == pairs.end()) {
      if (delta < 0) return;  // the pair was ended when a collider left
      Pair p;
      p.a = ca->serial_ < cb->serial_ ? ca : cb;
      p.b = p.a == ca ? cb : ca;
      it = pairs.emplace(key, p).first;
    }
    it->second.touching += delta;
    if (!it->second.dirty) {
      it->second.dirty = true;
      dirty.push_back(key);
    }
  }
  void BeginContact(b2Contact* c) override { Touch(c, +1); }
  void EndContact(b2Contact* c) override { Touch(c, -1); }

  // ---- membership --------------------------------------------------------------
  void Register(Collider2D* c) {
    if (!c->fixtures_) c->fixtures_ = std::make_unique<PhysicsFixtures>();
    PhysicsFixtures& fx = *c->fixtures_;
    if (fx.regIndex >= 0) return;
    fx.regIndex = int(colliders.size());
    colliders.push_back(c);
    MarkPending(c);
  }
  void MarkPending(Collider2D* c) {
    if (c->fixtures_->pending) return;
    c->fixtures_->pending = true;
    pending.push_back(c);
  }
  void Unregister(Collider2D* c) {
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

  void Register(Rigidbody2D* rb) {
    if (std::find(rigidbodies.begin(), rigidbodies.end(), rb) == rigidbodies.end())
      rigidbodies.push_back(rb);
  }
  void Unregister(Rigidbody2D* rb) {
    if (rb->body_) DestroyRigidbodyBody(rb);
    std::erase(rigidbodies, rb);
    reattachAll = true;  // colliders that waited for it belong elsewhere now
  }

  // Ends the collider's contacts now and takes it out of the world; it stays
  // registered (a rigid body switched off leaves its colliders waiting).
  void Leave(Collider2D* c) {
    if (!c->body_) return;
    keyScratch.clear();
    for (auto& [key, p] : pairs)
      if (p.a == c || p.b == c) keyScratch.push_back(key);
    std::sort(keyScratch.begin(), keyScratch.end());
    std::vector<ContactEvent>& into = delivering ? queue : outside;
    for (uint64_t key : keyScratch) {
      Pair& p = pairs[key];
      if (p.reported) into.push_back(MakeEvent(p, key, false, p.trigger));
      pairs.erase(key);
    }
    DetachFromBody(c);
  }

  // Keeps the name and tag of a collider's object in the undelivered events that
  // mention it, for a stand-in once the collider is gone.
  void Snapshot(Collider2D* c) {
    GameObject* g = c->gameObject();
    if (!g) return;
    auto fill = [&](ContactEvent& e) {
      for (Side& s : e.side)
        if (s.collider == c->id() && !s.snapshot) {
          s.name = g->name;
          s.tag = g->tag;
          s.snapshot = true;
        }
    };
    for (auto& e : outside) fill(e);
    for (size_t i = cursor; i < queue.size(); ++i) fill(queue[i]);
  }

  ContactEvent MakeEvent(const Pair& p, uint64_t key, bool enter, bool trigger) {
    ContactEvent e;
    e.enter = enter;
    e.trigger = trigger;
    e.key = key;
    e.episode = p.episode;
    e.side[0].collider = p.a->id();
    e.side[0].object = p.a->gameObject() ? p.a->gameObject()->id() : Id{};
    e.side[1].collider = p.b->id();
    e.side[1].object = p.b->gameObject() ? p.b->gameObject()->id() : Id{};
    return e;
  }

  void DestroyFixtures(Collider2D* c) {
    PhysicsFixtures& fx = *c->fixtures_;
    if (c->body_)
      for (b2Fixture* f : fx.list) c->body_->body->DestroyFixture(f);
    fx.list.clear();
    c->built_ = false;
  }

  void DetachFromBody(Collider2D* c) {
    PhysicsBody* b = c->body_;
    if (!b) return;
    DestroyFixtures(c);
    std::erase(b->colliders, c);
    c->body_ = nullptr;
    if (b->rb)
      b->massDirty = true;
    else
      DestroyBody(b);
  }

  void DestroyBody(PhysicsBody* b) {
    if (b->inWoken) std::erase(woken, b);
    world.DestroyBody(b->body);
    size_t i = size_t(b->index);
    bodies[i].swap(bodies.back());
    bodies[i]->index = int(i);
    bodies.pop_back();  // frees b
  }

  void DestroyRigidbodyBody(Rigidbody2D* rb) {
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

  PhysicsBody* NewBody(GameObject* anchor, Rigidbody2D* rb, b2BodyType type) {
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
    if (!rb) WakeOwn(*b);
    b->index = int(bodies.size());
    bodies.push_back(std::move(owned));
    return b;
  }

  static void SetAngle(PhysicsBody& b, float angle) {
    b.angle = angle;
    b.cs = std::cos(angle);
    b.sn = std::sin(angle);
  }

  static b2BodyType OwnBodyType(const Collider2D& c) {
    // Box2D reports contacts only where one side is dynamic; a trigger without a
    // rigid body is a weightless dynamic body so that two of them still meet.
    return c.isTrigger ? b2_dynamicBody : b2_staticBody;
  }

  // Puts the collider on the body it belongs to now: the nearest enabled rigid
  // body's, or a body of its own. Contacts of a collider that moves between
  // bodies carry on; one that joins afresh starts with none.
  void Attach(Collider2D* c) {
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
    if (!target) target = NewBody(g, nullptr, OwnBodyType(*c));
    c->body_ = target;
    target->colliders.push_back(c);
    if (target->rb) target->massDirty = true;
  }

  void UpdateMembership() {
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

  // ---- pushing transforms and design values into Box2D --------------------------
  void WakeOverlapping(b2Body* body) {
    struct Waker : b2QueryCallback {
      bool ReportFixture(b2Fixture* f) override {
        b2Body* body = f->GetBody();
        auto* b = reinterpret_cast<PhysicsBody*>(body->GetUserData().pointer);
        if (b->rb)
          body->SetAwake(true);
        else
          owner->WakeOwn(*b);
        return true;
      }
      PhysicsWorld* owner;
    } waker;
    waker.owner = this;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
      for (int i = 0; i < f->GetShape()->GetChildCount(); ++i)
        world.QueryAABB(&waker, f->GetAABB(i));
  }

  void Moved(PhysicsBody& b) {
    if (b.body->GetType() == b2_staticBody) {
      WakeOverlapping(b.body);
    } else if (b.rb) {
      b.body->SetAwake(true);
    } else {
      WakeOwn(b);
    }
  }

  void WakeOwn(PhysicsBody& b) {
    if (b.body->GetType() == b2_staticBody) return;
    if (!b.inWoken) {
      b.inWoken = true;
      woken.push_back(&b);
    }
    b.body->SetAwake(true);
  }

  void Build(Collider2D* c, const Affine2D& frame) {
    PhysicsFixtures& fx = *c->fixtures_;
    PhysicsBody& b = *c->body_;
    DestroyFixtures(c);
    if (!b.rb && b.body->GetType() != OwnBodyType(*c)) b.body->SetType(OwnBodyType(*c));
    shapeScratch.clear();
    std::string error = c->BuildShapes(shapeScratch);
    c->SaveGeometry();
    c->savedTrigger_ = c->isTrigger;
    c->savedOffset_ = c->offset;
    fx.frame = frame;
    c->built_ = true;
    if (!error.empty()) {
      if (error != fx.lastError) Log::Error(Describe(*c) + ": " + error);
      fx.lastError = error;
      return;
    }
    fx.lastError.clear();
    b2FixtureDef def;
    def.isSensor = c->isTrigger;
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
    Moved(b);
  }

  void ApplyRigidbodyValues(PhysicsBody& b) {
    Rigidbody2D& rb = *b.rb;
    if (rb.bodyType != b.type) {
      b.type = rb.bodyType;
      b.body->SetType(ToB2(b.type));
      b.massDirty = true;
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

  void ApplyMass(PhysicsBody& b) {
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

  // Step 2 of the phase: moved transforms teleport their bodies, changed design
  // values and frames rebuild shapes.
  void Sync() {
    WorldMatrices worlds;
    reparented.clear();
    for (size_t i = 0; i < bodies.size(); ++i) SyncBody(*bodies[i], worlds);
    // A collider moved under another parent may belong to another rigid body now.
    for (Collider2D* c : reparented) {
      Attach(c);
      if (c->body_) SyncBody(*c->body_, worlds);
    }
    reparented.clear();
  }

  void SyncBody(PhysicsBody& b, WorldMatrices& worlds) {
    Affine2D w = worlds.Of(b.anchor);
    if (!SamePlacement(w, b.placed)) {
      if (Finite(w)) {
        b.placed = w;
        SetAngle(b, std::atan2(w.b, w.a));
        b.position = ToB2(Vec2{w.tx, w.ty});
        b.body->SetTransform(b.position, b.angle);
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
      bool design = !c->built_ || c->isTrigger != c->savedTrigger_ ||
                    !(c->offset == c->savedOffset_) || c->GeometryChanged();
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

  // Rigid-body-less colliders never move by simulation: their bodies are awake
  // only in a phase that moved or rebuilt them, so that contact updates visit
  // just the pairs that can have changed.
  void Collide() {
    contacts().FindNewContacts();
    contacts().Collide();
    for (PhysicsBody* b : woken) {
      b->body->SetAwake(false);
      b->inWoken = false;
    }
    woken.clear();
  }

  bool AnyRigidbodyAwake() const {
    for (Rigidbody2D* rb : rigidbodies)
      if (rb->body_ && rb->body_->type != RigidbodyType2D::Static && rb->body_->body->IsAwake())
        return true;
    return false;
  }

  void Step(float dt) {
    // Only awake rigid bodies can move; nothing else can wake one (sensors and
    // static bodies do not), so without them Box2D's step would change nothing.
    if (dt > 0 && AnyRigidbodyAwake()) {
      int n = std::min(kMaxSubSteps, int(std::ceil(dt / kMaxSubStep - 1e-4f)));
      n = std::max(n, 1);
      float h = std::min(dt / float(n), kMaxSubStep);
      contacts().FindNewContacts();
      for (int i = 0; i < n; ++i) world.Step(h, kVelocityIterations, kPositionIterations);
    }
    // Contacts as the bodies stand after the step (and the only update at time
    // scale 0, where Box2D's step would not look for new pairs).
    Collide();
  }

  // Step 4: simulated bodies move their transforms. Values are compared in
  // Box2D's units so that a body at rest leaves its transform bit for bit alone.
  void WriteBack() {
    for (size_t i = 0; i < bodies.size(); ++i) {
      PhysicsBody& b = *bodies[i];
      if (!b.rb) continue;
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
          t.localEulerAngles.z += (angle - b.angle) * 180.0f / kPi;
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

  // Step 5, first half: the net change of every pair Box2D touched.
  void Evaluate() {
    exitsScratch.clear();
    entersScratch.clear();
    for (uint64_t key : dirty) {
      auto it = pairs.find(key);
      if (it == pairs.end()) continue;
      Pair& p = it->second;
      p.dirty = false;
      bool now = p.touching > 0;
      bool trigger = p.a->savedTrigger_ || p.b->savedTrigger_;
      if (p.reported && (!now || trigger != p.trigger)) {
        exitsScratch.push_back(MakeEvent(p, key, false, p.trigger));
        p.reported = false;
      }
      if (now && !p.reported) {
        p.reported = true;
        p.trigger = trigger;
        p.episode = nextEpisode++;
        entersScratch.push_back(MakeEvent(p, key, true, trigger));
      }
      if (!now && !p.reported) pairs.erase(it);
    }
    dirty.clear();
    auto byKey = [](const ContactEvent& x, const ContactEvent& y) { return x.key < y.key; };
    std::sort(exitsScratch.begin(), exitsScratch.end(), byKey);
    std::sort(entersScratch.begin(), entersScratch.end(), byKey);
  }

  bool Dropped(uint64_t episode, int side) const {
    for (auto& d : dropped)
      if (d.first == episode && d.second == side) return true;
    return false;
  }

  Collider2D* StandIn(size_t index, int side) {
    Side& s = queue[index].side[side];
    if (!s.standIn) {
      auto g = std::make_unique<GameObject>(s.name);
      g->tag = s.tag;
      g->AddComponent<BoxCollider2D>();
      s.standIn = g.get();
      standIns.push_back(std::move(g));
    }
    return s.standIn->GetComponent<BoxCollider2D>();
  }

  void DeliverSide(size_t index, int side) {
    const int otherSide = 1 - side;
    ContactEvent* e = &queue[index];
    const bool enter = e->enter;
    if (!enter && Dropped(e->episode, side)) return;
    if (enter && (!Object::Resolve(e->side[side].collider) ||
                  !Object::Resolve(e->side[otherSide].collider))) {
      dropped.emplace_back(e->episode, side);
      return;
    }
    auto* g = static_cast<GameObject*>(Object::Resolve(e->side[side].object));
    if (!g) return;
    componentScratch.clear();
    for (auto& c : g->components()) componentScratch.push_back(c->id());
    for (size_t k = 0; k < componentScratch.size(); ++k) {
      auto* comp = static_cast<Component*>(Object::Resolve(componentScratch[k]));
      if (!comp || !comp->isActiveAndEnabled()) continue;
      e = &queue[index];  // a callback may have grown the queue
      auto* other = static_cast<Collider2D*>(Object::Resolve(e->side[otherSide].collider));
      if (!other) {
        if (enter) return;
        other = StandIn(index, otherSide);
      }
      if (e->trigger) {
        if (enter)
          comp->OnTriggerEnter2D(*other);
        else
          comp->OnTriggerExit2D(*other);
      } else {
        if (enter)
          comp->OnCollisionEnter2D(*other);
        else
          comp->OnCollisionExit2D(*other);
      }
    }
  }

  void Deliver() {
    queue.clear();
    for (auto& e : outside) queue.push_back(std::move(e));
    outside.clear();
    for (auto& e : exitsScratch) queue.push_back(std::move(e));
    for (auto& e : entersScratch) queue.push_back(std::move(e));
    exitsScratch.clear();
    entersScratch.clear();
    delivering = true;
    for (cursor = 0; cursor < queue.size(); ++cursor) {
      DeliverSide(cursor, 0);
      DeliverSide(cursor, 1);
    }
    delivering = false;
    queue.clear();
    cursor = 0;
    dropped.clear();
    standIns.clear();
  }

  void Simulate(float dt) {
    inPhase = true;
    UpdateMembership();
    Sync();
    Step(dt);
    WriteBack();
    Evaluate();
    Deliver();
    inPhase = false;
  }

  // A collider or rigid body enabled on an active object joins the world of the
  // engine's physics subsystem; disabled, it leaves.
  template <class T>
  static void Enlist(T* self) {
    Engine* e = Engine::TryGet();
    Physics2D* p = e ? e->GetSubsystem<Physics2D>() : nullptr;
    if (!p) return;
    self->physics_ = p;
    p->w_->Register(self);
  }
  template <class T>
  static void Delist(T* self) {
    if (!self->physics_) return;
    self->physics_->w_->Unregister(self);
    self->physics_ = nullptr;
  }

  void Release() {
    for (Collider2D* c : colliders) {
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
};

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
  std::sort(q.hits.begin(), q.hits.end(),
            [](Collider2D* x, Collider2D* y) { return x->serial_ < y->serial_; });
  return std::move(q.hits);
}

bool Physics2D::IsTouching(const Collider2D& a, const Collider2D& b) const {
  if (!a.inWorld() || !b.inWorld() || &a == &b) return false;
  auto it = w_->pairs.find(PairKey(a.serial_, b.serial_));
  return it != w_->pairs.end() && it->second.touching > 0;
}

int Physics2D::bodyCount() const {
  return w_->world.GetBodyCount();
}

HT_SUBSYSTEM(Physics2D, 200);

// ---- colliders ---------------------------------------------------------------------

Collider2D::Collider2D() = default;

Collider2D::~Collider2D() {
  if (physics_) physics_->w_->Unregister(this);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
  if (body_) return body_->rb;
  return gameObject() ? NearestRigidbody(gameObject()) : nullptr;
}

bool Collider2D::inWorld() const {
  return body_ && fixtures_ && !fixtures_->list.empty();
}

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
  Vec2 sz = size;
  Vec2 centre = offset;
  bool set = size.x != 0 || size.y != 0;
  if (useRect && t.rect) {
    if (!set) sz = t.rect->size;
    centre = centre + Vec2{(0.5f - t.rect->pivot.x) * t.rect->size.x,
                           (0.5f - t.rect->pivot.y) * t.rect->size.y};
  } else if (!set) {
    return "size: must be set (both parts > 0) on an object without a UI rectangle or with "
           "useRect off";
  }
  if (set && !(size.x > 0 && size.y > 0))
    return "size: both parts must be > 0, found (" + Num(size.x) + ", " + Num(size.y) + ")";
  if (!std::isfinite(sz.x) || !std::isfinite(sz.y) || !std::isfinite(centre.x) ||
      !std::isfinite(centre.y))
    return "size or offset is not a finite number";
  if (sz.x <= 0 || sz.y <= 0) return {};  // an empty rectangle: no shape, not an error
  ColliderShape s;
  s.kind = ColliderShape::Kind::Polygon;
  float hx = sz.x * 0.5f, hy = sz.y * 0.5f;
  s.points = {centre + Vec2{-hx, -hy}, centre + Vec2{hx, -hy}, centre + Vec2{hx, hy},
              centre + Vec2{-hx, hy}};
  out.push_back(std::move(s));
  return {};
}

bool BoxCollider2D::GeometryChanged() const {
  const Transform& t = transform();
  bool hasRect = t.rect != nullptr;
  if (!(size == savedSize_) || useRect != savedUseRect_ || hasRect != savedHasRect_) return true;
  return hasRect && (!(t.rect->size == savedRectSize_) || !(t.rect->pivot == savedPivot_));
}

void BoxCollider2D::SaveGeometry() {
  const Transform& t = transform();
  savedSize_ = size;
  savedUseRect_ = useRect;
  savedHasRect_ = t.rect != nullptr;
  savedRectSize_ = t.rect ? t.rect->size : Vec2{};
  savedPivot_ = t.rect ? t.rect->pivot : Vec2{};
}

std::string CircleCollider2D::BuildShapes(std::vector<ColliderShape>& out) const {
  if (!(radius > 0) || !std::isfinite(radius))
    return "radius: must be a number > 0, found " + Num(radius);
  ColliderShape s;
  s.kind = ColliderShape::Kind::Circle;
  s.center = offset;
  s.radius = radius;
  out.push_back(std::move(s));
  return {};
}

std::string PolygonCollider2D::BuildShapes(std::vector<ColliderShape>& out) const {
  std::vector<Vec2> p = points;
  for (auto& v : p) v = v + offset;
  return Decompose(std::move(p), out);
}

std::string EdgeCollider2D::BuildShapes(std::vector<ColliderShape>& out) const {
  if (points.size() < 2)
    return "points: an edge needs at least 2 points, found " + std::to_string(points.size());
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    Vec2 a = points[i] + offset, b = points[i + 1] + offset;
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
  t.field("isTrigger", &Collider2D::isTrigger);
  t.field("offset", &Collider2D::offset);
}

HT_REGISTER(BoxCollider2D) {
  t.base("Collider2D");
  t.field("size", &BoxCollider2D::size);
  t.field("useRect", &BoxCollider2D::useRect);
}

HT_REGISTER(CircleCollider2D) {
  t.base("Collider2D");
  t.field("radius", &CircleCollider2D::radius);
}

HT_REGISTER(PolygonCollider2D) {
  t.base("Collider2D");
  t.field("points", &PolygonCollider2D::points);
}

HT_REGISTER(EdgeCollider2D) {
  t.base("Collider2D");
  t.field("points", &EdgeCollider2D::points);
}

HT_REGISTER(Rigidbody2D) {
  t.field("bodyType", &Rigidbody2D::bodyType);
  t.field("gravityScale", &Rigidbody2D::gravityScale);
  t.field("velocity", &Rigidbody2D::velocity);
  t.field("simulated", &Rigidbody2D::simulated);
  t.field("freezeRotation", &Rigidbody2D::freezeRotation);
  t.field("mass", &Rigidbody2D::mass);
}

}  // namespace ht
