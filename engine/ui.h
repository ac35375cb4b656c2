// UI components: canvases, images, texts, buttons and pointer-event triggers
// (the on-screen joystick is in engine/joystick.h). UI objects carry a rectangle (Transform::rect);
// canvas units are world units (one reference-screen pixel at the default camera size).
//
// Canvas render modes (how the pointer and the view map onto canvas space):
//   ScreenSpaceOverlay  the reference area's centre is the world origin, one
//                       pixel per unit, whatever the cameras do; drawn over
//                       everything without a camera.
//   ScreenSpaceCamera   seen through `worldCamera`: a root canvas of this mode is
//                       kept centred on its camera and scaled by its size (x and
//                       y of position and scale; z is left alone), so it stays
//                       fixed on screen. Without a camera it acts as an overlay.
//   WorldSpace          placed by its own transform, seen through `worldCamera`,
//                       else the main camera.
// A root canvas of either screen-space mode is as large as the shown screen
// (1920 x 1080 and more, see engine/screen.h), so UI anchored to its corners and
// edges (RectData::anchor) follows the screen's shape while centred UI stays put.
// A canvas nested in another takes the mode and camera of the outermost canvas
// above it (its own `renderMode` and `worldCamera` are not used), so its
// graphics and the pointer stay in the same space as its parent's.
//
// Alpha cross-fades (Graphic::CrossFadeAlpha) run in the LateUpdate phase (UI
// subsystem, order 900): each frame adds the frame's scaled or unscaled delta,
// so a fade started in Update already moves in that frame. A new fade takes over
// from the current value; a fade on an object that is not active in the
// hierarchy, or with a duration of 0 or less, jumps to its end at once; a fade
// stops where it is when its object is deactivated.
#pragma once
#include <cmath>
#include <string>

#include "engine/camera.h"
#include "engine/event_system.h"
#include "engine/reflect.h"
#include "engine/resources.h"
#include "engine/sprite_renderer.h"

namespace ht {

// A float kept in 0..1: assignments clamp (NaN becomes 0); in scene data a value
// outside 0..1 is a load error.
class Fraction {
 public:
  Fraction(float v = 0) : v_(Clamp(v)) {}
  Fraction& operator=(float v) {
    v_ = Clamp(v);
    return *this;
  }
  Fraction& operator+=(float d) { return *this = v_ + d; }
  Fraction& operator-=(float d) { return *this = v_ - d; }
  operator float() const { return v_; }
  float value() const { return v_; }

 private:
  static float Clamp(float v) { return std::isnan(v) ? 0.0f : v < 0 ? 0.0f : v > 1 ? 1.0f : v; }
  float v_;
};

template <>
struct Codec<Fraction> {
  static void Read(const Json& j, Fraction& v, LoadContext& c);
  static Json Write(const Fraction& v) { return v.value(); }
  static void Remap(Fraction&, const RemapTable&) {}
};

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };
enum class ImageType { Simple, Filled };
// Fill origins: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top; Radial90
// 0..3 corners bottom-left, top-left, top-right, bottom-right; Radial180 0..3
// edges bottom, left, top, right; Radial360 0..3 bottom, right, top, left.
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

}  // namespace ht

HT_ENUM(ht::RenderMode, "ScreenSpaceOverlay", "ScreenSpaceCamera", "WorldSpace");
HT_ENUM(ht::ImageType, "Simple", "Filled");
HT_ENUM(ht::FillMethod, "Horizontal", "Vertical", "Radial90", "Radial180", "Radial360");
HT_ENUM(ht::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
        "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight");

namespace ht {

class Canvas : public Component {
 public:
  int sortingOrder = 0;
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera;

  // The camera the pointer is seen through; null when the canvas acts as an overlay.
  Camera* eventCamera() const;
  // The outermost enabled canvas at or above this one (this one when not nested).
  const Canvas* rootCanvas() const;
  // The world point under a screen point, for the graphics of this canvas.
  Vec3 ScreenToWorld(Vec2 screen) const;
  Vec2 WorldToScreen(Vec3 world) const;
  // Load order: canvases that woke later are drawn (and hit) above at equal sortingOrder.
  uint64_t loadOrder() const { return loadOrder_; }

  // The nearest enabled canvas at or above `obj` (null when there is none).
  static Canvas* Of(const GameObject* obj);
  // Enabled canvases on active objects, in enable order.
  static const std::vector<Canvas*>& live();
  // A root screen-space canvas (overlay or camera) takes the shown screen's size
  // (Screen::viewSize, reference pixels) as its rectangle, as a canvas scaler
  // would; world-space and nested canvases keep their own.
  void FitToScreen();
  // Fits root screen-space canvases to the screen and re-centres the camera ones on
  // their cameras. The event
  // system calls it before every raycast and the UI subsystem at the end of
  // every frame; a renderer may call it before drawing.
  static void PlaceScreenSpaceCanvases();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  ~Canvas() override;

 private:
  uint64_t loadOrder_ = 0;
};

// Colour and raycast data shared by images and texts.
class Graphic : public Component {
 public:
  Color color;
  bool raycastTarget = true;

  // The cross-fade alpha multiplier: the drawn alpha is color.a * alphaMultiplier().
  float alphaMultiplier() const { return alpha_; }
  Color drawColor() const { return {color.r, color.g, color.b, color.a * alpha_}; }
  // Fades the alpha multiplier from its current value to `alpha` over `duration`
  // seconds of unscaled (ignoreTimeScale) or scaled time.
  void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
  bool isCrossFading() const { return fading_; }
  Canvas* canvas() const { return Canvas::Of(gameObject()); }

  // Gives the object a rectangle if it has none (a 100 x 100 one).
  void Awake() override;
  // One step of the running fade; false once it has ended (UI subsystem).
  bool AdvanceFade(float scaledDt, float unscaledDt);
  void StopFade() { fading_ = false; }

 private:
  float alpha_ = 1;
  float fadeFrom_ = 1, fadeTo_ = 1, fadeElapsed_ = 0, fadeDuration_ = 0;
  bool fadeUnscaled_ = false;
  bool fading_ = false;
};

// An animator on the same object shows its frames here.
class Image : public Graphic, public SpriteTarget {
 public:
  Sprite sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  bool fillClockwise = true;
  Fraction fillAmount{1};
  bool preserveAspect = false;

  // The rectangle's size becomes the sprite's native size (nothing without a sprite).
  void SetNativeSize();
  void SetAnimatedSprite(const Sprite& s) override { sprite = s; }
  // Checks fillOrigin against fillMethod (logged, clamped).
  void Awake() override;
  // Shown: its raster is asked for at its size before the frame is drawn.
  void OnEnable() override;
};

class Text : public Graphic {
 public:
  Text() { color = {50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1}; }
  std::string text;
  int fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;

  void SetText(std::string value) { text = std::move(value); }
  void Awake() override;
};

// Fires onClick when a press that began on this button is released over it,
// without a drag, while the button is interactable.
class Button : public Component, public PointerHandler {
 public:
  bool interactable = true;
  Event onClick;

  void SetInteractable(bool value) { interactable = value; }
  void OnPointerEvent(PointerEventType type, const PointerEventData& data) override;
};

// Design-time handler lists for every pointer event of its object.
class EventTrigger : public Component, public PointerHandler {
 public:
  Event pointerDown, pointerUp, pointerClick, beginDrag, drag, endDrag, pointerEnter, pointerExit;

  Event& ForType(PointerEventType type);
  void OnPointerEvent(PointerEventType type, const PointerEventData& data) override;
};

}  // namespace ht
