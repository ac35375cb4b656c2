#include "engine/physics_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <set>

#include "engine/physics_grid.h"

namespace ht::physics {
namespace {

float Area(const std::vector<Vec2>& p) {
  float s = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const Vec2& a = p[i];
    const Vec2& b = p[(i + 1) % p.size()];
    s += a.x * b.y - b.x * a.y;
  }
  return s * 0.5f;
}

// Every corner turns left (or runs straight): a convex, counter-clockwise piece.
bool ConvexCcw(const std::vector<Vec2>& p) {
  for (size_t i = 0; i < p.size(); ++i) {
    Vec2 a = p[i], b = p[(i + 1) % p.size()], c = p[(i + 2) % p.size()];
    if ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) < -1e-6f) return false;
  }
  return true;
}

bool Inside(const std::vector<ColliderShape>& pieces, Vec2 q) {
  for (auto& s : pieces) {
    bool in = true;
    for (size_t i = 0; i < s.points.size() && in; ++i) {
      Vec2 a = s.points[i], b = s.points[(i + 1) % s.points.size()];
      in = (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x) >= 0;
    }
    if (in) return true;
  }
  return false;
}

struct OutlineCase {
  const char* name;
  std::vector<Vec2> points;
  float area;
  Vec2 in, out;  // a point inside the outline and one outside it (in its bounds)
};

TEST(PhysicsGeometry, DecomposeCoversTheOutlineWithConvexPiecesOfAtMostEightPoints) {
  std::vector<Vec2> twelve;  // a convex 12-gon: more points than one Box2D polygon holds
  for (int i = 0; i < 12; ++i)
    twelve.push_back({10 * std::cos(float(i) * 0.5235988f), 10 * std::sin(float(i) * 0.5235988f)});
  const OutlineCase cases[] = {
      {"clockwise square", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 100, {5, 5}, {11, 5}},
      {"L shape", {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}}, 300, {5, 15}, {15, 15}},
      {"square with a point on an edge",
       {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}},
       100,
       {9, 9},
       {11, 1}},
      {"notched", {{0, 0}, {30, 0}, {30, 30}, {15, 10}, {0, 30}}, 600, {15, 5}, {15, 20}},
      {"twelve corners", twelve, 300, {0, 0}, {9.9f, 9.9f}},
  };
  for (const auto& c : cases) {
    std::vector<ColliderShape> pieces;
    EXPECT_EQ(Decompose(c.points, pieces), "") << c.name;
    float total = 0;
    for (auto& s : pieces) {
      EXPECT_EQ(s.kind, ColliderShape::Kind::Polygon) << c.name;
      EXPECT_GE(s.points.size(), 3u) << c.name;
      EXPECT_LE(s.points.size(), size_t(b2_maxPolygonVertices)) << c.name;
      EXPECT_TRUE(ConvexCcw(s.points)) << c.name;
      total += Area(s.points);
    }
    EXPECT_NEAR(total, c.area, 1e-3f * c.area) << c.name;
    EXPECT_TRUE(Inside(pieces, c.in)) << c.name;
    EXPECT_FALSE(Inside(pieces, c.out)) << c.name;
  }
}

TEST(PhysicsGeometry, DecomposeNamesWhatIsWrongWithAnOutline) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    std::vector<Vec2> points;
    const char* error;
  } cases[] = {
      {{{0, 0}, {1, 1}}, "points: a polygon needs at least 3 points, found 2"},
      {{{0, 0}, {nan, 0}, {1, 1}}, "points: a point is not a finite number"},
      {{{0, 0}, {10, 10}, {10, 0}, {0, 10}}, "points: the outline crosses itself (edges 0 and 2)"},
      {{{0, 0}, {5, 0}, {10, 0}}, "points: the outline encloses no area"},
  };
  for (const auto& c : cases) {
    std::vector<ColliderShape> pieces;
    EXPECT_EQ(Decompose(c.points, pieces), c.error);
    EXPECT_TRUE(pieces.empty()) << c.error;
  }
}

TEST(PhysicsGeometry, ConvexPieceWeldsNearPointsAndRefusesDegeneratePieces) {
  // Unordered, with an inner point and a point within Box2D's weld distance of a
  // corner: the hull is the four corners, counter-clockwise.
  b2Vec2 square[] = {{1, 1}, {0, 0}, {0.5f, 0.5f}, {1, 0}, {0, 1}, {kWeld * 0.5f, 0}};
  b2Vec2 out[b2_maxPolygonVertices];
  int n = 0;
  ASSERT_TRUE(ConvexPiece(square, 6, out, n));
  ASSERT_EQ(n, 4);
  std::vector<Vec2> hull;
  for (int i = 0; i < n; ++i) hull.push_back({out[i].x, out[i].y});
  EXPECT_TRUE(ConvexCcw(hull));
  EXPECT_NEAR(Area(hull), 1.0f, 1e-6f);

  b2Vec2 line[] = {{0, 0}, {1, 0}, {2, 0}};
  b2Vec2 welded[] = {{0, 0}, {kWeld * 0.5f, 0}, {0, kWeld * 0.5f}};
  b2Vec2 sliver[] = {{0, 0}, {1, 0}, {0.5f, 1e-6f}};
  EXPECT_FALSE(ConvexPiece(line, 3, out, n));
  EXPECT_FALSE(ConvexPiece(welded, 3, out, n));
  EXPECT_FALSE(ConvexPiece(sliver, 3, out, n));
}

