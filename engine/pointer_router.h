// The platform's mouse and finger events, turned into the one pointer the game
// reads (Input::SetPointer), in screen coordinates through the same screen fit
// the picture is drawn with (engine/screen.h).
//
// Touch: the first finger down owns the pointer until it lifts, wherever it
// lifts (outside the window too); other fingers are ignored meanwhile and stay
// ignored until they lift, so a second finger never makes a held tool jump. A
// tap and a drag with a finger are the mouse's press, moves and release.
// Mouse: the left button presses; moves without it only move the pointer. The
// mouse and a finger never share a press: whichever pressed first has it. The
// mouse events SDL makes up from touches are dropped (the finger events carry
// the same press).
#pragma once
#include <SDL2/SDL_events.h>

#include "engine/math.h"

namespace ht {

class PointerRouter {
 public:
  // The window's size in points (mouse coordinates) and its drawable size in
  // pixels (what is drawn on); they differ on high-DPI screens.
  void SetWindowSize(int pointsW, int pointsH, int pixelsW, int pixelsH);
  // Feeds one event; true when it was a pointer event (used or ignored).
  bool Handle(const SDL_Event& ev);
  bool fingerDown() const { return finger_; }

 private:
  Vec2 FromPoints(float x, float y) const;
  Vec2 FromFinger(float x, float y) const;
  int pointsW_ = 1920, pointsH_ = 1080, pixelsW_ = 1920, pixelsH_ = 1080;
  bool mouse_ = false;  // the left button holds the press
  bool finger_ = false;
  SDL_FingerID owner_ = 0;
};

}  // namespace ht
