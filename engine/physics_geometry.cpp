/*
 * Cuts polygon outlines into convex pieces and hulls each piece again once it has been placed in a
 * body's frame. Decompose works on point indices, so two pieces share an edge exactly when they
 * share its two indices, and it turns them back into points only at the end. ConvexPiece gets
 * points that PhysicsWorld::Build has already transformed, where scale may have flattened a piece
 * or mirrored its winding. Compute stands apart and serves WorldMatrices::Of. No state is kept
 * between calls.
 */
#include "engine/physics_geometry.h"

#include <algorithm>

namespace ht::physics {

// Recurses up to the root on every call, so the cost grows with depth; Of avoids repeating it for
// siblings.
Affine2D WorldMatrices::Compute(const GameObject* g) {
  const GameObject* p = g->parent();
  return ChildMatrix(p ? Compute(p) : Affine2D{}, g->transform);
}

namespace {

// Twice the signed area of the triangle o, a, b, positive for a left turn: (0,0), (1,0), (0,1)
// gives 1.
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

}  // namespace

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
  // The upper chain walks back from the point before the last, and its floor of k + 1 keeps it
  // from popping the end of the lower chain.
  for (int i = m - 2, lower = k + 1; i >= 0; --i) {
    while (k >= lower && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
    hull[k++] = pts[i];
  }
  // The upper chain ends on the starting point again, so one entry is a repeat: a square leaves k
  // at 5 and yields 4 points.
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
      // The last edge ends at point 0, where the first begins, so these two are neighbours as
      // well.
      if (i == 0 && j == n - 1) continue;
      if (segmentsCross(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n]))
        return "points: the outline crosses itself (edges " + std::to_string(i) + " and " +
               std::to_string(j) + ")";
    }
  float area = SignedArea(p);
  if (std::fabs(area) < 1e-6f) return "points: the outline encloses no area";
  // The ear test reads a positive turn as a convex corner, which holds only counter-clockwise.
  // Reversing after the crossing test keeps the edge numbers in its error in the caller's order.
  if (area < 0) std::reverse(p.begin(), p.end());

  std::vector<std::vector<int>> pieces;
  std::vector<int> ring(n);
  for (size_t i = 0; i < n; ++i) ring[i] = int(i);
  auto inside = [&](Vec2 a, Vec2 b, Vec2 c, Vec2 q) {
    return Cross(a, b, q) >= 0 && Cross(b, c, q) >= 0 && Cross(c, a, q) >= 0;
  };
  // Each pass removes one corner and starts over, because its neighbours' angles have changed; a
  // pass that removes none ends in the error below.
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
    // Merged takes all of a from v round to u, then b without those two: {0,1,2} and {0,2,3} share
    // the edge 2-0 and give {0,1,2,3}.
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
  // A merge shifts the indices and may open new ones, so the search restarts; it ends because
  // every merge removes a piece.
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
  // Only reached once no error is left to return, so a rejected outline leaves out untouched.
  for (auto& piece : pieces) {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Polygon;
    for (int i : piece) s.points.push_back(p[size_t(i)]);
    out.push_back(std::move(s));
  }
  return {};
}

}  // namespace ht::physics
