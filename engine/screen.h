// The screen the game is shown on, and how the 1920 x 1080 reference layout
// fills it.
//
// Screen coordinates (the pointer, camera and canvas conversions) are reference
// pixels with the origin at the bottom-left of the 1920 x 1080 reference area and
// y up. That area is shown whole on every screen, at the scale that makes it fit
// (min(W / 1920, H / 1080)); the screen's other dimension extends past it on both
// sides, as game engines' canvas scalers do. A 4:3 screen shows 1920 x 1440
// reference pixels (y from -180 to 1260), a 21:9 one 2520 x 1080 (x from -300 to
// 2220). World cameras see more of the scene there; root canvases take the shown
// size as their rectangle, so anchored UI follows the screen's edges.
//
// The shown area grows to at most kMaxViewWidth x kMaxViewHeight: the size every
// backdrop is drawn to. Only a screen wider than 64:27 (2560 x 1080) or taller
// than 4:3 gets bars beyond that, in kLetterboxColor.
#pragma once
#include "engine/engine.h"
#include "engine/math.h"

namespace ht {

constexpr int kReferenceWidth = 1920;
constexpr int kReferenceHeight = 1080;
constexpr int kMaxViewWidth = 2560;
constexpr int kMaxViewHeight = 1440;

// Colour of the bars: a deep plum that sits quietly beside the art.
constexpr Color kLetterboxColor{0x24 / 255.f, 0x1a / 255.f, 0x2e / 255.f, 1};

// Where the shown area sits inside an output of some pixel size.
struct Letterbox {
  // The picture in output pixels (origin top-left, y down): the whole output
  // unless it is wider or taller than the art reaches.
  float x = 0, y = 0, w = kReferenceWidth, h = kReferenceHeight;
  float scale = 1;  // output pixels per reference pixel
  // The picture in screen coordinates: its bottom-left corner and its size.
  Vec2 viewMin{0, 0};
  Vec2 viewSize{kReferenceWidth, kReferenceHeight};

  static Letterbox Fit(int outputWidth, int outputHeight);
  // Output pixel (top-left origin, y down) to screen coordinates (reference
  // pixels, bottom-left origin, y up) and back. Points in the bars map outside
  // the view.
  Vec2 ToReference(Vec2 output) const;
  Vec2 ToOutput(Vec2 reference) const;
  Vec2 viewMax() const { return viewMin + viewSize; }
};

// The output's size in pixels (the window's drawable size, or the off-screen
// picture's headless, 1920 x 1080 unless told otherwise). Per engine: each
// engine starts at the reference size.
class Screen {
 public:
  static int width();
  static int height();
  // Logged and ignored below 1 x 1. Root canvases take the new shape at once.
  static void SetSize(int width, int height);
  static Letterbox fit();
  // The shown area in screen coordinates.
  static Vec2 viewMin() { return fit().viewMin; }
  static Vec2 viewSize() { return fit().viewSize; }
};

class ScreenState : public Subsystem {
 public:
  ScreenState();
  ~ScreenState() override;
  static ScreenState* current() { return current_; }
  int width = kReferenceWidth, height = kReferenceHeight;
  Letterbox fit;

 private:
  static ScreenState* current_;
};

}  // namespace ht
