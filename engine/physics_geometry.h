// Geometry of the physics world that needs no world: placements compared and
// composed, collider outlines turned into convex pieces Box2D can hold. Pure
// functions, unit-tested on their own; the small ones run for every body in every
// phase and stay inline.
#pragma once
#include <box2d/b2_math.h>
#include <box2d/b2_settings.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/physics.h"

namespace ht::physics {

// Box2D welds polygon points closer than this (metres); a piece left with fewer
// than three points, or with no area, is degenerate.
constexpr float kWeld = 0.5f * b2_linearSlop;
constexpr float kMinArea = 1e-6f;  // m^2

inline bool Finite(const Affine2D& m) {
  return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
         std::isfinite(m.tx) && std::isfinite(m.ty);
}

// Placement in the plane only: z never moves a body.
inline bool SamePlacement(const Affine2D& x, const Affine2D& y) {
  return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.tx == y.tx && x.ty == y.ty;
}

inline bool Near(float x, float y) {
  return std::fabs(x - y) <= 1e-4f * (1.0f + std::fabs(x) + std::fabs(y));
}
// Shapes are rebuilt only when the collider's frame inside its body really
// changed; a rotating body re-derives it with rounding noise every step.
inline bool NearFrame(const Affine2D& x, const Affine2D& y) {
  return Near(x.a, y.a) && Near(x.b, y.b) && Near(x.c, y.c) && Near(x.d, y.d) && Near(x.tx, y.tx) &&
         Near(x.ty, y.ty);
}

// The frame of `world` seen from a body placed at `origin`, turned by the angle
// whose cosine and sine are `cs` and `sn`.
inline Affine2D RelativeFrame(const Affine2D& world, Vec2 origin, float cs, float sn) {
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
inline Affine2D ChildMatrix(const Affine2D& p, const Transform& t) {
  if (t.localEulerAngles().z != 0) return Affine2D::Compose(p, t.LocalMatrix());
  float sx = t.localScale().x, sy = t.localScale().y;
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
  static Affine2D Compute(const GameObject* g);
  const GameObject* parent_ = nullptr;
  Affine2D parentWorld_;
};

inline Vec2 Apply(const Affine2D& m, Vec2 p) {
  return {m.a * p.x + m.c * p.y + m.tx, m.b * p.x + m.d * p.y + m.ty};
}

// Convex hull (monotone chain, counter-clockwise) of points in metres after
// Box2D's welding, at most b2_maxPolygonVertices of them; false when the piece is
// degenerate.
bool ConvexPiece(const b2Vec2* in, int n, b2Vec2* out, int& outCount);

// Splits a simple polygon into convex pieces of at most eight points each,
// counter-clockwise: ear clipping, then merging neighbours while the union stays
// convex. Returns an error text naming the field for an outline that cannot make a
// shape (too few points, not finite, self-crossing, no area).
std::string Decompose(std::vector<Vec2> points, std::vector<ColliderShape>& out);

}  // namespace ht::physics
