// What the tween files share and nothing else includes: the numbers a tween is
// built and stepped with, and how a property of an object is read and written.
// Small and called every tween phase, so inline.
#pragma once
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/object.h"

namespace ht::tween_detail {

// Same tolerance as routine waits, so that a tween and a wait of equal length
// end in the same frame.
constexpr float kEps = 1e-5f;
constexpr float kPi = 3.14159265358979f;

inline bool SameKey(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

inline float PunchCurve(float t) {
  // A kick that rings out: out and back several times, each swing smaller.
  constexpr float period = 0.3f;
  return std::exp2(-10.0f * t) * std::sin(t * 2.0f * kPi / period);
}

enum class Prop : uint8_t { Position, Scale, Rotation, Anchor };

inline float ParentRotationZ(const GameObject& g) {
  return g.parent() ? g.parent()->transform.worldRotationZ() : 0.0f;
}

inline Vec3 ReadProp(Prop p, const GameObject& g, bool local) {
  const Transform& t = g.transform;
  switch (p) {
    case Prop::Position:
      return local ? t.localPosition() : t.position();
    case Prop::Scale:
      return t.localScale();
    case Prop::Rotation:
      return local ? t.localEulerAngles()
                   : Vec3{t.localEulerAngles().x, t.localEulerAngles().y, t.worldRotationZ()};
    case Prop::Anchor:
      return t.localPosition();
  }
  return {};
}

inline void WriteProp(Prop p, GameObject& g, bool local, Vec3 v) {
  Transform& t = g.transform;
  switch (p) {
    case Prop::Position:
      if (local || !g.parent())
        t.SetLocalPosition(v);
      else
        t.SetPosition(v);
      return;
    case Prop::Scale:
      t.SetLocalScale(v);
      return;
    case Prop::Rotation:
      t.SetLocalEulerAngles(local ? v : Vec3{v.x, v.y, v.z - ParentRotationZ(g)});
      return;
    case Prop::Anchor:
      t.SetLocalPosition({v.x, v.y, t.localPosition().z});
      return;
  }
}

inline Vec3 Masked(Vec3 current, Vec3 given, uint8_t mask) {
  return {mask & 1 ? given.x : current.x, mask & 2 ? given.y : current.y,
          mask & 4 ? given.z : current.z};
}

inline std::string Num(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", double(v));
  return buf;
}

inline std::string ObjectName(const GameObject* g) {
  return g ? "\"" + g->Path() + "\"" : std::string("<no object>");
}

// How an operation reads its target: a value to reach, a value to start from, or
// an amount to add.
enum class Mode { To, From, Amount };

inline Prop PropOf(uint8_t op) {
  switch (op) {
    case 0:  // MoveTo
    case 1:  // MoveBy
    case 5:  // ShakePosition
    case 8:  // PunchPosition
      return Prop::Position;
    case 2:   // ScaleTo
    case 7:   // ShakeScale
    case 10:  // PunchScale
    case 11:  // SeqScale
      return Prop::Scale;
    case 12:  // SeqAnchor
      return Prop::Anchor;
    default:
      return Prop::Rotation;
  }
}

// Tweens of one kind on one object take over from each other.
inline int KindOf(uint8_t op) {
  switch (op) {
    case 0:
    case 1:
    case 12:
      return 0;  // move
    case 2:
    case 11:
      return 1;  // scale
    case 3:
    case 4:
      return 2;  // rotate
    default:
      return int(op);  // each shake and punch of one property is its own kind
  }
}

}  // namespace ht::tween_detail
