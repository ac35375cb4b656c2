// The rate-us popup: it slides away when the player answers and slides back in
// after a long random pause, until the player has pressed rate. And a small
// behaviour for a dialog laid out twice, that shows the layout fitting the screen.
#pragma once
#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/math.h"

namespace ht {

class RatePopuUp : public Behaviour {
 public:
  // The panel that moves; its local (0, 0, 0) is its place on screen.
  Ref<GameObject> parent;
  // The popup may come back.
  bool appear = true;

  // Shortest and longest come-back pause, in whole seconds.
  static constexpr int kMinPause = 100;
  static constexpr int kMaxPause = 149;
  // Below the screen, where the panel waits between its visits.
  static constexpr Vec3 kAway{0, -1200, 0};

  // Opens a sibling game's store page, remembers the rating for good and sends
  // the popup away.
  void Rate();
  void Later();

  void Start() override;

 private:
  Routine BackE();
  Routine AppearPopupE();
};

class RateUsOrientationManager : public Behaviour {
 public:
  Ref<GameObject> LandscapeDialog;
  Ref<GameObject> PortraitDialog;

  // Only ever turns a layout on: the other one keeps whatever state it has.
  void OnEnable() override;
};

}  // namespace ht
