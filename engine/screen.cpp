/*
 * Fits the reference layout into an output of a given size and converts points between the two.
 * The current ScreenState holds the size and its Letterbox, which SetSize changes together;
 * without a state, the getters fall back to reference values.
 */
#include "engine/screen.h"

#include <algorithm>
#include <string>

#include "engine/log.h"
#include "engine/ui.h"

namespace ht {

// For 1280 x 1024 the width limits: scale is about 0.667, the view height is cut from 1536 to
// 1440, the picture is 960 pixels high with 32-pixel bars above and below, and viewMin.y is -180.
Letterbox Letterbox::Fit(int outputWidth, int outputHeight) {
  Letterbox lb;
  if (outputWidth <= 0 || outputHeight <= 0) {
    lb.w = lb.h = 0;
    lb.scale = 0;
    return lb;
  }
  float ow = float(outputWidth), oh = float(outputHeight);
  float sx = ow / kReferenceWidth, sy = oh / kReferenceHeight;
  lb.scale = std::min(sx, sy);
  // The limiting side fills the output exactly, whatever the rounding; the
  // other extends as far as the art reaches.
  float vw = sx <= sy ? float(kReferenceWidth) : std::min(ow / lb.scale, float(kMaxViewWidth));
  float vh = sy <= sx ? float(kReferenceHeight) : std::min(oh / lb.scale, float(kMaxViewHeight));
  lb.w = sx <= sy ? ow : std::min(ow, vw * lb.scale);
  lb.h = sy <= sx ? oh : std::min(oh, vh * lb.scale);
  lb.x = (ow - lb.w) / 2;
  lb.y = (oh - lb.h) / 2;
  lb.viewSize = {vw, vh};
  lb.viewMin = {(kReferenceWidth - vw) / 2, (kReferenceHeight - vh) / 2};
  return lb;
}

Vec2 Letterbox::ToReference(Vec2 output) const {
  // Fit gives an empty output scale 0; this avoids dividing by it.
  if (!(scale > 0)) return {};
  return {viewMin.x + (output.x - x) / scale, viewMin.y + viewSize.y - (output.y - y) / scale};
}

Vec2 Letterbox::ToOutput(Vec2 reference) const {
  return {x + (reference.x - viewMin.x) * scale,
          y + (viewMin.y + viewSize.y - reference.y) * scale};
}

ScreenState* ScreenState::current_ = nullptr;

// fit is computed from width and height, which must stay declared before it to be initialised
// first.
ScreenState::ScreenState() : fit(Letterbox::Fit(width, height)) {
  current_ = this;
}

ScreenState::~ScreenState() {
  // A state created later may have taken over, and then stays current.
  if (current_ == this) current_ = nullptr;
}

int Screen::width() {
  ScreenState* s = ScreenState::current();
  return s ? s->width : kReferenceWidth;
}

int Screen::height() {
  ScreenState* s = ScreenState::current();
  return s ? s->height : kReferenceHeight;
}

Letterbox Screen::fit() {
  ScreenState* s = ScreenState::current();
  return s ? s->fit : Letterbox{};
}

void Screen::SetSize(int width, int height) {
  if (width < 1 || height < 1) {
    Log::Error("Screen.SetSize: " + std::to_string(width) + " x " + std::to_string(height) +
               " is not a screen size; it is ignored");
    return;
  }
  ScreenState* s = ScreenState::current();
  if (!s || (s->width == width && s->height == height)) return;
  s->width = width;
  s->height = height;
  s->fit = Letterbox::Fit(width, height);
  Canvas::PlaceScreenSpaceCanvases();
}

HT_SUBSYSTEM(ScreenState, 1);

}  // namespace ht
