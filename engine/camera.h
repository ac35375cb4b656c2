// Orthographic 2D camera. Its view is the screen (engine/screen.h: the 1920 x
// 1080 reference area, origin bottom-left, y up, extended to the screen's shape)
// with the reference area's centre on the camera's world position;
// `orthographicSize` is half the reference area's height in world units, so the
// default 540 maps one screen pixel onto one world unit. A wider or taller
// screen shows more of the world around the same centre, never less. Only the
// camera's world position counts: its rotation and scale are ignored.
//
// Depth: screen and viewport points carry a depth in z, the distance along the
// view axis, so a screen point (x, y, d) lands at world z = camera z + d and a
// world point's screen z is its z minus the camera's.
#pragma once
#include "engine/component.h"
#include "engine/math.h"

namespace ht {

class Camera : public Component {
 public:
  float orthographicSize = 540;
  Color backgroundColor{0, 0, 0, 1};

  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 WorldToScreenPoint(Vec3 world) const;
  // Viewport: (0, 0) bottom-left to (1, 1) top-right of the shown screen.
  Vec3 WorldToViewportPoint(Vec3 world) const;
  Vec3 ViewportToWorldPoint(Vec3 viewport) const;
  Vec3 ScreenToViewportPoint(Vec3 screen) const;
  Vec3 ViewportToScreenPoint(Vec3 viewport) const;
  // World units per screen pixel.
  float unitsPerPixel() const;

  // The first active camera tagged "MainCamera", else the first active camera,
  // else a stand-in at the world origin with the default size, so pointer
  // conversions work in scenes without a camera. Never null while an engine
  // exists; the stand-in belongs to no scene and is reset to the origin on
  // every call that returns it.
  static Camera* main();
  // Active cameras, in the order they were enabled.
  static int allCamerasCount();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  ~Camera() override;
};

}  // namespace ht