TEST(PhysicsGeometry, WorldMatricesMatchTheTransformsInAnyVisitingOrder) {
  GameObject root("Root");
  root.transform.SetLocalPosition({100, 50, 0});
  root.transform.SetLocalScale({2, 2, 1});
  GameObject* a = root.CreateChild("A");
  a->transform.SetLocalPosition({10, 0, 0});
  a->transform.SetLocalEulerAngles({0, 0, 90});
  GameObject* b = root.CreateChild("B");
  b->transform.SetLocalPosition({0, -20, 0});
  b->transform.SetLocalScale({0.5f, 3, 1});
  GameObject* a1 = a->CreateChild("A1");
  a1->transform.SetLocalPosition({5, 5, 0});
  GameObject* b1 = b->CreateChild("B1");
  b1->transform.SetLocalPosition({-4, 2, 0});
  b1->transform.SetLocalEulerAngles({0, 0, -30});
  GameObject* a2 = a->CreateChild("A2");
  a2->transform.SetLocalPosition({1, 2, 0});

  // A parent's matrix is reused for the next sibling only; a visit under another
  // parent in between must not leave a stale one.
  WorldMatrices worlds;
  for (GameObject* g : {a1, b1, a2, &root, b, a, b1}) {
    Affine2D got = worlds.Of(g), want = g->transform.WorldMatrix();
    EXPECT_TRUE(NearFrame(got, want)) << g->name;
    EXPECT_NEAR(got.tx, want.tx, 1e-3f) << g->name;
    EXPECT_NEAR(got.ty, want.ty, 1e-3f) << g->name;
  }
}

TEST(PhysicsGeometry, RelativeFrameUndoesTheBodysPlacement) {
  GameObject g("G");
  g.transform.SetLocalPosition({30, -40, 0});
  g.transform.SetLocalEulerAngles({0, 0, 35});
  g.transform.SetLocalScale({2, 0.5f, 1});
  Affine2D w = g.transform.WorldMatrix();
  float angle = std::atan2(w.b, w.a);
  Affine2D r = RelativeFrame(w, {w.tx, w.ty}, std::cos(angle), std::sin(angle));
  // Seen from a body at its own place and angle, only the scale is left.
  EXPECT_TRUE(NearFrame(r, Affine2D{2, 0, 0, 0.5f, 0, 0, 0}));

  // A point of the object lands where the world matrix puts it once the body's
  // placement is applied again.
  Vec2 local{3, 7};
  Vec2 inBody = Apply(r, local);
  Vec2 world{w.tx + std::cos(angle) * inBody.x - std::sin(angle) * inBody.y,
             w.ty + std::sin(angle) * inBody.x + std::cos(angle) * inBody.y};
  Vec2 want = Apply(w, local);
  EXPECT_NEAR(world.x, want.x, 1e-3f);
  EXPECT_NEAR(world.y, want.y, 1e-3f);
}

TEST(PhysicsGeometry, NearFrameIgnoresRoundingButNotAMove) {
  Affine2D x{0.8f, 0.6f, -0.6f, 0.8f, 120, -75, 0};
  Affine2D noise = x;
  noise.a += 2e-6f;
  noise.tx += 1e-3f;
  Affine2D moved = x;
  moved.tx += 1;
  Affine2D turned = x;
  turned.b += 0.01f;
  EXPECT_TRUE(NearFrame(x, noise));
  EXPECT_FALSE(NearFrame(x, moved));
  EXPECT_FALSE(NearFrame(x, turned));
  // z plays no part in a placement.
  Affine2D deeper = x;
  deeper.tz = 5;
  EXPECT_TRUE(SamePlacement(x, deeper));
  EXPECT_FALSE(SamePlacement(x, noise));
}

// The grid answers exactly what a scan of every box would: after inserts, moves
// within and across cells, removals and reuse of ids, for small boxes, boxes
// spanning many cells, boxes kept aside for their size, and boxes far off.
TEST(PhysicsGeometry, BoxGridFindsWhatAScanOfEveryBoxFinds) {
  BoxGrid grid(1.0f);
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> pos(-20, 20), size(0, 3);
  struct Live {
    int id;
    BoxGrid::Box box;
    std::unique_ptr<int> token;  // what the grid hands back
  };
  std::vector<Live> live;
  auto randomBox = [&](int kind) {
    float x = pos(rng), y = pos(rng);
    float w = kind == 0 ? size(rng) : kind == 1 ? 12 + size(rng) : 40 + size(rng);
    if (kind == 3) x += 1e7f;
    return BoxGrid::Box{x, y, x + w, y + w * 0.5f};
  };
  auto overlaps = [](const BoxGrid::Box& a, const BoxGrid::Box& b) {
    return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
  };
  for (int step = 0; step < 3000; ++step) {
    int op = int(rng() % 4);
    if (op == 0 || live.size() < 20) {
      Live l{0, randomBox(int(rng() % 4)), std::make_unique<int>(step)};
      l.id = grid.Insert(l.box, l.token.get());
      live.push_back(std::move(l));
    } else if (op == 1) {
      Live& l = live[rng() % live.size()];
      float dx = (rng() % 2) ? 0.1f : 5.0f;  // within a cell, or across several
      l.box.x0 += dx;
      l.box.x1 += dx;
      grid.Move(l.id, l.box);
    } else if (op == 2) {
      size_t i = rng() % live.size();
      grid.Remove(live[i].id);
      live[i] = std::move(live.back());
      live.pop_back();
    }
    BoxGrid::Box q = randomBox(int(step % 4));
    std::multiset<void*> want, got;
    for (const Live& l : live)
      if (overlaps(l.box, q)) want.insert(l.token.get());
    grid.Query(q, [&](void* user) { got.insert(user); });
    ASSERT_EQ(got, want) << "step " << step;
    ASSERT_EQ(grid.size(), live.size());
  }
}

}  // namespace
}  // namespace ht::physics
