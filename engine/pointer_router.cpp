/*
 * Handle passes SDL events on to Input::SetPointer, first scaling each position to drawable pixels
 * and then mapping it through the letterbox. The flags mouse_ and finger_ say who holds the press
 * and are never both true, because each press branch tests both before claiming it.
 */
#include "engine/pointer_router.h"

#include <SDL2/SDL_mouse.h>
#include <SDL2/SDL_touch.h>

#include <algorithm>

#include "engine/input.h"
#include "engine/screen.h"

namespace ht {

void PointerRouter::SetWindowSize(int pointsW, int pointsH, int pixelsW, int pixelsH) {
  // Sizes below 1 become 1, so FromPoints never divides by zero.
  pointsW_ = std::max(pointsW, 1), pointsH_ = std::max(pointsH, 1);
  pixelsW_ = std::max(pixelsW, 1), pixelsH_ = std::max(pixelsH, 1);
}

Vec2 PointerRouter::FromPoints(float x, float y) const {
  // With 960 points across 1920 pixels, x = 100 becomes pixel 200 before the fit.
  return Letterbox::Fit(pixelsW_, pixelsH_)
      .ToReference({x * float(pixelsW_) / float(pointsW_), y * float(pixelsH_) / float(pointsH_)});
}

Vec2 PointerRouter::FromFinger(float x, float y) const {
  // Fingers come normalised to the window (0..1, beyond it when lifted outside).
  return Letterbox::Fit(pixelsW_, pixelsH_).ToReference({x * float(pixelsW_), y * float(pixelsH_)});
}

bool PointerRouter::Handle(const SDL_Event& ev) {
  switch (ev.type) {
    case SDL_MOUSEMOTION:
      if (ev.motion.which == SDL_TOUCH_MOUSEID) return true;
      if (!finger_) Input::SetPointer(FromPoints(float(ev.motion.x), float(ev.motion.y)), mouse_);
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) return true;
      bool down = ev.type == SDL_MOUSEBUTTONDOWN;
      // A release whose press was ignored finds mouse_ already false and is dropped here.
      if (finger_ || down == mouse_) return true;
      mouse_ = down;
      Input::SetPointer(FromPoints(float(ev.button.x), float(ev.button.y)), down);
      return true;
    }
    case SDL_FINGERDOWN:
      if (finger_ || mouse_) return true;
      finger_ = true;
      owner_ = ev.tfinger.fingerId;
      Input::SetPointer(FromFinger(ev.tfinger.x, ev.tfinger.y), true);
      return true;
    case SDL_FINGERMOTION:
      // owner_ keeps its old id after the lift, so finger_ must be tested too.
      if (finger_ && ev.tfinger.fingerId == owner_)
        Input::SetPointer(FromFinger(ev.tfinger.x, ev.tfinger.y), true);
      return true;
    case SDL_FINGERUP:
      if (finger_ && ev.tfinger.fingerId == owner_) {
        finger_ = false;
        Input::SetPointer(FromFinger(ev.tfinger.x, ev.tfinger.y), false);
      }
      return true;
    default:
      return false;
  }
}

}  // namespace ht
